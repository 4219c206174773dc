#include "platform/core/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace platform {

namespace {

bool hiddenFromTouch(const DisplayObject& o) {
    if (o.isRemoved()) return true;
    return (!o.isVisible || o.alpha <= 0) && !o.isHitTestable;
}

// The point in the object's own coordinates; false when the object is squashed flat (a scale
// of 0), so that it covers no point at all.
bool toLocal(const DisplayObject& o, double x, double y, Point& out) {
    Affine m = o.contentTransform();
    if (m.a * m.d - m.b * m.c == 0) return false;
    out = m.inverse().apply(x, y);
    return true;
}

// False when the point lies outside what the object's mask shows.
bool insideMask(const DisplayObject& o, double x, double y) {
    auto shown = o.maskBounds();
    if (!shown) return true;
    Point p;
    return toLocal(o, x, y, p) && shown->contains(p.x, p.y);
}

// Collects, top first, every object under the point: a group counts as hit when one of its
// children is, and comes right after that child's hits. What a clip or a mask hides is not hit.
bool collect(const ObjPtr& obj, double x, double y, std::vector<ObjPtr>& out,
             const DisplayObject* shut) {
    if (obj.get() == shut || hiddenFromTouch(*obj) || !insideMask(*obj, x, y)) return false;
    if (obj->kind() == Kind::Group || obj->kind() == Kind::Container) {
        auto* g = static_cast<Group*>(obj.get());
        if (g->clips) {
            Point p;
            if (!toLocal(*obj, x, y, p) || !Rect2{0, 0, g->clipW, g->clipH}.contains(p.x, p.y))
                return false;
        }
        bool any = false;
        auto children = g->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            any = collect(*it, x, y, out, shut) || any;
        if (any) out.push_back(obj);
        return any;
    }
    Point p;
    if (!toLocal(*obj, x, y, p) || !obj->localBounds().contains(p.x, p.y)) return false;
    out.push_back(obj);
    return true;
}

// Drawn: it and every group above it visible.
bool shownOnScreen(const DisplayObject& o) {
    for (const DisplayObject* p = &o; p; p = p->parent())
        if (!p->isVisible || p->alpha <= 0) return false;
    return true;
}

double dist(double x0, double y0, double x1, double y1) {
    return std::hypot(x1 - x0, y1 - y0);
}

// While scenes switch, the going scene has exited and the arriving one has not entered: the
// scene layer takes no touch (the top level, with alerts and the loader, stays live).
const DisplayObject* shutLayer() {
    auto& r = rt();
    return r.scenes().switching() ? &r.sceneLayer() : nullptr;
}

bool within(const DisplayObject& o, const DisplayObject* layer) {
    for (const DisplayObject* p = &o; p; p = p->parent())
        if (p == layer) return true;
    return false;
}

}  // namespace

std::vector<ObjPtr> Input::hitStack(double x, double y) {
    std::vector<ObjPtr> out;
    if (!Runtime::exists()) return out;
    collect(rt().stagePtr(), x, y, out, shutLayer());
    return out;
}

bool Input::dispatchTouch(const ObjPtr& obj, TouchEvent e) {
    if (!obj || obj->isRemoved() || !obj->touch) return false;
    e.target = obj;
    // A listener that throws has claimed the event: nothing beneath it acts on a touch that a
    // broken pop-up was meant to take.
    bool handled = true;
    auto fn = obj->touch;  // the listener may replace itself
    rt().guard("touch listener", [&] { handled = fn(e); });
    return handled;
}

bool Input::dispatchTap(const ObjPtr& obj, TapEvent e) {
    if (!obj || obj->isRemoved() || !obj->tap) return false;
    e.target = obj;
    bool handled = true;
    auto fn = obj->tap;
    rt().guard("tap listener", [&] { handled = fn(e); });
    return handled;
}

void Input::setFocus(const ObjPtr& obj, int64_t touchId) {
    auto it = active_.find(touchId);
    if (it == active_.end()) {
        if (!obj) return;
        // Focus may be taken before the touch is known here (a synthetic began); such an entry
        // never counts as a finger on the screen.
        it = active_.emplace(touchId, Active{}).first;
    }
    it->second.focus = obj;
}

ObjPtr Input::focus(int64_t touchId) const {
    auto it = active_.find(touchId);
    if (it == active_.end()) return nullptr;
    auto f = it->second.focus.lock();
    return f && !f->isRemoved() ? f : nullptr;
}

void Input::cancelTap(int64_t touchId) {
    auto it = active_.find(touchId);
    if (it != active_.end()) it->second.noTap = true;
}

void Input::forgetTaps() {
    tapCount_ = 0;
    lastTapObj_.reset();
}

void Input::reset() {
    // Whatever holds a touch hears that it is over, so nothing stays pressed or pulled.
    std::vector<std::pair<int64_t, Point>> open;
    for (auto& [id, a] : active_) open.push_back({id, {a.x, a.y}});
    for (auto& [id, at] : open) touch(Phase::Cancelled, at.x, at.y, id);
    active_.clear();
    forgetTaps();
}

void Input::deliver(const std::vector<ObjPtr>& stack, const TouchEvent& e) {
    for (auto& o : stack) {
        if (o->touch) {
            if (dispatchTouch(o, e)) return;
            // A listener may have taken the focus without claiming the event.
            if (focus(e.id)) return;
        }
        if (o->blocksInput) return;
    }
}

void Input::touch(Phase phase, double x, double y, int64_t id) {
    auto& rt = platform::rt();
    TouchEvent e;
    e.phase = phase;
    e.x = x, e.y = y;
    e.id = id;
    e.time = rt.now();

    if (phase == Phase::Began) {
        if (auto old = active_.find(id); old != active_.end()) {
            // The same touch beginning again (its end was lost): what holds it lets go first.
            double ox = old->second.x, oy = old->second.y;
            touch(Phase::Cancelled, ox, oy, id);
        }
        if (!multitouch_) {
            for (auto& [otherId, a] : active_)
                if (otherId != id && a.seen) return;  // one finger at a time
        }
        for (auto& g : gone_)
            if (rt.now() < g.until && g.bounds.contains(x, y)) return;
        Active a;
        a.xStart = a.x = x, a.yStart = a.y = y;
        a.seen = true;
        auto stack = hitStack(x, y);
        for (auto& o : stack) a.began.push_back(o);
        active_[id] = std::move(a);
        e.xStart = x, e.yStart = y;
        deliver(stack, e);
        return;
    }

    auto it = active_.find(id);
    if (it == active_.end()) return;  // a touch that began elsewhere (multitouch off)
    Active& a = it->second;
    e.xStart = a.xStart, e.yStart = a.yStart;
    a.x = x, a.y = y;
    a.maxDist = std::max(a.maxDist, dist(a.xStart, a.yStart, x, y));

    // A release that makes a tap may take away the button that holds it (one that closes its
    // pop-up on release, before any tap is sent): it is looked at before and after.
    bool tapLike = phase == Phase::Ended && !a.noTap && a.maxDist <= input::kTapSlop;
    ObjPtr held;
    BeforeTap heldBefore;
    if (auto f = focus(id)) {
        if (const DisplayObject* shut = shutLayer(); shut && within(*f, shut)) {
            // A scene on its way out lets go of what it held; the rest of this touch is nobody's.
            a.focus.reset();
            a.noTap = true;
            TouchEvent lost = e;
            lost.phase = Phase::Cancelled;
            dispatchTouch(f, lost);
        } else {
            if (tapLike) held = f, heldBefore = beforeTap(f, {});
            dispatchTouch(f, e);
        }
    } else {
        deliver(hitStack(x, y), e);
    }

    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        auto entry = active_.find(id);
        if (entry == active_.end()) return;
        Active done = std::move(entry->second);
        active_.erase(entry);
        endTouch(done, x, y, phase == Phase::Ended);
        // Only its going counts here: what holds a touch may be a whole list, which a new
        // screen over it or a scene change on one of its rows does not make gone.
        if (held && (held->isRemoved() || !held->isOnStage() ||
                     (heldBefore.shown && !shownOnScreen(*held))))
            dropTapsOn(heldBefore.bounds);
    }
}

void Input::dropTapsOn(const Rect2& bounds) {
    double now = rt().now();
    std::erase_if(gone_, [now](const Gone& g) { return g.until <= now; });
    gone_.push_back({bounds, now + input::kAfterGoneMs});
}

Input::BeforeTap Input::beforeTap(const ObjPtr& target, std::vector<ObjPtr> above) {
    return {target->contentBounds(), std::move(above), shownOnScreen(*target),
            rt().scenes().switching()};
}

bool Input::tookAway(const ObjPtr& target, const BeforeTap& before, double x, double y) {
    if (!before.switching && rt().scenes().switching()) return true;
    if (target->isRemoved() || !target->isOnStage()) return true;
    if (before.shown && !shownOnScreen(*target)) return true;
    auto now = hitStack(x, y);
    auto at = std::find(now.begin(), now.end(), target);
    if (at == now.end()) return true;
    // Something new over the target (a dialog, a veil) covers it.
    return std::any_of(now.begin(), at, [&](const ObjPtr& o) {
        return std::find(before.above.begin(), before.above.end(), o) == before.above.end();
    });
}

void Input::endTouch(const Active& done, double x, double y, bool tapAllowed) {
    bool tapped = false;
    if (tapAllowed && !done.noTap && done.maxDist <= input::kTapSlop) {
        // A tap: began and ended on the same object.
        double now = rt().now();
        auto under = hitStack(x, y);
        for (auto& w : done.began) {
            auto o = w.lock();
            // What the finger went down on has gone (a dialog its release closed): the tap was
            // its, and what lay beneath it never hears of it.
            if (!o || o->isRemoved() || !o->isOnStage()) break;
            auto at = std::find(under.begin(), under.end(), o);
            // A veil that came up over it since the finger went down takes the tap.
            if (std::any_of(under.begin(), at, [](const ObjPtr& v) { return v->blocksInput; }))
                break;
            if (o->tap && at != under.end()) {
                bool again = lastTapObj_.lock() == o && now - lastTapTime_ <= input::kDoubleTapMs &&
                             dist(lastTapX_, lastTapY_, x, y) <= input::kDoubleTapSlop;
                tapCount_ = again ? tapCount_ + 1 : 1;
                lastTapTime_ = now, lastTapX_ = x, lastTapY_ = y;
                lastTapObj_ = o;
                tapped = true;
                TapEvent t{x, y, tapCount_, o};
                BeforeTap before = beforeTap(o, {under.begin(), at});
                bool handled = dispatchTap(o, t);
                if (tookAway(o, before, x, y)) dropTapsOn(before.bounds);
                if (handled) break;
            }
            if (o->blocksInput) break;
        }
    }
    // A drag or a cancelled touch between two taps makes the second a first one again.
    if (!tapped) forgetTaps();
}

}  // namespace platform
