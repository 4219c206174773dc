#include "shell/kit/Screen.h"

#include <exception>
#include <string>

#include "platform/core/Guard.h"
#include "platform/core/Runtime.h"

namespace {

// Holds itself until its owner goes: the screen may be freed before the loop runs it.
struct GoneWork : platform::OwnedWork {
    std::function<void()> fn;
    std::shared_ptr<GoneWork> self;
    void ownerGone() override {
        auto keep = std::move(self);
        auto run = std::move(fn);
        fn = nullptr;
        platform::guarded("screen gone", run);
    }
};

}  // namespace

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
    work->self = work;
    owner.adopt(work);
}
