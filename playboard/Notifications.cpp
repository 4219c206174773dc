/*
 * Shows the stored notifications as rows in a scroll view, or a panel when there are none, and
 * acts on a tapped row by its kind. The frame is made once; buildContent then draws the rows from
 * the shared store and does so again after a removal. Delete buttons and actions hold the entry
 * itself, so a step that finishes later still names the right one, even when the screen has gone.
 * The count of new rows is kept in step with removals, because the highlight depends on it.
 * Leaving for the Playboard tab goes through a short timer, since the switch closes this screen.
 */
#include "playboard/Notifications.h"

#include <cmath>
#include <utility>

#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Timer.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/Dialogs.h"
#include "shell/kit/ImageView.h"
#include "shell/kit/Loader.h"
#include "shell/kit/SceneBase.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UIUtils.h"
#include "shell/kit/UtilsDisplay.h"
#include "shell/kit/tran.h"

using namespace platform;
using rec::Json;

namespace playboard {

namespace {

// The notification's decoded `Data`; a missing or broken one counts as "{}".
Json decodeData(const Json& entry) {
    // Data may come as an object or as JSON text. Text that holds an array, or that does not
    // parse, ends as the empty object, so callers can look up fields without testing the result.
    const Json* data = entry.is_object() && entry.contains("Data") ? &entry["Data"] : nullptr;
    if (data && data->is_object()) return *data;
    if (data && data->is_string()) {
        if (auto decoded = parseJson(data->get_ref<const std::string&>());
            decoded && decoded->is_object())
            return *decoded;
    }
    return Json::object();
}

// A notification without a usable id counts as sent by the system user, and notificationTouched
// then takes it as coming from the game.
std::string senderOf(const Json& data) {
    return rec::asUserId(rec::fieldOf(data, "id")).value_or(SytemUserId);
}

// Without a current user the answer is false, so the locked branches are not taken.
bool playerLocked() {
    const auto& cur = G().CurUser;
    return cur && cur.User().Status() == UserStatus::Locked;
}

// The opponent record the category choice opens with.
Json opponent(const std::string& uid, int64_t scoreMe, int64_t score, Json name) {
    return Json{{"uid", uid},
                {"scoreMe", scoreMe},
                {"score", score},
                {"coins", 0},
                {"Name", std::move(name)}};
}

// False, with a log line, when the board has not installed its category choice.
bool showCategories(const Json& opp) {
    if (!slots::board().ShowCategoriesCon) {
        Utils::Print("Notifications: no category choice to open");
        // openGameWithSender keeps the notification on this answer, so the player can try again.
        return false;
    }
    slots::board().ShowCategoriesCon(rec::Record(opp), {});
    return true;
}

// Compared by their text. A missing id matches nothing, not even another missing one.
bool sameId(const Json* a, const std::optional<rec::WireId>& b) {
    auto ia = rec::WireId::from(a);
    return ia && b && ia->text() == b->text();
}

// The position of the first match, or nothing when the id or the list is missing. An index rather
// than a pointer lets the caller both change the entry and copy it.
std::optional<size_t> categoryWithId(const Json& cats, const std::optional<rec::WireId>& id) {
    if (!id || !cats.is_array()) return std::nullopt;
    for (size_t k = 0; k < cats.size(); ++k)
        if (sameId(rec::fieldOf(cats[k], "Id"), id)) return k;
    return std::nullopt;
}

}  // namespace

void switchToPlayboardTab() {
    // Unowned: the switch closes the tab screen that asked for it.
    timer::performWithDelay(10, [] {
        if (auto& select = slots::board().selectPlayboardTab)
            select();
        else
            Utils::Print("Notifications: no tab bar to select the Playboard tab in");
    });
}

// ---------------------------------------------------------------- building

std::shared_ptr<Notifications> Notifications::New(Group* parent) {
    return Screen::make<Notifications>(parent);
}

GroupPtr Notifications::GetScreen(int64_t newCount) {
    // Has to be set before the content is built, because the rows compare their position with it.
    newCount_ = newCount;
    blocksInput = true;
    const double W = rt().contentWidth(), H = rt().contentHeight();
    loader_ = Utils::StartLoader(H - 120);
    // The loader goes with the screen, however the screen went before its last row (a rebuilt
    // tab bar, a scene change): left showing, it would block the board until its own time-out.
    std::weak_ptr<Loader::Overlay> loader = loader_;
    onGone([loader] {
        auto l = loader.lock();
        // Only while this loader is still the one showing: one started since by something else is
        // left running. The weak reference keeps the callback from holding the overlay.
        if (l && !l->IsStop && Loader::current() == l) Utils::stopLoader(l);
    });

    auto bg = newRect(this, 0, navigationBarHeight, W, H - navigationBarHeight);
    bg->setFillColor(255, 255, 255);

    widget::ScrollViewOptions o;
    o.top = navigationBarHeight;
    o.width = W;
    // What remains between the two bars: a height of 480 with bars of 40 and 50, say, leaves 390.
    o.height = H - navigationBarHeight - tabBarHeight;
    o.hideBackground = true;
    o.horizontalScrollDisabled = true;
    scroller_ = widget::newScrollView(this, o);
    // Comes after the scroll view is made, as the content is put into it.
    buildContent();
    return std::static_pointer_cast<Group>(shared_from_this());
}

void Notifications::stopLoader() {
    // Does nothing without a loader, so the rebuilds after a removal can pass through here as
    // well.
    if (loader_) loader_ = Utils::stopLoader(loader_);
}

void Notifications::buildContent() {
    // The old pieces go before new ones are made; a rebuild would otherwise stack a second header
    // and list over the first.
    for (ObjPtr* o : {&header_, &title_, &headerSep_}) {
        if (*o) (*o)->removeSelf();
        *o = nullptr;
    }
    if (list_) list_->removeSelf();
    list_ = nullptr;
    if (panel_) panel_->removeSelf();
    panel_ = nullptr;

    Json nots = Json::array();
    for (const Notification& n : Utils::GetNotifications().Nots()) nots.push_back(n.value());
    if (nots.empty()) {
        // With no rows drawRow does not run, so the loader it would stop on the last row is
        // stopped here.
        stopLoader();
        const auto& cur = G().CurUser;
        showEmptyPanel(cur && cur.User().IsNewUser().value_or(false));
        scroller_->updateScrollRange();
        return;
    }

    // Written into this array's entries; drawRow reads the height back from the item it is handed.
    for (auto& n : nots)
        if (n.is_object()) n["rowHeight"] = rowHeight;
    const double H = rt().contentHeight();
    Utils::UserListOptions o;
    o.items = rec::Record(std::move(nots));
    o.rowBuilder = [this](int position, const Utils::UserListRowPtr& row, const rec::Record& item,
                          double, int, const Utils::UserListPtr&) { drawRow(position, row, item); };
    o.bgType = UserListBGType::TopAndBottom;
    o.topStyle = false;  // the tab's own header stands over the list's top
    o.FixedBGHeight = H - navigationBarHeight - tabBarHeight;
    list_ = Utils::CreateUserList(std::move(o));
    // The outer scroll view does the scrolling, so the list and the header over it move as one.
    list_->setVerticalScrollDisabled(true);
    scroller_->insert(list_);
    list_->x = 3, list_->y = 27;

    // Made after the list and so drawn over its top. The header spans 7 to 311 with its middle at
    // 159; the title is centred there, and the separator runs from 69 to 249 along the header's
    // lowest line.
    auto header = newImageRect(scroller_.get(), "Images/TopPopUpHeaderBG.png", 304, 35);
    header->x = 7, header->y = 5;
    auto title = newText(scroller_.get(), "Notifications", 7 + 152, 5 + 17.5, TextFont, 18);
    title->anchorX = title->anchorY = 0.5;
    title->setTextColor(255, 255, 255);
    auto sep = newImageRect(scroller_.get(), "Images/RowSep.png", 180, 1);
    sep->x = 7 + 152 - 90, sep->y = 5 + 35 - 1;
    header_ = header, title_ = title, headerSep_ = sep;
}

void Notifications::showEmptyPanel(bool newPlayer) {
    const double W = rt().contentWidth(), H = rt().contentHeight();
    const double viewH = scroller_->viewHeight();
    auto panel = newGroup(scroller_.get());
    panel->blocksInput = true;
    auto back = newRoundedRect(panel.get(), 0, 0, 314, viewH + 5, 5);
    back->setFillColor(0, 0, 0);
    // Centred on the screen, which the scroll view starts below the navigation bar.
    panel->x = (W - 314) / 2;
    // Half the screen, less the scroll view's offset, less half the panel. With a height of 480, a
    // bar of 40 and a view of 390, the panel is 395 high and y is 240 - 40 - 197.5 = 2.5.
    panel->y = H / 2 - navigationBarHeight - (viewH + 5) / 2;

    auto pic = newImageRect(panel.get(), "Images/no-notifications.png", 320, 167);
    // The picture is 320 wide on a panel of 314, so it stands out by 3 on both sides.
    pic->x = 157 - 160;
    // Under the text, which stands 70 from the top.
    pic->y = (viewH + 5) / 2;
    pic->name = "no-notifications";
    // Only a new player's panel reacts to a tap; it leads to the place where an opponent can be
    // found.
    if (newPlayer) {
        pic->tap = [](TapEvent&) {
            switchToPlayboardTab();
            return true;
        };
    }
    auto text = Utils::autoWrappedText(
        newPlayer ? "Find an opponent and play a round." : "You have no new notifications.",
        {.font = TextFont, .size = 30, .width = 260, .centered = true, .lineSpacing = 1.3});
    if (text) {
        panel->insert(text);
        text->x = 157 - 130, text->y = 70;
    }
    panel_ = panel;
}

void Notifications::drawRow(int position, const Utils::UserListRowPtr& row,
                            const rec::Record& item) {
    const double W = rt().contentWidth();
    const double rowW = W - 16;
    const double h = rec::asNumber(item.field("rowHeight")).value_or(rowHeight);
    // Positions count from 1 and the new ones come first: with a count of 2, rows 1 and 2 are
    // highlighted.
    const bool isNew = position <= newCount_;

    // Made for old rows too, only transparent, so the tap handler can clear it without asking
    // which kind of row it has.
    auto highlight = newRect(row.get(), 5, 2, rowW - 10, h - 5);
    highlight->name = "highlight";
    if (isNew)
        highlight->setFillColor(43, 43, 43);
    else
        highlight->setFillColor(0, 0, 0, 0);

    rec::Record writable = item;
    writable.set("i", Json(position));
    const Json entry = item.value();
    const Json data = decodeData(entry);
    const std::string sender = senderOf(data);

    auto pic = ImageView::newWithId(sender, ImageView::Type::List);
    pic->strokeWidth = 1;
    pic->strokeColor = 255;
    pic->view->x = 5, pic->view->y = 10;
    row->insert(pic->view);
    pic->ShowImg();

    if (auto text = rec::asText(rec::fieldOf(data, "text"))) {
        if (auto lines = Utils::autoWrappedText(
                *text, {.font = TextFont, .size = 15, .width = W - 85, .lineSpacing = 1})) {
            row->insert(lines);
            lines->x = 65, lines->y = 11;
        }
    }

    if (auto serverAge = rec::asText(rec::fieldOf(entry, "TimeAgo"))) {
        // Worked out from the time of receipt when there is one, else the server's own text is
        // used. Without TimeAgo the row shows no age, even when it has a receipt time.
        auto age = Utils::getTimeAgoFromSeconds(rec::asInt(rec::fieldOf(entry, "receiveTime")));
        auto when = newText(row.get(), age.value_or(*serverAge), rowW - 5, h - 5, TextFontBold, 10);
        when->anchorX = when->anchorY = 1;
        when->setTextColor(182, 182, 182);
        when->name = "timeAgo";
    }

    // The position stays right for as long as this row exists, because a removal draws the whole
    // list anew with fresh positions.
    auto del = UIUtils::addDeleteButton(
        *row, [this, entry, position] { removeNotification(entry, position); });

    // Each row shows and hides its own delete button; several may show at once.
    std::weak_ptr<widget::Button> weakDel = del;
    // To show, the button is made visible before the fade, or there would be nothing to see of it;
    // to hide, it turns invisible only once the fade has ended. The reference is weak because the
    // row may be rebuilt in between.
    auto fade = [weakDel, this](bool show) {
        auto b = weakDel.lock();
        if (!b || b->isRemoved()) return;
        tran::Params p;
        p.time = 300;
        p.alpha = show ? 1 : 0;
        if (show) {
            b->isVisible = true;
        } else {
            p.onComplete = [weakDel](const ObjPtr&) {
                if (auto d = weakDel.lock()) d->isVisible = false;
            };
        }
        tran::to(b, p, this);
    };
    auto onSwipe = [fade](double dx, const TouchEvent&) {
        // A swipe to the left by more than 20 shows the button and one to the right hides it: -25
        // shows, 25 hides, and -10 returns false as no swipe.
        if (dx < -20) {
            fade(true);
            return true;
        }
        if (dx > 20) {
            fade(false);
            return true;
        }
        return false;
    };
    std::weak_ptr<RectObject> weakHighlight = highlight;
    std::weak_ptr<Utils::UserListRow> weakRow = row;
    auto onTap = [this, entry, position, weakHighlight, weakRow](const TouchEvent* e) {
        // Only a touch that turned into neither a swipe nor a scroll is a tap.
        if (e && (std::abs(e->x - e->xStart) > 20 || std::abs(e->y - e->yStart) > 5)) return;
        // The row may have been replaced since the touch began; a tap on a row that is gone does
        // nothing.
        auto rowNow = weakRow.lock();
        if (!rowNow) return;
        // The second tap of a double tap on a delete button lands on the row rebuilt under it.
        if (rt().now() - removedAt_ <= input::kDoubleTapMs) return;
        timer::performWithDelay(
            50,
            [this, entry, position, weakHighlight] {
                // This may remove the entry and rebuild the list, taking the highlight with it, so
                // the highlight is locked only afterwards.
                notificationTouched(entry, position);
                if (auto hl = weakHighlight.lock()) hl->setFillColor(0, 0, 0, 0);
            },
            1, rowNow);
    };
    row->touch = Utils::CheckClick(scroller_, onTap, nullptr, onSwipe);

    // Without list_ the number of rows is not known, and the row is treated as an inner one with a
    // separator below it.
    if (!list_ || position < list_->itemCount()) {
        row->sep = newImageRect(row.get(), "Images/RowSep.png", 180, 1);
        row->sep->x = rowW / 2 - 90 - 10, row->sep->y = h - 1;
    } else {
        // The last row ends the wait, and only now does the scroll range cover the full list.
        stopLoader();
        scroller_->updateScrollRange();
    }
}

// ---------------------------------------------------------------- acting

void Notifications::removeNotification(const Json& entry, int rowPosition) {
    // The store is shared: the entry goes whatever becomes of the screen.
    bool removed = Utils::DeleteNotification(entry);
    Utils::Print("Notifications: removing the notification of row", rowPosition,
                 removed ? "" : "(no longer stored)");
    // The entry has left the store by now; only the redraw is skipped when the screen is gone.
    if (isRemoved()) return;
    // Noted before the rebuild, so that the rows about to appear under the finger ignore the rest
    // of a double tap.
    removedAt_ = rt().now();
    // A removal that found nothing (the row went by another way first) took no new one away.
    if (removed && rowPosition <= newCount_) --newCount_;
    // The count has to be right before this, since the rows are highlighted from it. With 3 new
    // ones, removing row 2 leaves 2 and the third moves up still highlighted; removing row 5
    // leaves the 3 as they were.
    buildContent();
}

void Notifications::openChallengePage(const std::optional<rec::WireId>& challengeId) {
    if (!challengeId) return Utils::Print("Notifications: no challenge to open");
    auto& open = slots::shares().ItemPage;
    if (!open) return Utils::Print("Notifications: no challenge page to open");
    auto page = open(*challengeId);
    if (!page) return;
    // The page goes beside this screen, into its parent; the board serves when the screen has
    // none.
    GroupPtr board = parentPtr();
    if (!board) board = G().PlayBoard.lock();
    if (!board) return Utils::Print("Notifications: no board to open the challenge page in");
    board->insert(page);
    page->y = 0;
}

void Notifications::notificationTouched(const Json& entry, int rowPosition) {
    Sounds::onClick();
    const Json data = decodeData(entry);
    const std::string sender = senderOf(data);
    // Also true when the id was missing, because senderOf falls back to the system user.
    const bool fromGame = sender == SytemUserId;
    auto kind = rec::asInt(rec::fieldOf(entry, "NType"));
    using T = NotificationType;
    // A notification without a kind matches none of the lists, so its tap ends with only the click
    // sound.
    auto is = [&](std::initializer_list<T> kinds) {
        for (T k : kinds)
            if (kind == wire(k)) return true;
        return false;
    };
    GlobalState& g = G();

    if (is({T::Invite})) {
        auto& profile = slots::players().ProfileGetScreen;
        if (!profile) return Utils::Print("Notifications: no profile to open");
        std::string fileName;
        // The stored table is keyed by user id. Without a table or an entry for the sender the
        // profile opens with an empty file name.
        if (auto fb = Utils::loadTable(Utils::fbDataPref); fb && fb->is_object())
            fileName = rec::asText(rec::fieldOf(*fb, sender.c_str())).value_or("");
        auto screen = profile(sender, fileName, rec::asText(rec::fieldOf(data, "FirstName")),
                              rec::asText(rec::fieldOf(data, "LastName")), nullptr, nullptr, false);
        // Some openers may have placed the screen already; it is put on the board only when it has
        // no parent.
        if (screen && !screen->parent()) {
            if (auto board = g.PlayBoard.lock()) board->insert(screen);
        }
        return;
    }
    if (is({T::NewBrainLevelAward, T::NewShareAward, T::NewCatMasterAward})) {
        auto& myProfile = slots::players().MyProfileGetScreen;
        if (!myProfile) return Utils::Print("Notifications: no own profile to open");
        auto screen = myProfile("", 2);
        if (!screen) return;
        if (auto board = g.PlayBoard.lock())
            board->insert(screen);
        else
            Utils::Print("Notifications: no board to open the own profile in");
        if (g.showTabaBar) g.showTabaBar();
        return;
    }
    // FriendJoin counts here only when a person sent it, as the game itself is no opponent. Sent
    // by the game it matches nothing further down either, and the tap does nothing more.
    if (is({T::Challenge, T::Nudge, T::NudgeSecond}) || (is({T::FriendJoin}) && !fromGame)) {
        // A locked player is led to the board instead of a match, and the notification stays in
        // the list.
        if (playerLocked()) return switchToPlayboardTab();
        return openGameWithSender(data, sender, entry, rowPosition);
    }
    // AuthorHasCommented follows the same rule as FriendJoin: from the game it opens nothing.
    if (is({T::LikeMe, T::Comment, T::CommentLowVersion}) ||
        (is({T::AuthorHasCommented}) && !fromGame))
        return openChallengePage(rec::WireId::from(rec::fieldOf(data, "imageId")));
    if (is({T::CountryHOF, T::WorldHOF, T::FriendsHOF, T::SharesHOF})) {
        auto& open = slots::board().ShowHOF;
        if (!open) return Utils::Print("Notifications: no hall of fame to open");
        return open();
    }
    if (is({T::ApproveContribute})) {
        // Here the id lies one level deeper, in Id of Q. Without Q it is passed on as missing, and
        // openChallengePage logs that.
        const Json* q = rec::fieldOf(data, "Q");
        return openChallengePage(rec::WireId::from(q ? rec::fieldOf(*q, "Id") : nullptr));
    }
    if (is({T::ChallengeWhileLocked, T::NudgeWhileLocked, T::KeyResponceAndUnlock,
            T::BrainLevelCompleted}))
        return switchToPlayboardTab();
    if (is({T::KeyRequest})) {
        auto& open = slots::progression().GetKeyRequestPUP;
        if (!open) return Utils::Print("Notifications: no key-request pop-up");
        // The pop-up may answer after this screen has gone. The entry is then only deleted from
        // the store; otherwise the list is redrawn too.
        std::weak_ptr<Notifications> weak =
            std::static_pointer_cast<Notifications>(shared_from_this());
        // The entry itself, not the position the pop-up hands back: the store may have taken
        // new notifications in while the pop-up showed.
        open(Notification(entry), [weak, entry, rowPosition](int64_t) {
            if (auto self = weak.lock())
                self->removeNotification(entry, rowPosition);
            else
                Utils::DeleteNotification(entry);
        });
        return;
    }
    if (is({T::KeyResponce})) {
        // The answer to a key request matters only while the player is still locked.
        if (!playerLocked()) return;
        // The tab switch and the tip share one timer, so the tip is asked for only after the
        // switch. The board is looked up when the timer fires, not at the tap.
        timer::performWithDelay(10, [] {
            if (auto& select = slots::board().selectPlayboardTab)
                select();
            else
                Utils::Print("Notifications: no tab bar to select the Playboard tab in");
            if (!G().handleEvents) return Utils::Print("Notifications: no header tips to show");
            G().handleEvents(EventPlaceType::OnHeaderTip, 1, G().PlayBoard.lock(), [] {});
        });
        return;
    }
    if (is({T::KeyReqHaveOldVer})) return Utils::redirectToStore();
}

void Notifications::openGameWithSender(const Json& data, const std::string& senderId,
                                       const Json& entry, int rowPosition) {
    GlobalState& g = G();
    // The last match with the sender counts.
    std::optional<UserGame> game;
    // The sender may stand on either side of a match. The loop runs to the end without a break, so
    // a later match replaces an earlier one.
    if (g.CurUser)
        for (const UserGame& m : g.CurUser.Games())
            if (m.UserIds() == senderId || m.UserId2s() == senderId) game = m;

    // Used only when there is no match; an existing match brings the name from its own record.
    Json name = Json{{"FName", rec::asText(rec::fieldOf(data, "FirstName")).value_or("")},
                     {"LName", rec::asText(rec::fieldOf(data, "LastName")).value_or("")}};
    // Turns false only when the category choice could not be opened. A match that waits for the
    // other player therefore opens nothing, and its notification still goes.
    bool done = true;
    if (!game) {
        done = showCategories(opponent(senderId, 0, 0, std::move(name)));
    } else {
        // The match as the player sees it; the stored record stays as it is.
        PlayerSideGame side = game->seenByPlayer();
        if (side.isMyMove()) {
            const std::string opp = side.opponentId.value_or("");
            const int64_t scoreMe = side.myScore.value_or(0),
                          score = side.opponentScore.value_or(0);
            const Json* matchName = game->field("Name");
            Json withName = matchName ? *matchName : Json::object();
            auto state = game->State();
            auto categoryChoice = [&] {
                return showCategories(opponent(opp, scoreMe, score, withName));
            };
            // In state 3 the player picks a category before anything else, so the saved ones are
            // not searched.
            if (state == 3) {
                done = categoryChoice();
            } else {
                // Points into the stored user record, so a level changed through list is changed
                // there as well. When there are no categories, list is the empty local array,
                // nothing is found in it, and the choice opens instead.
                Json* cats = nullptr;
                if (Json* user = g.CurUser.node();
                    user && user->is_object() && user->contains("User") &&
                    (*user)["User"].is_object() && (*user)["User"].contains("Cats"))
                    cats = &(*user)["User"]["Cats"];
                Json none = Json::array();
                Json& list = cats && cats->is_array() ? *cats : none;

                // The match's own category comes first. When it is not in the list, and the state
                // is not 1, the last game's category stands in: in state 2 with an unknown
                // category and a last game in category 7, entry 7 is taken. When neither is found,
                // the player chooses.
                auto catAt = categoryWithId(list, game->CatId());
                if (!catAt && state != 1 && game->LastGameId() && game->LastGameCatId())
                    catAt = categoryWithId(list, game->LastGameCatId());
                if (!catAt) {
                    done = categoryChoice();
                } else {
                    std::optional<size_t> lastAt;
                    // With categories 4 and 7 in the list: a last category of 9 is unknown, so
                    // entry 4 stands in and its level becomes 0. A last category of 7 that is also
                    // the match's category sets the level of 7 to 0. A last category of 7 in a
                    // match of category 4 changes no level.
                    if (auto lastId = game->LastGameCatId()) {
                        lastAt = categoryWithId(list, lastId);
                        bool sameAsCat =
                            lastAt && game->CatId() && game->CatId()->text() == lastId->text();
                        if (!lastAt && !list.empty()) lastAt = 0;
                        // The player's own entry: in the first case `Cat` shows level 0 too.
                        if (lastAt && (sameAsCat || !categoryWithId(list, lastId)))
                            list[*lastAt]["Level"] = 0;
                    }
                    // Built after the level changes, because Cat and LastCat are copies and would
                    // otherwise hold the earlier levels.
                    Json cur = Json::object();
                    if (state) cur["State"] = *state;
                    cur["Cat"] = list[*catAt];
                    if (lastAt) cur["LastCat"] = list[*lastAt];
                    cur["With"] = Json{
                        {"uid", opp}, {"scoreMe", scoreMe}, {"score", score}, {"Name", withName}};
                    // Has to be in place before the scene change, so that the scene entered finds
                    // the match to resume.
                    g.CurGame = rec::Record(std::move(cur));
                    // Only state 2 with a last game goes to the results; the old LastGame is
                    // emptied first, so it cannot be taken for this match's. In the other cases
                    // play resumes directly.
                    const bool results = state == 2 && game->LastGameId();
                    if (results) g.LastGame = rec::Record();
                    const std::string& scene = results ? scenes::Stats2 : scenes::Game;
                    if (!scenes::goTo(scene))
                        Utils::Print("Notifications: no scene " + scene + " to resume the game in");
                }
            }
        }
    }
    // Last, since it may redraw the list. If the scene change has already removed this screen,
    // only the store is touched.
    if (done) removeNotification(entry, rowPosition);
}

}  // namespace playboard
