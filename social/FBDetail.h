// What the files of the social-network wrapper share, and nothing else includes.
#pragma once

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "shell/base/Record.h"

namespace FB::detail {

using rec::Json;

// Calls a copy: a callback may start the object's next command, which replaces the original
// while it runs.
template <class Fn, class... Args>
void callCopy(const Fn& fn, Args&&... args) {
    if (!fn) return;
    Fn copy = fn;
    copy(std::forward<Args>(args)...);
}

inline bool allDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

inline std::optional<std::string> textOf(const Json& obj, const char* key) {
    if (!obj.is_object() || !obj.contains(key)) return std::nullopt;
    return rec::asText(&obj[key]);
}

}  // namespace FB::detail
