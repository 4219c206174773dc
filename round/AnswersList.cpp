/*
 * Builds the answers list of a finished round and moves the scene's lower part when a details pane
 * opens or closes. showResults turns the round into rows and sums, picks the layout from the sums,
 * lays out backgrounds, plates and list, and then lets the hidden rows in one by one. Each row
 * gets a details pane that calls back toggleBottomG, which works from the resting places
 * showResults stored. The content is held weakly and checked before use, since it may go while
 * timers or transitions are pending.
 */
#include "round/AnswersList.h"

#include <any>

#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "platform/core/Transition.h"
#include "round/ResultsKit.h"
#include "round/Stats1.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Cache.h"
#include "shell/kit/Sounds.h"

using namespace platform;

namespace gameround::results {

namespace {

constexpr double rowLeft = (listWidth - rowWidth) / 2;
constexpr double stripHeight = 65;

// The resting place travels with the object, so toggleBottomG can always count from it and
// repeated or interrupted moves do not add up.
void setOrgY(const ObjPtr& o) {
    if (o) o->data["orgY"] = o->y;
}

double orgY(const ObjPtr& o) {
    auto it = o->data.find("orgY");
    // An object that was never stamped counts from where it stands now.
    if (it == o->data.end()) return o->y;
    return std::any_cast<double>(it->second);
}

// The other side's field of the round row: "User2Answer1" where the player's is "UserAnswer1".
std::optional<int64_t> otherField(const Game& game, const PlayerSide& mine,
                                  const std::string& rest) {
    // For the second player the other side is the first, so "Answer1Coins" is read from
    // "UserAnswer1Coins".
    return rec::asInt(game.field((mine.isFirstPlayer() ? "User2" : "User") + rest));
}

}  // namespace

std::vector<ResultRow> resultRows(const GameData& round) {
    Game game = round.Game();
    PlayerSide mine(game);
    std::vector<ResultRow> out;
    for (int n = 1; n <= 3; ++n) {
        const std::string rest = "Answer" + std::to_string(n);
        ResultRow r;
        // Questions and answer fields are numbered from 1, while the vector starts at 0. A missing
        // answer stays empty in A or A2, but missing cells count as 0 so that the sums always
        // work.
        r.Q = round.question(n);
        r.A = mine.answer(n);
        r.A2 = otherField(game, mine, rest);
        r.Acoins = mine.cells(n).value_or(0);
        r.Acoins2 = otherField(game, mine, rest + "Coins").value_or(0);
        out.push_back(r);
    }
    return out;
}

Sums sumsOf(const std::vector<ResultRow>& rows) {
    Sums s;
    for (const ResultRow& r : rows) {
        s.me += r.Acoins;
        s.other += r.Acoins2;
    }
    return s;
}

bool roomForShare(const Sums& sums) {
    // The limit applies to the two sums together: 30 against 20 makes room, 25 against 25 does not
    // for want of a lead, and 30 against 10 falls short with 40.
    return sums.me > sums.other && sums.me + sums.other >= 50;
}

AnswersList::AnswersList(Host host, GameData round)
    : host_(std::move(host)), round_(std::move(round)) {}

bool AnswersList::showResults() {
    auto area = host_.scrollArea.lock();
    // False here means that nothing was built, the same value as a built layout without room.
    if (!area || area->isRemoved()) return false;
    GlobalState& g = G();
    const double W = rt().contentWidth();
    rows = resultRows(round_);
    sums = sumsOf(rows);
    const bool room = roomForShare(sums);

    const std::string bgFile = room ? "Images/Stats1/listBGsmall.png" : "Images/Stats1/listBG1.png";
    const double bgH = (room ? 212 : 224) + (g.isIphone5 ? 60 : 0);
    const double bgTop = room ? 185 : 165;
    const double bgX = (W - listWidth) / 2;
    // Two copies of the same background lie on each other: fixedBG stays, while dropDownlistBG
    // slides down with the lower part, so the area between them remains covered when a pane opens.
    fixedBG = newImageRect(area.get(), bgFile, listWidth, bgH);
    fixedBG->x = bgX, fixedBG->y = bgTop;
    dropDownlistBG = newImageRect(area.get(), bgFile, listWidth, bgH);
    dropDownlistBG->name = "dropDownlistBG";
    dropDownlistBG->x = bgX, dropDownlistBG->y = bgTop;

    const double plateY = bgTop + bgH - 30;
    LsumBG = newImageRect(area.get(), "Images/Stats1/LSum.png", 51, 20);
    LsumBG->name = "LsumBG";
    LsumBG->x = bgX + 6, LsumBG->y = plateY;
    RsumBG = newImageRect(area.get(), "Images/Stats1/RSum.png", 52, 20);
    RsumBG->name = "RsumBG";
    RsumBG->x = bgX + listWidth - 6 - 52, RsumBG->y = plateY;
    auto sumText = [&](const ObjPtr& plate, int64_t value, const char* name) {
        auto t = newText(area.get(), std::to_string(value), plate->x + plate->width() / 2,
                         plate->y + plate->height() / 2, TextFontBold, 14);
        t->name = name;
        t->anchorX = t->anchorY = 0.5;
        t->setTextColor(0, 0, 0);
        // Shown by letRowsIn after the third row.
        t->isVisible = false;
        return t;
    };
    meSumT = sumText(LsumBG, sums.me, "meSumT");
    friendSumT = sumText(RsumBG, sums.other, "friendSumT");

    // With room for the share button the list starts at 185, without it at 165; isIphone5 adds 30
    // to either.
    const double listTop = 185 + (g.isIphone5 ? 30 : 0) - (room ? 0 : 20);
    list = GetRows(listTop);
    // The plates and sums stand over the list's last row.
    for (const ObjPtr& o : {LsumBG, RsumBG, ObjPtr(meSumT), ObjPtr(friendSumT)}) o->toFront();
    for (const ObjPtr& o : {dropDownlistBG, LsumBG, RsumBG, ObjPtr(meSumT), ObjPtr(friendSumT)})
        setOrgY(o);
    // Comes last because it takes weak pointers to the list and the sum texts as they are now.
    letRowsIn();
    return room;
}

Utils::UserListPtr AnswersList::GetRows(double top) {
    auto area = host_.scrollArea.lock();
    if (!area) return nullptr;
    Json items = Json::array();
    // The items carry heights only; buildRow takes the content from the rows member by position,
    // so rows must be filled before this call and keep its order.
    for (const ResultRow& r : rows) items.push_back({{"rowHeight", r.rowHeight}});
    panes.clear();
    auto l = newResultsList(
        area.get(), std::move(items), "answersList",
        [this](int position, const Utils::UserListRowPtr& row, const Utils::UserListPtr& made) {
            // Stored here already because buildRow passes list on to the details pane, and a row
            // may be built before newResultsList has returned.
            list = made;
            buildRow(position, row);
        },
        false);
    l->x = (rt().contentWidth() - listWidth) / 2, l->y = top;
    return l;
}

void AnswersList::buildRow(int position, const Utils::UserListRowPtr& row) {
    // Positions start at 1, so row 1 reads rows[0].
    const ResultRow& r = rows[size_t(position - 1)];
    service::Question q = r.Q.Q();
    row->isVisible = false;
    row->name = "answerRow" + std::to_string(position);

    auto strip = newRect(row.get(), rowLeft, 0, rowWidth, stripHeight);
    strip->setFillColor(0);
    strip->name = "strip";

    auto correct = q.Correct();
    // A side's mark counts as right only if both its answer and the correct one are known and
    // equal; a missing value on either side gives wrong.
    addMark(row.get(), rowLeft + 4, r.A && correct && *r.A == *correct, r.Acoins, "myMark");
    // Mirrors the left mark: 46 wide and 4 in from the strip's right edge, at 6 + 284 - 4 - 46 =
    // 240.
    addMark(row.get(), rowLeft + rowWidth - 4 - 46, r.A2 && correct && *r.A2 == *correct, r.Acoins2,
            "friendMark");

    const ChallengeCell cell = addChallengeCell(row.get(), q, rowLeft, "picture");

    addRowSeparator(row, position, rows.size(), rowHeight - 2, "rowSep");

    DetailsHost host;
    host.detailsEnabled = host_.detailsEnabled;
    host.list = list;
    host.scrollArea = host_.scrollArea;
    host.toggleBottomG = [this](double h) { toggleBottomG(h); };
    host.stripLeft = rowLeft;
    host.width = rowWidth;
    host.swallowTaps = true;
    host.openExtra = 10;
    // The strip is 65 high in a row of 58, so it reaches 7 into what follows.
    host.overlap = stripHeight - rowHeight;
    panes.push_back(addDetails(host, r.Q, position, cell, strip));
}

void AnswersList::letRowsIn() {
    std::weak_ptr<Utils::UserList> weakList = list;
    std::weak_ptr<TextObject> me = meSumT, other = friendSumT;
    Owner owner = host_.owner;
    timer::performWithDelay(
        400,
        [weakList, me, other, owner](TimerEvent& e) {
            auto l = weakList.lock();
            if (!l || l->isRemoved()) return;
            // The timer runs three times, 400 apart, and its count doubles as the row position and
            // the number of the sound file.
            const int n = static_cast<int>(e.count);
            auto row = l->row(n);
            if (!row || row->isRemoved()) return;
            Sounds::play("new/Enter" + std::to_string(n) + ".mp3");
            l->rowsAnim.push_back(row);
            row->isVisible = true;
            // Made visible at alpha 0 first, so the row fades in instead of popping up.
            row->alpha = 0;
            TransitionParams p;
            p.time = 1200;
            p.transition = Easing::OutExpo;
            p.alpha = 1;
            transition::to(row, p, owner);
            // The sums follow 700 after the third row starts, at about 1900 from the call. If that
            // row is gone, the return above leaves them hidden.
            if (n == 3)
                timer::performWithDelay(
                    700,
                    [me, other] {
                        for (const auto& w : {me, other})
                            if (auto t = w.lock()) t->isVisible = true;
                    },
                    1, owner);
        },
        3, owner);
}

void AnswersList::fetchPictures(std::function<void()> onAll, std::function<void()> onFailed) {
    // Shared by the three callbacks, which may finish in any order and after this function has
    // returned.
    auto arrived = std::make_shared<int>(0);
    for (int n = 1; n <= 3; ++n) {
        QuestionEntry q = round_.question(n);
        auto url = q.Img();
        auto file = q.Q().Image().Image1();
        if (!url || !file) {
            Utils::Print("Stats2: challenge " + std::to_string(n) + " has no picture to fetch");
            if (onFailed) onFailed();
            // The loop goes on to the other pictures, but the counter can no longer reach 3, so
            // onAll does not run after any failure.
            continue;
        }
        Utils::GetRemotePic(*url, *file, [arrived, onAll, onFailed](const Utils::CacheResult& r) {
            if (r.isError) {
                if (onFailed) onFailed();
                return;
            }
            // Only the cached file is wanted, so the display object that came with it is removed.
            if (r.target) r.target->removeSelf();
            if (++*arrived == 3 && onAll) onAll();
        });
    }
}

void AnswersList::toggleBottomG(double h) {
    std::weak_ptr<widget::ScrollView> area = host_.scrollArea;
    ObjPtr bottom = host_.bottomG ? host_.bottomG() : nullptr;
    bool scrollPending = true;
    // The next-round group comes first, so when it is there its move carries the scroll. The null
    // entry of a missing group is skipped, and the first background takes over that part.
    for (const ObjPtr& o :
         {bottom, dropDownlistBG, LsumBG, RsumBG, ObjPtr(meSumT), ObjPtr(friendSumT)}) {
        if (!o || o->isRemoved()) continue;
        TransitionParams p;
        p.time = 300;
        p.transition = Easing::OutQuad;
        // With h 0 everything returns to its resting place.
        p.y = orgY(o) + h;
        // The content scrolls when the next-round group has moved, or with the list's background
        // while that group is not there yet.
        if (scrollPending && (o == bottom || !bottom)) {
            scrollPending = false;
            p.onComplete = [area, h](const ObjPtr&) {
                auto s = area.lock();
                if (!s || s->isRemoved()) return;
                if (h > 0) {
                    // Opening unlocks scrolling and refreshes the range before it scrolls, so that
                    // the range takes in the moved content. Closing scrolls back to the top and
                    // locks again.
                    s->setVerticalScrollDisabled(false);
                    s->updateScrollRange();
                    s->scrollToPosition(-1e9, 300);
                } else {
                    s->scrollToTop(300);
                    s->setVerticalScrollDisabled(true);
                }
            };
        }
        transition::to(o, p, host_.owner);
    }
}

}  // namespace gameround::results
