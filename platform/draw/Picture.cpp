#include "platform/draw/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/FrameService.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"
#include "platform/draw/TextRender.h"

namespace platform {

namespace {

std::atomic<uint64_t> nextPictureId{1};
uint64_t loopDecodes = 0;
bool workerOn = true;

// RGBA32, or null when the file cannot be read as a picture. Safe off the loop.
SDL_Surface* decodeFile(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    SDL_Surface* rgba = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    return rgba;
}

struct PictureCache {
    std::unordered_map<std::string, std::weak_ptr<Picture>> byKey;
    std::set<std::string> logged;
};

PictureCache& cache() {
    static PictureCache c;
    return c;
}

// By the file alone, so whatever writes it can forget it without knowing its folder. Every
// image asks, each row of a list several times, and normalising a path costs more than the
// lookup it keys: the keys of paths met before are remembered.
std::string keyFor(const std::string& path) {
    static std::unordered_map<std::string, std::string> keys;
    if (auto it = keys.find(path); it != keys.end()) return it->second;
    if (keys.size() >= 4096) keys.clear();  // bounded: what is dropped is normalised again
    return keys.emplace(path, std::filesystem::path(path).lexically_normal().string())
        .first->second;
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

// A copy stretched by `scale` (linear, as the renderer stretches); null when it would be no
// larger.
SDL_Surface* denser(SDL_Surface* rgba, double scale) {
    int w = static_cast<int>(std::lround(rgba->w * scale));
    int h = static_cast<int>(std::lround(rgba->h * scale));
    if (scale <= 1 || w <= rgba->w || h <= rgba->h) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (out && SDL_SoftStretchLinear(rgba, nullptr, out, nullptr) == 0) return out;
    if (out) SDL_FreeSurface(out);
    return nullptr;
}

// A decoded surface becomes the shared picture of its path.
PicturePtr adopt(SDL_Surface* rgba, const std::string& path, SDL_Surface* display = nullptr) {
    auto pic = std::make_shared<Picture>();
    pic->surface = rgba;
    pic->display = display;
    pic->width = rgba->w;
    pic->height = rgba->h;
    pic->path = path;
    pic->id = nextPictureId++;
    cache().byKey[keyFor(path)] = pic;
    return pic;
}

// The worker thread of one runtime: files go in, surfaces come back to the loop at poll().
class DecodeWorker : public FrameService {
  public:
    struct Job {
        std::string file, path;
        Folder folder = Folder::Resource;
        std::function<void(PicturePtr)> onReady;
        double scale = 1;  // of the display copy to the file's pixels
        SDL_Surface* surface = nullptr;
        SDL_Surface* display = nullptr;
    };

    DecodeWorker() : thread_([this] { run(); }) {}
    ~DecodeWorker() override {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
        for (auto& j : done_) {
            if (j.surface) SDL_FreeSurface(j.surface);
            if (j.display) SDL_FreeSurface(j.display);
        }
    }

    void submit(Job job) {
        {
            std::lock_guard<std::mutex> lock(m_);
            todo_.push_back(std::move(job));
            ++outstanding_;
        }
        cv_.notify_all();
    }

    void poll() override {
        std::deque<Job> done;
        {
            std::lock_guard<std::mutex> lock(m_);
            done.swap(done_);
            outstanding_ -= done.size();
        }
        for (auto& j : done) deliver(j);
    }
    bool busy() const override {
        std::lock_guard<std::mutex> lock(m_);
        return outstanding_ > 0;
    }
    void waitBriefly(int ms) override {
        std::unique_lock<std::mutex> lock(m_);
        doneCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !done_.empty(); });
    }

    // On the loop: a picture another path decoded meanwhile wins, so one path has one picture.
    static void deliver(Job& j) {
        PicturePtr pic = cache().byKey[keyFor(j.path)].lock();
        if (pic) {
            if (j.surface) SDL_FreeSurface(j.surface);
            if (j.display) SDL_FreeSurface(j.display);
        } else if (j.surface) {
            pic = adopt(j.surface, j.path, j.display);
        } else if (j.folder == Folder::Resource) {
            pic = loadPicture(j.file, j.folder);
        } else {
            log("picture: cannot load " + j.path);
        }
        j.surface = j.display = nullptr;
        if (j.onReady) rt().guard("picture decoded", [&] { j.onReady(pic); });
    }

  private:
    void run() {
        work();
        // SDL keeps what a thread's failed decodes set (its error text) until the thread says
        // it is done with it.
        SDL_TLSCleanup();
    }
    void work() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(m_);
                cv_.wait(lock, [this] { return stop_ || !todo_.empty(); });
                if (stop_) return;
                job = std::move(todo_.front());
                todo_.pop_front();
            }
            job.surface = decodeFile(job.path);
            if (job.surface) job.display = denser(job.surface, job.scale);
            {
                std::lock_guard<std::mutex> lock(m_);
                done_.push_back(std::move(job));
            }
            doneCv_.notify_all();
        }
    }

    mutable std::mutex m_;
    std::condition_variable cv_, doneCv_;
    std::deque<Job> todo_, done_;
    size_t outstanding_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

FrameServiceSlot<DecodeWorker>& workerSlot() {
    static FrameServiceSlot<DecodeWorker> slot;
    return slot;
}

std::shared_ptr<DecodeWorker> worker() {
    if (!workerOn) return nullptr;
    try {
        return workerSlot().get([] { return std::make_shared<DecodeWorker>(); });
    } catch (const std::system_error& e) {
        log(std::string("picture: no decode worker: ") + e.what());
        return nullptr;
    }
}

}  // namespace

Picture::~Picture() {
    if (surface) SDL_FreeSurface(surface);
    if (display) SDL_FreeSurface(display);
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

    ++loopDecodes;
    SDL_Surface* rgba = decodeFile(*path);
    if (!rgba) {
        if (folder == Folder::Resource) {
            logOnce("missing resource picture, showing a placeholder", *path);
            return placeholderFor(file, wantW, wantH);
        }
        // Each attempt is worth a line: a cached file may be replaced and retried.
        log("picture: cannot load " + *path + ": " + IMG_GetError());
        return nullptr;
    }
    return adopt(rgba, *path);
}

void forgetPicture(const std::string& file, Folder folder) {
    if (auto path = pathFor(file, folder)) forgetPictureFile(*path);
}

void forgetPictureFile(const std::string& path) {
    cache().byKey.erase(keyFor(path));
}

void decodePictureAsync(const std::string& file, Folder folder,
                        std::function<void(PicturePtr)> onReady, bool forDisplay) {
    auto path = pathFor(file, folder);
    bool shared = path && cache().byKey[keyFor(*path)].lock() != nullptr;
    auto w = (path && !shared) ? worker() : nullptr;
    if (w) {
        DecodeWorker::Job job;
        job.file = file, job.path = *path, job.folder = folder, job.onReady = std::move(onReady);
        if (forDisplay) job.scale = rt().pixelScaleX();
        w->submit(std::move(job));
        return;
    }
    auto decodeNow = [file, folder, onReady = std::move(onReady)] {
        auto pic = loadPicture(file, folder);
        if (onReady) onReady(pic);
    };
    if (Runtime::exists())
        rt().post(std::move(decodeNow));
    else
        decodeNow();
}

void setPictureWorker(bool on) {
    workerOn = on;
}

uint64_t loopDecodeCount() {
    return loopDecodes;
}

}  // namespace platform
