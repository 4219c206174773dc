// The time of each frame a benchmark draws, for the slowest one (`max_ms`) and the 99th
// percentile (`p99_ms`): a frame budget holds for every frame, not for the mean.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench {

class FrameTimes {
  public:
    template <class Frame>
    void time(Frame&& frame) {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    void add(double ms) { ms_.push_back(ms); }
    // `prefix` names the frames where one benchmark times several kinds.
    void report(benchmark::State& state, const std::string& prefix = "", bool median = false) {
        if (ms_.empty()) return;
        std::sort(ms_.begin(), ms_.end());
        state.counters[prefix + "max_ms"] = ms_.back();
        state.counters[prefix + "p99_ms"] = ms_[ms_.size() * 99 / 100];
        if (median) state.counters[prefix + "median_ms"] = ms_[ms_.size() / 2];
    }

  private:
    std::vector<double> ms_;
};

}  // namespace bench
