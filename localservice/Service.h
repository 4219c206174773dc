// The stand-in of the game's web services on one loopback address: routing, both services, the
// handlers, the upload and the static host, over one SQLite file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "localservice/Log.h"

namespace localservice {

struct Config {
    std::string dataDir;  // holds the SQLite file, the outbox and uploaded pictures
    int port = 0;         // 0: a free one
    int botDelayMs = 3000;
    uint64_t seed = 1;
    std::string assetsDir;  // the generated resources; empty: those of this build
    int passwordIterations = 600000;
    // Wall-clock milliseconds; empty: the system clock.
    std::function<int64_t()> clockMs;
    // Without the thread, bots move only in runDueBots() (or at once with a zero delay).
    bool botThread = true;
    Log::Sink logSink;  // empty: stderr
    size_t maxBodyBytes = 8 * 1024 * 1024;
};

class LocalService {
  public:
    explicit LocalService(Config config);
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    // Opens the state and starts listening on 127.0.0.1; false with a reason when it cannot.
    bool start(std::string* error = nullptr);
    void stop();

    int port() const;
    std::string address() const;  // "127.0.0.1:PORT"
    // Plays every bot move whose delay has run out by the clock.
    void runDueBots();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace localservice
