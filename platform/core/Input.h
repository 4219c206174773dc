// Touch and tap delivery: hit-testing, per-touch focus, tap recognition, multitouch.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Events.h"

namespace platform {

namespace input {
// A tap moves at most this far; a second tap counts 2 within the time and distance below.
inline constexpr double kTapSlop = 10;
inline constexpr double kDoubleTapMs = 300;
inline constexpr double kDoubleTapSlop = 20;
// After a tap that takes its target away (removes, hides or covers it, or changes the scene),
// touches that begin on the target's former place this long are dropped: the second tap of a
// double tap must not act on what showed up beneath it.
inline constexpr double kAfterGoneMs = 300;
}  // namespace input

class Input {
  public:
    // Raw touches in content units, as the backend or a test gives them.
    void touch(Phase phase, double x, double y, int64_t id = 0);
    // Sends later phases of this touch to obj (null clears).
    void setFocus(const ObjPtr& obj, int64_t touchId = 0);
    ObjPtr focus(int64_t touchId = 0) const;
    // This touch ends in no tap (an object took it over from the one it began on).
    void cancelTap(int64_t touchId = 0);
    void setMultitouch(bool on) { multitouch_ = on; }
    bool multitouch() const { return multitouch_; }
    // Delivers a synthetic event to one object (its listener only).
    static bool dispatchTouch(const ObjPtr& obj, TouchEvent e);
    static bool dispatchTap(const ObjPtr& obj, TapEvent e);
    // Topmost object under a content point whose listener the predicate accepts; for tests.
    static std::vector<ObjPtr> hitStack(double x, double y);
    // Ends every touch in progress as cancelled (the window lost them: it lost the focus or was
    // minimised), then forgets taps.
    void reset();

  private:
    struct Active {
        double xStart = 0, yStart = 0;
        std::weak_ptr<DisplayObject> focus;               // set by setFocus
        std::vector<std::weak_ptr<DisplayObject>> began;  // objects under the start, top first
        double maxDist = 0;
        bool noTap = false;
        // Began here; focus taken on a touch this input never saw (a synthetic one) is not.
        bool seen = false;
        double x = xStart, y = yStart;  // where the touch was last seen
    };
    // Sends a touch to the objects under it, top first, until one handles it.
    void deliver(const std::vector<ObjPtr>& stack, const TouchEvent& e);
    void endTouch(const Active& done, double x, double y, bool tapAllowed);
    void forgetTaps();
    // What a tap's target looked like before its listener ran.
    struct BeforeTap {
        Rect2 bounds;
        std::vector<ObjPtr> above;  // the objects over it at the point
        bool shown = false;
        bool switching = false;
    };
    static BeforeTap beforeTap(const ObjPtr& target, std::vector<ObjPtr> above);
    void dropTapsOn(const Rect2& bounds);
    // Whether the tap removed, hid or covered its target at the point, or changed the scene.
    static bool tookAway(const ObjPtr& target, const BeforeTap& before, double x, double y);
    std::map<int64_t, Active> active_;
    bool multitouch_ = false;
    double lastTapTime_ = -1e9;
    double lastTapX_ = 0, lastTapY_ = 0;
    std::weak_ptr<DisplayObject> lastTapObj_;
    int tapCount_ = 0;
    struct Gone {
        Rect2 bounds;
        double until;
    };
    std::vector<Gone> gone_;
};

}  // namespace platform
