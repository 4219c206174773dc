// The time of each frame a benchmark draws, for the slowest one (`max_ms`) and the 99th
// percentile (`p99_ms`): a frame budget holds for every frame, not for the mean.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench {

// This thread's processor time: on a shared machine, what a frame cost without the time other
// programs took the processor away in the middle of it.
inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

class FrameTimes {
  public:
    // `withCpu`: also each frame's processor time, reported as `cpu_median_ms`, `cpu_p99_ms` and
    // `cpu_max_ms`, next to the median.
    explicit FrameTimes(bool withCpu = false) : withCpu_(withCpu) {}
    template <class Frame>
    void time(Frame&& frame) {
        double c0 = withCpu_ ? threadCpuMs() : 0;
        auto t0 = std::chrono::steady_clock::now();
        frame();
        ms_.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
        if (withCpu_) cpuMs_.push_back(threadCpuMs() - c0);
    }
    // `prefix` names the frames where one benchmark times several kinds.
    void report(benchmark::State& state, const std::string& prefix = "") {
        put(state, prefix, ms_, withCpu_);
        put(state, prefix + "cpu_", cpuMs_, true);
    }

  private:
    static void put(benchmark::State& state, const std::string& prefix, std::vector<double>& ms,
                    bool median) {
        if (ms.empty()) return;
        std::sort(ms.begin(), ms.end());
        state.counters[prefix + "max_ms"] = ms.back();
        state.counters[prefix + "p99_ms"] = ms[ms.size() * 99 / 100];
        if (median) state.counters[prefix + "median_ms"] = ms[ms.size() / 2];
    }

    bool withCpu_;
    std::vector<double> ms_, cpuMs_;
};

}  // namespace bench
