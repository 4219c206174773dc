// One axis of finger-driven scrolling: drag with resistance past the edges, momentum that decays,
// a short bounce at the edges, timed scrolls and settling on rows. Scroll views, table views and
// picker wheels all move through it.
#pragma once

#include <deque>

#include "platform/core/Transition.h"

namespace platform::widget {

// Every constant of scrolling feel, in one place. Speeds are content units per millisecond.
namespace scrolling {
// A release decays as v * exp(-t / kDecayMs): it travels v * kDecayMs further.
inline constexpr double kDecayMs = 325;
// Below this speed the content stops.
inline constexpr double kStopSpeed = 0.01;
inline constexpr double kMaxSpeed = 6;
// Only the finger's movement over this last stretch of time counts towards the release speed,
// so a finger that holds still before lifting throws nothing.
inline constexpr double kVelocityWindowMs = 100;
// Past an edge a drag moves the content by this fraction of the finger's travel...
inline constexpr double kEdgeResistance = 0.5;
// ...momentum past an edge dies this fast...
inline constexpr double kOvershootDecayMs = 40;
// ...and never goes further than this.
inline constexpr double kMaxOvershoot = 60;
// The way back to the edge approaches it as exp(-t / kReturnMs), snapping in the last half unit.
inline constexpr double kReturnMs = 70;
inline constexpr double kSnapDistance = 0.5;
// A drag decides its direction once it has moved this far (hand-over between nested views).
inline constexpr double kDirectionSlop = 5;
// Settling on a row (picker wheels) takes between these times.
inline constexpr double kSettleMinMs = 150;
inline constexpr double kSettleMaxMs = 900;
}  // namespace scrolling

class Kinetic {
  public:
    // Allowed positions: [lo, hi]. For a scroll view's content, lo = view size - content size
    // (or 0 when it is smaller) and hi = 0.
    void setRange(double lo, double hi);
    double lo() const { return lo_; }
    double hi() const { return hi_; }
    // Rows of this size from hi (0: no rows). Releases and timed scrolls then end on a row.
    void setStep(double step) { step_ = step; }
    // At rest past an edge (the range shrank): head back.
    void returnIntoRange(double now);

    double pos() const { return pos_; }
    // Puts the content exactly there at once, stopping any motion (a release brings it back
    // into range).
    void setPos(double p);

    // The finger: grab at the present position, follow by the finger's travel, let go.
    void grab(double now);
    void follow(double travel, double now);
    void release(double now, bool fling = true);
    // Lets go without a throw, back where the grab began.
    void cancelGrab();

    // A timed scroll (clamped to the range) with an easing.
    void animateTo(double target, double ms, double now, Easing easing = Easing::OutQuad);

    // Advances a free motion to `now`. False once the axis is at rest.
    bool step(double now);
    bool moving() const { return mode_ != Mode::Idle && mode_ != Mode::Held; }

  private:
    enum class Mode { Idle, Held, Fling, Return, Animate };
    double clamp(double p) const;
    double snapped(double p) const;
    void startReturn(double now);
    void settle(double now);

    double lo_ = 0, hi_ = 0, step_ = 0;
    double pos_ = 0;
    Mode mode_ = Mode::Idle;
    double grabPos_ = 0;
    double v_ = 0;
    double last_ = 0;  // time of the last step
    struct Sample {
        double t, p;
    };
    std::deque<Sample> samples_;
    // Timed scrolls and settling.
    double from_ = 0, to_ = 0, startAt_ = 0, duration_ = 0;
    Easing easing_ = Easing::OutQuad;
};

}  // namespace platform::widget
