// A bar of equal tabs, one of them selected.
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

struct TabButtonOptions {
    std::string id{};
    std::string label{};
    // The icon when not selected and when selected; the same file for both is fine.
    std::string defaultFile{}, overFile{};
    double width = 0, height = 0;  // 0: natural size
    std::string font{};            // the theme's when empty
    double size = 10;
    std::optional<Color> labelColorDefault{}, labelColorOver{};
    bool selected = false;
    std::function<void()> onPress{};
};

struct TabBarOptions {
    double left = 0, top = 0;
    double width = 0;  // 0: the content width
    double height = 52;
    std::string backgroundFile{};  // the theme's when empty
    // The frame of the selected tab: left, stretched middle and right pieces.
    std::string tabSelectedLeftFile{}, tabSelectedMiddleFile{}, tabSelectedRightFile{};
    double tabSelectedFrameWidth = 0, tabSelectedFrameHeight = 0;
    std::vector<TabButtonOptions> buttons{};
};

class TabBar : public Group {
    struct Key {};

  public:
    TabBar(Key, TabBarOptions options);

    // 1-based; 0 while none is selected.
    int selectedIndex() const { return selected_; }
    // Selects a tab from code and runs its action when asked; out of range does nothing.
    void setSelected(int index, bool runAction = false);
    int tabCount() const { return static_cast<int>(options_.buttons.size()); }
    double tabWidth() const { return width_; }
    // A tab's group (icons, label, frame), 1-based; null when out of range.
    GroupPtr tab(int index) const;

  private:
    friend std::shared_ptr<TabBar> newTabBar(Group* parent, TabBarOptions options);
    void init(Group* parent);
    bool onTouch(TouchEvent& e);
    int tabAt(double cx, double cy) const;
    void show();
    void press(int index);

    struct Tab {
        GroupPtr group, frame;
        std::shared_ptr<ImageObject> icon, iconOver;
        std::shared_ptr<TextObject> label;
    };
    TabBarOptions options_;
    std::vector<Tab> tabs_;
    int selected_ = 0;
    LiftPress press_;
    double width_ = 0;
};

using TabBarPtr = std::shared_ptr<TabBar>;
TabBarPtr newTabBar(Group* parent, TabBarOptions options);

}  // namespace platform::widget
