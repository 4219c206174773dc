// A scroll view of rows of given heights, each drawn once when it is inserted. A row is drawn
// while its band, where the table places it, lies within a view's height of what shows: what a
// row draws further out than that from its band shows only while the row is near.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "platform/widget/ScrollView.h"

namespace platform::widget {

struct TableRowEvent {
    int index = 0;   // 1-based, as the row stands now
    GroupPtr row{};  // the row's group: draw into it in row coordinates
    double width = 0, height = 0;
};

enum class RowTouchPhase { Press, Release, Cancelled };

struct TableRowTouchEvent {
    RowTouchPhase phase = RowTouchPhase::Press;
    int index = 0;
    GroupPtr row{};
};

// A row's data travels in its own callbacks, typed as the caller's: a games list row captures
// its game, and nothing has to guess what a row carries.
struct TableRowOptions {
    double rowHeight = 40;
    std::optional<Color> rowColor{};   // the theme's background when absent
    std::optional<Color> lineColor{};  // the theme's separator when absent
    bool noLine = false;
    // Draws this row, after the table's onRowRender.
    std::function<void(const TableRowEvent&)> onRender{};
    // This row's touches, after the table's onRowTouch.
    std::function<void(const TableRowTouchEvent&)> onTouch{};
};

struct TableViewOptions {
    ScrollViewOptions view{};
    // For every row, by its index.
    std::function<void(const TableRowEvent&)> onRowRender{};
    std::function<void(const TableRowTouchEvent&)> onRowTouch{};
};

class TableView : public ScrollView {
  public:
    TableView(Key, TableViewOptions options);

    // Adds a row at a 1-based position (0 or past the end: at the end) and draws it.
    void insertRow(TableRowOptions row, int at = 0);
    // Removes a row; the rows under it move up. Out of range does nothing. Deleting many rows one
    // by one costs each row alike: the rows below are placed again once, before anything reads
    // them (drawing, touches, rowGroup(), rowAt(), the bounds of a row or of what it holds). Only
    // the y of a row group held from before, read straight away, can still be the old one.
    void deleteRow(int index);
    void deleteAllRows();
    int getNumRows() const { return static_cast<int>(rows_.size()); }
    GroupPtr rowGroup(int index);
    // 1-based row under a content point of the view, 0 for none.
    int rowAt(double cx, double cy);

  protected:
    Rect2 contentExtent() const override;
    void touchPressed(const TouchEvent& e) override;
    void touchReleased(const TouchEvent& e, bool scrolled) override;
    bool followsTouchesWhenFixed() const override;

  private:
    friend std::shared_ptr<TableView> newTableView(Group* parent, TableViewOptions options);
    struct Row {
        GroupPtr group;
        double height = 0;
        double y = 0;  // where it stands once placed
        std::function<void(const TableRowTouchEvent&)> onTouch;
    };
    // Places the rows from the first one that moved.
    void placeRows();
    // The rows near a content area, for drawing.
    bool rowsWithin(const Rect2& area, std::vector<DisplayObject*>& out);
    // Rows from this index on wait to be placed.
    void movedFrom(size_t index);
    void sendTouch(RowTouchPhase phase, int index);

    TableViewOptions tableOptions_;
    std::deque<Row> rows_;
    int touchableRows_ = 0;  // rows with a touch callback of their own
    size_t unplacedFrom_ = 0;
    double rowsHeight_ = 0;
    std::weak_ptr<DisplayObject> pressed_;
};

using TableViewPtr = std::shared_ptr<TableView>;
TableViewPtr newTableView(Group* parent, TableViewOptions options);

}  // namespace platform::widget
