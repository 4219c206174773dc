// The cache and image view tests: a service double playing the static host on loopback over
// http, the log on, and generated picture bytes.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/net/Http.h"
#include "platform/store/Files.h"
#include "service/ServiceURL.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/ServiceDouble.h"

// The bytes of a PNG of that size: a colour with a speckle, so even a small one is over the
// cache's 100 bytes.
inline std::string pngBytes(int w, int h, Uint8 r = 200, Uint8 g = 60, Uint8 b = 60) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return {};
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int i = 0; i < w * h; i += 3)
        px[i] = SDL_MapRGBA(s->format, Uint8(i * 37), Uint8(i * 11), Uint8(i * 5), 255);
    auto path = std::filesystem::temp_directory_path() /
                ("pictowits-png-" + std::to_string(::getpid()) + "-" + std::to_string(w) + "x" +
                 std::to_string(h) + ".png");
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) return {};
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    return bytes;
}

inline testing_support::Reply pictureReply(int w, int h) {
    testing_support::Reply r;
    r.body = pngBytes(w, h);
    r.contentType = "image/png";
    return r;
}

inline testing_support::Reply bytesReply(size_t n) {
    testing_support::Reply r;
    r.body = std::string(n, 'x');
    r.contentType = "application/octet-stream";
    return r;
}

// A base ahead of the shell fixture, so the doubles stop after the runtime has closed its
// connections to them.
struct LoopbackHosts {
    testing_support::ServiceDouble statics{
        testing_support::optionsFor(testing_support::Role::Static, 16)};
    testing_support::ServiceDouble service{
        testing_support::optionsFor(testing_support::Role::Service, 8)};
};

class CacheTest : protected LoopbackHosts, public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(statics.running() && service.running());
        G().DEBUG_MODE = DebugMode::Log;
        G().settings->set(service::SchemeSetting, platform::BoxValue("http://"));
        service::install();
        ASSERT_TRUE(service::setServiceHosts(service.hostPort(), std::nullopt, statics.hostPort()));
        // The default pictures' host: a refused one, not the built-in name, whose lookup can
        // take seconds on a busy machine.
        G().defaultStatic = testing_support::refusedHost();
    }

    // The static host's URL of a path.
    std::string onStatic(const std::string& path) const { return statics.base() + path; }

    static bool cached(const std::string& name) {
        return platform::files::exists(name, platform::Folder::Caches);
    }
    static void cache(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(platform::files::writeText(name, platform::Folder::Caches, bytes));
    }
    static std::vector<std::string> cacheFolder() {
        std::vector<std::string> names;
        for (auto& e :
             std::filesystem::directory_iterator(platform::folderPath(platform::Folder::Caches)))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Frames until pred holds: at the present time while a transfer is pending, else a frame of
    // time at a go, so timers run but no time-out can fire under a slow reply.
    bool waitFor(const std::function<bool()>& pred, int realLimitMs = 10000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realLimitMs);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            step();
        }
        return true;
    }
    // Lets ms of time pass, and every transfer end.
    void settle(double ms = 300) {
        double until = runtime.rt().now() + ms;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (runtime.rt().now() < until ||
               (platform::http::pending() > 0 && std::chrono::steady_clock::now() < deadline))
            step();
    }
    bool logged(const std::string& line) const {
        return std::find(console.begin(), console.end(), line) != console.end();
    }
    bool loggedPart(const std::string& text) const {
        return std::any_of(console.begin(), console.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

  private:
    void step() {
        if (platform::http::pending() > 0)
            runtime.rt().frame();
        else
            runtime.frame();
    }
};
