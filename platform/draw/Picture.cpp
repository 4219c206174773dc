#include "platform/draw/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/draw/TextRender.h"
#include "platform/store/Paths.h"

namespace platform {

namespace {

std::atomic<uint64_t> nextPictureId{1};

struct PictureCache {
    std::unordered_map<std::string, std::weak_ptr<Picture>> byKey;
    std::set<std::string> logged;
};

PictureCache& cache() {
    static PictureCache c;
    return c;
}

// By the file alone, so whatever writes it can forget it without knowing its folder.
std::string keyFor(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

void logOnce(const std::string& what, const std::string& path) {
    if (cache().logged.insert(what + path).second) log("picture: " + what + ": " + path);
}

// A light box with a darker border and the file name, so a missing asset is easy to spot.
SDL_Surface* drawPlaceholder(const std::string& file, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 170, 170, 170, 255));
    SDL_Rect inner{2, 2, w - 4, h - 4};
    if (inner.w > 0 && inner.h > 0)
        SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 232, 232, 232, 255));
    std::string label = file.substr(file.find_last_of('/') + 1);
    int px = std::clamp(h / 5, 8, 24);
    if (SDL_Surface* t = renderTextLine(label, fonts::systemFont, px)) {
        // Dark grey letters: the line comes white, so tint it before blending.
        SDL_SetSurfaceColorMod(t, 80, 80, 80);
        SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_Rect dst{std::max(2, (w - t->w) / 2), (h - t->h) / 2, t->w, t->h};
        SDL_Rect clip{2, 2, std::max(0, w - 4), std::max(0, h - 4)};
        SDL_SetClipRect(s, &clip);
        SDL_BlitSurface(t, nullptr, s, &dst);
        SDL_SetClipRect(s, nullptr);
        SDL_FreeSurface(t);
    }
    return s;
}

PicturePtr placeholderFor(const std::string& file, double wantW, double wantH) {
    double w = wantW > 0 ? wantW : 64, h = wantH > 0 ? wantH : 64;
    std::string key = "placeholder:" + file + "#" + std::to_string(w) + "x" + std::to_string(h);
    auto& c = cache();
    if (auto p = c.byKey[key].lock()) return p;
    double scale = textPixelScale();
    int pw = std::max(1, static_cast<int>(std::lround(w * scale)));
    int ph = std::max(1, static_cast<int>(std::lround(h * scale)));
    auto pic = std::make_shared<Picture>();
    pic->surface = drawPlaceholder(file, pw, ph);
    pic->width = static_cast<int>(std::lround(w));
    pic->height = static_cast<int>(std::lround(h));
    pic->path = file;
    pic->placeholder = true;
    pic->id = nextPictureId++;
    c.byKey[key] = pic;
    return pic;
}

}  // namespace

Picture::~Picture() {
    if (surface) SDL_FreeSurface(surface);
}

PicturePtr loadPicture(const std::string& file, Folder folder, double wantW, double wantH) {
    auto path = pathFor(file, folder);
    if (!path) {
        logOnce("refused name", file);
        return folder == Folder::Resource ? placeholderFor(file, wantW, wantH) : nullptr;
    }
    auto& c = cache();
    std::string key = keyFor(*path);
    if (auto p = c.byKey[key].lock()) return p;

    SDL_Surface* raw = IMG_Load(path->c_str());
    SDL_Surface* rgba = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (!rgba) {
        if (folder == Folder::Resource) {
            logOnce("missing resource picture, showing a placeholder", *path);
            return placeholderFor(file, wantW, wantH);
        }
        // Each attempt is worth a line: a cached file may be replaced and retried.
        log("picture: cannot load " + *path + ": " + IMG_GetError());
        return nullptr;
    }
    auto pic = std::make_shared<Picture>();
    pic->surface = rgba;
    pic->width = rgba->w;
    pic->height = rgba->h;
    pic->path = *path;
    pic->id = nextPictureId++;
    c.byKey[key] = pic;
    return pic;
}

void forgetPicture(const std::string& file, Folder folder) {
    if (auto path = pathFor(file, folder)) forgetPictureFile(*path);
}

void forgetPictureFile(const std::string& path) {
    cache().byKey.erase(keyFor(path));
}

}  // namespace platform
