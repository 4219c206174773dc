#include "shell/kit/Screen.h"

#include <exception>
#include <string>

#include "platform/core/Guard.h"
#include "platform/core/Runtime.h"

// Runs once, from whichever comes first: the end of the screen's life, or its freeing.
struct Screen::GoneWork : platform::OwnedWork {
    std::function<void()> fn;
    void ownerGone() override {
        auto run = std::move(fn);
        fn = nullptr;
        platform::guarded("screen gone", run);
    }
};

Screen::~Screen() {
    // Freed before the loop came to what its removal set off: the work goes on to the loop here.
    for (auto& work : gone_)
        if (work->fn) platform::later([work] { work->ownerGone(); });
}

void Screen::place(platform::Group* parent, const std::shared_ptr<Screen>& screen) {
    platform::Group* into = parent;
    if (!into && platform::Runtime::exists()) into = &platform::rt().topLevel();
    if (into) into->insert(screen);
    // Opened into a group that has gone: it goes too, with what it starts.
    if (!screen->parent()) screen->removeSelf();
}

void Screen::close() {
    if (closing_ || isRemoved()) return;
    finishClose();
}

void Screen::finishClose() {
    if (closing_) return;
    closing_ = true;
    auto undo = std::move(undo_);
    undo_.clear();
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) platform::guarded("screen close", *it);
    // Cleared before it runs: a Close that closes the screen again finds nothing to run.
    if (auto fn = std::move(Close)) {
        Close = nullptr;
        platform::guarded("screen Close", fn);
    }
    removeSelf();
}

bool Screen::staysAfterMe(const platform::Owner& owner, const Screen* screen) const {
    if (owner.gone()) return false;
    for (const platform::DisplayObject* o = screen; o; o = o->parent())
        if (o == this) return false;
    return true;
}

void Screen::holdFlag(bool& flag) {
    flag = true;
    undo_.push_back([&flag] { flag = false; });
}

void Screen::onClose(std::function<void()> fn) {
    if (fn) undo_.push_back(std::move(fn));
}

void Screen::onGone(std::function<void()> fn) {
    if (!fn) return;
    platform::Owner owner(this);
    if (owner.gone()) {
        platform::later([fn = std::move(fn)] { platform::guarded("screen gone", fn); });
        return;
    }
    auto work = std::make_shared<GoneWork>();
    work->fn = std::move(fn);
    owner.adopt(work);
    gone_.push_back(std::move(work));
}
