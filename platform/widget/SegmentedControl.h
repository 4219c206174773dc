// A row of segments of which one is selected.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Events.h"
#include "platform/widget/LiftPress.h"
#include "platform/widget/Widget.h"

namespace platform::widget {

// Frames of a picture sheet for each part a segment is drawn from (1-based).
struct SegmentFrames {
    int left = 0, middle = 0, right = 0;
    int leftSelected = 0, middleSelected = 0, rightSelected = 0;
    int divider = 0;
};

struct SegmentedControlOptions {
    double left = 0, top = 0;
    double segmentWidth = 80;
    double segmentHeight = 0;  // 0: the sheet's frame height, or 29 without a sheet
    std::vector<std::string> segments{};
    int defaultSegment = 1;
    // Without a sheet the theme draws the segments.
    SheetPtr sheet{};
    SegmentFrames frames{};
    std::string labelFont{};
    double labelSize = 13;
    std::optional<Color> labelColor{};  // the theme's when absent
    std::function<void(const std::string& label, int number)> onPress{};
};

class SegmentedControl : public Group {
    struct Key {};

  public:
    SegmentedControl(Key, SegmentedControlOptions options);

    int segmentNumber() const { return selected_; }
    std::string segmentLabel() const;
    // Selects a segment without calling onPress; out of range does nothing.
    void setActiveSegment(int number);
    // The labels, in segment order, so a caller can recolour them.
    const std::vector<std::shared_ptr<TextObject>>& segmentLabels() const { return labels_; }
    int segmentCount() const { return static_cast<int>(options_.segments.size()); }

  private:
    friend std::shared_ptr<SegmentedControl> newSegmentedControl(Group* parent,
                                                                 SegmentedControlOptions options);
    void init(Group* parent);
    bool onTouch(TouchEvent& e);
    int segmentAt(double cx, double cy) const;
    void show();

    SegmentedControlOptions options_;
    int selected_ = 1;
    LiftPress press_;
    double height_ = 0;
    // Per segment: its normal and selected looks.
    std::vector<GroupPtr> normal_, chosen_;
    std::vector<std::shared_ptr<TextObject>> labels_;
};

using SegmentedControlPtr = std::shared_ptr<SegmentedControl>;
SegmentedControlPtr newSegmentedControl(Group* parent, SegmentedControlOptions options);

}  // namespace platform::widget
