#include "shell/kit/tran.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/core/Runtime.h"

namespace tran {

namespace {

// Watches the owner of an owned transition: the platform ends such a transition without a word
// when its owner goes, and its handle must leave the list then too.
struct OwnerWatch : platform::OwnedWork {
    Handle handle = 0;
    void ownerGone() override;
};

struct Entry {
    Handle handle;
    std::shared_ptr<OwnerWatch> watch;  // kept here: the owner holds it only weakly
};

// Handles grow with each start, so the list, in start order, is sorted by handle.
struct Registry {
    uint64_t runtime = 0;
    std::vector<Entry> list;
};

Registry& registry() {
    static Registry r;
    // Handles belong to one runtime; those of a runtime that has gone mean nothing to the next.
    uint64_t serial = platform::Runtime::exists() ? platform::rt().serial() : 0;
    if (r.runtime != serial) {
        r.list.clear();
        r.runtime = serial;
    }
    return r;
}

void forget(Handle h) {
    auto& list = registry().list;
    auto it = std::lower_bound(list.begin(), list.end(), h,
                               [](const Entry& e, Handle v) { return e.handle < v; });
    if (it == list.end() || it->handle != h) return;
    // Erased after the list is whole again: the watch may be what is running.
    Entry gone = std::move(*it);
    list.erase(it);
}

void OwnerWatch::ownerGone() {
    forget(handle);
}

}  // namespace

std::optional<Handle> to(const platform::ObjPtr& obj, Params params, platform::Owner owner) {
    if (!obj || !platform::Runtime::exists()) return std::nullopt;
    auto ended = std::make_shared<Handle>(0);
    if (auto onComplete = std::move(params.onComplete)) {
        params.onComplete = [ended, onComplete = std::move(onComplete)](const platform::ObjPtr& o) {
            forget(*ended);
            onComplete(o);
        };
    } else {
        params.onComplete = [ended](const platform::ObjPtr&) { forget(*ended); };
    }
    std::shared_ptr<OwnerWatch> watch;
    if (!owner.empty()) watch = std::make_shared<OwnerWatch>();
    Handle h = platform::transition::to(obj, std::move(params), owner);
    if (h == 0) return std::nullopt;
    *ended = h;
    if (watch) {
        watch->handle = h;
        owner.adopt(watch);
    }
    registry().list.push_back({h, std::move(watch)});
    return h;
}

std::optional<Handle> to(const platform::ObjPtr& obj, const std::optional<Params>& params,
                         platform::Owner owner) {
    if (!params) return std::nullopt;
    return to(obj, *params, std::move(owner));
}

void cancel(const std::optional<Handle>& handle) {
    if (!handle) return;
    platform::transition::cancel(*handle);
    forget(*handle);
}

void cancelAll() {
    auto& r = registry();
    if (r.list.empty()) return;
    auto list = std::move(r.list);
    r.list.clear();
    for (auto it = list.rbegin(); it != list.rend(); ++it) platform::transition::cancel(it->handle);
}

std::vector<Handle> recorded() {
    std::vector<Handle> out;
    for (auto& e : registry().list) out.push_back(e.handle);
    return out;
}

}  // namespace tran
