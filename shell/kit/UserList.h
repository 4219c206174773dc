// The list view of the list screens, and the touch handler rows use to tell a tap from a drag or
// a swipe.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Events.h"
#include "platform/widget/Button.h"
#include "platform/widget/ScrollView.h"
#include "shell/base/Enums.h"
#include "shell/base/Record.h"

namespace Utils {

// A tap action; it gets the touch that ended, or null when the handler was called without one.
class TapAction {
  public:
    TapAction() = default;
    TapAction(std::nullptr_t) {}
    template <class F>
    requires std::invocable<F&, const platform::TouchEvent*> TapAction(F fn) : fn_(std::move(fn)) {}
    template <class F>
    requires(std::invocable<F&> && !std::invocable<F&, const platform::TouchEvent*>) TapAction(F fn)
        : fn_([fn = std::move(fn)](const platform::TouchEvent*) mutable { fn(); }) {}

    explicit operator bool() const { return bool(fn_); }
    void operator()(const platform::TouchEvent* e) const { fn_(e); }

  private:
    std::function<void(const platform::TouchEvent*)> fn_;
};

// Gets the horizontal distance from the touch's start; true when it acted on it.
using SwipeAction = std::function<bool(double dx, const platform::TouchEvent& e)>;

// The touch handler CheckClick makes. Set it as an object's `touch`; the picture view calls it
// without an event.
class ClickHandler {
  public:
    bool operator()(platform::TouchEvent& e) const { return handle(&e); }
    bool operator()() const { return handle(nullptr); }
    bool handle(platform::TouchEvent* e) const;

  private:
    friend ClickHandler CheckClick(const platform::widget::ScrollViewPtr&, TapAction,
                                   const platform::ObjPtr&, SwipeAction);
    std::weak_ptr<platform::widget::ScrollView> scroller_;
    TapAction onTap_;
    std::weak_ptr<platform::DisplayObject> forwardTo_;
    bool forwards_ = false;
    SwipeAction onSwipe_;
};

// Every event goes first to forwardTo (when given); without an event, onTap runs alone. A move of
// more than 5 units up or down hands the touch to the scroller (`takeFocus`), and so does one
// sideways: at once without onSwipe, else when onSwipe says it acted. The end of a touch calls
// onSwipe when it went more than 5 units sideways, then onTap. Every event is claimed. Without a
// scroller, moves are ignored. The scroller and forwardTo are held weakly: a row's handler must
// not keep its own list alive.
ClickHandler CheckClick(const platform::widget::ScrollViewPtr& scroller, TapAction onTap = {},
                        const platform::ObjPtr& forwardTo = nullptr, SwipeAction onSwipe = {});

// ---- The list view ----

class UserList;
using UserListPtr = std::shared_ptr<UserList>;

// One drawn item: made by the list view, filled by the row builder in row-local coordinates.
class UserListRow : public platform::Group {
  public:
    // The row background the list view makes, or the builder's own full-row rectangle.
    platform::ObjPtr bg;
    // The `idx` of `bg`: the row's position, for builders that remove rows by position;
    // `removeRow` keeps it current.
    std::optional<int> idx;
    // The row's separator line, hidden while a details panel is open under the row.
    platform::ObjPtr sep;
    // The item's position when the row was drawn.
    int rowId = 0;

  private:
    friend class UserList;
    double listY_ = 0;    // where the row stands once its slides end
    double advance_ = 0;  // how far it moved the running bottom
};
using UserListRowPtr = std::shared_ptr<UserListRow>;

// Draws one row: (position, row group, its item, the y it will stand at, rows drawn before it,
// the list). The item is a view that follows its element through removals.
using RowBuilder =
    std::function<void(int position, const UserListRowPtr& row, const rec::Record& item, double y,
                       int shownBefore, const UserListPtr& list)>;

struct UserListOptions {
    // The caller's list of items, used in place: `isHidden` is written into its items and
    // `removeRow` erases from it. Read of each item: `rowHeight` (59 when absent), `canHide`.
    rec::Record items{};
    double height = 0;  // 0 for a list that lives inside another scroll view
    RowBuilder rowBuilder{};
    std::function<bool(const rec::Record& item)> filter{};  // false: no row, not counted
    std::function<void(const platform::widget::ScrollEvent&)> listener{};
    UserListBGType bgType = UserListBGType::None;
    std::string maskFile{};
    // When given, a row moves the running bottom by its drawn height plus this, not rowHeight.
    std::optional<double> rowGap{};
    bool enableMore = false;  // items that can hide wait behind show-more past listMoreSize rows
    int listMoreSize = 20;
    // true: the playboard header as the top cap; false: none; absent: the standard cap.
    std::optional<bool> topStyle{};
    std::string showMorePicture = "Images/new_more.png";
    std::function<void()> afterMore{};  // after each show-more batch
    std::optional<double> FixedBGHeight{};
    bool allAtOnce = false;  // every row drawn before CreateUserList returns
    double showMoreWidth = 315;
};

// The details panel open under a row.
struct DetailsRowInfo {
    platform::GroupPtr panel;
    int pos = 0;                      // the position of its row
    std::function<void(int)> hideCb;  // told of the requested position when the panel closes
};

// A vertical scroll view holding `sg`: the fixed background, the caps, the rows (one per frame,
// or all at once), the show-more button and an open details panel. Every move runs through
// `tran` with out-quad.
class UserList : public platform::widget::ScrollView {
  public:
    UserList(Key, platform::widget::ScrollViewOptions view, UserListOptions options);
    static UserListPtr create(UserListOptions options);

    platform::GroupPtr sg;
    int shownRows = 0;
    platform::ObjPtr listTop, listBottom;
    platform::widget::ButtonPtr showMoreB;
    std::optional<DetailsRowInfo> DetailsRow;
    bool DetailsRowRunning = false;
    int DetailsCrowI = 0;
    // Kept by the caller for its own animation of the rows.
    std::vector<platform::GroupPtr> rowsAnim;

    // The row drawn for the item at a position, null when none is.
    UserListRowPtr row(int position) const;
    int itemCount() const { return itemCount_; }
    // Where the next row, cap or button goes.
    double runningBottom() const { return bottom_; }
    // Positions of the items held back behind the show-more button, in item order.
    const std::vector<int>& heldBack() const { return heldBack_; }
    const UserListOptions& options() const { return options_; }

    // The show-more button's action: the next listMoreSize held-back items, or all the rest.
    void ShowMore();
    // Slides the rows from position on up by the removed row's height and erases the item from
    // the caller's list; gives the rows still shown. The caller fades the row itself.
    int removeRow(int position);
    // Opens the panel under the row at position, or closes the open panel (and opens this one
    // 100 ms after the close when it is for another row). Ignored while one opens or closes.
    void ShowDetailsRow(int position, const platform::GroupPtr& panel,
                        std::function<void()> onShown = {}, std::function<void(int)> onHide = {},
                        bool postVisible = false, bool appendOnTop = false, double gap = 0);

  private:
    UserListPtr self();
    void build();
    void tick();
    void handle(int position);
    double addRow(int position, const rec::Record& item, double y);
    // The list and every view it lies in re-read their ranges, so that a throw under way runs
    // on into what was just added.
    void grew();
    void finish();
    void makeShowMore();
    void addBottomCap();
    void moreStep();
    void slide(const platform::ObjPtr& obj, double y, double time);
    void moveTail(double by, double time);
    bool isLastRow(int position) const;

    UserListOptions options_;
    std::vector<UserListRowPtr> rows_;  // by position - 1
    std::vector<int> heldBack_;
    int itemCount_ = 0;
    int itemsAtStart_ = 0;
    int nextItem_ = 1;  // the position the row timer handles next
    double bottom_ = 0;
    bool fitsFixed_ = true;
    bool finished_ = false;
    double bottomCapY_ = 0, moreX_ = 0, moreY_ = 0;
    double openHeight_ = 0, openGap_ = 0;  // what the open panel moved the rows by
};

UserListPtr CreateUserList(UserListOptions options);

}  // namespace Utils
