// Picture files painted pixel by pixel, and the pixels of saved pictures, for tests that check
// what the game drew or wrote.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/Paths.h"

namespace testpictures {

// Writes a PNG or JPEG (by extension) painted by a function of its pixel.
inline void write(const std::string& name, platform::Folder folder, int w, int h,
                  const std::function<platform::Color(int, int)>& paint) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            platform::Color c = paint(x, y);
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    std::string path = *platform::pathFor(name, folder);
    bool jpeg = name.size() > 4 && name.substr(name.size() - 4) == ".jpg";
    EXPECT_EQ(jpeg ? IMG_SaveJPG(s, path.c_str(), 95) : IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}

// A decoded picture file, as RGBA.
class Pixels {
  public:
    Pixels(const std::string& name, platform::Folder folder) {
        auto path = platform::pathFor(name, folder);
        if (!path) return;
        SDL_Surface* raw = IMG_Load(path->c_str());
        if (!raw) return;
        s_.reset(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
        SDL_FreeSurface(raw);
    }
    explicit operator bool() const { return bool(s_); }
    int width() const { return s_ ? s_->w : 0; }
    int height() const { return s_ ? s_->h : 0; }
    platform::Color at(int x, int y) const {
        auto* p = static_cast<const Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
        return platform::Color{p[0], p[1], p[2], p[3]};
    }

  private:
    struct Free {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, Free> s_;
};

// Colours within a tolerance per channel (JPEG and filtering move them a little).
inline bool near(platform::Color a, platform::Color b, int tolerance = 12) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance &&
           d(a.a, b.a) <= tolerance;
}

}  // namespace testpictures
