/*
 * Turns an array of items into a scrolling column of rows, either one item a frame or all at once,
 * and keeps that column consistent while rows are added, removed or pushed apart by a details
 * panel. Each item passes through `handle`, which holds it back or draws it through `addRow`;
 * `finish` then closes the column with a show-more button or a bottom cap. Positions count from 1
 * and index the caller's items, `rows_` and `heldBack_` alike, so a removal has to shift all of
 * them together. Animated objects have their resting y stored apart from the y on screen, and new
 * moves are computed from the stored one.
 */
#include "shell/kit/UserList.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "shell/kit/Loader.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/tran.h"

namespace Utils {

using platform::Phase;
using platform::TouchEvent;
using rec::Json;

bool ClickHandler::handle(TouchEvent* e) const {
    // The forward target gets the event before anything here acts on it. If it has been destroyed,
    // the weak pointer locks to null and the rest runs as usual.
    if (forwards_ && e) {
        if (auto target = forwardTo_.lock()) platform::Input::dispatchTouch(target, *e);
    }
    if (!e) {
        if (onTap_) onTap_(nullptr);
        return true;
    }
    double dx = e->x - e->xStart, dy = e->y - e->yStart;
    if (e->phase == Phase::Moved) {
        if (auto scroller = scroller_.lock()) {
            if (std::abs(dy) > 5) scroller->takeFocus(*e);
            if (onSwipe_) {
                if (std::abs(dx) > 5 && onSwipe_(dx, *e)) scroller->takeFocus(*e);
            } else if (std::abs(dx) > 5) {
                scroller->takeFocus(*e);
            }
        }
    } else if (e->phase == Phase::Ended) {
        // What `onSwipe` returns is not looked at here: a touch that ends 8 units to the side runs
        // `onSwipe` and then `onTap` as well.
        if (onSwipe_ && std::abs(dx) > 5) onSwipe_(dx, *e);
        if (onTap_) onTap_(e);
    }
    return true;
}

ClickHandler CheckClick(const platform::widget::ScrollViewPtr& scroller, TapAction onTap,
                        const platform::ObjPtr& forwardTo, SwipeAction onSwipe) {
    ClickHandler h;
    h.scroller_ = scroller;
    h.onTap_ = std::move(onTap);
    h.forwardTo_ = forwardTo;
    h.forwards_ = forwardTo != nullptr;
    h.onSwipe_ = std::move(onSwipe);
    return h;
}

// ---------------------------------------------------------------- the list view

using platform::Easing;
using platform::GroupPtr;
using platform::ObjPtr;

namespace {

double rowHeightOf(const rec::Record& item) {
    return rec::asNumber(item.field("rowHeight")).value_or(59);
}

// Rows stand one under another at their y, none drawing further than a screen from it: of a
// long list only those within a screen of the area asked about can show there, and the renderer
// passes over the rest unseen. Every other child (caps, button, an open panel) is always given.
class RowsGroup final : public platform::Group {
  public:
    bool childrenWithin(const platform::Rect2& area,
                        std::vector<platform::DisplayObject*>& out) const override {
        // With an area at y 1000 of height 500 and a content height of 800, reach is 800, so rows
        // standing from 200 to 2300 are given.
        double reach = std::max(area.h, platform::rt().contentHeight());
        double top = area.y - reach, bottom = area.y + area.h + reach;
        for (const auto& c : children()) {
            platform::DisplayObject& o = *c;
            // The exact type is compared, so an object of a class derived from `UserListRow` would
            // count as another child and always be given.
            if (typeid(o) == typeid(UserListRow) && (o.y < top || o.y > bottom)) continue;
            out.push_back(&o);
        }
        return true;
    }
};

}  // namespace

UserList::UserList(Key key, platform::widget::ScrollViewOptions view, UserListOptions options)
    : ScrollView(key, std::move(view)), options_(std::move(options)) {}

// Building can't happen in the constructor: `addRow` and `makeShowMore` call `self()`, which needs
// a shared pointer to own the list already. The view's fields are filled first because `options`
// is moved away when the list is made.
UserListPtr UserList::create(UserListOptions options) {
    platform::widget::ScrollViewOptions view;
    view.width = platform::rt().contentWidth();
    view.height = options.height;
    view.hideBackground = true;
    view.horizontalScrollDisabled = true;
    view.maskFile = options.maskFile;
    view.listener = options.listener;
    auto list = std::make_shared<UserList>(Key{}, std::move(view), std::move(options));
    list->init(nullptr);
    list->build();
    return list;
}

UserListPtr UserList::self() {
    return std::static_pointer_cast<UserList>(shared_from_this());
}

// Null has several causes: a position out of range, an item not reached yet, one that was filtered
// out, or one still held back.
UserListRowPtr UserList::row(int position) const {
    if (position < 1 || position > static_cast<int>(rows_.size())) return nullptr;
    return rows_[size_t(position - 1)];
}

void UserList::build() {
    double W = platform::rt().contentWidth();
    sg = std::make_shared<RowsGroup>();
    insert(sg);
    const Json* list = options_.items.node();
    // Anything but an array counts as zero items. `itemCount_` shrinks with removals, while
    // `itemsAtStart_` stays fixed for the timer's count and the batch test in `handle`.
    itemCount_ = itemsAtStart_ = list && list->is_array() ? static_cast<int>(list->size()) : 0;
    rows_.assign(size_t(itemCount_), nullptr);
    bottom_ = 0;

    if (options_.FixedBGHeight && *options_.FixedBGHeight > 0) {
        auto fixed = platform::newRoundedRect(sg.get(), 0, 1, W - 16, *options_.FixedBGHeight, 5);
        fixed->setFillColor(0, 0, 0);
    }
    if (options_.bgType != UserListBGType::None) {
        // `topStyle` has three states: this branch needs it present and true, the next one needs
        // it absent, and present but false draws no cap.
        if (options_.topStyle && *options_.topStyle) {
            auto cap = platform::newGroup(sg.get());
            auto pic =
                platform::newImageRect(cap.get(), "Images/PlayboardUserListTop.png", W - 12, 38);
            auto sep = platform::newImageRect(cap.get(), "Images/RowSep.png", 180, 1);
            sep->x = pic->width() / 2 - 90;
            sep->y = pic->height() - 2;
            cap->x = -2;
            listTop = cap;
            bottom_ += 27;
        } else if (!options_.topStyle) {
            auto cap = platform::newImageRect(sg.get(), "Images/UserListTop.png", W - 11, 11);
            cap->x = -4;
            listTop = cap;
        }
    }
    // Rows start at 11 whether or not a cap was drawn. Under the playboard cap they start at 27 +
    // 11 = 38, the height of its picture.
    bottom_ += 11;
    // An empty list stops here: no timer starts and `finish` never runs, so it gets neither a
    // bottom cap nor a button.
    if (itemCount_ == 0) return;

    if (options_.allAtOnce) {
        for (int p = 1; p <= itemsAtStart_; ++p) handle(p);
        return;
    }
    // One item a frame; the timer is the list's, so a removed list adds no more rows.
    UserList* raw = this;
    platform::timer::performWithDelay(
        1, [raw] { raw->tick(); }, itemsAtStart_, this);
}

// Counts on from the last item handled, not by the tick's number: a row removed meanwhile moved
// the later items forward.
void UserList::tick() {
    // The second branch covers removals at the end. With 9 of 10 items handled and the tenth
    // removed, `nextItem_` is 10 and `itemCount_` 9, so no item is left to trigger `finish` and
    // the last tick does it.
    if (nextItem_ <= itemCount_)
        handle(nextItem_++);
    else if (!finished_ && sg && !sg->isRemoved())
        finish();
}

void UserList::handle(int position) {
    if (!sg || sg->isRemoved()) return;
    rec::Record item = options_.items.element<rec::Record>(size_t(position - 1));
    bool canHide = rec::asBool(item.field("canHide")).value_or(false);
    // The limit is on rows drawn, not on positions, so filtered items don't use it up. Items
    // without `canHide` are drawn even past the limit.
    if (item && options_.enableMore && canHide && shownRows >= options_.listMoreSize) {
        item.set("isHidden", Json(true));
        heldBack_.push_back(position);
    } else {
        bottom_ = addRow(position, item, bottom_);
    }
    // After an early finish the timer still brings the remaining items here; this keeps them from
    // making a second button or cap.
    if (finished_) return;
    // Where the first batch ends, unless nothing has been held back by then: a held-back item
    // further on still gets its button at the end.
    bool batchEnd = options_.enableMore && itemsAtStart_ > options_.listMoreSize &&
                    position == options_.listMoreSize + 1;
    // With 50 items that can all hide and a `listMoreSize` of 20, items 1 to 20 are drawn, item 21
    // is held back and the button appears at once; items 22 to 50 then just join `heldBack_`.
    if ((batchEnd && !heldBack_.empty()) || position >= itemCount_) finish();
}

// Returns the y for whatever comes next. When no row results, it returns the y it was given, so
// callers can assign the result to `bottom_` without leaving a gap.
double UserList::addRow(int position, const rec::Record& item, double y) {
    if (!item || !sg || sg->isRemoved()) return y;
    if (options_.filter && !options_.filter(item)) return y;
    rec::Record writable = item;
    writable.set("isHidden", Json(false));
    double rowHeight = rowHeightOf(item);
    double W = platform::rt().contentWidth();

    auto row = std::make_shared<UserListRow>();
    sg->insert(row);
    row->x = 0;
    row->y = row->listY_ = y;
    if (options_.bgType == UserListBGType::TopAndBottom) {
        auto bg = platform::newRect(row.get(), 0, 0, W - 16, rowHeight);
        bg->setFillColor(0, 0, 0);
        row->bg = bg;
    } else if (options_.bgType == UserListBGType::All) {
        row->bg = platform::newImageRect(row.get(), "Images/UserListRowBG.png", W - 16, rowHeight);
    }
    if (options_.rowBuilder) options_.rowBuilder(position, row, item, y, shownRows, self());
    // The builder may remove its own row. Such a row is neither stored nor counted, and takes no
    // space.
    if (row->isRemoved()) return y;

    // From y 11 with a `rowHeight` of 59 the next row stands at 70; with a `rowGap` of 4 and a
    // drawn height of 80 it stands at 95. A `rowGap` of 0 still counts as given and selects the
    // drawn height.
    double next = options_.rowGap ? y + row->height() + *options_.rowGap : y + rowHeight;
    // Goes false once a row reaches past the fixed background and is not set back; `addBottomCap`
    // shows its cap only in that case when a fixed height is given.
    if (options_.FixedBGHeight && next > *options_.FixedBGHeight) fitsFixed_ = false;
    row->advance_ = next - y;
    row->rowId = position;
    if (position >= 1 && position <= static_cast<int>(rows_.size()))
        rows_[size_t(position - 1)] = row;
    ++shownRows;
    grew();
    return next;
}

void UserList::grew() {
    for (platform::Group* g = this; g; g = g->parent())
        if (auto* view = dynamic_cast<platform::widget::ScrollView*>(g); view && !view->isRemoved())
            view->updateScrollRange();
}

// Button and cap exclude each other here. While items are held back the cap waits, and `moreStep`
// adds it after the last batch.
void UserList::finish() {
    finished_ = true;
    if (!heldBack_.empty()) {
        makeShowMore();
    } else if (options_.bgType != UserListBGType::None) {
        addBottomCap();
    }
    grew();
}

void UserList::makeShowMore() {
    platform::widget::ButtonOptions o;
    o.width = options_.showMoreWidth;
    o.height = 60;
    o.defaultFile = o.overFile = options_.showMorePicture;
    moreX_ = sg->x + sg->width() / 2 - o.width / 2 - 2;
    showMoreB = platform::widget::newButton(sg.get(), o);
    showMoreB->name = "showMore";
    showMoreB->x = moreX_;
    // The resting place is remembered because later slides are computed from it, and `moreStep`
    // puts the button back at `moreX_` and `moreY_`. `bottom_` then grows by the button's height,
    // which `moreStep` first takes off again.
    showMoreB->y = moreY_ = bottom_;
    // The list owns the button and the button owns this handler, so a shared pointer in it would
    // keep the list alive in a cycle.
    std::weak_ptr<UserList> weak = self();
    showMoreB->touch = CheckClick(self(), [weak] {
        Sounds::onClick();
        if (auto list = weak.lock()) list->ShowMore();
    });
    bottom_ += showMoreB->height();
}

void UserList::addBottomCap() {
    double W = platform::rt().contentWidth();
    auto cap = platform::newImageRect(sg.get(), "Images/UserListBottom.png", W - 11, 11);
    cap->x = -4;
    cap->y = bottomCapY_ = bottom_;
    if (options_.FixedBGHeight) cap->isVisible = !fitsFixed_;
    listBottom = cap;
}

void UserList::ShowMore() {
    if (!showMoreB) return;
    auto loader = StartLoader(platform::rt().contentHeight() - 120);
    std::weak_ptr<UserList> weak = self();
    tran::Params fade;
    fade.time = 300;
    fade.transition = Easing::OutQuad;
    fade.alpha = 0;
    // Not owned: the loader must stop even when the list has gone meanwhile.
    fade.onComplete = [weak, loader, afterMore = options_.afterMore](const ObjPtr&) {
        if (auto list = weak.lock()) list->moreStep();
        stopLoader(loader);
        if (afterMore) afterMore();
    };
    tran::to(showMoreB, fade);
}

void UserList::moreStep() {
    if (!showMoreB || !sg || sg->isRemoved()) return;
    // Gives back the button's space, so the new rows begin where the button stood.
    bottom_ -= showMoreB->height();
    size_t batch = size_t(std::max(0, options_.listMoreSize));
    // With 45 items held back and a batch of 20, the first two steps draw 20 each and keep the
    // button; the third draws the last 5 and removes it. Exactly 20 left also counts as the last
    // step.
    if (heldBack_.size() > batch) {
        std::vector<int> now(heldBack_.begin(), heldBack_.begin() + long(batch));
        heldBack_.erase(heldBack_.begin(), heldBack_.begin() + long(batch));
        for (int p : now)
            bottom_ = addRow(p, options_.items.element<rec::Record>(size_t(p - 1)), bottom_);
        showMoreB->x = moreX_;
        showMoreB->y = moreY_ = bottom_;
        // Undoes the fade from `ShowMore`, since the same button object is used again for the next
        // batch.
        showMoreB->alpha = 1;
        showMoreB->toFront();
        bottom_ += showMoreB->height();
        grew();
        return;
    }
    showMoreB->removeSelf();
    showMoreB = nullptr;
    auto rest = std::move(heldBack_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    heldBack_.clear();
    for (int p : rest)
        bottom_ = addRow(p, options_.items.element<rec::Record>(size_t(p - 1)), bottom_);
    if (options_.bgType != UserListBGType::None) addBottomCap();
    grew();
}

// Callers pass the resting y they keep rather than the object's current y, which may be halfway
// through an earlier slide.
void UserList::slide(const ObjPtr& obj, double y, double time) {
    if (!obj) return;
    tran::Params p;
    p.time = time;
    p.transition = Easing::OutQuad;
    p.y = y;
    tran::to(obj, p, this);
}

// Shifts only what stands below the rows. `bottom_` is left alone, as an open panel is not counted
// in it.
void UserList::moveTail(double by, double time) {
    if (listBottom) slide(listBottom, bottomCapY_ += by, time);
    if (showMoreB) slide(showMoreB, moreY_ += by, time);
}

int UserList::removeRow(int position) {
    if (position < 1 || position > itemCount_) return shownRows;
    auto removed = row(position);
    // Each later row moves by what the removed one took, so unequal rows close up exactly.
    double shift = removed ? removed->advance_ : 0;
    if (removed) {
        // Starts at the removed row itself, which slides up along with the later ones. With rows
        // of 59 at 11, 70 and 129, removing position 2 sends row 2 to 11 and row 3 to 70, and
        // `bottom_` drops from 188 to 129.
        for (int q = position; q <= static_cast<int>(rows_.size()); ++q) {
            auto r = rows_[size_t(q - 1)];
            if (!r) continue;
            if (r->idx) --*r->idx;
            slide(r, r->listY_ -= shift, 600);
        }
    }
    if (position <= static_cast<int>(rows_.size())) rows_.erase(rows_.begin() + (position - 1));
    if (Json* list = options_.items.node();
        list && list->is_array() && size_t(position) <= list->size())
        list->erase(list->begin() + (position - 1));
    --itemCount_;
    // Only an item already handled moves the cursor. If item 5 is next and item 2 goes, the old
    // item 5 is now at position 4 and must still be handled.
    if (position < nextItem_) --nextItem_;
    // With 21, 22 and 23 held back, removing 22 leaves 21 and 22, the latter being the old 23.
    std::erase(heldBack_, position);
    for (int& p : heldBack_)
        if (p > position) --p;
    // An item without a row took no space, so only the positions had to change.
    if (!removed) return shownRows;

    bottom_ -= shift;
    --shownRows;
    if (listBottom) {
        slide(listBottom, bottomCapY_ -= shift, 600);
        if (shownRows == 0) {
            tran::Params fade;
            fade.time = 300;
            fade.transition = Easing::OutQuad;
            fade.alpha = 0;
            tran::to(listBottom, fade, this);
            tran::to(listTop, fade, this);
        }
    }
    if (showMoreB) slide(showMoreB, moreY_ -= shift, 600);
    return shownRows;
}

// Later items that have no row, being filtered or held back, don't count.
bool UserList::isLastRow(int position) const {
    for (int q = position + 1; q <= static_cast<int>(rows_.size()); ++q)
        if (rows_[size_t(q - 1)]) return false;
    return true;
}

void UserList::ShowDetailsRow(int position, const GroupPtr& panel, std::function<void()> onShown,
                              std::function<void(int)> onHide, bool postVisible, bool appendOnTop,
                              double gap) {
    // The flag stays set until the opening or closing has run its course, so calls made in between
    // are dropped, not queued.
    if (DetailsRowRunning) return;
    DetailsRowRunning = true;
    std::weak_ptr<UserList> weak = self();

    if (DetailsRow) {
        Sounds::play("new/ShortSlideUpArrow.mp3");
        // The record is cleared before the animation, so the delayed call for another row finds no
        // open panel and takes the opening path.
        DetailsRowInfo open = std::move(*DetailsRow);
        DetailsRow.reset();
        auto owner = row(open.pos);
        double endY = open.panel->y - open.panel->height();
        // A panel taller than its row would stick out above it at the end of the slide, so it is
        // hidden right away. For a row at 70 of height 59, a panel at 129 of height 120 would end
        // at 9.
        if ((owner && endY < owner->listY_) || postVisible) open.panel->isVisible = false;
        tran::Params up;
        up.time = 300;
        up.transition = Easing::OutQuad;
        up.y = endY;
        up.onComplete = [weak, open, position, panel, onShown, onHide, postVisible, appendOnTop,
                         gap](const ObjPtr&) {
            auto list = weak.lock();
            if (!list) return;
            if (auto r = list->row(list->DetailsCrowI); r && r->sep) r->sep->isVisible = true;
            open.panel->isVisible = false;
            // Asking again for the row whose panel is open only closes it.
            if (position != open.pos) {
                UserList* raw = list.get();
                platform::timer::performWithDelay(
                    100,
                    [raw, position, panel, onShown, onHide, postVisible, appendOnTop, gap] {
                        raw->ShowDetailsRow(position, panel, onShown, onHide, postVisible,
                                            appendOnTop, gap);
                    },
                    1, list);
            }
            if (open.hideCb) open.hideCb(position);
            list->DetailsRowRunning = false;
        };
        tran::to(open.panel, up, this);
        if (isLastRow(open.pos)) {
            std::weak_ptr<platform::Group> p = open.panel;
            platform::timer::performWithDelay(
                400,
                [p] {
                    if (auto g = p.lock()) g->isVisible = false;
                },
                1, this);
        }
        // Uses the height and gap stored at opening, so the rows return exactly, even if the
        // panel's height has changed since.
        double by = openHeight_ + openGap_;
        for (int q = open.pos + 1; q <= static_cast<int>(rows_.size()); ++q)
            if (auto r = rows_[size_t(q - 1)]) slide(r, r->listY_ -= by, 300);
        moveTail(-by, 300);
        return;
    }

    auto r = row(position);
    if (!r || !panel) {
        DetailsRowRunning = false;
        return;
    }
    Sounds::play("new/ShortSlideDownArrow.mp3");
    panel->y = r->listY_;
    panel->isVisible = !postVisible;
    if (appendOnTop)
        sg->insert(panel);
    else
        sg->insert(1, panel);
    DetailsRow = DetailsRowInfo{panel, position, std::move(onHide)};
    DetailsCrowI = position;
    if (r->sep) r->sep->isVisible = false;
    openHeight_ = panel->height();
    openGap_ = gap;
    double by = openHeight_ + gap;
    double under = r->listY_ + r->height();
    // With no later rows to slide away and uncover the panel, it slides out from under the last
    // row itself. In the other case it is placed at once and the rows move off it.
    if (!appendOnTop && isLastRow(position)) {
        tran::Params down;
        down.time = 300;
        down.transition = Easing::OutQuad;
        down.y = under + gap;
        down.onComplete = [](const ObjPtr& o) { o->isVisible = true; };
        tran::to(panel, down, this);
        moveTail(by, 400);
    } else {
        panel->y = under;
        panel->isVisible = true;
        moveTail(by, 600);
    }
    for (int q = position + 1; q <= static_cast<int>(rows_.size()); ++q)
        if (auto later = rows_[size_t(q - 1)]) slide(later, later->listY_ += by, 600);
    UserList* raw = this;
    // The 800 ms outlast the 600 ms slides, so the rows are at rest before another call is
    // accepted. `onShown` runs while the flag is still set, so a `ShowDetailsRow` call made
    // directly from it is ignored.
    platform::timer::performWithDelay(
        800,
        [raw, onShown] {
            if (onShown) onShown();
            raw->DetailsRowRunning = false;
        },
        1, this);
}

UserListPtr CreateUserList(UserListOptions options) {
    return UserList::create(std::move(options));
}

}  // namespace Utils
