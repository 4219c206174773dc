/*
 * Builds the sign-up form and takes a new account from the typed fields to the server. createPanel
 * lays out the pictures and the text boxes over them; submitSignUp gathers the values,
 * validateSignUp marks the failing fields, and the question about the email address must be
 * answered with Yes before sendSignUp makes the call. Success stores the credentials and leads to
 * the pop-up about confirming the address. The photo takes a path of its own, from source to crop
 * to photoFramed, which alone records a file for the next submission. Callbacks that touch the
 * form after a wait are tied to it through Owner.
 */
#include "login/CreateAccount.h"

#include <algorithm>
#include <utility>

#include "login/Login.h"
#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "platform/device/NativeUI.h"
#include "platform/widget/ScrollView.h"
#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/CropperView.h"
#include "shell/kit/Dialogs.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UIUtils.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace login {

namespace {

const Color kWhite = Color::rgba(255, 255, 255);
const Color kLegal = Color::rgba(211, 193, 193);
constexpr double kPanelWidth = 303;
// Sizes of the field pictures. The text boxes start 10 further in and are 20 narrower, 177 for 197
// and 263 for 283, so a change here needs one in createPanel's records.
constexpr double kSmallBoxW = 197, kBigBoxW = 283, kBoxH = 41;
constexpr double kMarkW = 28, kMarkH = 40;
constexpr double kButtonW = 284, kButtonH = 59;
const std::string kSmallBox = "Images/Login/create_acct_small-box.png";
const std::string kBigBox = "Images/Login/create_acct_big-box.png";

TextBoxRecord box(double x, double y, double width, const std::string& hint) {
    TextBoxRecord r;
    r.x = x, r.y = y, r.width = width, r.height = kBoxH;
    r.hint = hint;
    return r;
}

std::shared_ptr<TextObject> centredText(Group* parent, const std::string& text, double centreX,
                                        double y, const std::string& font, double size,
                                        Color colour) {
    auto t = newText(parent, text, 0, y, font, size);
    t->x = centreX - t->contentWidth() / 2;
    t->setTextColor(colour.r, colour.g, colour.b);
    return t;
}

}  // namespace

// The base screen comes first because createPanel inserts into the scroller, and the back function
// is wrapped last, when the form it has to tidy up is complete.
GroupPtr CreateAccount::GetScreen() {
    CreateBaseScreen({.scrollerHeight = scrollerHeight() + tabBarHeight});
    SetBalanceGroupVisible(false);
    createPanel();
    form::endEditingOnScroller(*this, [this] { endEditing(); });
    form::fetchErrorTexts(*this, loaderAnim, [this](const service::ServiceError* e) {
        loaderAnim = nullptr;
        if (auto text = form::failureText(e)) UIUtils::getErrorsDialog({*text});
    });
    form::wrapBackFunc(
        *this, [this] { endEditing(); }, backFunc2);
    return mainGroupPtr();
}

// TextBoxesInst stays null until createPanel has made the boxes; a call before that does nothing.
void CreateAccount::endEditing() {
    if (TextBoxesInst) TextBoxesInst->stopCommenting();
}

// Each row's y is worked out from the row above and used twice, for the picture and for the text
// box over it. With a photo size of 85 the rows are: names 10 and 55, email 100, password 145,
// location 190, gender 236, button 263, legal text 332.
void CreateAccount::createPanel() {
    const double left = (rt().contentWidth() - kPanelWidth) / 2, top = 5;
    auto panel = std::make_shared<SignUpPanel>();
    panel->name = "signUpPanel";
    scroller->insert(panel);
    panel->x = left, panel->y = top;
    // Set before the rest is built, because createLegalText takes its parent from controlsGroup,
    // as the error marks and the photo do later.
    controlsGroup = panel;
    auto bg = newRoundedRect(panel.get(), 0, 0, kPanelWidth,
                             rt().contentHeight() - navigationBarHeight - 20, 8);
    bg->setFillColor(0, 0, 0);

    // The photo placeholder, its band and "Edit".
    const double m = 10;
    profilePicImg = newImageRect(panel.get(), "Images/Login/create_acct_profile-pic.png",
                                 profilePicSize, profilePicSize);
    profilePicImg->x = m, profilePicImg->y = m;
    // The band covers the lowest third of the photo: at size 90 it starts at 10 + 60 = 70 and ends
    // at 100, level with the photo's lower edge.
    profilePicHintRect =
        newRect(panel.get(), m, m + profilePicSize * 2 / 3, profilePicSize, profilePicSize / 3);
    profilePicHintRect->setFillColor(0, 0, 0, 150);
    profileHintText =
        centredText(panel.get(), "Edit", m + profilePicSize / 2, 0, TextFont, 17, kWhite);
    profileHintText->y = profilePicHintRect->y +
                         (profilePicHintRect->height() - profileHintText->contentHeight()) / 2;

    // The picture is kept in its FormField because markInvalid places the error mark by it.
    auto picture = [&](FormField& field, const std::string& file, double x, double y, double w) {
        field.picture = newImageRect(panel.get(), file, w, kBoxH);
        field.picture->x = x, field.picture->y = y;
    };
    const double nameX = m + profilePicSize + 2;
    picture(panel->fNameField, kSmallBox, nameX, m, kSmallBoxW);
    picture(panel->lNameField, kSmallBox, nameX, m + kBoxH + 4, kSmallBoxW);
    // The email row starts 4 below whichever reaches lower, the two name rows or the photo. The
    // names end at 96, so a photo of up to 86 leaves the row at 100, while one of 100 moves it to
    // 114.
    const double emailY = std::max(m + 2 * kBoxH + 4, m + profilePicSize) + 4;
    picture(panel->emailField, kBigBox, m, emailY, kBigBoxW);
    picture(panel->passwordField, kBigBox, m, emailY + kBoxH + 4, kBigBoxW);
    const double locationY = emailY + 2 * (kBoxH + 4);
    picture(panel->locationField, kBigBox, m, locationY, kBigBoxW);
    panel->locationField.picture->name = "locationBox";
    locationText = newText(panel.get(), "Location", m + 15, locationY + kBoxH / 2, TextFont, 18);
    locationText->anchorY = 0.5;
    locationText->setTextColor(150, 150, 150);
    // The location has no text box: its picture is the button for the country picker, and the
    // choice shows in locationText.
    panel->locationField.picture->tap = [this](TapEvent&) {
        showCountryPicker();
        return true;
    };

    // The gender row: each box with its word is one tap area.
    const double genderY = locationY + kBoxH + 5;
    genderGroup = newGroup(panel.get());
    genderGroup->y = genderY;
    // Fills in the caller's checkBox pointer, by which toggleGender later places the check mark.
    // The hit area is made last because its width is that of the group with the word already in
    // it.
    auto genderBox = [&](const std::string& word, double x,
                         std::shared_ptr<ImageObject>& checkBox) {
        auto g = newGroup(genderGroup.get());
        g->name = word + "Box";
        g->x = x;
        checkBox = newImageRect(g.get(), "Images/Login/create_acct_choose-box.png", 22, 22);
        auto t = newText(g.get(), word, 22 + 6, 11, TextFont, 17);
        t->anchorY = 0.5;
        t->setTextColor(255, 255, 255);
        auto area = Utils::hitArea(g.get(), 0, 0, g->width(), 22);
        return g;
    };
    femaleGroup = genderBox("Female", m, fCheckBoxImg);
    // The male box stands 30 to the right of the female one, so the female group must be built and
    // measured first.
    maleGroup = genderBox("Male", m + femaleGroup->width() + 30, mCheckBoxImg);
    femaleGroup->tap = [this](TapEvent&) {
        toggleFemale();
        return true;
    };
    maleGroup->tap = [this](TapEvent&) {
        toggleMale();
        return true;
    };

    const double buttonTop = genderY + 22 + 5;
    auto signUp = form::actionButton(panel.get(), (kPanelWidth - kButtonW) / 2, buttonTop, kButtonW,
                                     kButtonH, "Images/Login/login-and-send-btn.png", "Sign up", 17,
                                     [this] { submitSignUp(); });
    signUp->name = "signUpButton";
    createLegalText(buttonTop + kButtonH + 10);

    // The order of these records is a contract with submitSignUp, which reads the values by index:
    // 0 first name, 1 last name, 2 email, 3 password. A new box in between shifts every index
    // after it.
    auto boxes = std::make_shared<TextBoxRecords>();
    boxes->push_back(box(nameX + 10, m, 177, "First Name"));
    boxes->push_back(box(nameX + 10, m + kBoxH + 4, 177, "Last Name"));
    boxes->push_back(box(m + 10, emailY, 263, "Email Address"));
    // back() is the record pushed just before, so this line has to stay directly after its own
    // push.
    boxes->back().InputType = TextFieldInputType::Email;
    boxes->push_back(box(m + 10, emailY + kBoxH + 4, 263, "Password"));
    boxes->back().IsPassword = true;
    TextBoxesParams params;
    params.Top = left;
    params.Left = top;
    params.HintColor = {150, 150, 150, 255};
    params.TextColor = {0, 0, 0, 255};
    TextBoxesInst = TextBoxesComponent::New(boxes, params);
    TextBoxesInst->addTo(scroller);
    TextBoxesInst->SetScroller(scroller);
    TextBoxesInst->SetScrollingEnabled(true, scroller);

    // Over the placeholder, and later over the photo: it stays tappable.
    auto photoArea =
        Utils::hitArea(scroller.get(), left + m, top + m, profilePicSize, profilePicSize);
    photoArea->name = "photoArea";
    photoArea->tap = [this](TapEvent&) {
        endEditing();
        showPhotoSourcePopUp();
        return true;
    };
}

// Draws the three lines under the button and returns the lower edge of the last one, in panel
// coordinates.
double CreateAccount::createLegalText(double top) {
    Group* panel = controlsGroup.get();
    const double centre = kPanelWidth / 2;
    // The second and third entries serve for measuring only; what is drawn comes from the pieces
    // given to lineWithLink below. New wording has to go into both places, or the size is chosen
    // for the wrong text.
    const std::string lines[] = {"We will keep your email address private",
                                 "By signing up, you agree to the terms of use",
                                 "and privacy policy"};
    // Size 15 unless a line would stick out of the panel (a wide font); then one size smaller
    // at a time, the same for all three.
    double size = 15;
    // A line may be at most 293 wide, the panel's 303 less 10. The search stops at size 5 even if
    // a line is still wider.
    auto fits = [&](double s) {
        for (const auto& line : lines)
            if (Utils::getWidthForText(line, TextFont, s) > kPanelWidth - 10) return false;
        return true;
    };
    while (size > 5 && !fits(size)) --size;
    auto first = centredText(panel, lines[0], centre, top, TextFont, size, kLegal);
    // A line of plain text followed by a link, centred together.
    auto lineWithLink = [&](const std::string& plain, const std::string& linkText, double y,
                            std::function<void()> open) {
        auto a = newText(panel, plain, 0, y, TextFont, size);
        auto b = newText(panel, linkText, 0, y, TextFont, size);
        a->setTextColor(kLegal.r, kLegal.g, kLegal.b);
        b->setTextColor(kLegal.r, kLegal.g, kLegal.b);
        // Half the joint width goes to the left of the centre: a plain part of 200 and a link of
        // 80 start at 151.5 - 140 = 11.5, and the link follows at 211.5.
        a->x = centre - (a->contentWidth() + b->contentWidth()) / 2;
        b->x = a->x + a->contentWidth();
        b->name = linkText;
        form::underline(panel, *b, kLegal);
        b->tap = [open = std::move(open)](TapEvent&) {
            open();
            return true;
        };
        return b;
    };
    auto terms = lineWithLink("By signing up, you agree to the ", "terms of use",
                              first->y + first->contentHeight() + 10, [this] { openTerms(); });
    auto privacy = lineWithLink("and ", "privacy policy", terms->y + terms->contentHeight() + 3,
                                [this] { openPrivacy(); });
    return privacy->y + privacy->contentHeight();
}

void CreateAccount::openTerms() {
    Utils::OpenWebView(Utils::WebSiteURL + "/terms");
}

void CreateAccount::openPrivacy() {
    Utils::OpenWebView(Utils::WebSiteURL + "/privacy");
}

// ---------------------------------------------------------------- country and gender

void CreateAccount::showCountryPicker() {
    // There are three cases: a list in memory opens the picker at once, a request under way only
    // prints a note, and otherwise the list is asked for and the picker opens when it arrives.
    Sounds::onClick();
    endEditing();
    const rec::Record& countries = G().Countries;
    if (countries.present() && !countries.elements().empty()) {
        openPicker();
        return;
    }
    if (countriesAsked_) {
        Utils::Print("The country list is on its way");
        return;
    }
    // Set before the call, so that another tap during the wait doesn't send a second request. The
    // failure callback clears it again, and the next tap can retry.
    countriesAsked_ = true;
    Utils::Print("No country list: asking for it");
    ServerCalls::GetCountries(
        [open = whileShown(Owner(this), [this] { openPicker(); })](service::Value d) mutable {
            if (!d || !d->is_array() || d->empty()) {
                Utils::Print("GetCountries gave no countries");
                return;
            }
            // The list must be in the globals before open runs, because openPicker reads it from
            // there and not from the reply.
            G().Countries = rec::Record(*d);
            Utils::saveTable(*d, "Countries.db");
            open();
        },
        [alive = whileShown(Owner(this), [this] { countriesAsked_ = false; })](
            const service::ServiceError*) mutable {
            Utils::Print("GetCountries failed");
            alive();
        });
}

void CreateAccount::openPicker() {
    auto countries = G().Countries.elements();
    if (countries.empty()) return;
    countriesAsked_ = false;
    std::vector<std::string> names;
    // A country without a name becomes an empty entry and isn't skipped, so that positions in
    // names still match those in the country list.
    for (auto& c : countries) names.push_back(rec::asText(c.field("Name")).value_or(""));
    Utils::ShowPicker(
        names, locationId.value_or(1),
        whileShown(Owner(this), [this](const std::string& name, int index) {
            // The list is read afresh when the choice comes. The picker counts from 1, so index 3
            // means element 2; an index outside the list changes nothing.
            auto list = G().Countries.elements();
            if (index < 1 || index > static_cast<int>(list.size())) return;
            // size() counts bytes, so accented letters reach the limit of 20 sooner. A name of 24
            // bytes is cut to 17 and gets three dots.
            locationText->setText(name.size() > 20 ? Utils::cutToBytes(name, 17) + "..." : name);
            locationText->setTextColor(0, 0, 0);
            // Two values are kept for one choice: CountryId is what the sign-up sends, and
            // locationId is the picker position to preselect next time.
            CountryId = rec::WireId::from(list[static_cast<size_t>(index - 1)].field("Id"));
            locationId = index;
        }));
}

// Tapping the chosen gender again clears the choice, and tapping the other one moves it. From
// nothing, Female, Male, Male goes to female, male and back to nothing.
void CreateAccount::toggleGender(Gender g) {
    endEditing();
    if (gender == g) {
        vImg = Utils::removeObject(vImg);
        gender.reset();
        return;
    }
    auto& box = g == Gender::Female ? fCheckBoxImg : mCheckBoxImg;
    Group* row = g == Gender::Female ? femaleGroup.get() : maleGroup.get();
    // One check mark serves both boxes: it is made on first need and then moved into the tapped
    // row. In the 22 by 22 box the 17 by 16 mark sits 2.5 in and 3 down.
    if (!vImg) vImg = newImageRect(row, "Images/Login/create_acct_v.png", 17, 16);
    row->insert(vImg);
    vImg->x = box->x + (22 - 17) / 2.0, vImg->y = box->y + (22 - 16) / 2.0;
    gender = g;
}

// ---------------------------------------------------------------- checks and sending

void CreateAccount::submitSignUp() {
    // Editing ends before the values are read and before a dialog or question can cover the form.
    endEditing();
    auto values = TextBoxesInst->getValues();
    service::SignUpParams params;
    params.fName = values.at(0);
    params.lName = values.at(1);
    params.email = values.at(2);
    params.pass = values.at(3);
    params.location = CountryId;
    params.gender = gender == Gender::Female ? "female" : "male";
    // A photo goes along only after photoFramed has accepted one. shownImgFileName is used because
    // imgFileName already changes when the source pop-up opens, even if the player then picks
    // nothing.
    if (imgChose) {
        params.Img = shownImgFileName;
        params.baseDir = baseDir;
    }
    if (!validateSignUp(params)) return;
    showEmailQuestion(params);
}

void CreateAccount::markInvalid(FormField& field) {
    // A mark still on the screen is kept, so repeated failed attempts don't stack marks. The
    // pointer can outlast the displayed object, hence the second test.
    if (field.invalidIcon && !field.invalidIcon->isRemoved()) return;
    auto mark =
        newImageRect(controlsGroup.get(), "Images/Login/create_acct_error-!.png", kMarkW, kMarkH);
    mark->name = "invalidMark";
    // The mark lies inside the right end of the picture: a big box at x 10 ends at 293, so the
    // mark starts at 265.
    mark->x = field.picture->x + field.picture->contentWidth() - kMarkW;
    mark->y = field.picture->y;
    field.invalidIcon = mark;
}

void CreateAccount::clearInvalidMark(FormField& field) {
    field.invalidIcon = Utils::removeObject(field.invalidIcon);
}

// Checks all five rules without stopping at the first failure, so that one attempt marks each
// wrong field and clears the mark of each corrected one. Email and password have two errors each,
// one for an empty field and one for text that doesn't pass.
bool CreateAccount::validateSignUp(const service::SignUpParams& p) {
    const std::string email = p.email.value_or(""), pass = p.pass.value_or("");
    struct Rule {
        bool failed;
        FormField& field;
        const std::string& type;
    };
    const Rule rules[] = {
        {p.fName.value_or("").empty(), controlsGroup->fNameField, ProfileErrorType::EmptyFirstName},
        {p.lName.value_or("").empty(), controlsGroup->lNameField, ProfileErrorType::EmptyLastName},
        {!Utils::isEmailValid(email), controlsGroup->emailField,
         email.empty() ? ProfileErrorType::EmptyEmail : ProfileErrorType::EmailNotValid},
        {!Utils::isPasswordValid(pass), controlsGroup->passwordField,
         pass.empty() ? ProfileErrorType::EmptyPassword : ProfileErrorType::LessThan6Characters},
        {!p.location, controlsGroup->locationField, ProfileErrorType::EmptyLocation},
    };
    // Filled in the order of the rules, which is the order of the fields on the form from top to
    // bottom.
    std::vector<std::string> failed;
    for (const Rule& r : rules) {
        if (r.failed) {
            markInvalid(r.field);
            failed.push_back(r.type);
        } else {
            clearInvalidMark(r.field);
        }
    }
    if (failed.empty()) return true;
    if (auto dialog = form::showErrors(*this, form::errorTexts(failed))) messageGroup = dialog;
    return false;
}

GroupPtr CreateAccount::showEmailQuestion(const service::SignUpParams& params) {
    auto popUp = UIUtils::getWhiteBGMessageScreen("Images/Login/create_acct_pop-up-bg.png", true);
    popUp->name = "emailQuestion";
    mainGroup->insert(popUp);
    messageGroup = popUp;
    auto& img = popUp->msgImg;
    if (!img) return popUp;
    // The layout inside the pop-up is measured from its picture; fit leaves 10 free on either side
    // for the address.
    const double centre = img->x + img->contentWidth() / 2, fit = img->contentWidth() - 20;
    auto question = centredText(popUp.get(), "Is this really your email?", centre, img->y + 40,
                                GameFont, 19, kWhite);

    const std::string email = params.email.value_or("");
    double size = 18;
    while (size > 5 && Utils::getWidthForText(email, TextFont, size) > fit) --size;
    std::shared_ptr<TextObject> address;
    // The loop above ends at size 5 at the latest. An address that is too wide even then goes into
    // a one-line control limited to fit, while a shorter one is plain text.
    if (Utils::getWidthForText(email, TextFont, size) > fit) {
        address = Utils::getOneLineTextControl(email, fit, TextFont, size);
        popUp->insert(address);
    } else {
        address = newText(popUp.get(), email, 0, 0, TextFont, size);
    }
    address->name = "questionAddress";
    address->setTextColor(255, 255, 255);
    address->x = centre - address->contentWidth() / 2;
    address->y = question->y + question->contentHeight() + 20;

    const double buttonsTop = address->y + address->contentHeight() + 20;
    // The pop-up holds its buttons and they hold their closures, so a shared pointer in there
    // would keep the pop-up alive through itself.
    std::weak_ptr<Group> weakPopUp = popUp;
    auto yes =
        form::actionButton(popUp.get(), centre - 5 - 97, buttonsTop, 97, 33,
                           "Images/Login/green-btn.png", "Yes", 17, [this, weakPopUp, params] {
                               // The question goes first and the sending follows 100 ms later.
                               // params is copied into both closures because the caller's object
                               // is gone by then.
                               Utils::removeObject(weakPopUp.lock());
                               timer::performWithDelay(
                                   100, [this, params] { sendSignUp(params); }, 1, Owner(this));
                           });
    yes->name = "yesButton";
    // No only takes the question away; the form keeps what was typed, so the address can be
    // corrected and sent again.
    auto no = form::labelButton(popUp.get(), centre + 5, buttonsTop, 97, 33,
                                "Images/Login/gray-btn.png", "No", 17, Color::rgba(0, 0, 0),
                                [weakPopUp] { Utils::removeObject(weakPopUp.lock()); });
    no->name = "noButton";
    return popUp;
}

void CreateAccount::sendSignUp(const service::SignUpParams& params) {
    endEditing();
    // The overlay is held by loaderAnim and by both callbacks. The callbacks stop their own copy,
    // so the loader ends without relying on the form's member.
    auto overlay = Utils::StartLoader(rt().contentHeight() / 2);
    loaderAnim = overlay;
    ServerCalls_v2::SignUp(
        params,
        [overlay, email = params.email.value_or(""), pass = params.pass.value_or(""),
         shown = whileShown(Owner(this),
                            [this] {
                                loaderAnim = nullptr;
                                timer::performWithDelay(
                                    100, [this] { showConfirmEmailPopUp(); }, 1, Owner(this));
                            })](service::Value) mutable {
            // The flag, the loader and the credentials are handled outside shown, because the
            // account exists by now whatever has become of the form. Only the confirmation pop-up
            // depends on the form.
            G().newUserCreated = true;
            Utils::stopLoader(overlay);
            form::storeCredentials(email, pass);
            shown();
        },
        [overlay, shown = whileShown(Owner(this), [this](const service::ServiceError* e) {
                      loaderAnim = nullptr;
                      // An error with a text of its own is shown as that text; the others get the
                      // general reachability message.
                      if (auto text = form::failureText(e))
                          UIUtils::getErrorsDialog({*text});
                      else
                          Utils::ShowGenericReachabilityError(e);
                  })](const service::ServiceError* e) mutable {
            Utils::stopLoader(overlay);
            shown(e);
        });
}

GroupPtr CreateAccount::showConfirmEmailPopUp() {
    auto popUp =
        UIUtils::getWhiteBGMessageScreen("Images/Login/create_acct_email-pop-up-bg.png", true,
                                         std::nullopt, whileShown(Owner(this), [this] {
                                             if (onSuccessSignup) onSuccessSignup();
                                         }));
    popUp->name = "confirmEmail";
    mainGroup->insert(popUp);
    messageGroup = popUp;
    auto& img = popUp->msgImg;
    if (!img) return popUp;
    const double w = img->contentWidth();
    auto wrapped = [&](const std::string& text, double size, std::vector<int> colour, double width,
                       double y) {
        // The block is centred over the picture by its given width, not by the text's: with w 300
        // and a width of 220 it starts 40 in from the picture's left edge.
        auto g = Utils::autoWrappedText(text, {.font = GameFont,
                                               .size = size,
                                               .color = std::move(colour),
                                               .width = width,
                                               .centered = true,
                                               .lineSpacing = 1.5});
        popUp->insert(g);
        g->x = img->x + (w - width) / 2, g->y = y;
        return g;
    };
    auto title = wrapped("Confirm your email address", 20, {59, 192, 7}, w - 80, img->y + 20);
    auto body = wrapped("Please click on the link we provided in your email", 17, {255, 255, 255},
                        w - 30, title->y + title->contentHeight() + 10);
    auto ok =
        form::labelButton(popUp.get(), img->x + (w - 235) / 2, body->y + body->contentHeight() + 10,
                          235, 56, "Images/Login/ok-btn.png", "OK", 20, kWhite, [this] {
                              // A second tap before the form is gone starts nothing more.
                              if (confirmed_) return;
                              // Set before the two calls, so that a tap arriving while they run is
                              // stopped as well.
                              confirmed_ = true;
                              if (backFunc) backFunc();
                              if (onSuccessSignup) onSuccessSignup();
                          });
    ok->name = "okButton";
    return popUp;
}

// ---------------------------------------------------------------- the photo

std::string CreateAccount::nextPhotoName() const {
    // A new photo must not overwrite the one on the form, which is still needed if the player
    // cancels. If upload500.jpg is shown and the time is still 500, the new name is
    // upload500_2.jpg; one step is enough, as only the shown name is compared.
    const std::string stem = "upload" + std::to_string(rt().wallTime());
    std::string name = stem + ".jpg";
    for (int n = 2; imgChose && name == shownImgFileName; ++n)
        name = stem + "_" + std::to_string(n) + ".jpg";
    return name;
}

GroupPtr CreateAccount::showPhotoSourcePopUp() {
    endEditing();
    // Both sources write to this name, which is chosen anew each time the pop-up opens.
    imgFileName = nextPhotoName();
    auto popUp = UIUtils::getWhiteBGMessageScreen("Images/Login/create_acct_pop-up-bg.png", true);
    popUp->name = "photoSource";
    scroller->insert(popUp);
    popUp->y = -10;
    messageGroup = popUp;
    auto& img = popUp->msgImg;
    if (!img) return popUp;
    const double w = img->contentWidth(), h = img->contentHeight();
    auto sep = newImageRect(popUp.get(), "Images/Login/create_acct_seperator.png", 5, 125);
    sep->x = img->x + (w - 5) / 2, sep->y = img->y + (h - 125) / 2;
    auto source = [&](const std::string& file, const std::string& caption, double centreX,
                      std::function<void()> onTap) {
        auto pic = newImageRect(popUp.get(), file, 113, 100);
        pic->name = caption;
        // Picture, gap and caption are 100 + 5 + 17 = 122 high and are centred as one block: in a
        // pop-up picture 200 high they start 39 down.
        pic->x = centreX - 113.0 / 2, pic->y = img->y + (h - 100 - 5 - 17) / 2;
        centredText(popUp.get(), caption, centreX, pic->y + 100 + 5, TextFont, 17, kWhite);
        pic->tap = [onTap = std::move(onTap)](TapEvent&) {
            onTap();
            return true;
        };
    };
    source("Images/Login/create_acct_camera.png", "Take a photo", img->x + w / 4,
           [this] { takePhoto(); });
    source("Images/Login/create_acct_album.png", "Your Album", img->x + w * 3 / 4,
           [this] { pickPhoto(); });
    return popUp;
}

void CreateAccount::takePhoto() {
    // The callback gets its own copy of the name, since imgFileName changes if the source pop-up
    // opens again in the meantime.
    const std::string file = imgFileName;
    native().takePhoto(file, baseDir, whileShown(Owner(this), [this, file](bool completed) {
                           if (completed) cropPhoto(file);
                       }));
}

void CreateAccount::pickPhoto() {
    const std::string file = imgFileName;
    // crop is tied to the form, but the outer callback is not, so the status bar is hidden again
    // even if the form has closed.
    native().pickPhoto(file, baseDir, [crop = whileShown(Owner(this), [this, file] {
                                           cropPhoto(file);
                                       })](bool completed) mutable {
        // The library shows the status bar; it goes again, picked or not.
        timer::performWithDelay(500, [] { native().setStatusBarVisible(false); });
        if (completed) crop();
    });
}

void CreateAccount::cropPhoto(const std::string& file) {
    CropRecord r;
    // A square, like the area it will fill, so photoFramed can draw it without distortion; a photo
    // size of 85 gives 255 by 255.
    r.Width = r.Height = 3 * profilePicSize;
    r.ImagePath = file;
    r.BaseDir = baseDir;
    r.DoneCB = whileShown(Owner(this), [this, file] { photoFramed(file); });
    CropperView::New(r)->getScreen();
}

void CreateAccount::photoFramed(const std::string& file) {
    // The new photo is loaded before anything old is removed. If it can't be read, the earlier
    // photo or the placeholder stays, and so does the file that would be sent.
    auto photo = newImageRect(controlsGroup.get(), file, profilePicSize, profilePicSize, baseDir);
    if (!photo) {
        Utils::Print("The framed photo cannot be read: " + file);
        return;
    }
    photo->name = "profilePic";
    // The same corner as m in createPanel; the two must change together, along with the tap area
    // there.
    photo->x = photo->y = 10;
    Utils::removeObject(profilePic);
    Utils::removeObject(photoOutline);
    // Made after the photo in the same group, so the white line is drawn on top of it.
    photoOutline = newRect(controlsGroup.get(), photo->x, photo->y, profilePicSize, profilePicSize);
    photoOutline->name = "photoOutline";
    photoOutline->setNoFill();
    photoOutline->setStrokeWidth(1);
    photoOutline->setStrokeColor(255, 255, 255);
    profilePic = photo;
    profilePicImg = Utils::removeObject(profilePicImg);
    profilePicHintRect = Utils::removeObject(profilePicHintRect);
    profileHintText = Utils::removeObject(profileHintText);
    // Closes the source pop-up, which stayed open behind the camera or album and the cropper.
    Utils::removeObject(messageGroup.lock());
    imgFileName = file;
    // From here on submitSignUp sends this file and nextPhotoName avoids its name. This comes
    // last, so a photo that failed to load never counts as chosen.
    shownImgFileName = file;
    imgChose = true;
}

}  // namespace login
