// Spinning columns of texts; the row under the selection band is each column's value.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Events.h"
#include "platform/widget/Kinetic.h"
#include "platform/widget/Widget.h"

namespace platform::widget {

struct PickerColumn {
    std::vector<std::string> labels{};
    TextAlign align = TextAlign::Center;
    double width = 0;    // 0: an equal share of what the sized columns leave
    int startIndex = 1;  // 1-based
};

struct PickerValue {
    std::string value{};
    int index = 0;  // 1-based; 0 for an empty column
};

struct PickerWheelOptions {
    double left = 0, top = 0;
    double width = 0;  // 0: the content width
    double rowHeight = 40;
    int visibleRows = 5;  // odd, so one row sits in the middle
    std::vector<PickerColumn> columns{};
    std::string font{};  // the theme's when empty
    double fontSize = 20;
    std::optional<Color> fontColor{};
    // A column came to rest on another row (column 1-based).
    std::function<void(int column, const PickerValue& value)> onValueSelected{};
};

class PickerWheel : public Group {
    struct Key {};

  public:
    PickerWheel(Key, PickerWheelOptions options);

    // One per column, in column order: the row under the band now.
    std::vector<PickerValue> getValues() const;
    // The row under a content point, in whichever column it lies; nothing off the rows.
    std::optional<PickerValue> valueAt(double x, double y) const;
    // Turns the column under a content point by whole rows (positive: towards the first row),
    // as a throw that stops there does. False off the columns.
    bool turnAt(double x, double y, int rows);
    int columnCount() const { return static_cast<int>(columns_.size()); }
    double wheelHeight() const { return height_; }
    bool isSpinning() const { return ticker_.running(); }

  private:
    struct Column {
        GroupPtr clip, rows;
        Kinetic k;
        int reported = 0;
        int64_t touchId = -1;
        bool held = false;
        double yStart = 0;
    };
    friend std::shared_ptr<PickerWheel> newPickerWheel(Group* parent, PickerWheelOptions options);
    void init(Group* parent);
    bool onTouch(size_t column, TouchEvent& e);
    int indexOf(const Column& c) const;
    void apply(Column& c);
    bool step();
    void reportChanges();

    PickerWheelOptions options_;
    double width_ = 0, height_ = 0, bandTop_ = 0;
    std::vector<Column> columns_;
    FrameTicker ticker_;
};

using PickerWheelPtr = std::shared_ptr<PickerWheel>;
PickerWheelPtr newPickerWheel(Group* parent, PickerWheelOptions options);

}  // namespace platform::widget
