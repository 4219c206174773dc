// A scroll view of rows of given heights, each drawn once by the caller's row-render callback.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/widget/ScrollView.h"

namespace platform::widget {

struct TableRowEvent {
    int index = 0;  // 1-based, as the row stands now
    GroupPtr row;   // the row's group: draw into it in row coordinates
    double width = 0, height = 0;
    std::any params;
};

enum class RowTouchPhase { Press, Release, Cancelled };

struct TableRowTouchEvent {
    RowTouchPhase phase = RowTouchPhase::Press;
    int index = 0;
    GroupPtr row;
    std::any params;
};

struct TableRowOptions {
    double rowHeight = 40;
    std::optional<Color> rowColor;   // the theme's background when absent
    std::optional<Color> lineColor;  // the theme's separator when absent
    bool noLine = false;
    std::any params;
};

struct TableViewOptions {
    ScrollViewOptions view;
    std::function<void(const TableRowEvent&)> onRowRender;
    std::function<void(const TableRowTouchEvent&)> onRowTouch;
};

class TableView : public ScrollView {
  public:
    TableView(Key, TableViewOptions options);
    static std::shared_ptr<TableView> create(Group* parent, TableViewOptions options);

    // Adds a row at a 1-based position (0 or past the end: at the end) and draws it.
    void insertRow(TableRowOptions row, int at = 0);
    // Removes a row; the rows under it move up. Out of range does nothing.
    void deleteRow(int index);
    void deleteAllRows();
    int getNumRows() const { return static_cast<int>(rows_.size()); }
    GroupPtr rowGroup(int index) const;
    // 1-based row under a content point of the view, 0 for none.
    int rowAt(double cx, double cy);

  protected:
    void touchPressed(const TouchEvent& e) override;
    void touchReleased(const TouchEvent& e, bool scrolled) override;
    bool followsTouchesWhenFixed() const override { return bool(tableOptions_.onRowTouch); }

  private:
    struct Row {
        GroupPtr group;
        double height;
        std::any params;
    };
    void relayout(size_t from);
    void sendTouch(RowTouchPhase phase, int index);

    TableViewOptions tableOptions_;
    std::vector<Row> rows_;
    std::weak_ptr<DisplayObject> pressed_;
};

using TableViewPtr = std::shared_ptr<TableView>;
TableViewPtr newTableView(Group* parent, TableViewOptions options);

}  // namespace platform::widget
