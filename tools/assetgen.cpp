// Generates the game's pictures and sounds from manifest files (format: see
// resources/manifest/platform.txt). Usage: assetgen OUTDIR manifest...
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fonts are opened by absolute path each time text is drawn. Where one of these two is missing,
// line() and label() draw nothing and the picture is still saved, just without its text.
const char* const kLabelFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kTextFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Colour glyphs come as bitmaps of one strike; 109 is the size that selects it.
const char* const kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
// The size stays fixed because the strike has one size; emojiGlyph() renders at it and
// Canvas::picture() does the scaling to whatever box is wanted.
const int kEmojiSize = 109;

// The defaults are an opaque light grey, which main() relies on for manifest lines that name no
// colour. Colour is straight, not premultiplied by a.
struct Rgba {
    uint8_t r = 200, g = 200, b = 200, a = 255;
};

// Accepts six or eight hex digits with or without the leading '#'. "#ff8000" gives 255, 128, 0
// with alpha 255, and "#ff800080" gives the same colour with alpha 128. On failure c keeps the
// value it had.
bool parseColour(const std::string& s, Rgba& c) {
    std::string h = s[0] == '#' ? s.substr(1) : s;
    if (h.size() != 6 && h.size() != 8) return false;
    // With each character checked here, the stoi calls below cannot throw on a bad digit.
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
        // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, and blend()
        // indexes them that way. The zero fill makes the canvas start fully transparent, so
        // whatever a look leaves undrawn stays see-through.
        s_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s_, nullptr, 0);
    }
    ~Canvas() { SDL_FreeSurface(s_); }
    // The destructor frees the surface, so a copy would free the same one twice.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    // The canvas keeps ownership: callers must not free this pointer or hold it beyond the canvas.
    SDL_Surface* surface() { return s_; }

    // Overwrites each pixel, alpha included, instead of blending, so it belongs before the shapes
    // it is meant to lie under.
    void fill(Rgba c) { SDL_FillRect(s_, nullptr, SDL_MapRGBA(s_->format, c.r, c.g, c.b, c.a)); }

    // Signed distance of the pixel centre to a rounded box; coverage from it.
    void roundBox(double x, double y, double w, double h, double radius, Rgba c) {
        // Half the shorter side is the largest radius that fits; beyond it hx or hy would turn
        // negative. Callers may therefore ask for too much and get a pill shape: a 100 x 20 box
        // with radius 30 is drawn with radius 10.
        radius = std::min(radius, std::min(w, h) / 2);
        double cx = x + w / 2, cy = y + h / 2, hx = w / 2 - radius, hy = h / 2 - radius;
        for (int py = 0; py < h_; ++py)
            for (int px = 0; px < w_; ++px) {
                // Folds the four quadrants into one by symmetry. qx and qy tell how far the pixel
                // centre lies beyond the inner box, which is the shape shrunk by the radius on
                // each side; both are negative inside it.
                double qx = std::abs(px + 0.5 - cx) - hx, qy = std::abs(py + 0.5 - cy) - hy;
                double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
                double d = outside + std::min(std::max(qx, qy), 0.0) - radius;
                // Coverage falls from 1 to 0 over one pixel across the edge: a centre half a pixel
                // inside (d = -0.5) gets 1, one on the edge gets 0.5, one half a pixel outside
                // gets 0. A box with radius 0 on whole coordinates therefore has crisp sides.
                blend(px, py, c, std::clamp(0.5 - d, 0.0, 1.0));
            }
    }

    void ellipse(double x, double y, double w, double h, Rgba c) {
        double cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2;
        for (int py = 0; py < h_; ++py)
            for (int px = 0; px < w_; ++px) {
                double dx = (px + 0.5 - cx) / rx, dy = (py + 0.5 - cy) / ry;
                // Distance from the unit circle, scaled back by the shorter radius. This is exact
                // for a circle; along the long axis of a stretched ellipse it understates the
                // distance, so the edge there is softer. With radii 20 and 10, one pixel beyond
                // the long end counts as 0.5.
                double d = (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
                blend(px, py, c, std::clamp(0.5 - d, 0.0, 1.0));
            }
    }

    // Draws src scaled into the box (x, y, w, h), keeping its proportions, centred; each pixel
    // is the area average of what it covers, so large reductions stay smooth.
    void picture(SDL_Surface* src, double x, double y, double w, double h) {
        // Works on a converted copy so that at() can count on four bytes per pixel in R, G, B, A
        // order. The copy is freed on both ways out below; src stays the caller's.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
        if (!s) return;
        // The smaller ratio makes the whole picture fit, and the spare room is split evenly on the
        // two sides. A 100 x 50 source in a 200 x 200 box gets k = 2, is drawn 200 x 100 and
        // starts 50 below the box's top.
        double k = std::min(w / s->w, h / s->h);
        double dw = s->w * k, dh = s->h * k, ox = x + (w - dw) / 2, oy = y + (h - dh) / 2;
        // The loops run over the drawn area widened to whole pixels and cut to the canvas. The cut
        // is required, since blend() does no bounds check of its own.
        int x0 = std::max(0, static_cast<int>(std::floor(ox)));
        int y0 = std::max(0, static_cast<int>(std::floor(oy)));
        int x1 = std::min(w_, static_cast<int>(std::ceil(ox + dw)));
        int y1 = std::min(h_, static_cast<int>(std::ceil(oy + dh)));
        auto at = [&](int sx, int sy) {
            return static_cast<const uint8_t*>(s->pixels) + sy * s->pitch + sx * 4;
        };
        // Enlarging: bilinear in premultiplied colour, so edges stay smooth and unfringed.
        if (k > 1) {
            auto pm = [&](int sx, int sy, double out[4]) {
                // Clamping repeats the border pixels, so sampling half a pixel past the outermost
                // centres reads valid memory and does not fade the rim.
                sx = std::clamp(sx, 0, s->w - 1), sy = std::clamp(sy, 0, s->h - 1);
                const uint8_t* q = at(sx, sy);
                double a = q[3] / 255.0;
                out[0] = q[0] * a, out[1] = q[1] * a, out[2] = q[2] * a, out[3] = a;
            };
            for (int py = y0; py < y1; ++py)
                for (int px = x0; px < x1; ++px) {
                    // Maps the pixel centre into source coordinates where whole numbers are pixel
                    // centres, hence the two halves. With k = 2 and ox = 0, pixel 0 falls at -0.25
                    // and pixel 1 at 0.25, evenly about the centre of source pixel 0.
                    double fx = (px + 0.5 - ox) / k - 0.5, fy = (py + 0.5 - oy) / k - 0.5;
                    if (fx < -0.5 || fy < -0.5 || fx > s->w - 0.5 || fy > s->h - 0.5) continue;
                    // floor and not a plain cast, because fx can be as low as -0.5 and a cast
                    // would round it up to 0, making tx negative.
                    int ix = static_cast<int>(std::floor(fx)),
                        iy = static_cast<int>(std::floor(fy));
                    double tx = fx - ix, ty = fy - iy, p00[4], p10[4], p01[4], p11[4], acc[4];
                    pm(ix, iy, p00), pm(ix + 1, iy, p10), pm(ix, iy + 1, p01),
                        pm(ix + 1, iy + 1, p11);
                    for (int i = 0; i < 4; ++i)
                        acc[i] = (p00[i] * (1 - tx) + p10[i] * tx) * (1 - ty) +
                                 (p01[i] * (1 - tx) + p11[i] * tx) * ty;
                    // Fully transparent samples have no colour to recover, and the division below
                    // would be by zero.
                    if (acc[3] <= 0) continue;
                    // Dividing by the alpha undoes the premultiplication. The alpha itself is
                    // handed to blend() as coverage, so the colour carries 255 here; putting it in
                    // both places would apply it twice.
                    Rgba c{static_cast<uint8_t>(std::lround(acc[0] / acc[3])),
                           static_cast<uint8_t>(std::lround(acc[1] / acc[3])),
                           static_cast<uint8_t>(std::lround(acc[2] / acc[3])), 255};
                    blend(px, py, c, std::clamp(acc[3], 0.0, 1.0));
                }
            SDL_FreeSurface(s);
            return;
        }
        for (int py = y0; py < y1; ++py)
            for (int px = x0; px < x1; ++px) {
                // The source rectangle under this pixel, clipped to the picture.
                double sx0 = std::max(0.0, (px - ox) / k),
                       sx1 = std::min<double>(s->w, (px + 1 - ox) / k);
                double sy0 = std::max(0.0, (py - oy) / k),
                       sy1 = std::min<double>(s->h, (py + 1 - oy) / k);
                if (sx1 <= sx0 || sy1 <= sy0) continue;
                double acc[4] = {0, 0, 0, 0}, area = 0;
                // Visits each source pixel the rectangle touches and weights it by the part that
                // lies inside. At k = 0.4, destination pixel 0 covers source 0 to 2.5, so columns
                // 0, 1 and 2 count 1, 1 and 0.5.
                for (int sy = static_cast<int>(sy0); sy < std::ceil(sy1); ++sy) {
                    double fy = std::min<double>(sy + 1, sy1) - std::max<double>(sy, sy0);
                    for (int sx = static_cast<int>(sx0); sx < std::ceil(sx1); ++sx) {
                        double f = fy * (std::min<double>(sx + 1, sx1) - std::max<double>(sx, sx0));
                        const uint8_t* q = at(sx, sy);
                        // Weighting colour by alpha as well as area keeps the hidden colour of
                        // transparent pixels out of the average, which would otherwise show as a
                        // fringe.
                        double a = q[3] / 255.0 * f;
                        acc[0] += q[0] * a, acc[1] += q[1] * a, acc[2] += q[2] * a, acc[3] += a;
                        area += f;
                    }
                }
                if (acc[3] <= 0) continue;
                Rgba c{static_cast<uint8_t>(std::lround(acc[0] / acc[3])),
                       static_cast<uint8_t>(std::lround(acc[1] / acc[3])),
                       static_cast<uint8_t>(std::lround(acc[2] / acc[3])), 255};
                // Coverage of the pixel by the picture times the picture's own opacity.
                double cover = acc[3] / std::max(area, 1e-9) * std::min(1.0, area * k * k);
                blend(px, py, c, std::clamp(cover, 0.0, 1.0));
            }
        SDL_FreeSurface(s);
    }

    // One line of text in the face at size, centred on cx, its top at y; it shrinks to maxW.
    // Returns the height used.
    int line(const char* face, int size, const std::string& text, Rgba c, double cx, double y,
             double maxW) {
        // Empty text and a font that will not open both return 0, so a caller that stacks lines by
        // the returned height goes on from the same y.
        if (text.empty()) return 0;
        TTF_Font* f = TTF_OpenFont(face, size);
        if (!f) return 0;
        int tw = 0, th = 0;
        TTF_SizeUTF8(f, text.c_str(), &tw, &th);
        if (tw > maxW) {
            TTF_CloseFont(f);
            // Text width grows roughly with font size, so one proportional step is enough: size 30
            // measuring 400 against a maxW of 300 reopens at 22. The floor of 6 wins over maxW for
            // very long text.
            f = TTF_OpenFont(face, std::max(6, static_cast<int>(size * maxW / tw)));
            if (!f) return 0;
        }
        // Only the colour's r, g and b are used; text is drawn opaque whatever c.a says.
        SDL_Surface* t = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
        TTF_CloseFont(f);
        if (!t) return 0;
        SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_Rect dst{static_cast<int>(cx - t->w / 2.0), static_cast<int>(y), t->w, t->h};
        SDL_BlitSurface(t, nullptr, s_, &dst);
        int used = t->h;
        SDL_FreeSurface(t);
        return used;
    }

    void label(const std::string& text, Rgba c, double maxW, double maxH) {
        if (text.empty() || maxW < 4 || maxH < 4) return;
        // The size follows the height: 100 gives 35, while 200 would give 70 and is held at 48.
        // Width is dealt with afterwards by shrinking, as in line().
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
        // Centred on the whole canvas, not on a box: maxW and maxH limit the size but do not move
        // the text.
        SDL_Rect dst{(w_ - t->w) / 2, (h_ - t->h) / 2, t->w, t->h};
        SDL_BlitSurface(t, nullptr, s_, &dst);
        SDL_FreeSurface(t);
    }

  private:
    // Source-over blending in straight alpha, with cover scaling the source's own alpha. The
    // caller must keep x and y within the canvas.
    void blend(int x, int y, Rgba c, double cover) {
        if (cover <= 0) return;
        auto* p = static_cast<uint8_t*>(s_->pixels) + y * s_->pitch + x * 4;
        // oa is the resulting alpha. An opaque colour at cover 0.5 over an empty pixel gives oa =
        // 0.5, and dividing by it in mixc leaves the colour undimmed with alpha 128, so edges on a
        // transparent canvas do not darken.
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

// A factor above 1 lightens and one below 1 darkens; alpha is kept. Clamping stops the narrowing
// cast from wrapping: 220 * 1.25 is 275 and becomes 255.
Rgba shade(Rgba c, double k) {
    auto f = [&](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * k, 0.0, 255.0)); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

Rgba labelColourOn(Rgba c) {
    // Weighted brightness from 0 to 255, with green counting most. The default grey of 200 gives
    // 200 and takes dark text; 60, 180, 75 gives 132 and takes white.
    int lum = (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
    return lum > 140 ? Rgba{40, 40, 40, 255} : Rgba{255, 255, 255, 255};
}

bool save(Canvas& cv, const fs::path& out) {
    // The extension picks the format without regard to case; anything other than .jpg or .jpeg is
    // written as PNG, whatever the name says.
    std::string ext = out.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return std::tolower(ch); });
    int rc = (ext == ".jpg" || ext == ".jpeg") ? IMG_SaveJPG(cv.surface(), out.c_str(), 90)
                                               : IMG_SavePNG(cv.surface(), out.c_str());
    return rc == 0;
}

// The colour glyph of a code point written "U+1F981"; null when the font lacks it.
SDL_Surface* emojiGlyph(const std::string& codePoint) {
    // Opened on the first call and kept for later ones, so TTF_Init() must have run before. If
    // opening fails, the null is kept too and no glyph is found for the rest of the run.
    static TTF_Font* font = TTF_OpenFont(kEmojiFont, kEmojiSize);
    if (!font || codePoint.size() < 3 || (codePoint[0] != 'U' && codePoint[0] != 'u') ||
        codePoint[1] != '+')
        return nullptr;
    char* end = nullptr;
    unsigned long cp = std::strtoul(codePoint.c_str() + 2, &end, 16);
    // *end rejects trailing characters, so the whole text after "U+" must be the number; 0x10FFFF
    // is the last Unicode code point.
    if (*end || cp == 0 || cp > 0x10FFFF || !TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)))
        return nullptr;
    // The caller owns the returned surface and has to free it, as drawEmoji() does.
    return TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(cp), SDL_Color{0, 0, 0, 255});
}

// Draws the glyph into the box; false when there is none.
bool drawEmoji(Canvas& cv, const std::string& codePoint, double x, double y, double w, double h) {
    SDL_Surface* g = emojiGlyph(codePoint);
    if (!g) return false;
    cv.picture(g, x, y, w, h);
    SDL_FreeSurface(g);
    return true;
}

// A tutorial page: a picture, a title and a few short lines, a visible skip area in the
// bottom-right corner and, on the last page, the button of its action area. The areas' places
// are the tutorial screen's, at the page's scale (the page is drawn at twice its shown size).
bool drawPage(Canvas& cv, int w, int h, Rgba c, const std::vector<std::string>& extra, bool last) {
    // extra[0] is the code point and extra[1] the title; the lines after them are optional.
    if (extra.size() < 2) return false;
    // Fixed measures are given for a page 320 wide and multiplied by k. A width of 640 gives k =
    // 2, so the title is asked for at size 52 and the skip box is 100 x 80.
    double k = w / 320.0;
    cv.fill(c);
    cv.roundBox(w * 0.08, h * 0.05, w * 0.84, h * 0.3, 24 * k, shade(c, 1.25));
    if (!drawEmoji(cv, extra[0], w * 0.2, h * 0.07, w * 0.6, h * 0.26)) return false;
    Rgba white{255, 255, 255, 255};
    double y = h * 0.39;
    // Each call returns the height it used, and y carries it on, so a title that had to shrink
    // pulls the text below it up.
    y += cv.line(kLabelFont, static_cast<int>(26 * k), extra[1], white, w / 2.0, y, w * 0.86);
    y += 14 * k;
    for (size_t i = 2; i < extra.size(); ++i)
        y += cv.line(kTextFont, static_cast<int>(15 * k), extra[i], white, w / 2.0, y, w * 0.86) +
             4 * k;
    // The skip area: 50 x 40, 13 in from the right edge, on the bottom edge.
    cv.roundBox(w - 63 * k, h - 40 * k, 50 * k, 40 * k, 10 * k, {0, 0, 0, 110});
    cv.line(kLabelFont, static_cast<int>(14 * k), "Skip", white, w - 38 * k, h - 31 * k, 46 * k);
    if (last) {
        // The action area: 300 x 70, centred, its centre 85 below the page's centre.
        double ax = w / 2.0 - 130 * k, ay = h / 2.0 + 85 * k - 30 * k;
        cv.roundBox(ax, ay, 260 * k, 60 * k, 30 * k, shade({60, 180, 75, 255}, 0.75));
        // The face is 4 units shorter than the darker shape under it, which leaves a lip showing
        // along the bottom. Order matters, as later shapes cover earlier ones.
        cv.roundBox(ax, ay, 260 * k, 56 * k, 30 * k, {60, 180, 75, 255});
        cv.line(kLabelFont, static_cast<int>(22 * k), "Let's play!", white, w / 2.0, ay + 14 * k,
                240 * k);
    } else {
        cv.line(kTextFont, static_cast<int>(13 * k), "Tap to go on", shade(white, 0.85), w / 2.0,
                h - 31 * k, w * 0.5);
    }
    return true;
}

bool drawPicture(const std::string& look, int w, int h, Rgba c,
                 const std::vector<std::string>& extra, const fs::path& out) {
    Canvas cv(w, h);
    double m = std::min(w, h);
    // Looks with a label take it from the first extra word; without one the text is empty and
    // label() draws nothing.
    const std::string text = extra.empty() ? "" : extra[0];
    if (look == "emoji" || look == "emoji-circle") {
        // The picture of a code point; a caption after it says what it shows and is not drawn.
        if (extra.empty()) return false;
        double inset = 0.07;
        if (look == "emoji") {
            cv.fill(c);
        } else {
            cv.ellipse(0, 0, w, h, c);
            // The larger inset keeps the glyph's box within the circle: on a square canvas it
            // leaves a box 0.64 wide, whose half diagonal of about 0.45 is under the radius of
            // 0.5.
            inset = 0.18;
        }
        if (!drawEmoji(cv, extra[0], w * inset, h * inset, w * (1 - 2 * inset),
                       h * (1 - 2 * inset)))
            return false;
    } else if (look == "page" || look == "lastpage") {
        if (!drawPage(cv, w, h, c, extra, look == "lastpage")) return false;
    } else if (look == "dots") {
        // Three dots side by side, as wide as the box allows.
        double d = std::min(h * 0.9, w / 4.0), gap = (w - 3 * d) / 4;
        // Four equal gaps surround the dots. On 100 x 20, d is 18 and the gap 11.5, so they start
        // at 11.5, 41 and 70.5.
        for (int i = 0; i < 3; ++i) cv.ellipse(gap + i * (d + gap), (h - d) / 2, d, d, c);
    } else if (look == "board") {
        // A board of three by three squares, one lit.
        double side = m * 0.92, cell = side / 3, x0 = (w - side) / 2, y0 = (h - side) / 2;
        for (int r = 0; r < 3; ++r)
            for (int q = 0; q < 3; ++q)
                cv.roundBox(x0 + q * cell + cell * 0.08, y0 + r * cell + cell * 0.08, cell * 0.84,
                            cell * 0.84, cell * 0.2, (r + q) % 4 == 1 ? shade(c, 0.6) : c);
    } else if (look == "cannon") {
        // A cannon on its wheel; the label is the frame of the firing, which kicks the barrel
        // back and forth.
        int frame = std::max(1, std::atoi(text.c_str()));
        // A half sine over frames 1 to 12: the barrel rests at both ends and is furthest back
        // between frames 6 and 7, by about 0.12 of the width. A missing or non-numeric label
        // counts as frame 1.
        double kick = frame == 1 ? 0 : std::sin((frame - 1) / 11.0 * M_PI) * w * 0.12;
        Rgba dark{50, 50, 60, 255};
        cv.roundBox(w * 0.08 - kick, h * 0.18, w * 0.78, h * 0.42, h * 0.2, dark);
        cv.roundBox(w * 0.8 - kick, h * 0.12, w * 0.14, h * 0.54, h * 0.1, shade(dark, 1.6));
        cv.ellipse(w * 0.18, h * 0.4, h * 0.58, h * 0.58, {120, 72, 30, 255});
        cv.ellipse(w * 0.18 + h * 0.19, h * 0.59, h * 0.2, h * 0.2, {70, 40, 15, 255});
    } else if (look == "coin") {
        cv.ellipse(0, 0, w, h, shade(c, 0.8));
        cv.ellipse(w * 0.06, h * 0.04, w * 0.88, h * 0.84, c);
        cv.ellipse(w * 0.24, h * 0.2, w * 0.52, h * 0.52, shade(c, 0.9));
    } else if (look == "box") {
        cv.fill(shade(c, 0.7));
        // Inset by one pixel on each side, so the darker fill remains as a one-pixel border.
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
        // A split that is missing or leaves the second column no room falls back to the middle.
        // For w = 64, splits 1 to 61 are taken as given and anything else becomes 31.
        if (split <= 0 || split >= w - 2) split = (w - 2) / 2;
        double band = h / 3.0, r = band / 4;
        auto column = [&](double x0, double cw, Rgba col) {
            cv.roundBox(x0, 0, cw, band, r, col);
            // Squares off the right corners of the top band, leaving only the left ones round for
            // the left end; the last box in this function does the mirror image for the right end.
            cv.roundBox(x0 + cw / 2, 0, cw / 2, band, 0, col);
            cv.roundBox(x0, band, cw, band, 0, col);
            cv.roundBox(x0, 2 * band, cw, band, r, col);
            cv.roundBox(x0, 2 * band, cw / 2, band, 0, col);
        };
        column(0, split, c);
        // Ends two short of the right edge, so one clear column separates it from the divider.
        // With w = 64 and split 31 it fills 31 to 61, 62 stays empty and 63 is the divider.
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
    // At least one sample, even for a length of zero or less. 100 ms gives 2205 samples.
    int n = std::max(1, rate * ms / 1000);
    std::vector<int16_t> pcm(n);
    // About 10 ms at each end (220 samples), but no more than a quarter of the sound. Under four
    // samples it is 0, and the check in the loop then avoids dividing by it.
    int fade = std::min(n / 4, rate / 100);
    for (int i = 0; i < n; ++i) {
        double env = 1.0;
        // Rises from 0 on the first sample and returns to 0 on the last. The peak of 12000 stays
        // well below the 16-bit limit of 32767.
        if (fade > 0) env = std::min({1.0, double(i) / fade, double(n - 1 - i) / fade});
        pcm[i] =
            static_cast<int16_t>(std::lround(std::sin(2 * M_PI * freq * i / rate) * env * 12000));
    }
    std::ofstream f(out, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t data = static_cast<uint32_t>(n * 2);
    // 36 is the rest of the 44-byte header after the RIFF size field. The comma operator runs left
    // to right, which keeps the fields in file order.
    f.write("RIFF", 4), u32(36 + data), f.write("WAVE", 4);
    f.write("fmt ", 4), u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    f.write("data", 4), u32(data);
    f.write(reinterpret_cast<const char*>(pcm.data()), data);
    // The stream remembers an earlier failure, so this also reports a file that could not be
    // opened.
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
            // There are no escapes: the next quote ends the word, and an unclosed one runs to the
            // end of the line. Two quotes together give an empty word, which still holds its
            // position in the list.
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) end = line.size();
            out.push_back(line.substr(i + 1, end - i - 1));
            // Steps over the closing quote; after an unclosed one i passes the line's end and the
            // loop stops.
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
    // Compares whole path components, so "a/../b" is refused while "a..b" is accepted.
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
    // Must come before the first TTF_OpenFont, which the drawing functions reach.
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
            // Blank lines and lines starting with '#' are skipped but still counted, so reported
            // numbers match the file.
            if (w.empty() || w[0][0] == '#') continue;
            // Reports and counts the error without stopping, so one run shows the problems of all
            // manifests; the exit code turns 1 at the end.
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
            // Taking the error code keeps this from throwing. Its result is not looked at here,
            // because a missing folder makes the write below fail and be reported.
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
            // The upper limit bounds the canvas: 4096 x 4096 at four bytes a pixel is 64 MB.
            if (w.size() < 3 || std::sscanf(w[1].c_str(), "%dx%d", &pw, &ph) != 2 || pw <= 0 ||
                ph <= 0 || pw > 4096 || ph > 4096) {
                fail("picture needs: path WxH look [colour] [\"label\"]");
                continue;
            }
            if (w.size() >= 4 && !parseColour(w[3], c)) {
                fail("colour must be #rrggbb or #rrggbbaa");
                continue;
            }
            // The colour can only be left out when nothing follows it, as labels start at the
            // fifth word. The min keeps the start from passing the end when a line has just three
            // words.
            std::vector<std::string> extra(w.begin() + std::min<size_t>(4, w.size()), w.end());
            if (!drawPicture(w[2], pw, ph, c, extra, out)) {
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
