#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

// The credential worker logs from its own thread while the loop logs too: a sink hears one line
// at a time.
TEST(Log, ASinkHearsOneLineAtATimeFromSeveralThreads) {
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) {
        if (inside.fetch_add(1) != 0) overlapped = true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        lines.push_back(l);
        inside.fetch_sub(1);
    });
    auto writer = [](const char* who) {
        for (int i = 0; i < 50; ++i) log(who);
    };
    std::thread worker(writer, "worker");
    writer("loop");
    worker.join();
    setLogSink(nullptr);
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(lines.size(), 100u);
}
