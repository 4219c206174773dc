#include "platform/core/Lifetime.h"

#include <algorithm>

#include "platform/core/Display.h"
#include "platform/core/Runtime.h"

namespace platform {

void Lifeline::add(const std::weak_ptr<OwnedWork>& work) {
    if (ended) {
        // Born after its owner went: it ends at once, on the loop as any other.
        auto w = work;
        if (Runtime::exists())
            rt().post([w] {
                if (auto p = w.lock()) p->ownerGone();
            });
        return;
    }
    if (work_.size() >= purgeAt_) {
        std::erase_if(work_, [](const std::weak_ptr<OwnedWork>& w) { return w.expired(); });
        purgeAt_ = std::max<size_t>(8, work_.size() * 2);
    }
    work_.push_back(work);
}

void Lifeline::end() {
    if (ended) return;
    ended = true;
    if (work_.empty()) return;
    // Called inside a removal or a destructor: what the work does on ending (freeing closures,
    // dismissing an alert) waits for the loop.
    auto finish = [work = std::move(work_)] {
        for (auto& w : work)
            if (auto p = w.lock()) p->ownerGone();
    };
    work_.clear();
    if (Runtime::exists())
        rt().post(std::move(finish));
    else
        finish();
}

Owner::Owner(const DisplayObject* obj) {
    if (obj) life_ = obj->lifeline();
}

Owner Owner::ended() {
    Owner o;
    o.life_ = std::make_shared<Lifeline>();
    o.life_->ended = true;
    return o;
}

}  // namespace platform
