/*
 * Builds the screen where the player picks a category for a new game against a given opponent, and
 * starts that game. GetScreen sorts the categories in the user record, builds a row for each below
 * the visible area, adds the opponent's victories and slides the rows in. Until the last row has
 * arrived, ready stays false and neither a tap nor the back key does anything. Leaving and picking
 * both clear doNotRefreshCatsPage in the global state, and a pick also hands the game over through
 * CurGame.
 */
#include "round/Categories.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "platform/core/Transition.h"
#include "round/GameScene.h"
#include "round/ScoreCard.h"
#include "shell/base/Utils.h"
#include "shell/kit/Cache.h"
#include "shell/kit/Mask.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UserList.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace gameround {

namespace {

constexpr double rowWidth = 299, rowHeight = 75, frameWidth = 75, frameHeight = 66;
constexpr double headerHeight = 60;
// The row's room for both lines: its width less the picture and 5.
constexpr double lineRoom = 230;
// The victories line runs between these two x positions; writeOpponentVictories aligns its right
// end to lineEnd.
constexpr double lineStart = 10, lineEnd = 210;

std::string countText(int64_t n) {
    return std::to_string(n);
}

// Two missing ids do not count as equal, so entries without an id never match each other.
bool sameId(const std::optional<rec::WireId>& a, const std::optional<rec::WireId>& b) {
    return a && b && a->text() == b->text();
}

// Runs up and back down, so in a loop frames 3 and 1 each stay for two ticks.
const int markerFrames[] = {1, 2, 3, 3, 2, 1};

}  // namespace

std::string Categories::myLine(std::optional<int64_t> wins) {
    int64_t n = wins.value_or(0);
    if (n == 1) return "Me: 1 victory";
    return "Me: " + countText(n) + " victories";
}

// Takes text, not a number, because the caller may pass a word in place of a count.
std::string Categories::opponentPart(const std::string& count) {
    if (count == "1") return ": 1 victory";
    return ": " + count + " victories";
}

// Sorts the list inside the user record itself, so it has to run before GetScreen reads Cats(). An
// entry that is no object or has no Order counts as 0 and goes to the front.
void Categories::orderCategories() {
    Json* cats = G().CurUser.User().sub("Cats").node();
    if (!cats || !cats->is_array() || cats->empty()) return;
    auto less = [](const Json& a, const Json& b) {
        auto order = [](const Json& c) {
            return c.is_object()
                       ? rec::asInt(c.contains("Order") ? &c["Order"] : nullptr).value_or(0)
                       : 0;
        };
        return order(a) < order(b);
    };
    size_t from = 1;
    if (auto first = G().catIdToShowFirst) {
        for (size_t i = 0; i < cats->size(); ++i) {
            const Json& c = (*cats)[i];
            if (!c.is_object() || !c.contains("Id")) continue;
            if (rec::asInt(&c["Id"]) == *first) {
                // The chosen category trades places with the first one, which is then sorted in
                // among the rest. With orders 3, 1, 2 and the category of order 2 chosen, the swap
                // gives 2, 1, 3.
                std::swap((*cats)[0], (*cats)[i]);
                break;
            }
        }
        from = 2;
    }
    // mergeSort is given positions counted from 1 with an exclusive end, hence size() + 1.
    // Starting at 2 keeps the chosen category in front; a list of one entry then has nothing to
    // sort.
    if (from <= cats->size()) Utils::mergeSort(*cats, from, cats->size() + 1, less);
}

GroupPtr Categories::GetScreen(const Opponent& opponent, bool /*flag*/) {
    opponent_ = opponent;
    GlobalState& g = G();
    holdFlag(g.doNotRefreshCatsPage);
    CreateBaseScreen({.scrollerHeight = NavigationView::scrollerHeight() + tabBarHeight});

    // The base screen's back action is saved before it is replaced; leave() calls it at the end,
    // and without the copy it would have nothing but itself to call.
    baseLeave_ = backFunc;
    backFunc = [this] { leave(); };
    // The scroller belongs to this screen, so its handler holds the screen weakly; a strong
    // pointer would make the two keep each other alive.
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    scroller->onAndroidBack = [weak] {
        if (auto self = std::static_pointer_cast<Categories>(weak.lock())) self->leave();
        return true;
    };

    buildHeader(opponent);
    orderCategories();

    auto cats = g.CurUser.User().Cats();
    rows.clear();
    for (size_t i = 0; i < cats.size(); ++i)
        rows.push_back(buildRow(cats[i], static_cast<int>(i) + 1));
    for (size_t i = 0; i < rows.size(); ++i) writeOpponentVictories(rows[i], cats[i]);
    // Normally the last row's arrival sets ready. With no rows that never happens, and the screen
    // could not be left.
    if (rows.empty()) ready = true;
    // Runs in a loop of its own, since slideIn reads rows.size() to find out which row is the
    // last.
    for (size_t i = 0; i < rows.size(); ++i) slideIn(static_cast<int>(i) + 1);

    Mask::ClipRecord clip{scroller, std::nullopt, std::nullopt};
    Mask::applyMask(clip);
    return mainGroupPtr();
}

void Categories::leave() {
    if (!ready) {
        // The key's walk took the screen off the back-key stack: it must answer the next press.
        if (scroller && !exited) addAndroidBackListener(scroller);
        return;
    }
    G().doNotRefreshCatsPage = false;
    if (baseLeave_) baseLeave_();
}

void Categories::buildHeader(const Opponent& opponent) {
    GlobalState& g = G();
    header = newGroup(nullptr);
    header->name = "catsHeader";
    insert(indexOf(scroller.get()) + 1, header);
    header->y = navigationBarHeight;
    auto band = newRect(header.get(), 0, 0, rt().contentWidth(), headerHeight);
    band->setFillColor(255);
    // Rows scroll behind the header, and the band keeps touches on it from reaching them.
    band->blocksInput = true;

    scoreGroup = newGroup(header.get());
    scoreGroup->name = "scoreGroup";
    scoreGroup->y = -120;
    User me = g.CurUser.User();
    ScoreView::Options o;
    o.myId = me.Ids().value_or("");
    o.friendId = opponent.uid();
    o.friendName = Utils::GetShortName(opponent.Name().FName(), opponent.Name().LName());
    o.parent = scoreGroup;
    o.myBalance = static_cast<double>(me.Coins().value_or(0));
    o.friendBalance = opponent.coins().value_or(0);
    o.myScore = opponent.scoreMe().value_or(0);
    o.friendScore = opponent.score().value_or(0);
    o.showCoins = false;
    o.friendPicPath = opponent.FriendPic();
    ScoreView::GetScreen(o);
}

GroupPtr Categories::buildRow(const Category& cat, int place) {
    auto row = newGroup(scroller.get());
    row->name = "catRow" + std::to_string(place);
    row->x = (rt().contentWidth() - rowWidth) / 2;
    // Starts 10 below the scroller's visible height, from where slideIn brings it up.
    row->y = scroller->height() + 10;
    newImageRect(row.get(), "Images/Stats1/select-categoryBG.png", rowWidth, rowHeight);
    auto frame = newImageRect(row.get(), "Images/categoryBG.png", frameWidth, frameHeight);
    frame->name = "catFrame";
    frame->x = rowWidth - frameWidth, frame->y = (rowHeight - frameHeight) / 2;
    auto name = newText(row.get(), cat.Name().value_or(""), 10, 8, GameFont, 20);
    name->name = "catName";
    name->setTextColor(107, 216, 60);
    auto line = newText(row.get(), myLine(cat.Wins()), lineStart, 42, TextFont, 14);
    line->name = "catLine";
    line->setTextColor(255, 255, 255);

    if (auto id = cat.Id()) {
        std::weak_ptr<Group> weak = row;
        Utils::GetRemoteCatPic(
            *id, 64, 48,
            [weak](const Utils::CacheResult& r) {
                auto g = weak.lock();
                // The picture may come after the row is gone, or not at all, in which case target
                // is null and the frame stays empty.
                if (!g || g->isRemoved() || !r.target) return;
                r.target->name = "catPic";
                // Centres the 64 by 48 picture in the frame: x is 224 + 5.5 = 229.5 and y is 13.5.
                r.target->x = rowWidth - frameWidth + (frameWidth - 64) / 2;
                r.target->y = (rowHeight - 48) / 2;
                g->insert(r.target);
            },
            CategoryImgType::Game);
    }
    row->touch = Utils::CheckClick(scroller, [this, cat] { onTap(cat); });
    return row;
}

// Replaces the player's own line with one that names both sides. A category with no id, or with id
// -1, keeps the line from buildRow.
void Categories::writeOpponentVictories(const GroupPtr& row, const Category& cat) {
    auto id = cat.Id();
    if (!id || id->text() == "-1") return;
    std::string count = "Rookie";
    for (const Category& theirs : opponent_.Categories())
        if (sameId(theirs.Id(), id)) {
            count = countText(theirs.Wins().value_or(0));
            break;
        }
    std::string mine = myLine(cat.Wins());
    std::string part = opponentPart(count);
    // The room counts to 230 while the line ends at 210: the name also gives way so that the
    // line starts no further left than the player's line did, under the category's name.
    double partWidth = Utils::getWidthForText(part, TextFont, 13);
    // The smaller limit wins. If the player's part is 100 wide at size 14 and 93 at 13, and the
    // opponent's part is 70, the limits are 50 and 37, so the name gets 37.
    double room =
        std::min(lineRoom - Utils::getWidthForText(mine, TextFont, 14) - partWidth - 10,
                 lineEnd - lineStart - Utils::getWidthForText(mine, TextFont, 13) - partWidth);
    std::string name =
        Utils::getTextForWidth(opponent_.Name().FName().value_or(""), room, TextFont, 13);
    // Padding fills the rest of the room, so a short name does not pull the start of the
    // right-aligned line to the right.
    name = Utils::padLeftToMatchWidth(name, TextFont, 13, room);

    for (const auto& c : row->children())
        if (c && c->name == "catLine") {
            auto old = std::static_pointer_cast<TextObject>(c);
            auto line = newText(row.get(), mine + name + part, lineEnd, old->y, TextFont, 13);
            line->anchorX = 1;
            line->name = "catLine";
            line->setTextColor(255, 255, 255);
            // Counts too long for even a cut name: the line gets smaller.
            for (double size = 12; line->width() > lineEnd - lineStart && size >= 9; --size)
                line->setFont(TextFont, size);
            old->removeSelf();
            // The row's children have just changed, so the loop must not go on.
            break;
        }
}

void Categories::slideIn(int place) {
    std::weak_ptr<Group> weak = rows[size_t(place - 1)];
    std::weak_ptr<Categories> self = std::static_pointer_cast<Categories>(shared_from_this());
    const int last = static_cast<int>(rows.size());
    const bool marks = place == 1 && G().catIdToShowFirst.has_value();
    // The first five rows follow each other at 150 ms. With three rows the last starts at 450 ms,
    // slides for 500 ms, and the screen is ready at about 950 ms.
    double delay = place <= 5 ? 150.0 * place : 0;
    // Unowned: the entry sound plays even for a row already gone.
    timer::performWithDelay(delay, [weak, self, place, last, marks] {
        Sounds::play("new/Enter" + std::to_string(place) + ".mp3");
        auto row = weak.lock();
        if (!row || row->isRemoved()) return;
        double y = firstPlace + placeGap * (place - 1);
        auto arrived = [self, weak, place, last, marks] {
            auto screen = self.lock();
            if (!screen) return;
            if (place == last) screen->ready = true;
            if (marks)
                if (auto r = weak.lock()) screen->startMarker(r);
        };
        // Rows after the sixth are put in place without a slide, but still go through arrived(),
        // since one of them may be the last.
        if (place > 6) {
            row->y = y;
            arrived();
            return;
        }
        TransitionParams p;
        p.time = 500;
        p.transition = Easing::OutExpo;
        p.y = y;
        p.onComplete = [arrived](const ObjPtr&) { arrived(); };
        transition::to(row, p, row);
    });
}

void Categories::startMarker(const GroupPtr& row) {
    std::weak_ptr<Group> weak = row;
    // The step count and the current picture are shared pointers because they have to survive from
    // one tick to the next. The picture itself is held weakly, as the row owns it.
    auto step = std::make_shared<size_t>(0);
    auto shown = std::make_shared<std::weak_ptr<ImageObject>>();
    // A count of 0 repeats without end, so the callback cancels its own timer once the row is
    // gone.
    timer::performWithDelay(
        100,
        [weak, step, shown](TimerEvent& e) {
            auto r = weak.lock();
            if (!r || r->isRemoved()) {
                timer::cancel(e.handle);
                return;
            }
            if (auto old = shown->lock()) old->removeSelf();
            int n = markerFrames[*step % std::size(markerFrames)];
            ++*step;
            auto pic = newImageRect(
                r.get(), "Images/newAnimations/categoryMission/" + std::to_string(n) + ".png", 96,
                96);
            pic->name = "missionMarker";
            pic->x = rowWidth - frameWidth - 10;
            pic->y = (rowHeight - frameHeight) / 2 - 15;
            *shown = pic;
        },
        0, row);
}

// Stores the game before changing scenes, so that CurGame is already in place when the game scene
// starts.
void Categories::onTap(const Category& cat) {
    if (!ready) return;
    Sounds::onClick();
    Json game = Json::object();
    game["Cat"] = cat.value();
    game["With"] = opponent_.value();
    game["isNewGame"] = true;
    G().CurGame = rec::Record(std::move(game));
    G().doNotRefreshCatsPage = false;
    scenes::goTo(scenes::Game);
}

void installCategories(CategoriesSlot& slot) {
    slot = [](const rec::Record& opponent) -> GroupPtr {
        Opponent o;
        // The slot passes a plain Record, so its contents are assigned to the Record base of a new
        // Opponent, which GetScreen can then read through the typed accessors.
        static_cast<rec::Record&>(o) = opponent;
        return Categories::New()->GetScreen(o, false);
    };
}

}  // namespace gameround
