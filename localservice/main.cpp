// pictowits-localservice: the game's web services on this machine, for playing and testing
// without the real hosts. Prints its address on the first line of stdout; logs to stderr.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "localservice/Service.h"

namespace {

const char* const kUsage =
    "usage: pictowits-localservice --data DIR [options]\n"
    "  --data DIR        folder for the state (one SQLite file), the outbox and pictures\n"
    "  --port N          port on 127.0.0.1; 0 picks a free one (default 0)\n"
    "  --bot-delay MS    how long a bot takes for its move (default 3000; 0 at once)\n"
    "  --seed N          makes the bots' play and the rounds' challenges repeatable\n";

// strtoll stops at the first character it can't use, so the end test turns down "80x" and the *s
// test an empty value. out is written even on failure, so callers use it only after true.
bool number(const char* s, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s, &end, 10);
    return *s && !*end && out >= lo && out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
    localservice::Config config;
    // A random start value, which stays unless --seed replaces it.
    config.seed = std::random_device{}();
    bool bad = false;
    for (int i = 1; i < argc && !bad; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Each option from here on takes a value, so the help flags have to be tested before this.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", a.c_str());
            bad = true;
            break;
        }
        const char* v = argv[++i];
        long long n = 0;
        if (a == "--data") {
            config.dataDir = v;
        } else if (a == "--port" && number(v, 0, 65535, n)) {
            config.port = static_cast<int>(n);
        } else if (a == "--bot-delay" && number(v, 0, 86400000, n)) {
            config.botDelayMs = static_cast<int>(n);
        } else if (a == "--seed" && number(v, 0, INT64_MAX, n)) {
            config.seed = static_cast<uint64_t>(n);
        } else {
            // A known option with a value out of range lands here too, such as --port 70000.
            std::fprintf(stderr, "bad option %s %s\n", a.c_str(), v);
            bad = true;
        }
    }
    if (bad || config.dataDir.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Stop signals are taken by sigwait below, not by whichever thread they hit.
    sigset_t stopSignals;
    // The mask has to be set before the service starts, because new threads inherit it from the
    // thread that creates them.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed then fails with an error and doesn't end the
    // process.
    signal(SIGPIPE, SIG_IGN);

    localservice::LocalService service(config);
    std::string error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "pictowits-localservice: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", service.address().c_str());
    // Stdout into a pipe is buffered and main now blocks, so without the flush a reader would wait
    // for the address.
    std::fflush(stdout);
    int sig = 0;
    sigwait(&stopSignals, &sig);
    service.stop();
    return 0;
}
