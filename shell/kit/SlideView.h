// The horizontal carousel: pages as wide as the content area, one showing at a time, turned by
// sideways drags and marked by a row of dots. At most the current page and its two neighbours
// exist; a vertical drag goes to the enclosing scroll view.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Events.h"
#include "shell/base/Record.h"
#include "shell/kit/tran.h"

namespace platform::widget {
class ScrollView;
}

// The dots under the pages: one regular and one current dot per page.
class SlidePager : public platform::Group {
  public:
    struct Entry {
        std::shared_ptr<platform::ImageObject> reg, on;
    };
    std::vector<Entry> Pages;
    // The entry of the current page (counted from 1).
    std::optional<int> Cur;
    // Marks page i; a single page shows no dot at all.
    void SetPage(int i);
};

struct SlideViewOptions {
    std::vector<rec::Json> data;  // one page per record
    // Builds one page; it must be able to build the same page again from its record.
    std::function<platform::ObjPtr(const rec::Json& record)> callback;
    std::optional<double> h;  // the visible content height less top when absent
    double top = 0;           // below the screen's top edge
    // The scroll view that takes vertical drags.
    std::shared_ptr<platform::widget::ScrollView> slider;
    // The strip mode: the first movement decides between sideways and vertical.
    bool dashboard = false;
};

class SlideView : public platform::Group {
    struct Key {
        explicit Key() = default;
    };

  public:
    // Built with pages 1 and 2 and the pager on page 1, on the top level; the caller inserts it
    // into its own group.
    static std::shared_ptr<SlideView> New(SlideViewOptions options);
    static std::shared_ptr<SlidePager> CreatePager(int pages);
    SlideView(Key, SlideViewOptions options);

    // Turns to the next page and marks it; nothing on the last page.
    void nextItem();
    // Touches on the view no longer move its pages.
    void cleanUp();

    int current() const { return cur_; }
    // The live pages by index.
    const std::map<int, platform::GroupPtr>& pages() const { return pages_; }
    const std::shared_ptr<SlidePager>& pager() const { return pager_; }
    const std::shared_ptr<platform::RectObject>& backdrop() const { return backdrop_; }
    double viewHeight() const { return h_; }

  private:
    void build();
    void buildPage(int index, double centreX);
    void removePage(int index);
    void animate(int index, double centreX);
    void turnNext();
    void turnPrevious();
    void settle();
    bool onTouch(platform::TouchEvent& e);
    int count() const { return static_cast<int>(options_.data.size()); }

    SlideViewOptions options_;
    std::weak_ptr<platform::widget::ScrollView> slider_;
    double w_ = 320, h_ = 0;
    std::map<int, platform::GroupPtr> pages_;
    int cur_ = 1;
    double startX_ = 0, lastX_ = 0, lastY_ = 0;
    bool vertical_ = false, sideways_ = false;
    bool handingOver_ = false;
    std::optional<tran::Handle> lastAnim_;
    std::shared_ptr<platform::RectObject> backdrop_;
    std::shared_ptr<SlidePager> pager_;
};
