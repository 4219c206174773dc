/*
 * Lays out a row of equally wide tabs, each a group with a frame, icons and a label, and keeps one
 * of them selected. All pictures are created once in init; a change of selection only switches
 * their visibility and recolours the labels in show. A touch is turned into a tab number by tabAt
 * and followed by press_, and a completed press goes through setSelected, the same path that code
 * uses. Tab numbers are 1-based throughout, with 0 for none.
 */
#include "platform/widget/TabBar.h"

#include "platform/core/Input.h"
#include "platform/core/Runtime.h"

namespace platform::widget {

TabBar::TabBar(Key, TabBarOptions options) : options_(std::move(options)) {
    x = options_.left;
    y = options_.top;
    if (options_.width <= 0) options_.width = Runtime::exists() ? rt().contentWidth() : 320;
    if (options_.height <= 0) options_.height = 52;
    int n = tabCount();
    // A bar 320 wide with 5 buttons gives tabs of 64; without buttons the whole width is kept,
    // which avoids dividing by zero.
    width_ = n > 0 ? options_.width / n : options_.width;
    // When several buttons are marked selected the last one wins; when none is, selected_ stays 0.
    for (int i = 1; i <= n; ++i)
        if (options_.buttons[size_t(i - 1)].selected) selected_ = i;
}

void TabBar::init(Group* parent) {
    const Theme& t = theme();
    double barH = options_.height;
    newImageRect(this,
                 options_.backgroundFile.empty() ? t.tabBarBackground : options_.backgroundFile,
                 options_.width, barH);
    double fw = options_.tabSelectedFrameWidth, fh = options_.tabSelectedFrameHeight;
    if (fh <= 0) fh = barH;
    for (int i = 1; i <= tabCount(); ++i) {
        const TabButtonOptions& b = options_.buttons[size_t(i - 1)];
        Tab tab;
        tab.group = newGroup(this);
        tab.group->x = (i - 1) * width_;
        tab.group->name = b.id;
        // The frame is added before the icons and label so that they draw over it.
        tab.frame = newGroup(tab.group.get());
        if (options_.tabSelectedLeftFile.empty()) {
            newImageRect(tab.frame.get(), t.tabSelected, width_, fh);
        } else {
            // Capping the sides at half a tab keeps them from overlapping. In a tab of 64, a frame
            // width of 20 gives sides of 20 and a middle of 24; a width of 0 gives two sides of 32
            // and no middle.
            double side = fw > 0 ? std::min(fw, width_ / 2) : width_ / 2;
            newImageRect(tab.frame.get(), options_.tabSelectedLeftFile, side, fh);
            if (width_ - 2 * side > 0) {
                std::string mid = options_.tabSelectedMiddleFile.empty()
                                      ? options_.tabSelectedLeftFile
                                      : options_.tabSelectedMiddleFile;
                auto m = newImageRect(tab.frame.get(), mid, width_ - 2 * side, fh);
                if (m) m->x = side;
            }
            std::string right = options_.tabSelectedRightFile.empty()
                                    ? options_.tabSelectedLeftFile
                                    : options_.tabSelectedRightFile;
            auto r = newImageRect(tab.frame.get(), right, side, fh);
            if (r) r->x = width_ - side;
        }
        // Centres the frame on the bar; a frame taller than the bar sticks out equally above and
        // below.
        tab.frame->y = (barH - fh) / 2;
        if (!b.defaultFile.empty()) {
            tab.icon = newImageRect(tab.group.get(), b.defaultFile, b.width, b.height);
            tab.iconOver =
                newImageRect(tab.group.get(), b.overFile.empty() ? b.defaultFile : b.overFile,
                             b.width, b.height);
            for (auto& icon : {tab.icon, tab.iconOver}) {
                if (!icon) continue;
                icon->anchorX = 0.5;
                icon->x = width_ / 2;
                icon->y = 6;
            }
        }
        if (!b.label.empty()) {
            std::string font = b.font.empty() ? fonts::systemFontBold : b.font;
            tab.label = newText(tab.group.get(), b.label, 0, 0, font, b.size);
            tab.label->anchorX = 0.5;
            tab.label->anchorY = 1;
            tab.label->x = width_ / 2;
            tab.label->y = barH - 4;
        }
        tabs_.push_back(tab);
    }
    // Needs tabs_ filled: show() indexes it for every button.
    show();
    std::weak_ptr<TabBar> weak = std::static_pointer_cast<TabBar>(shared_from_this());
    touch = [weak](TouchEvent& e) {
        auto self = weak.lock();
        return self && self->onTouch(e);
    };
    tap = [](TapEvent&) { return true; };
    place(parent, shared_from_this());
}

GroupPtr TabBar::tab(int index) const {
    if (index < 1 || index > tabCount()) return nullptr;
    return tabs_[size_t(index - 1)].group;
}

void TabBar::show() {
    // The theme is read on each call, so after a change of theme the default label colours follow
    // at the next selection, while pictures made in init stay.
    const Theme& t = theme();
    for (int i = 1; i <= tabCount(); ++i) {
        Tab& tab = tabs_[size_t(i - 1)];
        const TabButtonOptions& b = options_.buttons[size_t(i - 1)];
        bool sel = i == selected_;
        tab.frame->isVisible = sel;
        // Without a selected icon the normal one stays visible in both states.
        if (tab.icon) tab.icon->isVisible = !sel || !tab.iconOver;
        if (tab.iconOver) tab.iconOver->isVisible = sel;
        if (tab.label) {
            Color c = sel ? b.labelColorOver.value_or(t.labelOver)
                          : b.labelColorDefault.value_or(t.label);
            tab.label->setTextColor(c.r, c.g, c.b, c.a);
        }
    }
}

void TabBar::setSelected(int index, bool runAction) {
    if (isRemoved() || index < 1 || index > tabCount()) return;
    selected_ = index;
    show();
    if (runAction) {
        // A copy, so the action being run does not depend on the stored one.
        auto fn = options_.buttons[size_t(index - 1)].onPress;
        guarded("tab action", fn);
    }
}

void TabBar::press(int index) {
    // Pressing the selected tab runs its action again.
    setSelected(index, true);
}

int TabBar::tabAt(double cx, double cy) const {
    Point p = contentToLocal(cx, cy);
    // Negative x must be refused before the division: the cast rounds towards zero, so -0.5 would
    // count as tab 1.
    if (p.x < 0 || p.y < 0 || p.y >= options_.height || width_ <= 0) return 0;
    // With tabs of 64, x = 130 gives int(2.03) + 1 = 3. In a bar of five, x = 320 gives 6, which
    // is past the end and becomes 0.
    int i = int(p.x / width_) + 1;
    return i <= tabCount() ? i : 0;
}

bool TabBar::onTouch(TouchEvent& e) {
    if (isRemoved()) return false;
    int began = press_.handle(*this, e, [this](double x, double y) { return tabAt(x, y); });
    if (began != 0) press(began);
    return true;
}

TabBarPtr newTabBar(Group* parent, TabBarOptions options) {
    auto b = std::make_shared<TabBar>(TabBar::Key{}, std::move(options));
    b->init(parent);
    return b;
}

}  // namespace platform::widget
