/*
 * Runs the board's chain of pop-ups and shows the campaign picture. The chain is built from
 * callbacks: walkPlaces hands one place to the event walk and goes on from its done callback, so a
 * walk that never calls back stops everything after it. afterWalks then chooses a follow-up from
 * flags in the globals or goes on to the last walks. The campaign stands apart: takeCampaignDue
 * spends the session's mark, showCampaign opens an empty alert and fills it when the picture
 * arrives, and its taps, its back action and a failed download all end in closeCampaign.
 */
#include "playboard/Campaign.h"

#include <memory>
#include <random>
#include <utility>

#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "platform/device/NativeUI.h"
#include "playboard/EventHandler.h"
#include "service/ServerCalls.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/Cache.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;
using P = EventPlaceType;

namespace playboard {

namespace {

// A board step whose owner has not filled it yet: one line, and the chain goes on.
void boardStep(const char* name, const std::function<void()>& step) {
    if (step)
        step();
    else
        Utils::Print(name, "is not there; the chain goes on");
}

bool countdownOver() {
    return G().CurUser.ExtInfo().LockedInfo().RemaindSeconds() == "0";
}

// The doors end the chain, shown or not.
void showDoors() {
    G().needsLockAlert = false;
    boardStep("ShowChooseDoors", slots::progression().ShowChooseDoors);
}

// Walks the places one after another over the board, then runs then.
void walkPlaces(std::vector<P> places, GroupPtr board, std::function<void()> then) {
    // then must hold a function, since calling an empty std::function throws.
    if (places.empty()) return then();
    // Copied out before the rest moves into the callback. {OnAutoPost, OnLogin} walks OnAutoPost,
    // calls itself with {OnLogin}, then with an empty list, which runs then.
    P first = places.front();
    places.erase(places.begin());
    EventHandler::handleEvents(first, 1, board,
                               [places = std::move(places), board, then = std::move(then)] {
                                   walkPlaces(places, board, then);
                               });
}

void openAskForKey(const GroupPtr& board) {
    auto& slot = slots::progression().AskForKey;
    GroupPtr screen = slot ? slot() : nullptr;
    if (!screen) {
        Utils::Print("AskForKey is not there; the chain goes on");
        return;
    }
    screen->Close = [] { native().setKeyboardFocus(nullptr); };
    // Waiting callbacks keep the board alive, so a non-null board may already have left the scene;
    // isRemoved tells.
    if (board && !board->isRemoved()) board->insert(screen);
}

void afterWalks(const GroupPtr& board) {
    GlobalState& g = G();
    // The checks stand in order of precedence, and a branch that returns leaves the later flags
    // set. With AfterPlayShowShare and AfterPlayShowHOF both set, this pass opens ShowAddQ and
    // ShowHOF waits for a later pass.
    if (countdownOver()) return showDoors();
    if (g.AfterPlayShowShare) {
        boardStep("ShowAddQ", slots::board().ShowAddQ);
        // Cleared after the step, so ShowAddQ still sees the flag set; the two AfterFBConnect
        // flags are cleared before theirs.
        g.AfterPlayShowShare = false;
        return;
    }
    if (g.AfterPlayShowHOF) {
        boardStep("ShowHOF", slots::board().ShowHOF);
        g.AfterPlayShowHOF = false;
        return;
    }
    if (g.AfterFBConnectShowFindFriend) {
        g.AfterFBConnectShowFindFriend = false;
        boardStep("ShowFindFriendsCon", slots::board().ShowFindFriendsCon);
        return;
    }
    if (g.AfterFBConnectShowAskKey) {
        g.AfterFBConnectShowAskKey = false;
        // No return follows: the key screen opens and the chain goes on in the same pass.
        openAskForKey(board);
    }
    auto last = [board] {
        walkPlaces({P::OnLoginPopup, P::OnPopupOnWin}, board, [] {
            // Asked again because the walks wait for the player, and the countdown can run out
            // meanwhile.
            if (countdownOver()) return showDoors();
            G().needsLockAlert = false;
        });
    };
    // handleEvents emptied this list at the start and each finished event is added to it, so it is
    // still empty only when no event has finished since. Only then does the OnFlag walk come in
    // front of the last ones.
    const Json* completed = G().CurUser.field("CompletedEvents");
    if (completed && completed->is_array() && completed->empty())
        return walkPlaces({P::OnFlag}, board, last);
    last();
}

}  // namespace

void handleEvents(const GroupPtr& board) {
    // Must come first: the walks and the EndMission check below read the buckets this call builds.
    EventHandler::UpdateUserEventList(G().CurUser.field("UserEvents"));
    boardStep("removeLockStrip", slots::board().removeLockStrip);
    if (G().CurUser.User().Status() == UserStatus::Locked) {
        boardStep("createLockStrip", slots::board().createLockStrip);
        if (!EventHandler::getEventsArrByType(P::EndMission).empty())
            boardStep("hideLock", slots::board().hideLock);
    }
    walkPlaces({P::OnAutoPost, P::OnLogin, P::OnSuccessAnimations, P::EndMission, P::Mission},
               board, [board] { afterWalks(board); });
}

// ---------------------------------------------------------------- the campaign

const std::array<std::function<void()>, 10>& CampaignActions() {
    // The index is the action's number, so the order must not change. Entries 1, 4, 5 and 7 do
    // nothing on purpose of the table's numbering; entry 0 is empty and must not be called.
    static const std::array<std::function<void()>, 10> actions = {
        nullptr,
        [] {},
        [] { boardStep("ShowAddQ", slots::board().ShowAddQ); },
        [] { boardStep("ShowHOF", slots::board().ShowHOF); },
        [] {},
        [] {},
        [] {
            if (auto& open = slots::board().ShowLikedMeCon)
                open(true);
            else
                Utils::Print("ShowLikedMeCon is not there");
        },
        [] {},
        [] {
            if (auto& open = slots::board().ShowLikedMeCon)
                open(false);
            else
                Utils::Print("ShowLikedMeCon is not there");
        },
        [] {
            // A tap on the picture has already waited 200 ms before running its action, so the
            // tutorial opens about 400 ms after the tap.
            timer::performWithDelay(200, [] {
                if (auto& open = slots::board().ShowTutorial)
                    open({});
                else
                    Utils::Print("ShowTutorial is not there");
            });
        },
    };
    return actions;
}

void runCampaignAction(int64_t number) {
    // Number 0 would call an empty function and 10 would read past the array; the check comes
    // before the cast, so negatives are caught too.
    if (number < 1 || number > 9) return;
    CampaignActions()[size_t(number)]();
}

namespace {

// What a tap on the picture runs; empty for none.
std::function<void()> tapActionOf(const Campaign& c) {
    auto type = c.Type();
    if (type == 2) {
        auto url = c.Action().value_or("");
        // Only a web address leaves the app from here.
        if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
            Utils::Print("Campaign action is no web address:", url);
            return {};
        }
        return [url] { Utils::OpenWebView(url); };
    }
    if (type == 3) {
        auto n = c.ActionNumber();
        if (!n || *n < 1 || *n > 9) return {};
        return [n = *n] { runCampaignAction(n); };
    }
    return {};
}

struct CampaignState {
    // Weak, because the alert's own taps hold this state; a strong pointer would make a ring that
    // is never freed.
    std::weak_ptr<Utils::AlertGroup> alert;
    std::optional<rec::WireId> id;
    bool closed = false;
};
using CampaignPtr = std::shared_ptr<CampaignState>;

// report false: the picture never came, and the service hears nothing.
void closeCampaign(const CampaignPtr& s, bool clicked, bool report = true) {
    if (s->closed) return;
    // Set before anything else, so a second close, even one made from within a->close(), returns
    // at once and the service hears one answer.
    s->closed = true;
    if (report) {
        Sounds::onClick();
        if (s->id) ServerCalls::UserReceiveCampaign(*s->id, clicked);
    }
    if (auto a = s->alert.lock()) a->close();
    G().IsAlertShowing = false;
}

}  // namespace

Utils::AlertGroupPtr showCampaign(const Campaign& campaign) {
    auto action = tapActionOf(campaign);
    // Set before the picture is there and cleared in closeCampaign, so each way out has to pass
    // through it.
    G().IsAlertShowing = true;
    Utils::AlertOptions o;
    o.stayOpen = true;
    o.centred = true;
    o.frame = false;
    auto alert = Utils::Alert(std::move(o));
    alert->name = "campaign";
    auto s = std::make_shared<CampaignState>();
    s->alert = alert;
    s->id = campaign.Id();
    alert->installHook(G().closeCB, [s] { closeCampaign(s, false); });

    std::uniform_int_distribution<int> pick(1, 1000);
    // Id 7 and a draw of 412 give "campaignPic_7_412", so two showings seldom share a file name.
    std::string fileName = "campaignPic_" + (s->id ? s->id->text() : std::string()) + "_" +
                           std::to_string(pick(rt().random()));
    Utils::GetRemotePic(
        campaign.Picture().value_or(""), fileName, [s, action](const Utils::CacheResult& r) {
            // The picture may arrive after the player has closed the alert; then it is dropped.
            auto a = s->alert.lock();
            if (!a || s->closed || a->isRemoved()) return;
            if (r.isError || !r.target) {
                Utils::Print("Campaign picture not fetched; the campaign closes");
                return closeCampaign(s, false, false);
            }
            const double W = rt().contentWidth(), H = rt().contentHeight();
            auto pic = r.target;
            pic->name = "campaignPicture";
            pic->setSize(320, 480);
            // Centres the 320 by 480 picture: on a 320 by 568 screen x is 0 and y is 44, which
            // puts the 40 by 40 close area at x 280, y 44, the top right corner.
            pic->x = W / 2 - 160;
            pic->y = H / 2 - 240;
            a->insert(pic);
            pic->tap = [s, action](TapEvent&) {
                closeCampaign(s, true);
                if (action) timer::performWithDelay(200, action);
                return true;
            };
            pic->touch = [](TouchEvent&) { return true; };
            auto area = Utils::hitArea(a.get(), pic->x + 320 - 40, pic->y, 40, 40);
            area->name = "campaignClose";
            area->touch = [](TouchEvent&) { return true; };
            area->tap = [s](TapEvent&) {
                closeCampaign(s, false);
                // Only the X does this: it rebuilds the buckets, then walks the header tips 200 ms
                // later over whichever board stands at that moment.
                EventHandler::UpdateUserEventList(G().CurUser.field("UserEvents"));
                timer::performWithDelay(200, [] {
                    EventHandler::handleEvents(P::OnHeaderTip, 1, G().PlayBoard.lock(), [] {});
                });
                return true;
            };
        });
    return alert;
}

bool takeCampaignDue() {
    rec::Record session = G().Session;
    // Without a campaign the mark stays set, so one that arrives later in the session can still
    // show.
    if (!G().CurUser.Campaign() || !rec::asBool(session.field("showCampaign")).value_or(false))
        return false;
    session.set("showCampaign", false);
    return true;
}

bool showCampaignIfDue() {
    if (!takeCampaignDue()) return false;
    // The mark is already spent here, so a picture that fails to load does not bring the campaign
    // back on the next call.
    showCampaign(G().CurUser.Campaign());
    return true;
}

}  // namespace playboard
