/*
 * Turns the `Games` of `CurUser` into the scrolling list on the board. createGamesList drops the
 * old list and gives the new one buildRow as its row builder, with a ListState that the rows of
 * that list share. A left swipe swaps a row's action button for its delete button, and the shared
 * state lets onRowSwipe put back the pair of another row. A tap on the delete button leads through
 * confirmDelete and deleteGame to the service, and the row goes only after the service reports
 * success.
 */
#include "playboard/GamesList.h"

#include "platform/core/Runtime.h"
#include "playboard/EventHandler.h"
#include "playboard/LockStrip.h"
#include "playboard/NewGameMenu.h"
#include "playboard/PlayBoardScene.h"
#include "playboard/SharesStrip.h"
#include "service/ServerCalls.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/Cache.h"
#include "shell/kit/Dialogs.h"
#include "shell/kit/ImageView.h"
#include "shell/kit/Loader.h"
#include "shell/kit/NumberAnimations.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"
#include "shell/kit/tran.h"

using namespace platform;
using rec::Json;

namespace playboard {

namespace {

constexpr double RowHeight = 58;
constexpr int FoldSize = 20;
// Shared right edge of the action button and the delete button, so one takes the other's place:
// the 59 wide delete button starts at 239.5.
constexpr double ButtonRight = 298.5;
// A drag must pass this distance: -21 opens the delete button, -20 does nothing.
constexpr double SwipeDistance = 20;
constexpr double FadeMs = 300;
const char* const PartsKey = "gamesRow";

// One list's state: the delete button showing and the action button it hides.
struct ListState {
    // Weak, because the handlers stored on the rows share this state: strong handles would form a
    // cycle and keep removed rows alive.
    std::weak_ptr<ImageObject> showingDel;
    std::weak_ptr<PlayButton> showingBtn;
    std::weak_ptr<widget::ScrollView> scroller;
};
using ListStatePtr = std::shared_ptr<ListState>;

void fade(const ObjPtr& obj, double alpha, std::function<void()> then = {}) {
    if (!obj) return;
    tran::Params p;
    p.time = FadeMs;
    p.transition = Easing::OutQuad;
    p.alpha = alpha;
    if (then) p.onComplete = [then = std::move(then)](const ObjPtr&) { then(); };
    tran::to(obj, p);
}

void fadeBack(const PlayButtonPtr& button) {
    if (button) fade(button, button->origAlpha);
}

// Returns true only when the swipe changed something. A left swipe opens the row if its delete
// button is hidden, a right swipe closes it if visible; a row whose delete button is gone ignores
// both.
bool onRowSwipe(const ListStatePtr& ls, const GamesRowParts& parts, double dx) {
    auto del = parts.delB.lock();
    if (!del) return false;
    auto button = parts.currB.lock();
    if (dx < -SwipeDistance && !del->isVisible) {
        auto otherDel = ls->showingDel.lock();
        auto otherBtn = ls->showingBtn.lock();
        // This row's pair shows from now on, also while the other one fades: a swipe on a third
        // row within the fades must find it, or two delete buttons stay up.
        ls->showingDel = del;
        ls->showingBtn = button;
        if (otherDel && otherDel != del) {
            // Hidden at once, not at the end of a fade; the fade below only brings its alpha back
            // to 0, so that its next opening fades in again.
            otherDel->isVisible = false;
            // Its own alpha, not full: a locked player's dead button must not look live.
            fadeBack(otherBtn);
            fade(otherDel, 0);
        }
        // Visibility, not alpha, marks the row as open, so it is set before the fade and a second
        // left swipe changes nothing.
        del->isVisible = true;
        fade(del, 1);
        if (button) fade(button, 0);
        return true;
    }
    if (dx > SwipeDistance && del->isVisible) {
        std::weak_ptr<ImageObject> myDel = del;
        // The button stays visible until the fade ends. By then another row may have opened, so
        // the shared state is cleared only if it still points at this button.
        fade(del, 0, [ls, myDel] {
            auto d = myDel.lock();
            if (d) d->isVisible = false;
            if (ls->showingDel.lock() == d) {
                ls->showingDel.reset();
                ls->showingBtn.reset();
            }
        });
        fadeBack(button);
        return true;
    }
    return false;
}

// Asks the service to delete the game with this opponent and removes the row on success; on
// failure only the loader stops and the row stays. The row and the list are weak, as both may go
// while the call runs.
void deleteGame(const std::weak_ptr<Utils::UserListRow>& weakRow,
                const std::weak_ptr<Utils::UserList>& weakList, const std::string& opponentId) {
    auto loader = Utils::StartLoader(rt().contentHeight() - 120);
    auto gone = [weakRow, weakList] {
        auto row = weakRow.lock();
        auto list = weakList.lock();
        if (!row || !list || row->isRemoved()) return;
        Sounds::play("new/Scream_Delet Friend Option 1.mp3");
        tran::Params p;
        p.time = 400;
        p.transition = Easing::OutQuad;
        p.alpha = 0;
        // The list can be rebuilt during the 400 ms fade, so everything is checked again, and
        // `idx` is read only now, at the moment of removal.
        p.onComplete = [weakRow, weakList](const ObjPtr&) {
            auto r = weakRow.lock();
            auto l = weakList.lock();
            if (!r || !l || r->isRemoved() || !r->idx) return;
            l->removeRow(*r->idx);
            r->removeSelf();
        };
        tran::to(row, p, Owner(list));
    };
    ServerCalls::DeleteGame(
        opponentId,
        [loader, gone = whileShown(Owner(weakRow), gone)](service::Value) mutable {
            // `gone` is tied to the row, but the loader must stop also when the row has left, so
            // stopLoader stays outside the wrapped function.
            gone();
            Utils::stopLoader(loader);
        },
        [loader](const service::ServiceError*) { Utils::stopLoader(loader); });
}

// Yes starts the deletion, closes the alert and forgets the open pair. No only closes the alert,
// so the delete button stays up until a swipe puts the action button back.
void confirmDelete(const ListStatePtr& ls, const std::weak_ptr<Utils::UserListRow>& row,
                   const std::weak_ptr<Utils::UserList>& list, const std::string& opponentId) {
    Sounds::onClick();
    auto shown = openBlackAlert({40, 20}, [=](std::function<void()> close) -> Utils::AlertBuilder {
        return [=](const Utils::AlertBoxPtr& box, double y, double cx) {
            for (auto [line, dy] : {std::pair<const char*, double>{"Do you really wanna", 0},
                                    {"delete this game?", 40}}) {
                auto t = newText(box.get(), line, 0, y + dy, GameFont, 18);
                t->setTextColor(255, 255, 255);
                t->x = cx - t->width() / 2;
            }
            auto yes = newImageRect(box.get(), "Images/Chat/delete-Yes.png", 91, 29);
            yes->name = "deleteYes";
            yes->x = cx - 5 - 91, yes->y = y + 80;
            yes->tap = [=](TapEvent&) {
                Sounds::onClick();
                deleteGame(row, list, opponentId);
                close();
                ls->showingDel.reset();
                ls->showingBtn.reset();
                return true;
            };
            auto no = newImageRect(box.get(), "Images/Chat/delete-No.png", 93, 29);
            no->name = "deleteNo";
            no->x = cx + 5, no->y = y + 80;
            no->tap = [close](TapEvent&) {
                Sounds::onClick();
                close();
                return true;
            };
            auto cans = newImageRect(box.get(), "Images/Chat/delete-pop-up-cans.png", 235, 41);
            cans->x = cx - 235.0 / 2, cans->y = y + 120;
        };
    });
    shown->name = "deleteGameAlert";
    std::weak_ptr<Utils::AlertGroup> weak = shown;
    shown->installHook(G().closeCB, [weak] {
        Sounds::onClick();
        if (auto a = weak.lock()) a->close();
    });
}

// Centres the number on centreX, which needs the text built first for its width: 24 wide around
// 217 starts at 205.
void addScore(Group* row, int64_t score, double centreX) {
    auto t = newText(row, std::to_string(score), 0, 25, TextFontBold, 21);
    t->setTextColor(255, 255, 255);
    t->x = centreX - t->width() / 2;
}

void buildRow(const ListStatePtr& ls, int position, const Utils::UserListRowPtr& row,
              const rec::Record& item, int shownBefore, const Utils::UserListPtr& list) {
    auto game = viewAs<UserGame>(item);
    PlayerSideGame seen = game.seenByPlayer();
    PersonName name = game.Name();
    row->idx = position;
    if (row->bg) row->bg->data["position"] = position;

    auto pic = ImageView::newWithPath(game.OpponentPicture().value_or(""), ImageView::Type::List);
    pic->strokeWidth = 1;
    pic->strokeColor = 255;
    pic->profileUserId = seen.opponentId;
    pic->FirstName = name.FName();
    pic->LastName = name.LName();
    pic->hasNewMessage = game.HasNewMessage().value_or(false);
    pic->NumOfNewMessages = static_cast<int>(game.NumOfNewMessages().value_or(0));
    pic->IsOpponentOnline = game.IsOpponentOnline().value_or(false);
    pic->chatCB = refreshDashboard;
    row->insert(pic->view);
    pic->view->x = 5, pic->view->y = 10;

    // The player's move wins over a nudge. An absent nudge flag counts as false and leads to the
    // waiting button, which gets no data.
    bool play = seen.isMyMove();
    PlayButtonPtr button;
    if (play) {
        button = GetNewButton(PlayButtonType::Play, playButtonData(item));
    } else if (game.IsNudge() == true) {
        button = GetNewButton(PlayButtonType::Nudge, playButtonData(item));
    } else {
        button = GetNewButton(PlayButtonType::Wait, nullptr);
    }
    row->insert(button);
    button->x = ButtonRight - button->width(), button->y = 1;

    // Weak, since the row owns the delete button and the button owns the handler made from these:
    // a strong handle would keep the row alive.
    std::weak_ptr<Utils::UserListRow> weakRow = row;
    std::weak_ptr<Utils::UserList> weakList = list;
    auto del = newImageRect(row.get(), "Images/DeleteB.png", 59, 52);
    del->name = "delB";
    del->x = ButtonRight - 59, del->y = 1;
    del->alpha = 0;
    del->isVisible = false;
    GamesRowParts parts{button, del};
    row->data[PartsKey] = parts;
    std::string opponentId = seen.opponentId.value_or("");
    // One handler serves both the delete button and the row's background, so a right swipe that
    // starts on the open button also closes it.
    auto swipe = [ls, parts](double dx, const TouchEvent&) { return onRowSwipe(ls, parts, dx); };
    del->touch = Utils::CheckClick(
        ls->scroller.lock(),
        [ls, weakRow, weakList, opponentId] { confirmDelete(ls, weakRow, weakList, opponentId); },
        nullptr, swipe);

    std::string shown =
        game.OpponentName().value_or(Utils::GetShortName(name.FName(), name.LName()));
    auto nameText = Utils::getOneLineTextControl(shown, 65, TextFont, 16);
    row->insert(nameText);
    nameText->setTextColor(255, 255, 255);
    nameText->x = 67, nameText->y = 5;
    auto me = newText(row.get(), "Me", 207, 5, TextFont, 15);
    me->setTextColor(255, 255, 255);
    addScore(row.get(), seen.myScore.value_or(0), 217);
    addScore(row.get(), seen.opponentScore.value_or(0), 85);

    Hint hint = game.Hint();
    if (hint && hint.Type()) HandleHint(hint, row);
    // Positions count from 1, so the last row gets no separator: of 5 rows, 1 to 4 have one.
    if (position < list->itemCount()) {
        auto sep = newImageRect(row.get(), "Images/RowSep.png", 180, 1);
        sep->x = 60, sep->y = RowHeight - 2;
        row->sep = sep;
    }

    // True for the row that ends the first fold or the whole list: with 45 games, shownBefore 19
    // or 44. It only decides whether the time stamp below is printed.
    bool checksMenu = shownBefore == FoldSize - 1 || shownBefore == list->itemCount() - 1;
    // The row's own touch and the swipe on its background are attached in this callback, and only
    // if the row still exists.
    pic->ShowImg(whileShown(Owner(row), [ls, weakRow, parts, swipe, checksMenu] {
        auto r = weakRow.lock();
        if (!r) return;
        r->touch = [](TouchEvent&) {
            openCloseNewGameGroup(true);
            return false;
        };
        if (r->bg) {
            r->bg->touch = Utils::CheckClick(ls->scroller.lock(), {}, r, swipe);
            r->bg->tap = [](TapEvent&) { return true; };
        }
        if (!checksMenu) return;
        // No menu opens here: over a list that waits on the opponents it hid the header's
        // button and pushed the rows under the tab bar each time the player came back.
        Utils::printTimeStamp("Done rendering user games");
    }));
}

}  // namespace

// The pointer form of any_cast gives null for a value of another type instead of throwing, so such
// a row yields empty parts too.
GamesRowParts gamesRowParts(const DisplayObject& row) {
    auto it = row.data.find(PartsKey);
    if (it == row.data.end()) return {};
    const auto* parts = std::any_cast<GamesRowParts>(&it->second);
    return parts ? *parts : GamesRowParts{};
}

// A null row, a category of 0, and a crown or win flag that is not true all draw nothing and give
// false. Progress draws with missing numbers taken as 0.
bool HandleHint(const Hint& hint, const GroupPtr& row) {
    if (!row) return false;
    double centre = rt().contentWidth() / 2;
    auto place = [&](const ObjPtr& obj, double cx, double top) {
        // Inserted first, then centred by its width: with a content width of 320, the 35 wide
        // crown goes to 160 - 7 - 17.5 = 135.5.
        row->insert(obj);
        obj->x = cx - obj->width() / 2, obj->y = top;
    };
    switch (hint.Type().value_or(HintType::None)) {
        case HintType::Category: {
            auto id = rec::WireId::from(hint.field("CategoryId"));
            if (!id || hint.CategoryId() == 0) return false;
            // The picture comes through a callback, possibly after the row has gone, so the row is
            // held weakly and checked again; a result without a picture adds nothing.
            std::weak_ptr<Group> weak = row;
            Utils::GetRemoteCatPic(*id, 48, 36,
                                   whileShown(Owner(row),
                                              [weak, centre](const Utils::CacheResult& r) {
                                                  auto g = weak.lock();
                                                  if (!g || !r.target) return;
                                                  g->insert(r.target);
                                                  r.target->x = centre - 7 - r.target->width() / 2;
                                                  r.target->y = 13;
                                              }),
                                   CategoryImgType::GameBlue);
            return true;
        }
        case HintType::HOF: {
            if (hint.IsHOF() != true) return false;
            place(newImageRect(nullptr, "Images/Dashboard/Dashboard_crown.png", 35, 21), centre - 7,
                  15);
            return true;
        }
        case HintType::Progress: {
            place(Utils::CreateSmallProgressBar(double(hint.Total().value_or(0)),
                                                double(hint.Progress().value_or(0))),
                  centre - 10, 25);
            return true;
        }
        case HintType::Win: {
            if (hint.Won() != true) return false;
            place(newImageRect(nullptr, "Images/Dashboard/Dashboard_V.png", 33, 33), centre - 7,
                  15);
            return true;
        }
        default:
            return false;
    }
}

void createGamesList(const BoardGroupPtr& board) {
    Utils::Print("createGamesList");
    if (!board) return;
    GlobalState& g = G();
    rec::Record games = g.CurUser.sub("Games");
    for (UserGame game : g.CurUser.Games()) {
        game.set("canHide", !game.seenByPlayer().isMyMove());
        game.set("rowHeight", RowHeight);
    }
    // An old list never outlives a refresh, also one that found no games.
    if (board->usersScroller) board->usersScroller = Utils::removeObject(board->usersScroller);
    if (g.CurUser.listSize("Games") == 0) {
        // getActiveGamesCon reads this flag when it builds a container, to open the new-game menu
        // for a player without games.
        state().showGameGroup = true;
        removeSplash();
        return;
    }
    if (!board->Gscroller) return;

    // One state per list: a rebuilt list starts with no delete button showing.
    auto ls = std::make_shared<ListState>();
    ls->scroller = board->gs;
    Utils::UserListOptions o;
    o.items = games;
    o.rowBuilder = [ls](int position, const Utils::UserListRowPtr& row, const rec::Record& item,
                        double, int shownBefore, const Utils::UserListPtr& list) {
        buildRow(ls, position, row, item, shownBefore, list);
    };
    o.bgType = UserListBGType::TopAndBottom;
    o.topStyle = true;
    o.enableMore = true;
    o.listMoreSize = FoldSize;
    o.FixedBGHeight = rt().contentHeight() - 260;
    auto list = Utils::CreateUserList(o);
    list->name = "gamesList";
    // The container's scroll view takes every drag, so the strip and the list scroll together.
    list->setVerticalScrollDisabled(true);
    board->Gscroller->insert(list);
    list->x = 6;
    // Read once, so the shares strip must already be in place: a strip 90 high puts the list at
    // 90, no strip at 0.
    list->y = board->LatestCont ? board->LatestCont->height() : 0;
    board->usersScroller = list;
}

}  // namespace playboard

namespace playboard {

// Plain assignments, so calling it again after a reset just sets the same functions anew.
void installGames() {
    G().UpdateLatestShares = UpdateLatestShares;
    auto& s = slots::board();
    s.createLockStrip = createLockStrip;
    s.removeLockStrip = removeLockStrip;
    s.hideLock = hideLock;
    s.showLockAnimation = showLockAnimation;
    s.ShowSeeYourMissionAnim = ShowSeeYourMissionAnim;
}

}  // namespace playboard
