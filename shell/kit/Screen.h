// The base of every screen, pop-up and pane: the display tree holds it, and one close() undoes
// what it installed.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Lifetime.h"

// A screen owns what it starts (pass it as the owner of its timers, transitions, listeners and
// alerts), so a raw `this` in that work is safe. It goes one of two ways:
// - close() (its close button, its back key, removeObject): undoes, newest first, what it
//   installed, runs its `Close` hook once, then removes it;
// - a plain removal (a sweep, a scene change, a removed ancestor): its owned work ends and nothing
//   else runs; installed hooks and held flags stay as they are.
class Screen : public platform::Group {
  public:
    // Makes a screen and puts it into parent (the top level when null). The tree holds it; keep
    // the result only for the moment, and hold a weak_ptr (or own the work) beyond that.
    template <class T, class... A>
    static std::shared_ptr<T> make(platform::Group* parent, A&&... args);

    // Runs once; nothing for a screen already removed.
    void close();
    bool isClosing() const { return closing_; }

    // Keeps what slot holds and puts fn in it; close() puts the kept value back, or, when a newer
    // screen that stays shown has put its own hook in since, hands it to that screen to put back
    // when it closes. fn runs only while the screen exists and is not removed. The slot must
    // outlive the screen (a global hook).
    template <class R, class... Args>
    void installHook(std::function<R(Args...)>& slot,
                     std::type_identity_t<std::function<R(Args...)>> fn);
    // Sets the flag; close() clears it.
    void holdFlag(bool& flag);
    // Anything else close() must undo.
    void onClose(std::function<void()> fn);
    // Runs fn once when the screen goes by any way (close, a plain removal, a removed ancestor,
    // a scene change), on the loop after the removal; the screen may be freed by then.
    void onGone(std::function<void()> fn);

    ~Screen() override;

  protected:
    Screen() = default;
    // The rest of a close() that began while the screen showed and waited (a grace step): it runs
    // once, also when a plain removal came in between.
    void finishClose();

  private:
    template <class R, class... Args>
    struct InstalledHook;
    template <class R, class... Args>
    struct HookCall;
    template <class R, class... Args>
    void putBack(std::function<R(Args...)>& slot,
                 const std::shared_ptr<InstalledHook<R, Args...>>& mine) const;
    // Shown on after this screen goes: neither gone nor inside it.
    bool staysAfterMe(const platform::Owner& owner, const Screen* screen) const;

    static void place(platform::Group* parent, const std::shared_ptr<Screen>& screen);
    std::vector<std::function<void()>> undo_;
    struct GoneWork;
    std::vector<std::shared_ptr<GoneWork>> gone_;
    bool closing_ = false;
};

template <class T, class... A>
std::shared_ptr<T> Screen::make(platform::Group* parent, A&&... args) {
    static_assert(std::is_base_of_v<Screen, T>, "screens derive from Screen");
    // Lets constructors stay protected: only this factory makes screens.
    struct Made : T {
        explicit Made(A&&... a) : T(std::forward<A>(a)...) {}
    };
    std::shared_ptr<T> s = std::make_shared<Made>(std::forward<A>(args)...);
    place(parent, s);
    return s;
}

// One hook a screen put into a slot: what it runs, and what the slot held before it.
template <class R, class... Args>
struct Screen::InstalledHook {
    platform::Owner owner;
    const Screen* screen;  // read only while its owner has not gone
    std::function<R(Args...)> fn, kept;
};

// What the slot holds: the screen's function, run only while the screen shows.
template <class R, class... Args>
struct Screen::HookCall {
    std::shared_ptr<InstalledHook<R, Args...>> hook;
    R operator()(Args... args) const {
        // The hook usually closes the screen, which puts the kept value back into the very slot
        // that is running: the call keeps its own hold on what it runs.
        auto running = hook;
        if (running->owner.gone()) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return running->fn(std::forward<Args>(args)...);
    }
};

template <class R, class... Args>
void Screen::installHook(std::function<R(Args...)>& slot,
                         std::type_identity_t<std::function<R(Args...)>> fn) {
    auto* where = &slot;
    if (!fn) {
        undo_.push_back([where, kept = slot] { *where = kept; });
        slot = nullptr;
        return;
    }
    using Hook = InstalledHook<R, Args...>;
    auto hook = std::make_shared<Hook>(Hook{platform::Owner(this), this, std::move(fn), slot});
    slot = HookCall<R, Args...>{hook};
    undo_.push_back([this, where, hook] { putBack(*where, hook); });
}

// Screens need not close in the order they opened. The slot holds the newest hook, which kept
// the one before it, and so on: this screen's hook leaves that chain, and what it kept goes to
// the nearest newer hook whose screen is still shown after this one goes, else into the slot.
template <class R, class... Args>
void Screen::putBack(std::function<R(Args...)>& slot,
                     const std::shared_ptr<InstalledHook<R, Args...>>& mine) const {
    std::function<R(Args...)>* link = &slot;
    for (std::function<R(Args...)>* at = &slot;;) {
        auto* call = at->template target<HookCall<R, Args...>>();
        if (!call) break;
        if (call->hook == mine) {
            *link = mine->kept;
            return;
        }
        if (staysAfterMe(call->hook->owner, call->hook->screen)) link = &call->hook->kept;
        at = &call->hook->kept;
    }
    // Something else was put into the slot meanwhile: the slot gets back what it held.
    slot = mine->kept;
}
