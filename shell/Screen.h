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

    // Keeps what slot holds and puts fn in it; close() puts the kept value back. fn runs only while
    // the screen exists and is not removed.
    template <class R, class... Args>
    void installHook(std::function<R(Args...)>& slot,
                     std::type_identity_t<std::function<R(Args...)>> fn);
    // Sets the flag; close() clears it.
    void holdFlag(bool& flag);
    // Anything else close() must undo.
    void onClose(std::function<void()> fn);

  protected:
    Screen() = default;
    // The rest of a close() that began while the screen showed and waited (a grace step): it runs
    // once, also when a plain removal came in between.
    void finishClose();

  private:
    static void place(platform::Group* parent, const std::shared_ptr<Screen>& screen);
    std::vector<std::function<void()>> undo_;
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

template <class R, class... Args>
void Screen::installHook(std::function<R(Args...)>& slot,
                         std::type_identity_t<std::function<R(Args...)>> fn) {
    auto* where = &slot;
    undo_.push_back([where, kept = slot] { *where = kept; });
    if (!fn) {
        slot = nullptr;
        return;
    }
    auto shown = std::make_shared<platform::WhileShown<std::function<R(Args...)>>>(
        platform::Owner(this), std::move(fn));
    // The hook usually closes the screen, which puts the kept value back into the very slot that
    // is running: the call keeps its own hold on what it runs.
    slot = [shown](Args... args) -> R {
        auto running = shown;
        return (*running)(std::forward<Args>(args)...);
    };
}
