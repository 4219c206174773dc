// Generates the game's pictures and sounds from manifest files (format: see
// resources/manifest/platform.txt). Usage: assetgen OUTDIR manifest...
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kLabelFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Rgba {
    uint8_t r = 200, g = 200, b = 200, a = 255;
};

bool parseColour(const std::string& s, Rgba& c) {
    std::string h = s[0] == '#' ? s.substr(1) : s;
    if (h.size() != 6 && h.size() != 8) return false;
    for (char ch : h)
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
    auto byte = [&](size_t i) {
        return static_cast<uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16));
    };
    c = {byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : uint8_t(255)};
    return true;
}

// Canvas with coverage-based shapes, so edges come out smooth without a renderer.
class Canvas {
  public:
    Canvas(int w, int h) : w_(w), h_(h) {
        s_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s_, nullptr, 0);
    }
    ~Canvas() { SDL_FreeSurface(s_); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    SDL_Surface* surface() { return s_; }

    void fill(Rgba c) { SDL_FillRect(s_, nullptr, SDL_MapRGBA(s_->format, c.r, c.g, c.b, c.a)); }

    // Signed distance of the pixel centre to a rounded box; coverage from it.
    void roundBox(double x, double y, double w, double h, double radius, Rgba c) {
        radius = std::min(radius, std::min(w, h) / 2);
        double cx = x + w / 2, cy = y + h / 2, hx = w / 2 - radius, hy = h / 2 - radius;
        for (int py = 0; py < h_; ++py)
            for (int px = 0; px < w_; ++px) {
                double qx = std::abs(px + 0.5 - cx) - hx, qy = std::abs(py + 0.5 - cy) - hy;
                double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
                double d = outside + std::min(std::max(qx, qy), 0.0) - radius;
                blend(px, py, c, std::clamp(0.5 - d, 0.0, 1.0));
            }
    }

    void ellipse(double x, double y, double w, double h, Rgba c) {
        double cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2;
        for (int py = 0; py < h_; ++py)
            for (int px = 0; px < w_; ++px) {
                double dx = (px + 0.5 - cx) / rx, dy = (py + 0.5 - cy) / ry;
                double d = (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
                blend(px, py, c, std::clamp(0.5 - d, 0.0, 1.0));
            }
    }

    void label(const std::string& text, Rgba c, double maxW, double maxH) {
        if (text.empty() || maxW < 4 || maxH < 4) return;
        int size = std::clamp(static_cast<int>(maxH * 0.35), 6, 48);
        TTF_Font* f = TTF_OpenFont(kLabelFont, size);
        if (!f) return;
        int tw = 0, th = 0;
        TTF_SizeUTF8(f, text.c_str(), &tw, &th);
        if (tw > maxW) {
            int smaller = std::max(5, static_cast<int>(size * maxW / tw));
            TTF_CloseFont(f);
            f = TTF_OpenFont(kLabelFont, smaller);
            if (!f) return;
        }
        SDL_Surface* t = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
        TTF_CloseFont(f);
        if (!t) return;
        SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_Rect dst{(w_ - t->w) / 2, (h_ - t->h) / 2, t->w, t->h};
        SDL_BlitSurface(t, nullptr, s_, &dst);
        SDL_FreeSurface(t);
    }

  private:
    void blend(int x, int y, Rgba c, double cover) {
        if (cover <= 0) return;
        auto* p = static_cast<uint8_t*>(s_->pixels) + y * s_->pitch + x * 4;
        double sa = c.a / 255.0 * cover, da = p[3] / 255.0, oa = sa + da * (1 - sa);
        if (oa <= 0) return;
        auto mixc = [&](uint8_t s, uint8_t d) {
            return static_cast<uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
        };
        p[0] = mixc(c.r, p[0]), p[1] = mixc(c.g, p[1]), p[2] = mixc(c.b, p[2]);
        p[3] = static_cast<uint8_t>(std::lround(oa * 255));
    }
    int w_, h_;
    SDL_Surface* s_;
};

Rgba shade(Rgba c, double k) {
    auto f = [&](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * k, 0.0, 255.0)); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

Rgba labelColourOn(Rgba c) {
    int lum = (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
    return lum > 140 ? Rgba{40, 40, 40, 255} : Rgba{255, 255, 255, 255};
}

bool save(Canvas& cv, const fs::path& out) {
    std::string ext = out.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return std::tolower(ch); });
    int rc = (ext == ".jpg" || ext == ".jpeg") ? IMG_SaveJPG(cv.surface(), out.c_str(), 90)
                                               : IMG_SavePNG(cv.surface(), out.c_str());
    return rc == 0;
}

bool drawPicture(const std::string& look, int w, int h, Rgba c, const std::string& text,
                 const fs::path& out) {
    Canvas cv(w, h);
    double m = std::min(w, h);
    if (look == "box") {
        cv.fill(shade(c, 0.7));
        cv.roundBox(1, 1, w - 2, h - 2, 0, c);
        cv.label(text, labelColourOn(c), w - 4, h);
    } else if (look == "roundbox") {
        cv.roundBox(0, 0, w, h, m / 5, c);
        cv.label(text, labelColourOn(c), w - m / 5, h);
    } else if (look == "circle") {
        cv.ellipse(0, 0, w, h, c);
        cv.label(text, labelColourOn(c), w * 0.7, h * 0.7);
    } else if (look == "button") {
        cv.roundBox(0, 0, w, h, m / 3, shade(c, 0.75));
        cv.roundBox(0, 0, w, h * 0.92, m / 3, c);
        cv.roundBox(m / 8, h * 0.08, w - m / 4, h * 0.38, m / 5, shade(c, 1.18));
        cv.label(text, labelColourOn(c), w - m / 2, h);
    } else if (look == "icon") {
        cv.roundBox(0, 0, w, h, m / 4, c);
        cv.roundBox(m / 8, m / 8, w - m / 4, h - m / 4, m / 6, shade(c, 1.2));
        cv.label(text, labelColourOn(c), w - m / 3, h - m / 3);
    } else if (look == "segsheet") {
        // A segmented control's sheet: the selected column from x 0 in the colour, the plain one
        // from the label's x in grey, a divider in the last column. Each column holds a left end,
        // a middle and a right end, a third of the height each.
        int split = std::atoi(text.c_str());
        if (split <= 0 || split >= w - 2) split = (w - 2) / 2;
        double band = h / 3.0, r = band / 4;
        auto column = [&](double x0, double cw, Rgba col) {
            cv.roundBox(x0, 0, cw, band, r, col);
            cv.roundBox(x0 + cw / 2, 0, cw / 2, band, 0, col);
            cv.roundBox(x0, band, cw, band, 0, col);
            cv.roundBox(x0, 2 * band, cw, band, r, col);
            cv.roundBox(x0, 2 * band, cw / 2, band, 0, col);
        };
        column(0, split, c);
        column(split, w - 1 - split - 1, {90, 90, 90, 255});
        cv.roundBox(w - 1, 0, 1, h, 0, {220, 220, 220, 255});
        return save(cv, out);
    } else if (look == "white") {
        cv.fill({255, 255, 255, 255});
    } else if (look == "mask-circle") {
        cv.fill({0, 0, 0, 255});
        cv.ellipse(0, 0, w, h, {255, 255, 255, 255});
    } else {
        return false;
    }
    return save(cv, out);
}

// Mono 16-bit PCM WAV: a sine with short fades so it does not click.
bool writeSound(const fs::path& out, double freq, int ms) {
    const int rate = 22050;
    int n = std::max(1, rate * ms / 1000);
    std::vector<int16_t> pcm(n);
    int fade = std::min(n / 4, rate / 100);
    for (int i = 0; i < n; ++i) {
        double env = 1.0;
        if (fade > 0) env = std::min({1.0, double(i) / fade, double(n - 1 - i) / fade});
        pcm[i] =
            static_cast<int16_t>(std::lround(std::sin(2 * M_PI * freq * i / rate) * env * 12000));
    }
    std::ofstream f(out, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t data = static_cast<uint32_t>(n * 2);
    f.write("RIFF", 4), u32(36 + data), f.write("WAVE", 4);
    f.write("fmt ", 4), u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    f.write("data", 4), u32(data);
    f.write(reinterpret_cast<const char*>(pcm.data()), data);
    return static_cast<bool>(f);
}

// Splits a manifest line into words; a double-quoted word may hold spaces.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) end = line.size();
            out.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
            out.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return out;
}

// A manifest path stays inside the output folder.
bool safeRelative(const std::string& p) {
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos) return false;
    for (auto& part : fs::path(p))
        if (part == ".." || part == ".") return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: assetgen OUTDIR manifest...\n");
        return 2;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "assetgen: TTF_Init: %s\n", TTF_GetError());
        return 1;
    }
    fs::path outDir = argv[1];
    int errors = 0, made = 0;
    for (int a = 2; a < argc; ++a) {
        std::ifstream in(argv[a]);
        if (!in) {
            std::fprintf(stderr, "assetgen: cannot read %s\n", argv[a]);
            ++errors;
            continue;
        }
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            auto w = words(line);
            if (w.empty() || w[0][0] == '#') continue;
            auto fail = [&](const char* why) {
                std::fprintf(stderr, "%s:%d: %s\n", argv[a], lineNo, why);
                ++errors;
            };
            if (!safeRelative(w[0])) {
                fail("path must be relative and stay inside the output folder");
                continue;
            }
            fs::path out = outDir / w[0];
            std::error_code ec;
            fs::create_directories(out.parent_path(), ec);
            if (w.size() >= 2 && w[1] == "sound") {
                if (w.size() < 4) {
                    fail("sound needs: path sound freqHz ms");
                    continue;
                }
                if (!writeSound(out, std::atof(w[2].c_str()), std::atoi(w[3].c_str())))
                    fail("cannot write");
                ++made;
                continue;
            }
            int pw = 0, ph = 0;
            Rgba c;
            if (w.size() < 3 || std::sscanf(w[1].c_str(), "%dx%d", &pw, &ph) != 2 || pw <= 0 ||
                ph <= 0 || pw > 4096 || ph > 4096) {
                fail("picture needs: path WxH look [colour] [\"label\"]");
                continue;
            }
            if (w.size() >= 4 && !parseColour(w[3], c)) {
                fail("colour must be #rrggbb or #rrggbbaa");
                continue;
            }
            std::string label = w.size() >= 5 ? w[4] : "";
            if (!drawPicture(w[2], pw, ph, c, label, out)) {
                fail("unknown look or cannot write");
                continue;
            }
            ++made;
        }
    }
    TTF_Quit();
    std::printf("assetgen: %d files in %s\n", made, outDir.c_str());
    return errors ? 1 : 0;
}
