// The time of each frame a benchmark draws: its median (`median_ms`), the 99th percentile
// (`p99_ms`) and the slowest one (`max_ms`), for a frame budget holds for every frame, not for
// the mean; and, where the kernel lets a process count its own, the median of the instructions
// a frame ran (`instructions`), which hold on a loaded machine when times do not.
#pragma once

#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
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

// This thread's user-space instructions, through the kernel's counter; unavailable (-1 from
// read) where perf events are refused.
class InstructionCounter {
  public:
    InstructionCounter() {
        perf_event_attr a{};
        a.type = PERF_TYPE_HARDWARE;
        a.size = sizeof a;
        a.config = PERF_COUNT_HW_INSTRUCTIONS;
        a.exclude_kernel = 1;
        a.exclude_hv = 1;
        fd_ = static_cast<int>(syscall(SYS_perf_event_open, &a, 0, -1, -1, 0));
        if (fd_ >= 0) ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
    }
    ~InstructionCounter() {
        if (fd_ >= 0) close(fd_);
    }
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;
    int64_t read() const {
        int64_t n = 0;
        if (fd_ < 0 || ::read(fd_, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) return -1;
        return n;
    }

  private:
    int fd_ = -1;
};

class FrameTimes {
  public:
    // `withCpu`: also each frame's processor time, reported as `cpu_median_ms`, `cpu_p99_ms` and
    // `cpu_max_ms`, next to the median.
    explicit FrameTimes(bool withCpu = false) : withCpu_(withCpu) {}
    template <class Frame>
    void time(Frame&& frame) {
        double c0 = withCpu_ ? threadCpuMs() : 0;
        int64_t i0 = instructions_.read();
        auto t0 = std::chrono::steady_clock::now();
        frame();
        ms_.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
        int64_t i1 = instructions_.read();
        if (i0 >= 0 && i1 >= 0) counts_.push_back(static_cast<double>(i1 - i0));
        if (withCpu_) cpuMs_.push_back(threadCpuMs() - c0);
    }
    // `prefix` names the frames where one benchmark times several kinds.
    void report(benchmark::State& state, const std::string& prefix = "") {
        put(state, prefix, ms_);
        put(state, prefix + "cpu_", cpuMs_);
        if (!counts_.empty()) {
            std::sort(counts_.begin(), counts_.end());
            state.counters[prefix + "instructions"] = counts_[counts_.size() / 2];
        }
    }

  private:
    static void put(benchmark::State& state, const std::string& prefix, std::vector<double>& ms) {
        if (ms.empty()) return;
        std::sort(ms.begin(), ms.end());
        state.counters[prefix + "max_ms"] = ms.back();
        state.counters[prefix + "p99_ms"] = ms[ms.size() * 99 / 100];
        state.counters[prefix + "median_ms"] = ms[ms.size() / 2];
    }

    bool withCpu_;
    InstructionCounter instructions_;
    std::vector<double> ms_, cpuMs_, counts_;
};

}  // namespace bench
