/*
 * Moves one position along an axis as a small state machine. A finger takes it through grab,
 * follow and release; release then picks a fling, a return to the edge, a settle on a row, or
 * rest. step advances the free motions, and the caller repeats it until it returns false. Times
 * are in milliseconds from the caller's clock, which has to be the same for all calls because
 * last_ and the samples are compared with it.
 */
#include "platform/widget/Kinetic.h"

#include <algorithm>
#include <cmath>

namespace platform::widget {

using namespace scrolling;

void Kinetic::setRange(double lo, double hi) {
    // Keeps lo_ <= hi_, which std::clamp requires: a range of 50 to 0 becomes 0 to 0. The position
    // is not touched here.
    lo_ = std::min(lo, hi);
    hi_ = hi;
}

void Kinetic::returnIntoRange(double now) {
    // Only a resting axis needs this; the drag, fling and return code compares with the current
    // range by itself.
    if (mode_ == Mode::Idle && pos_ != clamp(pos_)) startReturn(now);
}

double Kinetic::clamp(double p) const {
    return std::clamp(p, lo_, hi_);
}

double Kinetic::snapped(double p) const {
    if (step_ <= 0) return clamp(p);
    // Rows are counted down from hi_. With hi_ 0 and step_ 40, -70 is 1.75 rows, rounds to 2 and
    // gives -80. The outer clamp can still end on lo_ when the range is not a whole number of
    // rows.
    return clamp(hi_ - std::round((hi_ - p) / step_) * step_);
}

void Kinetic::setPos(double p) {
    pos_ = p;
    mode_ = Mode::Idle;
    grabPos_ = pos_;
}

void Kinetic::cancelGrab() {
    if (mode_ != Mode::Held) return;
    // Zero travel puts the content back where the grab found it. This must run while the mode is
    // still Held, or follow ignores it.
    follow(0, last_);
    mode_ = Mode::Idle;
    samples_.clear();
}

void Kinetic::grab(double now) {
    mode_ = Mode::Held;
    // Caught past an edge (mid-bounce), the finger takes the content where it shows.
    grabPos_ = pos_;
    // Undoes the resistance that follow applies: 20 past the edge is stored as 40, which follow
    // halves to 20 again, so the content does not jump at the first move.
    if (pos_ > hi_) grabPos_ = hi_ + (pos_ - hi_) / kEdgeResistance;
    if (pos_ < lo_) grabPos_ = lo_ - (lo_ - pos_) / kEdgeResistance;
    v_ = 0;
    samples_.clear();
    samples_.push_back({now, pos_});
}

void Kinetic::follow(double travel, double now) {
    if (mode_ != Mode::Held) return;
    double raw = grabPos_ + travel;
    // Past an edge the content lags behind the finger.
    if (raw > hi_) {
        raw = hi_ + (raw - hi_) * kEdgeResistance;
    } else if (raw < lo_) {
        raw = lo_ - (lo_ - raw) * kEdgeResistance;
    }
    pos_ = raw;
    samples_.push_back({now, pos_});
    while (samples_.size() > 2 && now - samples_.front().t > kVelocityWindowMs)
        samples_.pop_front();
}

void Kinetic::release(double now, bool fling) {
    if (mode_ != Mode::Held) return;
    v_ = 0;
    if (!fling) samples_.clear();
    while (!samples_.empty() && now - samples_.front().t > kVelocityWindowMs) samples_.pop_front();
    // Speed is the change between the oldest and newest recent samples: 30 units in 60 ms gives
    // 0.5. After a long hold fewer than two samples remain and the speed stays 0.
    if (samples_.size() >= 2) {
        double dt = samples_.back().t - samples_.front().t;
        if (dt > 0) v_ = (samples_.back().p - samples_.front().p) / dt;
    }
    v_ = std::clamp(v_, -kMaxSpeed, kMaxSpeed);
    samples_.clear();
    last_ = now;
    // Checked first, so a release past an edge heads back whatever its speed.
    if (pos_ > hi_ || pos_ < lo_) {
        startReturn(now);
    } else if (step_ > 0) {
        settle(now);
    } else {
        mode_ = std::abs(v_) > kStopSpeed ? Mode::Fling : Mode::Idle;
    }
}

void Kinetic::settle(double now) {
    // Where the throw would come to rest, rounded to a row; reached with an ease-out whose
    // first speed matches the finger's.
    double target = snapped(pos_ + v_ * kDecayMs);
    double dist = std::abs(target - pos_);
    if (dist < 1e-9) {
        pos_ = target;
        mode_ = Mode::Idle;
        return;
    }
    double ms = std::abs(v_) > kStopSpeed ? 2 * dist / std::abs(v_) : kSettleMinMs;
    animateTo(target, std::clamp(ms, kSettleMinMs, kSettleMaxMs), now, Easing::OutQuad);
}

void Kinetic::startReturn(double now) {
    mode_ = Mode::Return;
    // The next step measures from here; an older last_ would make its first move cover time spent
    // before the return began.
    last_ = now;
}

void Kinetic::animateTo(double target, double ms, double now, Easing easing) {
    from_ = pos_;
    // With rows set the target is rounded to one, and in any case it is clamped to the range as it
    // is now.
    to_ = snapped(target);
    startAt_ = now;
    duration_ = std::max(0.0, ms);
    easing_ = easing;
    last_ = now;
    if (duration_ <= 0 || from_ == to_) {
        pos_ = to_;
        mode_ = Mode::Idle;
        return;
    }
    mode_ = Mode::Animate;
}

bool Kinetic::step(double now) {
    // A clock reading earlier than the last one counts as no time passed.
    double dt = std::max(0.0, now - last_);
    last_ = now;
    switch (mode_) {
        case Mode::Idle:
        case Mode::Held:
            return false;
        case Mode::Animate: {
            double t = now - startAt_;
            if (t >= duration_) {
                pos_ = to_;
                mode_ = Mode::Idle;
                // The range may have shrunk on the way (rows deleted): head back into it.
                if (pos_ != clamp(pos_)) {
                    startReturn(now);
                    return true;
                }
                return false;
            }
            pos_ = ease(easing_, t, from_, to_ - from_, duration_);
            return true;
        }
        case Mode::Fling: {
            bool outside = pos_ > hi_ || pos_ < lo_;
            // Past an edge, speed 1 carries 40 units instead of 325; speed 2 would carry 80 and is
            // cut off at 60. The test precedes the move, so the step that crosses the edge still
            // uses the slower decay.
            double decay = outside ? kOvershootDecayMs : kDecayMs;
            // Exact integral of the exponential decay over dt, so the frame rate does not
            // change where it stops.
            double k = std::exp(-dt / decay);
            pos_ += v_ * decay * (1 - k);
            v_ *= k;
            double over = pos_ > hi_ ? pos_ - hi_ : (pos_ < lo_ ? lo_ - pos_ : 0);
            if (over > 0) {
                if (over >= kMaxOvershoot)
                    pos_ = pos_ > hi_ ? hi_ + kMaxOvershoot : lo_ - kMaxOvershoot;
                // Moving back already, or nearly stopped: head home.
                bool outward = (pos_ > hi_ && v_ > 0) || (pos_ < lo_ && v_ < 0);
                if (!outward || std::abs(v_) < kStopSpeed || over >= kMaxOvershoot)
                    startReturn(now);
                return true;
            }
            if (std::abs(v_) < kStopSpeed) {
                mode_ = Mode::Idle;
                return false;
            }
            return true;
        }
        case Mode::Return: {
            // The edge is worked out anew each step, so a range that changes during the return is
            // followed. From 20 units out, about 7.4 remain after 70 ms.
            double edge = clamp(pos_);
            pos_ = edge + (pos_ - edge) * std::exp(-dt / kReturnMs);
            if (std::abs(pos_ - edge) <= kSnapDistance) {
                pos_ = edge;
                mode_ = Mode::Idle;
                return false;
            }
            return true;
        }
    }
    return false;
}

}  // namespace platform::widget
