/*
 * Moves display properties of objects towards target values over time. to() stores an entry with
 * one track for each given property, step() brings the entries up to the time it is handed, and
 * ease() turns elapsed time into a value. An entry ends by running its time, by cancel() or
 * through its owner, and from then on counts as not running. It stays in the list until step()
 * takes it out.
 */
#include "platform/core/Transition.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"

namespace platform {

// A d of zero or less gives the end value at once, so no division below meets zero. Only the
// exponential curves check t against d themselves.
double ease(Easing e, double t, double b, double c, double d) {
    if (d <= 0) return b + c;
    switch (e) {
        case Easing::Linear:
            return c * t / d + b;
        case Easing::InQuad:
            t /= d;
            return c * t * t + b;
        case Easing::OutQuad:
            t /= d;
            return -c * t * (t - 2) + b;
        case Easing::InOutQuad:
            // Time now runs from 0 to 2, one unit for each half. With b 0, c 100 and d 500, t 125
            // becomes 0.5 and gives 12.5; t 375 becomes 1.5, then 0.5, and gives 87.5.
            t /= d / 2;
            if (t < 1) return c / 2 * t * t + b;
            t -= 1;
            return -c / 2 * (t * (t - 2) - 1) + b;
        case Easing::OutExpo:
            // At t = d the power is still 2^-10, which would leave the value about a thousandth of
            // c short, so the end is returned outright.
            return t >= d ? b + c : c * (-std::pow(2, -10 * t / d) + 1) + b;
        case Easing::InOutExpo:
            if (t <= 0) return b;
            if (t >= d) return b + c;
            t /= d / 2;
            if (t < 1) return c / 2 * std::pow(2, 10 * (t - 1)) + b;
            t -= 1;
            return c / 2 * (-std::pow(2, -10 * t) + 2) + b;
        case Easing::InOutSine:
            return -c / 2 * (std::cos(M_PI * t / d) - 1) + b;
        case Easing::OutBounce:
            // Four parabolas with their low points at 0, .75, .9375 and .984375 of c. Neighbours
            // meet at the full c, and at t 1 the last adds .015625, which lands on c.
            t /= d;
            if (t < 1 / 2.75) return c * (7.5625 * t * t) + b;
            if (t < 2 / 2.75) {
                t -= 1.5 / 2.75;
                return c * (7.5625 * t * t + .75) + b;
            }
            if (t < 2.5 / 2.75) {
                t -= 2.25 / 2.75;
                return c * (7.5625 * t * t + .9375) + b;
            }
            t -= 2.625 / 2.75;
            return c * (7.5625 * t * t + .984375) + b;
    }
    return c * t / d + b;
}

namespace {
enum class Prop { X, Y, Alpha, XScale, YScale, Rotation, Width, Height, MaskX, MaskY };

double getProp(const DisplayObject& o, Prop p) {
    switch (p) {
        case Prop::X:
            return o.x;
        case Prop::Y:
            return o.y;
        case Prop::Alpha:
            return o.alpha;
        case Prop::XScale:
            return o.xScale;
        case Prop::YScale:
            return o.yScale;
        case Prop::Rotation:
            return o.rotation;
        case Prop::Width:
            return o.width();
        case Prop::Height:
            return o.height();
        case Prop::MaskX:
            return o.maskX;
        case Prop::MaskY:
            return o.maskY;
    }
    return 0;
}

void setProp(DisplayObject& o, Prop p, double v) {
    switch (p) {
        case Prop::X:
            o.x = v;
            break;
        case Prop::Y:
            o.y = v;
            break;
        case Prop::Alpha:
            o.alpha = std::clamp(v, 0.0, 1.0);
            break;
        case Prop::XScale:
            o.xScale = v;
            break;
        case Prop::YScale:
            o.yScale = v;
            break;
        case Prop::Rotation:
            o.rotation = v;
            break;
        case Prop::Width:
            o.setWidth(v);
            break;
        case Prop::Height:
            o.setHeight(v);
            break;
        case Prop::MaskX:
            o.maskX = v;
            break;
        case Prop::MaskY:
            o.maskY = v;
            break;
    }
}
}  // namespace

struct Transitions::Track {
    Prop prop;
    double start = 0, end = 0;
};

// One transition. A null life means there is no owner's end to watch for. step() sets cancelled on
// finished entries too, so the flag means that the entry is over, not only that it was called off.
struct Transitions::Entry : OwnedWork {
    TransitionHandle handle = 0;
    ObjPtr obj;
    double startAt;
    double time;
    Easing easing;
    std::function<void(const ObjPtr&)> onComplete;
    std::vector<Track> tracks;
    bool started = false;
    bool cancelled = false;
    bool from = false;
    std::shared_ptr<Lifeline> life;
    bool running() const { return !cancelled && !(life && life->ended); }
    void ownerGone() override { cancelled = true; }
};

// A property without a value gets no track, so the transition never writes it.
static std::vector<std::pair<Prop, double>> targets(const TransitionParams& p) {
    std::vector<std::pair<Prop, double>> t;
    auto add = [&](Prop pr, const std::optional<double>& v) {
        if (v) t.emplace_back(pr, *v);
    };
    add(Prop::X, p.x);
    add(Prop::Y, p.y);
    add(Prop::Alpha, p.alpha);
    add(Prop::XScale, p.xScale);
    add(Prop::YScale, p.yScale);
    add(Prop::Rotation, p.rotation);
    add(Prop::Width, p.width);
    add(Prop::Height, p.height);
    add(Prop::MaskX, p.maskX);
    add(Prop::MaskY, p.maskY);
    return t;
}

TransitionHandle Transitions::to(const ObjPtr& obj, TransitionParams p, Owner owner) {
    if (owner.gone()) return 0;
    auto e = std::make_shared<Entry>();
    // Handles count up from 1, which leaves 0 to mean that nothing was started.
    e->handle = next_++;
    e->obj = obj;
    e->startAt = rt().now() + std::max(0.0, p.delay);
    e->time = std::max(0.0, p.time);
    e->easing = p.transition;
    e->onComplete = std::move(p.onComplete);
    e->from = p.from;
    e->life = owner.lifeline();
    for (auto& [prop, v] : targets(p)) e->tracks.push_back({prop, 0, v});
    if (e->from && obj) {
        // The given values are where it starts; the present ones are where it ends.
        for (auto& t : e->tracks) {
            // With x at 100 and a given x of 10, the object jumps to 10 right here, even when
            // there is a delay, and the track runs from 10 to 100.
            double present = getProp(*obj, t.prop);
            setProp(*obj, t.prop, t.end);
            t.start = t.end;
            t.end = present;
        }
    }
    owner.adopt(e);
    entries_.push_back(e);
    return e->handle;
}

TransitionHandle Transitions::from(const ObjPtr& obj, TransitionParams p, Owner owner) {
    p.from = true;
    return to(obj, std::move(p), std::move(owner));
}

bool Transitions::cancel(TransitionHandle h) {
    for (auto& e : entries_)
        if (e->handle == h && e->running()) {
            e->cancelled = true;
            return true;
        }
    return false;
}

bool Transitions::isRunning(TransitionHandle h) const {
    for (auto& e : entries_)
        if (e->handle == h) return e->running();
    return false;
}

size_t Transitions::runningCount() const {
    size_t n = 0;
    // Entries that are over stay listed until the next step, so the list's size could be too high.
    for (auto& e : entries_) n += e->running() ? 1 : 0;
    return n;
}

void Transitions::step(double now) {
    // A callback may add to entries_, which could break a loop over it. With the copy, an entry
    // added meanwhile waits for the next step, and one cancelled before its turn is still skipped.
    auto snapshot = entries_;
    for (auto& e : snapshot) {
        if (!e->running()) {
            e->cancelled = true;
            continue;
        }
        if (now + kTimeSlackMs < e->startAt) continue;
        bool live = e->obj && !e->obj->isRemoved();
        if (!e->started) {
            e->started = true;
            // Start values are read after the delay, so changes made to the object during it
            // count. A from transition has them already.
            if (live && !e->from)
                for (auto& t : e->tracks) t.start = getProp(*e->obj, t.prop);
        }
        double elapsed = std::max(0.0, now - e->startAt);
        bool done = elapsed + kTimeSlackMs >= e->time;
        if (live) {
            for (auto& t : e->tracks) {
                double v =
                    done ? t.end : ease(e->easing, elapsed, t.start, t.end - t.start, e->time);
                setProp(*e->obj, t.prop, v);
            }
        }
        if (done) {
            // Set before the callback runs, so inside it isRunning() is false for this handle and
            // cancel() does nothing.
            e->cancelled = true;
            // Runs even when the object has gone: the game's chains go on here and check.
            if (e->onComplete) {
                auto fn = e->onComplete;
                auto obj = e->obj;
                rt().guard("transition onComplete", [&] { fn(obj); });
            }
        }
    }
    // Finished entries die after the list is whole again: a closure's destructor may start or
    // cancel another.
    auto finished = std::stable_partition(entries_.begin(), entries_.end(),
                                          [](const auto& e) { return e->running(); });
    decltype(entries_) gone(std::make_move_iterator(finished),
                            std::make_move_iterator(entries_.end()));
    entries_.erase(finished, entries_.end());
}

namespace transition {
TransitionHandle to(const ObjPtr& obj, TransitionParams p, Owner owner) {
    return rt().transitions().to(obj, std::move(p), std::move(owner));
}
TransitionHandle from(const ObjPtr& obj, TransitionParams p, Owner owner) {
    return rt().transitions().from(obj, std::move(p), std::move(owner));
}
bool cancel(TransitionHandle h) {
    // The check comes first, so rt() is not called without a runtime.
    return Runtime::exists() && rt().transitions().cancel(h);
}
}  // namespace transition

}  // namespace platform
