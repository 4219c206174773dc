// What the tutorial's tests look up on its current page.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "playboard/Tutorial.h"

namespace wizardtest {

// The object of that name on the page the tutorial shows, or null.
inline platform::ObjPtr onCurrentPage(const playboard::Wizard& w, const std::string& name) {
    auto it = w.slides()->pages().find(w.slides()->current());
    if (it == w.slides()->pages().end()) return nullptr;
    std::function<platform::ObjPtr(const platform::Group&)> find =
        [&](const platform::Group& g) -> platform::ObjPtr {
        for (auto& c : g.children()) {
            if (c->name == name) return c;
            if (auto sub = std::dynamic_pointer_cast<platform::Group>(c))
                if (auto hit = find(*sub)) return hit;
        }
        return nullptr;
    };
    return find(*it->second);
}

}  // namespace wizardtest
