// What is still running or set: tests take it before a screen opens and compare after it goes.
#pragma once

#include <cstddef>
#include <ostream>

namespace testing_support {

struct Leftovers {
    size_t timers = 0;
    size_t transitions = 0;
    size_t enterFrame = 0;
    size_t alerts = 0;       // open alerts of the recording native UI
    size_t connections = 0;  // in every signal
    size_t hooks = 0;        // global hooks that are set
    size_t flags = 0;        // do-not-refresh flags that are set
    bool operator==(const Leftovers&) const = default;
};

// Of the running test runtime and the globals.
Leftovers leftovers();
// What still runs (timers, transitions, frame listeners, alerts, connections), without the
// hooks and flags a screen may leave set by design.
inline Leftovers running(Leftovers l) {
    l.hooks = l.flags = 0;
    return l;
}
void PrintTo(const Leftovers& l, std::ostream* os);

}  // namespace testing_support
