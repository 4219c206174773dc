// A clipped, scrollable view: a `content` group moved by drags, momentum and timed scrolls.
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

class ScrollView;

// The group that scrolls. Its switches let a list hosted in another scroll view leave the
// scrolling to the outer one.
class ScrollContent : public Group {
  public:
    bool horizontalScrollDisabled = false;
    bool verticalScrollDisabled = false;
    // Children that their view places (a table's rows) are placed by this before anything
    // reads them, once placeLater() was called.
    std::function<void()> placer;
    void placeLater() { needsArrange(); }
    // Children that their view knows the places of (a table's rows) are drawn from its answer.
    std::function<bool(const Rect2&, std::vector<DisplayObject*>&)> within;
    bool childrenWithin(const Rect2& area, std::vector<DisplayObject*>& out) const override {
        return within && within(area, out);
    }

  protected:
    void arrange() override {
        if (placer) placer();
    }
};

enum class ScrollPhase { Began, Moved, Ended, ScrollEnded };
const char* scrollPhaseName(ScrollPhase p);

struct ScrollEvent {
    ScrollPhase phase = ScrollPhase::Began;
    double x = 0, y = 0, xStart = 0, yStart = 0;
    int64_t id = 0;
    std::weak_ptr<ScrollView> target{};
};

struct ScrollViewOptions {
    double left = 0, top = 0, width = 0, height = 0;
    bool hideBackground = false;
    std::optional<Color> backgroundColor{};  // the theme's when absent
    // The game gives a mask picture; its shape is the view's rectangle, drawn as a clip.
    std::string maskFile{};
    bool horizontalScrollDisabled = false;
    bool verticalScrollDisabled = false;
    std::function<void(const ScrollEvent&)> listener{};
};

class ScrollView : public Group {
  protected:
    struct Key {};

  public:
    ScrollView(Key, ScrollViewOptions options);

    bool isScrollView() const { return true; }
    ScrollContent& content() { return *content_; }
    const std::shared_ptr<ScrollContent>& contentPtr() const { return content_; }
    // Children go into the content, also when the view is given as a parent to a factory.
    void insert(const ObjPtr& child) override { content_->insert(child); }
    void insert(int index, const ObjPtr& child) override { content_->insert(index, child); }

    // The size given; 0 for a side that follows the content.
    double viewWidth() const { return clipW; }
    double viewHeight() const { return clipH; }
    const std::string& maskPicture() const { return options_.maskFile; }
    void setHorizontalScrollDisabled(bool off) { content_->horizontalScrollDisabled = off; }
    void setVerticalScrollDisabled(bool off) { content_->verticalScrollDisabled = off; }
    bool isVerticalScrollDisabled() const { return content_->verticalScrollDisabled; }

    // The content's offset: 0 at the top, negative once scrolled down.
    Point getContentPosition() const { return {content_->x, content_->y}; }
    // Scrolls the content to a vertical offset (kept within the range) over `time` ms.
    void scrollToPosition(double y, double time = 400, std::function<void()> onComplete = {});
    void scrollToTop(double time = 400, std::function<void()> onComplete = {});
    // Takes over a touch in progress that began on a child, as though it had begun here; the
    // object that held it gets a cancelled phase and the touch ends in no tap.
    void takeFocus(const TouchEvent& e);
    // Whether the content is moving on its own (momentum, bounce, timed scroll).
    bool isMoving() const { return ticker_.running(); }
    // Re-reads the content size (the range is read when a touch or scroll starts); content
    // left past the new end goes back.
    void updateScrollRange();

  protected:
    void init(Group* parent);
    // The content's extent in its own units; tables know it from their rows.
    virtual Rect2 contentExtent() const { return content_->localBounds(); }
    // For views that act on where a touch went down (table rows).
    virtual void touchPressed(const TouchEvent&) {}
    virtual void touchReleased(const TouchEvent&, bool scrolled) { (void)scrolled; }
    // A view that scrolls neither way still follows touches that it acts on (a hosted list's rows).
    virtual bool followsTouchesWhenFixed() const { return false; }

  private:
    friend std::shared_ptr<ScrollView> newScrollView(Group* parent, ScrollViewOptions options);
    void readRange();
    bool onTouch(TouchEvent& e);
    bool catchTouch(TouchEvent& e);
    // While the content moves on its own, a touch anywhere on the view only stops it.
    void setCatching(bool on);
    // The finger's travel since the drag began, in the view's own units.
    Point travel(const TouchEvent& e) const;
    void beginDrag(const TouchEvent& e);
    void dragTo(const TouchEvent& e);
    void endDrag(const TouchEvent& e);
    bool handOver(const TouchEvent& e);
    void startMotion();
    bool stepMotion();
    void apply();
    void notify(ScrollPhase phase, const TouchEvent* e);

    ScrollViewOptions options_;
    std::shared_ptr<RectObject> background_;
    std::shared_ptr<ScrollContent> content_;
    // Above the content; hit only while the content moves.
    std::shared_ptr<RectObject> catcher_;
    Kinetic kx_, ky_;
    struct Drag {
        bool active = false;
        bool decided = false;
        bool scrolled = false;
        int64_t id = 0;
        double xStart = 0, yStart = 0;
    } drag_;
    std::function<void()> onScrollComplete_;
    FrameTicker ticker_;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

ScrollViewPtr newScrollView(Group* parent, ScrollViewOptions options);
// Whether an object is a scroll view (or a table view), and the view itself.
bool isScrollView(const DisplayObject* obj);
ScrollViewPtr asScrollView(const ObjPtr& obj);

}  // namespace platform::widget
