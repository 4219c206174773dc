// Running game code from the platform: guarded against what it throws, or later on the loop.
#pragma once

#include <functional>

namespace platform {

// Runs fn on the runtime's guard (what escapes reaches the unhandled-error hook); without a
// runtime, what it throws is logged. Nothing a game callback throws reaches the caller; an empty
// fn does nothing.
void guarded(const char* where, const std::function<void()>& fn);
// Later on the loop, never inside the caller's step; at once when no runtime runs.
void later(std::function<void()> fn);

}  // namespace platform
