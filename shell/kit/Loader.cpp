/*
 * Keeps one overlay current and drives its dots and its time-out with timers. startLoader stops
 * the previous overlay, builds the new one and arms both; stopLoader undoes this. They share one
 * State that holds the overlay weakly, and the timer callbacks hold it weakly too, checking that
 * it still runs before they touch it. A time-out hands over to a reachability watch, which
 * stopLoader does not end.
 */
#include "shell/kit/Loader.h"

#include <string>

#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "platform/device/NativeUI.h"
#include "platform/net/Reachability.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Dialogs.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace Loader {

namespace {

// A 0 in timeout or watch means that there is none. The watch may outlive the overlay whose
// time-out began it.
struct State {
    std::weak_ptr<Overlay> current;
    TimerHandle timeout = 0;
    int watch = 0;
};

State& state() {
    static State s;
    return s;
}

bool running(const OverlayPtr& o) {
    return o && !o->IsStop && !o->isRemoved();
}

// Lights the dots up to step: 0 lights the first, 2 all three, and 3 darkens them all.
void light(Overlay& o, int step) {
    const auto& d = o.dots();
    for (size_t i = 0; i < d.size(); ++i) d[i]->alpha = step < 3 && int(i) <= step ? 1 : 0;
}

// Dot 1, then 2, then 3 lit 300 ms apart, then all dark, and again: 1200 ms a round.
void cycle(const std::weak_ptr<Overlay>& weak) {
    auto o = weak.lock();
    if (!running(o)) return;
    light(*o, 0);
    for (int step = 1; step < 4; ++step)
        timer::performWithDelay(
            300.0 * step,
            [weak, step] {
                if (auto self = weak.lock(); running(self)) light(*self, step);
            },
            1, o);
    // Each round arms the next, so the chain ends by itself once the overlay is stopped or
    // removed.
    timer::performWithDelay(
        1200, [weak] { cycle(weak); }, 1, o);
}

void timedOut(const std::weak_ptr<Overlay>& weak) {
    state().timeout = 0;
    if (!running(weak.lock())) return;
    if (reachability::canWatch()) {
        // Ends an earlier watch first, as the state has room for one handle only.
        stopWatching();
        state().watch = reachability::watch(G().Domain, Utils::networkListener);
        return;
    }
    Utils::Print("network reachability not supported on this platform");
    native().exitApp();
}

}  // namespace

OverlayPtr startLoader(double y) {
    stopLoader();
    auto& rt = platform::rt();
    const GlobalState& g = G();
    double W = rt.contentWidth();
    auto o = std::make_shared<Overlay>();
    rt.topLevel().insert(o);

    auto blocker = Utils::hitArea(o.get(), g.LeftCut, g.topCut, 360, 570);
    // Also a tap whose finger went down before the overlay came up.
    blocker->blocksInput = true;
    blocker->touch = [](TouchEvent&) { return true; };
    blocker->tap = [](TapEvent&) { return true; };

    auto box = newRoundedRect(o.get(), W / 2 - 75, y - 10, 150, 70, 5);
    box->setFillColor(127, 127, 127, 150);

    // The word only measures where the dots go; it is never seen.
    auto word = newText(o.get(), "LOADING", 0, 0, TextFont, 24);
    word->alpha = 0;
    double w = word->width();
    word->x = W / 2 - w / 2;
    word->y = y;
    for (int i = 0; i < 3; ++i) {
        auto dot = newImageRect(o.get(), "Images/Loader/newDot.png", 21, 21);
        // With a content width of 320 and a word 128 wide, the dots start at 96, 143 and 190.
        dot->x = W / 2 - w / 2 + i * (w + 13) / 3;
        dot->y = y + 16.25;
        dot->alpha = 0;
        o->dots_.push_back(dot);
    }

    o->IsStop = false;
    o->isVisible = true;
    o->stop = [] { stopLoader(); };
    std::weak_ptr<Overlay> weak = o;
    timer::performWithDelay(
        20, [weak] { cycle(weak); }, 1, o);
    state().timeout = timer::performWithDelay(
        Utils::LoaderTimeout, [weak] { timedOut(weak); }, 1, o);
    state().current = o;
    return o;
}

void stopLoader() {
    auto& s = state();
    auto o = s.current.lock();
    if (!o) return;
    o->IsStop = true;
    timer::cancel(s.timeout);
    s.timeout = 0;
    // Cleared before the removal, so a stopLoader called during it finds nothing to stop.
    s.current.reset();
    Utils::removeObject(o);
}

// An overlay removed by other means than stopLoader counts as none.
OverlayPtr current() {
    auto o = state().current.lock();
    return o && !o->isRemoved() ? o : nullptr;
}

void stopWatching() {
    if (state().watch) reachability::stop(state().watch);
    state().watch = 0;
}

}  // namespace Loader

namespace Utils {

void stopLoaderImpl(const platform::ObjPtr& overlay) {
    Print("Stopping loader");
    if (!overlay) {
        Print("Loader is nil. Not stopped.");
        return;
    }
    auto* o = dynamic_cast<Loader::Overlay*>(overlay.get());
    if (o && o->stop) {
        // Called through a copy, which stays valid even if the field changes during the call.
        auto stop = o->stop;
        stop();
    } else {
        Loader::stopLoader();
    }
}

}  // namespace Utils
