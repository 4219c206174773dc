/*
 * Composes wall posts and invitations and shows the alert that confirms a post. The public methods
 * store callbacks, texts and a command in the object and go through startCommand, which shows the
 * confirmation if there is one and logs in. runPost and openInvitation later read the same
 * commandData_ and make the SDK call, whose outcome comes back through listener(). Since the
 * object holds one pending command, starting another replaces it.
 */
#include <random>

#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/widget/Button.h"
#include "service/MATWrapper.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/Dialogs.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"
#include "social/FB.h"
#include "social/FBDetail.h"

namespace FB {

using namespace detail;

namespace {

// A whole number from 1 to n, from the runtime's seeded random.
std::string r(int64_t n) {
    // Both ends are included and n must be at least 1. As fbimagecache in a picture's address, the
    // number makes a copy cached under an earlier address unlikely to be used.
    std::uniform_int_distribution<int64_t> pick(1, n);
    return std::to_string(pick(platform::rt().random()));
}

bool isEmailAccount() {
    return G().loginType == Account::Pictowits;
}

// Only a stored false counts. Missing settings, a missing key or a value of another type leave the
// feature on.
bool settingIsFalse(const std::string& key) {
    if (!G().settings) return false;
    auto v = G().settings->get(key);
    return v && v->is_boolean() && !v->get<bool>();
}

// The screen is reached through a slot that may be empty; then a console line is all that happens.
void showConnectScreen() {
    if (slots::login().showFBConnectScreen)
        slots::login().showFBConnectScreen(std::nullopt);
    else
        Utils::writeConsole("No connect screen to show");
}

// The SDK takes this parameter as text, so the one-entry list of a name and a link is written out
// as JSON.
std::string actionsText(const std::string& name) {
    return platform::toJsonText(Json::array({{{"name", name}, {"link", Utils::FacebookPageURL}}}));
}

}  // namespace

std::string rankText(int64_t rank) {
    std::string place = rank == 1   ? "1st"
                        : rank == 2 ? "2nd"
                        : rank == 3 ? "3rd"
                                    : std::to_string(rank) + "th";
    return "I'm ranked " + place + " place";
}

std::shared_ptr<platform::Group> showConfirmation(const std::string& message) {
    // Each "@@" starts a new line, so postedMessage becomes three texts.
    auto lines = Utils::split(message, "@@");
    auto closeAlert = [](const std::weak_ptr<Utils::AlertBox>& box) {
        Sounds::onClick();
        // Removes the box's parent and not just the box. Once the box is gone the lock fails, and
        // a second call does no more than play the click.
        if (auto b = box.lock()) Utils::removeObject(b->parentPtr());
    };
    auto alert = Utils::Alert(
        {.title = "",
         .text = "",
         .colour = platform::Color::rgba(0, 0, 0),
         .builder =
             [lines, closeAlert](const Utils::AlertBoxPtr& box, double y, double cx) {
                 // The button lives inside the box and keeps its handler, so a strong reference
                 // here would be a cycle that keeps the box alive.
                 std::weak_ptr<Utils::AlertBox> weakBox = box;
                 platform::widget::ButtonOptions o;
                 o.width = 22;
                 o.height = 22;
                 // Leaves a gap of 5 between the button and the box's right edge.
                 o.left = box->width() - o.width - 5;
                 o.top = 22;
                 o.defaultFile = "Images/Alerts/Close.png";
                 o.onRelease = [weakBox, closeAlert](const platform::TouchEvent&) {
                     closeAlert(weakBox);
                 };
                 auto close = platform::widget::newButton(box.get(), o);
                 close->name = "postedClose";
                 for (size_t i = 0; i < lines.size(); ++i) {
                     // The first line sits at y, the second at y + 40 and the third at y + 70: a
                     // wider gap below the green headline, then even steps of 30.
                     double top = i == 0 ? y : y + 40 + 30 * static_cast<double>(i - 1);
                     auto t = platform::newText(box.get(), lines[i], cx, top, GameFont, 18);
                     t->anchorX = 0.5;
                     t->anchorY = 0;
                     if (i == 0)
                         t->setTextColor(63, 192, 4);
                     else
                         t->setTextColor(255, 255, 255);
                 }
             },
         .stayOpen = true,
         .sizeExtra = {40, 40}});
    std::weak_ptr<Utils::AlertBox> weakBox = alert->box();
    // Lets whoever runs the global close callback close the alert just as its button does, again
    // without keeping the box alive.
    alert->installHook(G().closeCB, [weakBox, closeAlert] { closeAlert(weakBox); });
    return alert;
}

void Object::startCommand(const std::optional<std::string>& message) {
    if (message) showConfirmation(*message);
    // On the simulator the command goes no further: the confirmation has been shown, but nothing
    // is sent and neither callback is called.
    if (Utils::isSimulator()) return;
    login();
}

bool Object::post(const std::string& header, const std::string& description,
                  const std::string& picture, const std::string& actionText, Ok ok, Err err,
                  const std::optional<std::string>& message) {
    // Everything is stored before startCommand, because the log-in it begins is what leads to the
    // command being run from these fields.
    successCB_ = std::move(ok);
    errorCB_ = std::move(err);
    commandData_.set("header", header);
    commandData_.set("description", description);
    commandData_.set("picture", picture);
    commandData_.set("actionText", actionText);
    fbCommand_ = fbCommands::POST;
    startCommand(message);
    return true;
}

bool Object::ShareChallenge(const Text& answer1, const Text& answer2, const Text& answer3,
                            const Text& answer4, const Text& pictureAddress, const Text& header,
                            const Text& actionText, bool showConfirmation, Ok ok, Err err) {
    // A missing caption or picture: nothing is sent.
    if (!answer1 || !answer2 || !answer3 || !answer4 || !pictureAddress || !header || !actionText)
        return true;
    // The captions red, dog, ice and sun give "red, dog, ice or sun?".
    std::string description =
        *answer1 + ", " + *answer2 + ", " + *answer3 + " or " + *answer4 + "?";
    // An address that has a query already takes the picture options after it.
    std::string picture = *pictureAddress +
                          (pictureAddress->find('?') == std::string::npos ? "?" : "&") +
                          "watermark=cl&width=300&height=300&mode=crop&fbimagecache=" + r(10000);
    // Inside this method the parameter showConfirmation hides the function of that name, so the
    // choice is passed on as a message and startCommand shows the alert.
    return post(*header, description, picture, *actionText, std::move(ok), std::move(err),
                showConfirmation ? std::optional<std::string>(postedMessage) : std::nullopt);
}

bool Object::FirstTimeHOF(const std::string& firstName, const std::string& countryName, Ok ok,
                          Err err) {
    // Refused before anything is stored, so a command already pending in the object keeps its data
    // and callbacks.
    if (isEmailAccount()) return false;
    if (settingIsFalse("FBautoposts")) return false;
    if (G().settings) {
        auto done = G().settings->get("HOFPost");
        // Any stored value other than null or false counts as done, whatever its type.
        if (done && !done->is_null() && !(done->is_boolean() && !done->get<bool>())) return false;
        // Once per device, even when the post then fails.
        G().settings->set("HOFPost", platform::BoxValue(true));
    }
    // Sent without a confirmation, since the message argument is empty.
    return post(
        firstName + " is officially one of the best Pictowits players in " + countryName + "!",
        "Working hard on conquering the rest of the world.",
        service::staticURL("/fb/FirstTimeHOF.jpg?fbimagecache=" + r(10000)), "Pictowits.",
        std::move(ok), std::move(err), std::nullopt);
}

bool Object::AutoPost(const FeedPost& feedPost, Ok ok, Err err) {
    if (isEmailAccount()) return false;
    if (settingIsFalse("FBautoposts")) return false;
    // post() takes no link, so it is stored separately; runPost uses the product page when it is
    // missing or empty.
    commandData_.set("link", feedPost.Link());
    return post(feedPost.Header().value_or(""), feedPost.Description().value_or(""),
                feedPost.Picture().value_or(""), feedPost.Action().value_or(""), std::move(ok),
                std::move(err), std::nullopt);
}

// The result is not read: the text announces a win whatever it is, so call this only after one.
// The picture is one of five, 1.jpg to 5.jpg.
bool Object::shareGameResult(GameResult, const std::string& opponentName, Ok ok, Err err) {
    return post("I just beat " + opponentName + " on Pictowits.",
                "Do you have what it takes to beat me?",
                service::staticURL("/fb/Wons/" + r(5) + ".jpg?fbimagecache=" + r(10000)),
                "Challenge me on Pictowits.", std::move(ok), std::move(err), postedMessage);
}

bool Object::BragHOF(int64_t rank, const std::string& boardName, Ok ok, Err err) {
    std::string header, description, picture, action = "Challenge me on Pictowits.";
    if (boardName == "WorldWide") {
        header = rankText(rank) + " in the world!";
        description = "Who can beat me now?";
        picture = "/fb/WW_HOF.jpg";
        action = "Challenge me on Pictowits";
    } else if (boardName == "Friends") {
        header = "I'm way better than my friends.";
        description = rankText(rank) + " among all my friends!";
        picture = "/fb/F_HOF.jpg";
    } else if (boardName == "Contributions") {
        header = "I've been incredibly creative on Pictowits!";
        description = "Do you have enough brain cells to beat me?";
        picture = "/fb/CONT_HOF.jpg";
    } else {
        header = rankText(rank) + " in " + boardName + "!";
        description = "Getting ready to take over the world.";
        picture = "/fb/C_HOF.jpg";
    }
    return post(header, description, service::staticURL(picture + "?fbimagecache=" + r(10000)),
                action, std::move(ok), std::move(err), postedMessage);
}

// Fills the fields itself instead of using post(), which would start the command before the logout
// below could happen.
bool Object::NewBrainLevelUp(Ok ok, Err err, bool noConfirmation) {
    auto level = G().CurUser.User().TotalLevel();
    successCB_ = std::move(ok);
    errorCB_ = std::move(err);
    commandData_.set(
        "header", "I hit brain level " + (level ? std::to_string(*level) : "") + " on Pictowits!");
    commandData_.set("description", "Will you get a higher brain level than me?");
    commandData_.set("picture", service::staticURL("/fb/pictowtis.jpg"));
    commandData_.set("actionText", "Beat me on Pictowits.");
    fbCommand_ = fbCommands::POST;
    // The simulator reaches no social network, not even to log out.
    if (isEmailAccount() && !Utils::isSimulator()) platform::socialSdk().logout();
    startCommand(noConfirmation ? std::nullopt : std::optional<std::string>(postedMessage));
    return true;
}

bool Object::invite(fbCommands command, const std::string& socialId, DialogOk dialogOk,
                    Err dialogErr, platform::ObjPtr loader) {
    // Leaves before storing anything, so dialogLoader and the callbacks of an earlier invitation
    // stay as they were.
    if (isEmailAccount()) {
        showConnectScreen();
        return false;
    }
    // Invitations have their own pair of callbacks because success hands over the dialog's
    // response text, not a JSON value; successCB_ and errorCB_ are left untouched.
    dialogSuccessCB_ = std::move(dialogOk);
    dialogErrorCB_ = std::move(dialogErr);
    // The loader is global and not part of the object, so an invitation from any object replaces
    // the one set before.
    G().dialogLoader = std::move(loader);
    commandData_.set("id", socialId);
    fbCommand_ = command;
    startCommand(std::nullopt);
    return true;
}

bool Object::InviteFriend(const std::string& socialId, const std::string&, DialogOk dialogOk,
                          Err dialogErr, platform::ObjPtr loader) {
    return invite(fbCommands::INVITE_FRIEND, socialId, std::move(dialogOk), std::move(dialogErr),
                  std::move(loader));
}

bool Object::InviteFriendThroughKey(const std::string& socialId, const std::string&,
                                    DialogOk dialogOk, Err dialogErr, platform::ObjPtr loader) {
    return invite(fbCommands::INVITE_FRIEND_THROUGH_KEY, socialId, std::move(dialogOk),
                  std::move(dialogErr), std::move(loader));
}

bool Object::StartPlay(const std::string& myName, Ok ok, Err err) {
    if (isEmailAccount()) {
        showConnectScreen();
        return false;
    }
    successCB_ = std::move(ok);
    errorCB_ = std::move(err);
    // The name is the one text stored for this command; runPost composes the rest when it is told
    // that play has started.
    commandData_.set("name", myName);
    fbCommand_ = fbCommands::USER_START_PLAY;
    startCommand(std::nullopt);
    return true;
}

void Object::runPost(bool startPlay) {
    // A field that is missing or cannot be read as text becomes an empty string, so every
    // parameter is present in the request.
    auto text = [this](const char* key) {
        return rec::asText(commandData_.field(key)).value_or("");
    };
    platform::SocialParams params;
    if (startPlay) {
        // The picture is one of 21 numbered files, with the size options already in its address.
        params = {{"name", text("name") + " started playing a game on Pictowits."},
                  {"link", Utils::FacebookProductPage},
                  {"caption", "Pictowits"},
                  {"description", "Come find your inner genius!"},
                  {"picture", service::staticURL("/fb/started/" + r(21) +
                                                 ".jpg?watermark=cl&w=300&h=300&mode=crop&"
                                                 "fbimagecache=" +
                                                 r(10000))},
                  {"actions", actionsText("Pictowits")}};
    } else {
        std::string link = text("link");
        params = {{"name", text("header")},
                  {"link", link.empty() ? Utils::FacebookProductPage : link},
                  {"caption", "Pictowits"},
                  {"description", text("description")},
                  {"picture", text("picture")},
                  {"actions", actionsText(text("actionText"))}};
        // Reported before the request is sent, so it counts attempts and not posts that arrived.
        // Start-of-play posts are not reported.
        reportFbShared();
    }
    // Returns without waiting for the result, which reaches the object through the listener.
    platform::socialSdk().request("me/feed", "POST", params, listener());
}

// The two kinds of invitation differ in their message alone; the recipient is the id that invite()
// stored.
void Object::openInvitation(bool throughKey) {
    std::string message =
        throughKey ? "Please send me a rescue key in Pictowits! Lets see if I can steal your "
                     "brain cells in this picture guessing game."
                   : "Come play with me on Pictowits - the social gaming zone for people with "
                     "brain cells. Can you beat me?";
    platform::socialSdk().showDialog("apprequests",
                                     {{"to", rec::asUserId(commandData_.field("id")).value_or("")},
                                      {"title", "Pictowits"},
                                      {"message", message}},
                                     listener());
    // Runs once showDialog has returned and does not depend on how the player answers the dialog.
    reportInvited();
}

}  // namespace FB
