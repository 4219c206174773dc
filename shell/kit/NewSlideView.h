// The tabbed page view: labelled tabs across the top and pages as wide as the content area under
// them, turned by sideways drags or by the tabs. A page is built on its first visit and kept.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Events.h"
#include "shell/kit/tran.h"

class NewSlideView;

struct SlideTab {
    int64_t Id = 0;  // the caller's own key of the page
    std::string Label;
};

// The tab records, with the two values of the list itself that shape the tab row.
struct SlideTabs {
    std::vector<SlideTab> tabs;
    std::optional<double> pagerGap;   // 6 when absent
    std::optional<double> pagerMove;  // 0 when absent
};

// One tab: a rounded white rectangle and its face (picture and label), centred on one point.
class SlideTabButton : public platform::Group {
  public:
    double orgX = 0;  // the tab's left edge
    platform::GroupPtr pageLabel;
};

// The tab row, 45 high, its vertical centre on its own y 0.
class TabPager : public platform::Group {
  public:
    struct Entry {
        std::shared_ptr<SlideTabButton> on;
    };
    std::vector<Entry> Pages;
    // Tabs counted from 1; the one before the first is the last, the one after the last the first.
    std::optional<int> Cur, Prev, Next;
    // The current tab becomes active at once.
    void resetPagers();
    // Marks tab i; forward animates it in and the tab before it out, backward the tab after it.
    void SetPage(int i, bool forward, bool backward);

  private:
    friend class NewSlideView;
    std::weak_ptr<NewSlideView> view_;
};

struct NewSlideViewOptions {
    SlideTabs data;
    // Builds one page; the view given is the one the page belongs to.
    std::function<platform::ObjPtr(const SlideTab& record, NewSlideView& view)> callback;
    std::optional<double> h;  // the visible content height less top when absent
    double top = 0;
};

class NewSlideView : public platform::Group {
    struct Key {
        explicit Key() = default;
    };

  public:
    // Built with page 1 and tab 1 active, on the top level; the caller inserts it into its group.
    static std::shared_ptr<NewSlideView> New(NewSlideViewOptions options);
    // The tab row for the view it is made for.
    static std::shared_ptr<TabPager> CreatePager(const SlideTabs& tabs,
                                                 const std::shared_ptr<NewSlideView>& view);
    NewSlideView(Key, NewSlideViewOptions options);

    // The tab row: page builders size their content by its y and height.
    std::shared_ptr<TabPager> Pager;
    // The backdrop: a pane hands a sideways drag to the view by sending it the drag's events.
    std::shared_ptr<platform::RectObject> slideBackground;

    // Both wrap from one end to the other.
    void nextItem();
    void prevItem();
    // Steps through the pages between; an index outside the tabs does nothing.
    void gotoSlide(int i);

    int current() const { return cur_; }
    const std::map<int, platform::GroupPtr>& pages() const { return pages_; }
    // Whether a tab animation of this view still runs.
    bool tabsAnimating() const;

  private:
    friend class TabPager;
    void build();
    void buildPage(int index);
    void animate(int index, double x);
    void turnNext();
    void turnPrevious();
    void settle();
    bool onTouch(platform::TouchEvent& e);
    void animateTab(int index, bool active);
    void stopTab(int index);
    int count() const { return static_cast<int>(options_.data.tabs.size()); }

    NewSlideViewOptions options_;
    double w_ = 320, h_ = 0;
    std::map<int, platform::GroupPtr> pages_;
    int cur_ = 1;
    double startX_ = 0, lastX_ = 0;
    std::optional<tran::Handle> lastAnim_;
    struct TabAnimations {
        std::optional<tran::Handle> height, face;
    };
    std::map<int, TabAnimations> tabAnims_;
};
