// The time of each frame a benchmark draws, for the slowest one (`max_ms`) and the 99th
// percentile (`p99_ms`): a frame budget holds for every frame, not for the mean.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

class FrameTimes {
  public:
    template <class Frame>
    void time(Frame&& frame) {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        ms_.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    void report(benchmark::State& state) {
        if (ms_.empty()) return;
        std::sort(ms_.begin(), ms_.end());
        state.counters["max_ms"] = ms_.back();
        state.counters["p99_ms"] = ms_[ms_.size() * 99 / 100];
    }

  private:
    std::vector<double> ms_;
};

}  // namespace bench
