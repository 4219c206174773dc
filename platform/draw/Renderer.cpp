#include "platform/draw/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdio>
#include <cstring>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"
#include "platform/draw/Picture.h"
#include "platform/draw/TextRender.h"

namespace platform {

namespace {

struct NodeCache;
struct AlphaRuns;
struct TextPicture;

// Lets caches on display objects know whether the renderer that made their textures still
// exists (destroying a renderer frees its textures with it), and lets the renderer find the
// textures of nodes it no longer draws.
struct RendererLife {
    explicit RendererLife(uint64_t i) : id(i) {}
    uint64_t id;  // never reused, unlike an address
    std::unordered_set<NodeCache*> textured;
};

struct NodeCache : RenderCache {
    uint64_t ownerId = 0;
    // Group: the extent its subtree draws into, in its own units, and what it was measured
    // from, so a group that lies wholly outside the clip is passed over without a walk.
    // Kept small: checking them is what an off-screen group costs each frame.
    struct Stamp {
        const DisplayObject* object;
        uint64_t placement;  // position, scale, rotation, reference point, stroke
        uint64_t revision;   // of a leaf; of a group, the version of its bound
        Kind kind;
    };
    std::vector<Stamp> stamps;
    Rect2 bound;
    bool boundKnown = false;  // false: cannot be kept (a line below), or never measured
    bool clips = false, anchorChildren = false;
    double clipW = 0, clipH = 0;
    uint64_t boundVersion = 0;
    uint64_t boundCheckedAt = UINT64_MAX;  // frame
    // Shape: its place among the frame's opaque covers, for the frame it was found in.
    size_t coverIndex = 0;
    uint64_t coverFrame = UINT64_MAX;

    std::weak_ptr<RendererLife> owner;
    uint64_t lastDrawn = 0;  // frame
    // Text
    std::shared_ptr<TextPicture> text;
    uint64_t textRevision = 0;
    uint64_t textShape = 0;  // what the picture of the text depends on, colour aside
    double textScale = 0;
    // Shaped mask
    PicturePtr maskPicture;
    std::string maskFile;
    Folder maskFolder = Folder::Resource;
    SDL_Texture* masked = nullptr;
    uint64_t maskSignature = 0;
    SDL_Rect maskBox{0, 0, 0, 0};
    void holdTextures() {
        if (auto a = owner.lock()) a->textured.insert(this);
    }
    void dropTextures() {
        if (auto a = owner.lock()) {
            if (masked) SDL_DestroyTexture(masked);
            a->textured.erase(this);
        }
        text.reset();
        masked = nullptr;
        textRevision = 0;
        maskSignature = 0;
    }
    ~NodeCache() override { dropTextures(); }
};

uint64_t nextRendererId() {
    static uint64_t last = 0;
    return ++last;
}

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}
uint64_t mixD(uint64_t h, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return mix(h, bits);
}

// Changes whenever anything that can change the subtree's pixels changes.
uint64_t subtreeSignature(const DisplayObject& o) {
    uint64_t h = mix(0, o.revision());
    h = mixD(h, o.x), h = mixD(h, o.y), h = mixD(h, o.xScale), h = mixD(h, o.yScale);
    h = mixD(h, o.rotation), h = mixD(h, o.alpha), h = mixD(h, o.anchorX), h = mixD(h, o.anchorY);
    h = mix(h, (o.isVisible ? 1u : 0u) | (o.isRemoved() ? 2u : 0u));
    h = mix(h, (uint64_t(o.fill.r) << 24) | (uint64_t(o.fill.g) << 16) | (uint64_t(o.fill.b) << 8) |
                   o.fill.a);
    h = mixD(h, o.width()), h = mixD(h, o.height());
    if (o.kind() == Kind::Image) {
        auto& img = static_cast<const ImageObject&>(o);
        h = mix(h, img.picture() ? img.picture()->id : 0);
    }
    if (o.kind() == Kind::Group || o.kind() == Kind::Container) {
        auto& g = static_cast<const Group&>(o);
        h = mix(h, g.clips ? 1 : 0), h = mixD(h, g.clipW), h = mixD(h, g.clipH);
        for (auto& c : g.children()) h = mix(h, subtreeSignature(*c));
    }
    return h;
}

bool isGroup(const DisplayObject& o) {
    return o.kind() == Kind::Group || o.kind() == Kind::Container;
}

SDL_Color colorWith(const Color& c, double alpha) {
    return SDL_Color{c.r, c.g, c.b,
                     static_cast<Uint8>(std::lround(std::clamp(c.a * alpha, 0.0, 255.0)))};
}

SDL_Rect pixelRect(const Rect2& r) {
    int x0 = static_cast<int>(std::floor(r.x + 0.5)), y0 = static_cast<int>(std::floor(r.y + 0.5));
    int x1 = static_cast<int>(std::floor(r.x + r.w + 0.5)),
        y1 = static_cast<int>(std::floor(r.y + r.h + 0.5));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool saveSurface(SDL_Surface* s, const std::string& path) {
    std::string ext = path.substr(
        path.find_last_of('.') == std::string::npos ? path.size() : path.find_last_of('.'));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    int rc = (ext == ".jpg" || ext == ".jpeg") ? IMG_SaveJPG(s, path.c_str(), 92)
                                               : IMG_SavePNG(s, path.c_str());
    if (rc != 0) log("renderer: cannot save " + path + ": " + IMG_GetError());
    forgetPictureFile(path);
    return rc == 0;
}

// Off only to prove, in tests, that the shortcuts below draw the same pixels as SDL's own paths.
bool shortcutsOn = true;

// Each row of a picture cut into runs of clear, opaque and other pixels: most of a picture is
// clear or opaque (the corners of a button, the space round letters), and those runs are
// skipped or copied whole instead of tested four pixels at a time.
struct AlphaRuns {
    enum Kind : uint8_t { Clear, Opaque, Mixed };
    struct Run {
        int x, len;
        Kind kind;
    };
    std::vector<Run> runs;
    std::vector<uint32_t> rowStart;  // h + 1 entries: row y's runs are [rowStart[y], rowStart[y+1])
};

// Clear or opaque runs shorter than this between other pixels are blended with them: a run
// costs more to switch to than a few pixels cost to blend.
constexpr int kShortestRun = 8;

std::shared_ptr<const AlphaRuns> alphaRunsOf(const Uint8* pixels, int pitch, int w, int h) {
    auto out = std::make_shared<AlphaRuns>();
    std::vector<AlphaRuns::Run> raw;
    out->rowStart.reserve(size_t(h) + 1);
    for (int y = 0; y < h; ++y) {
        out->rowStart.push_back(uint32_t(out->runs.size()));
        const Uint8* row = pixels + size_t(y) * pitch;
        raw.clear();
        for (int x = 0; x < w;) {
            Uint8 a = row[4 * x + 3];
            auto kind = a == 0 ? AlphaRuns::Clear : a == 255 ? AlphaRuns::Opaque : AlphaRuns::Mixed;
            int end = x + 1;
            while (end < w) {
                Uint8 b = row[4 * end + 3];
                if ((b == 0     ? AlphaRuns::Clear
                     : b == 255 ? AlphaRuns::Opaque
                                : AlphaRuns::Mixed) != kind)
                    break;
                ++end;
            }
            raw.push_back({x, end - x, kind});
            x = end;
        }
        for (size_t i = 0; i < raw.size(); ++i) {
            AlphaRuns::Run r = raw[i];
            bool between = i > 0 && i + 1 < raw.size();
            if (r.kind != AlphaRuns::Mixed && r.len < kShortestRun && between)
                r.kind = AlphaRuns::Mixed;
            auto& runs = out->runs;
            if (runs.size() > out->rowStart.back() && runs.back().kind == r.kind)
                runs.back().len += r.len;
            else
                runs.push_back(r);
        }
    }
    out->rowStart.push_back(uint32_t(out->runs.size()));
    return out;
}

// The pixels of a picture's texture (RGBA32) where the renderer keeps them at hand.
struct TexturePixels {
    uint64_t picture = 0;  // id of the picture they are
    const Uint8* pixels = nullptr;
    int pitch = 0;
    // Every pixel fully opaque: copied untinted it needs no blending, which the software
    // rasteriser would do per pixel.
    bool opaque = false;
    std::shared_ptr<const AlphaRuns> runs;  // of `pixels`, where known
};

bool everyPixelOpaque(const SDL_Surface* s) {
    if (!s || s->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + size_t(y) * s->pitch;
        Uint8 all = 255;
        for (int x = 0; x < s->w; ++x) all &= row[4 * x + 3];
        if (all != 255) return false;
    }
    return true;
}

// x / 255, truncated, for 0 <= x <= 65025: what SDL's blitters compute per channel.
inline unsigned div255(unsigned x) {
    return (x + 1 + ((x + 1) >> 8)) >> 8;
}

#if defined(__SSE2__)
// Four RGBA32 pixels blended onto four ARGB8888 ones by a blend of two at a time: eight 16-bit
// channels each, the source reordered to the target's B, G, R, A.
template <class Blend2>
inline void blendFour(__m128i sv, Uint8* d, Blend2&& blend2) {
    const __m128i zero = _mm_setzero_si128();
    auto reorder = [](__m128i v) {
        v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 0, 1, 2));
        return _mm_shufflehi_epi16(v, _MM_SHUFFLE(3, 0, 1, 2));
    };
    __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    __m128i lo = blend2(reorder(_mm_unpacklo_epi8(sv, zero)), _mm_unpacklo_epi8(dv, zero));
    __m128i hi = blend2(reorder(_mm_unpackhi_epi8(sv, zero)), _mm_unpackhi_epi8(dv, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
}

void copySwizzled(const Uint8* src, int srcPitch, Uint8* dst, int dstPitch, int w, int h);

// Four untinted RGBA32 pixels all clear (the target stays) or all opaque (copied), as most of
// a picture is; false for any other four.
inline bool clearOrOpaqueFour(__m128i sv, const Uint8* s, Uint8* d) {
    const __m128i alphaBytes = _mm_set1_epi32(int(0xff000000));
    __m128i alphas = _mm_and_si128(sv, alphaBytes);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_setzero_si128())) == 0xffff) return true;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaBytes)) != 0xffff) return false;
    copySwizzled(s, 0, d, 0, 4, 1);
    return true;
}
#endif

// Blends a tinted or faded RGBA32 picture onto ARGB8888 pixels with the arithmetic of SDL's
// generic blitter, which the software renderer uses for such copies (colour and alpha scaled,
// the colour premultiplied, then source over, each product divided by 255 and truncated), so
// the pixels are the same; only several channels go at once.
void blendTinted(const Uint8* src, int srcPitch, Uint8* dst, int dstPitch, int w, int h,
                 SDL_Color c) {
    for (int y = 0; y < h; ++y) {
        const Uint8* s = src + size_t(y) * srcPitch;
        Uint8* d = dst + size_t(y) * dstPitch;
        int x = 0;
#if defined(__SSE2__)
        const __m128i one = _mm_set1_epi16(1), full = _mm_set1_epi16(255),
                      alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1),
                      tint = _mm_setr_epi16(c.b, c.g, c.r, c.a, c.b, c.g, c.r, c.a);
        auto div = [&](__m128i v) {
            v = _mm_add_epi16(v, one);
            return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
        };
        auto blend2 = [&](__m128i s16, __m128i d16) {
            __m128i v = div(_mm_mullo_epi16(s16, tint));
            __m128i a = _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3));
            a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
            __m128i pm =
                _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, full));
            __m128i p = div(_mm_mullo_epi16(v, pm));
            return _mm_add_epi16(p, div(_mm_mullo_epi16(d16, _mm_sub_epi16(full, a))));
        };
        bool plain = (c.r & c.g & c.b & c.a) == 255;
        for (; x + 4 <= w; x += 4) {
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
            if (!(plain && clearOrOpaqueFour(sv, s + 4 * x, d + 4 * x)))
                blendFour(sv, d + 4 * x, blend2);
        }
#endif
        for (; x < w; ++x) {
            const Uint8* sp = s + 4 * x;
            Uint8* dp = d + 4 * x;
            unsigned a = div255(sp[3] * unsigned(c.a));
            unsigned r = div255(div255(sp[0] * unsigned(c.r)) * a),
                     g = div255(div255(sp[1] * unsigned(c.g)) * a),
                     b = div255(div255(sp[2] * unsigned(c.b)) * a);
            dp[0] = Uint8(b + div255((255 - a) * dp[0]));
            dp[1] = Uint8(g + div255((255 - a) * dp[1]));
            dp[2] = Uint8(r + div255((255 - a) * dp[2]));
            dp[3] = Uint8(a + div255((255 - a) * dp[3]));
        }
    }
}

// Copies RGBA32 pixels onto ARGB8888 ones unblended: the same bytes, red and blue swapped.
void copySwizzled(const Uint8* src, int srcPitch, Uint8* dst, int dstPitch, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const Uint8* s = src + size_t(y) * srcPitch;
        Uint8* d = dst + size_t(y) * dstPitch;
        int x = 0;
#if defined(__SSE2__)
        const __m128i keep = _mm_set1_epi32(int(0xff00ff00)), low = _mm_set1_epi32(0xff);
        for (; x + 4 <= w; x += 4) {
            __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
            __m128i q = _mm_or_si128(_mm_and_si128(p, keep),
                                     _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), low),
                                                  _mm_slli_epi32(_mm_and_si128(p, low), 16)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x), q);
        }
#endif
        for (; x < w; ++x) {
            d[4 * x] = s[4 * x + 2], d[4 * x + 1] = s[4 * x + 1];
            d[4 * x + 2] = s[4 * x], d[4 * x + 3] = s[4 * x + 3];
        }
    }
}

// Blends an untinted RGBA32 picture onto ARGB8888 pixels as SDL 2's per-pixel-alpha blitter
// for these two formats does (each channel moves towards the source by (s - d) * a / 256,
// rounded down; a fully opaque pixel is copied, a fully clear one leaves the target), several
// channels at once. Used only where the renderer has seen this SDL give the same pixels.
void blendStraight(const Uint8* src, int srcPitch, Uint8* dst, int dstPitch, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const Uint8* s = src + size_t(y) * srcPitch;
        Uint8* d = dst + size_t(y) * dstPitch;
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), k255 = _mm_set1_epi16(255),
                      k256 = _mm_set1_epi16(256),
                      alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
        auto blend2 = [&](__m128i s16, __m128i d16) {
            __m128i a = _mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
            a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
            // d + ((s - d) * a >> 8) == (d * (256 - a) + s * a) >> 8, which stays in 16 bits.
            __m128i colour =
                _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(k256, a)),
                                             _mm_mullo_epi16(s16, a)),
                               8);
            __m128i alpha =
                _mm_add_epi16(a, _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(k255, a)), 8));
            __m128i out = _mm_or_si128(_mm_andnot_si128(alphaLanes, colour),
                                       _mm_and_si128(alphaLanes, alpha));
            __m128i opaque = _mm_cmpeq_epi16(a, k255), clear = _mm_cmpeq_epi16(a, zero);
            out = _mm_or_si128(_mm_and_si128(opaque, s16), _mm_andnot_si128(opaque, out));
            return _mm_or_si128(_mm_and_si128(clear, d16), _mm_andnot_si128(clear, out));
        };
        for (; x + 4 <= w; x += 4) {
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
            if (!clearOrOpaqueFour(sv, s + 4 * x, d + 4 * x)) blendFour(sv, d + 4 * x, blend2);
        }
#endif
        for (; x < w; ++x) {
            const Uint8* sp = s + 4 * x;
            Uint8* dp = d + 4 * x;
            unsigned a = sp[3];
            if (a == 0) continue;
            if (a == 255) {
                dp[0] = sp[2], dp[1] = sp[1], dp[2] = sp[0], dp[3] = 255;
                continue;
            }
            dp[0] = Uint8((dp[0] * (256 - a) + sp[2] * a) >> 8);
            dp[1] = Uint8((dp[1] * (256 - a) + sp[1] * a) >> 8);
            dp[2] = Uint8((dp[2] * (256 - a) + sp[0] * a) >> 8);
            dp[3] = Uint8(a + ((dp[3] * (255 - a)) >> 8));
        }
    }
}

// Draws triangles unblended onto the top left w x h of a target texture (RGBA32) cleared to
// nothing and reads them back: what SDL would blend, before blending. Leaves the renderer
// drawing onto its frame, unclipped, its draw blend mode off.
// Draws triangles unblended onto the top left w x h of a target texture cleared to nothing,
// and leaves the renderer drawing there, unclipped, its draw blend mode off.
void drawUnblendedOnto(SDL_Renderer* r, SDL_Texture* layer, SDL_Texture* t, const SDL_Vertex* v,
                       int n, const int* idx, int ni, int w, int h) {
    SDL_SetRenderTarget(r, layer);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_Rect all{0, 0, w, h};
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderFillRect(r, &all);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (t) {
        SDL_GetTextureBlendMode(t, &mode);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    }
    SDL_RenderGeometry(r, t, v, n, idx, ni);
    if (t) SDL_SetTextureBlendMode(t, mode);
}

bool drawUnblended(SDL_Renderer* r, SDL_Texture* layer, SDL_Texture* t, const SDL_Vertex* v, int n,
                   const int* idx, int ni, int w, int h, std::vector<Uint8>& out) {
    drawUnblendedOnto(r, layer, t, v, n, idx, ni, w, h);
    out.resize(size_t(w) * h * 4);
    SDL_Rect all{0, 0, w, h};
    int rc = SDL_RenderReadPixels(r, &all, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4);
    SDL_SetRenderTarget(r, nullptr);
    return rc == 0;
}

// Which of the blends above give, with the SDL this runs on, exactly the pixels of SDL's own
// (its blitters differ between versions and processors): tried once on a small frame of
// every colour and alpha.
struct SdlAgrees {
    bool tinted = false, straight = false, layered = false;
};

SdlAgrees trySdlBlends() {
    SdlAgrees agrees;
    constexpr int W = 63, H = 64;  // an odd width, for the pixels after the last four
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
    SDL_Texture* t = r && pic ? SDL_CreateTextureFromSurface(r, pic) : nullptr;
    SDL_Texture* layer =
        r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, W, H) : nullptr;
    Uint32 format = 0;
    if (t) SDL_QueryTexture(t, &format, nullptr, nullptr, nullptr);
    if (t && layer && format == SDL_PIXELFORMAT_RGBA32 && !SDL_MUSTLOCK(frame)) {
        uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        std::vector<Uint8> ground(size_t(W) * H * 4), want, layerPixels;
        for (auto& b : ground) b = Uint8(next() >> 24);
        for (int y = 0; y < H; ++y) {
            Uint8* row = static_cast<Uint8*>(pic->pixels) + size_t(y) * pic->pitch;
            for (int x = 0; x < W; ++x) {
                for (int k = 0; k < 3; ++k) row[4 * x + k] = Uint8(next() >> 24);
                // Every alpha on the first rows, the clear and the opaque ones among them.
                row[4 * x + 3] = y < 5 ? Uint8(y * W + x) : Uint8(next() >> 24);
            }
        }
        SDL_UpdateTexture(t, nullptr, pic->pixels, pic->pitch);
        const Uint8* src = static_cast<const Uint8*>(pic->pixels);
        auto lay = [&] {
            for (int y = 0; y < H; ++y)
                std::memcpy(static_cast<Uint8*>(frame->pixels) + size_t(y) * frame->pitch,
                            ground.data() + size_t(y) * W * 4, size_t(W) * 4);
            want = ground;
        };
        auto same = [&] {
            SDL_RenderFlush(r);
            for (int y = 0; y < H; ++y)
                if (std::memcmp(static_cast<Uint8*>(frame->pixels) + size_t(y) * frame->pitch,
                                want.data() + size_t(y) * W * 4, size_t(W) * 4) != 0)
                    return false;
            return true;
        };
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        lay();
        SDL_RenderCopy(r, t, nullptr, nullptr);
        blendStraight(src, pic->pitch, want.data(), W * 4, W, H);
        agrees.straight = same();
        agrees.tinted = true;
        for (SDL_Color c : {SDL_Color{255, 255, 255, 77}, SDL_Color{180, 255, 90, 255},
                            SDL_Color{200, 100, 50, 128}, SDL_Color{255, 255, 255, 254}}) {
            lay();
            SDL_SetTextureColorMod(t, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(t, c.a);
            SDL_RenderCopy(r, t, nullptr, nullptr);
            blendTinted(src, pic->pitch, want.data(), W * 4, W, H, c);
            agrees.tinted = agrees.tinted && same();
        }
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        // A turned, stretched picture, plain and tinted: blended straight, and blended from
        // its unblended layer.
        agrees.layered = true;
        for (SDL_Color c : {SDL_Color{255, 255, 255, 255}, SDL_Color{200, 150, 100, 180}}) {
            SDL_Vertex v[4] = {{{30.3f, 1.7f}, c, {0, 0}},
                               {{61.6f, 30.2f}, c, {1, 0}},
                               {{1.4f, 33.9f}, c, {0, 1}},
                               {{32.8f, 62.5f}, c, {1, 1}}};
            static const int idx[6] = {0, 1, 2, 2, 1, 3};
            lay();
            if (!drawUnblended(r, layer, t, v, 4, idx, 6, W, H, layerPixels)) {
                agrees.layered = false;
                break;
            }
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(r, t, v, 4, idx, 6);
            blendTinted(layerPixels.data(), W * 4, want.data(), W * 4, W, H,
                        SDL_Color{255, 255, 255, 255});
            agrees.layered = agrees.layered && same();
        }
    }
    if (layer) SDL_DestroyTexture(layer);
    if (t) SDL_DestroyTexture(t);
    if (r) SDL_DestroyRenderer(r);
    if (pic) SDL_FreeSurface(pic);
    if (frame) SDL_FreeSurface(frame);
    if (!agrees.tinted || !agrees.straight || !agrees.layered)
        log(std::string("renderer: blending through SDL only (tinted ") +
            (agrees.tinted ? "same" : "differs") + ", straight " +
            (agrees.straight ? "same" : "differs") + ", layered " +
            (agrees.layered ? "same" : "differs") + ")");
    return agrees;
}

const SdlAgrees& sdlAgrees() {
    static const SdlAgrees agrees = trySdlBlends();
    return agrees;
}

// The picture of a text, shared by every text object of the same lines, face, size and box, so
// that rows of the same words, or a header made again as it was, draw none again.
struct TextPicture {
    SDL_Texture* texture = nullptr;
    TexturePixels pixels;
    int w = 0, h = 0;
    std::weak_ptr<RendererLife> owner;  // its renderer frees every texture it made as it goes
    uint64_t lastUsed = 0;              // frame
    ~TextPicture() {
        if (texture && owner.lock()) SDL_DestroyTexture(texture);
    }
};

// Everything the picture of a text is drawn from (renderTextLines), colour aside.
struct TextKey {
    std::string font;
    std::vector<std::string> lines;
    double size, width, height, scale;
    int align;
    bool operator==(const TextKey&) const = default;
};
struct TextKeyHash {
    size_t operator()(const TextKey& k) const {
        std::hash<std::string> hs;
        uint64_t h = mix(hs(k.font), uint64_t(k.align));
        h = mixD(h, k.size), h = mixD(h, k.width), h = mixD(h, k.height), h = mixD(h, k.scale);
        for (const auto& line : k.lines) h = mix(h, hs(line));
        return h;
    }
};

struct PictureTexture {
    std::weak_ptr<Picture> picture;
    SDL_Texture* texture = nullptr;
    TexturePixels pixels;
};

class SdlRenderer final : public Renderer {
  public:
    SdlRenderer(int w, int h, bool transparent) : pw_(w), ph_(h), transparent_(transparent) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        if (surface_) r_ = SDL_CreateSoftwareRenderer(surface_);
        if (!r_) log(std::string("renderer: cannot create: ") + SDL_GetError());
        if (r_) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    }
    ~SdlRenderer() override {
        alive_.reset();  // textures below go with the SDL renderer
        if (windowTex_) SDL_DestroyTexture(windowTex_);
        if (scratch_) SDL_DestroyTexture(scratch_);
        if (fanLayer_) SDL_DestroyTexture(fanLayer_);
        if (r_) SDL_DestroyRenderer(r_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    bool ok() const { return r_ != nullptr; }

    void attachWindow(SDL_Renderer* window) {
        window_ = window;
        windowTex_ = SDL_CreateTexture(window, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, pw_, ph_);
        if (windowTex_) SDL_SetTextureScaleMode(windowTex_, SDL_ScaleModeLinear);
    }

    void draw(Runtime& rt) override {
        if (!r_) return;
        Affine world = Affine::scale(rt.pixelScaleX(), rt.pixelScaleY());
        bool covered = shortcutsOn && firstDrawn(rt.stage(), world, 1.0) == FirstDrawn::CoversFrame;
        begin(rt.pixelScaleX(), rt.backgroundColor(), !covered);
        covers_.clear();
        nextCover_ = 0;
        if (shortcutsOn) collectCovers(rt.stage(), world, 1.0, fullClip());
        coversOn_ = !covers_.empty();
        drawNode(rt.stage(), world, 1.0, fullClip());
        coversOn_ = false;
        finish();
        if (window_ && windowTex_) {
            SDL_UpdateTexture(windowTex_, nullptr, surface_->pixels, surface_->pitch);
            SDL_SetRenderDrawColor(window_, 0, 0, 0, 255);
            SDL_RenderClear(window_);
            SDL_RenderCopy(window_, windowTex_, nullptr, nullptr);
        }
    }

    // Draws one object alone with the given transform of its parent (pixels of this target).
    void drawAlone(DisplayObject& o, const Affine& parentWorld, double textScale) {
        if (!r_) return;
        begin(textScale);
        drawNode(o, parentWorld, 1.0, fullClip());
        finish();
    }

    SDL_Renderer* sdl() override { return r_; }
    SDL_Surface* surface() override { return window_ ? nullptr : surface_; }
    SDL_Surface* frameSurface() { return surface_; }
    bool saveFrame(const std::string& path) override {
        return surface_ && saveSurface(surface_, path);
    }

  private:
    Rect2 fullClip() const { return {0, 0, double(pw_), double(ph_)}; }

    void begin(double textScale, Color background = {0, 0, 0, 255}, bool clear = true) {
        textScale_ = textScale;
        SDL_SetRenderTarget(r_, nullptr);
        target_ = nullptr;
        SDL_RenderSetClipRect(r_, nullptr);
        clipSet_ = false;
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
        drawBlend_ = SDL_BLENDMODE_BLEND;
        if (transparent_)
            SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
        else
            SDL_SetRenderDrawColor(r_, background.r, background.g, background.b, 255);
        if (clear) SDL_RenderClear(r_);
    }

    // Whether the first thing the subtree draws is an opaque upright rectangle over the whole
    // frame (a scene's background): it is filled unblended, so clearing first changes nothing.
    enum class FirstDrawn { Nothing, CoversFrame, Other };
    FirstDrawn firstDrawn(DisplayObject& o, const Affine& parentWorld, double parentAlpha) {
        if (o.isRemoved() || !o.isVisible || o.alpha <= 0) return FirstDrawn::Nothing;
        if (!o.maskFile().empty()) return FirstDrawn::Other;
        double alpha = parentAlpha * std::clamp(o.alpha, 0.0, 1.0);
        Affine w = parentWorld * o.localTransform();
        if (isGroup(o)) {
            auto& g = static_cast<Group&>(o);
            if (g.clips) return FirstDrawn::Other;
            for (const auto& c : g.children())
                if (FirstDrawn f = firstDrawn(*c, w, alpha); f != FirstDrawn::Nothing) return f;
            return FirstDrawn::Nothing;
        }
        if (o.kind() != Kind::Rect || !static_cast<RectObject&>(o).hasFill ||
            colorWith(o.fill, alpha).a != 255 || !w.isAxisAligned())
            return FirstDrawn::Other;
        SDL_Rect p = pixelRect(w.mapRect(o.localBounds()));
        return p.x <= 0 && p.y <= 0 && p.x + p.w >= pw_ && p.y + p.h >= ph_
                   ? FirstDrawn::CoversFrame
                   : FirstDrawn::Other;
    }

    void finish() {
        SDL_RenderSetClipRect(r_, nullptr);
        SDL_RenderFlush(r_);
        if (++frames_ % 60 == 0) purgePictures();
        if (frames_ % 10 == 0 || scaled_.size() > 256) purgeScaled();
        if (frames_ % 10 == 0) {
            size_t freed = purgeTexts();
            giveBackHeap(freed);
        }
        purgeDrawn();
        purgeNodeTextures();
    }

    // Texts and masked layers not drawn for a while are made again when they show: a long
    // list scrolled through would otherwise keep a picture of every row it ever showed.
    void purgeNodeTextures() {
        std::vector<NodeCache*> stale;
        for (NodeCache* nc : alive_->textured)
            if (frames_ - nc->lastDrawn > kKeepFrames) stale.push_back(nc);
        for (NodeCache* nc : stale) nc->dropTextures();
    }

    static size_t bytesOf(SDL_Texture* t) {
        int w = 0, h = 0;
        if (!t || SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0) return 0;
        return size_t(w) * size_t(h) * 4;
    }

  public:
    Stats stats() const override {
        Stats st;
        st.textsDrawn = textsDrawn_;
        st.textureBytes = bytesOf(windowTex_);
        for (auto& [id, p] : pictures_) st.textureBytes += bytesOf(p.texture);
        for (auto& [key, sc] : scaled_) st.textureBytes += bytesOf(sc.texture);
        for (auto& [key, d] : drawn_) st.textureBytes += d.pixels.size();
        st.textureBytes += bytesOf(scratch_) + bytesOf(fanLayer_);
        for (NodeCache* nc : alive_->textured) st.textureBytes += bytesOf(nc->masked);
        for (auto& [key, tp] : texts_) st.textureBytes += bytesOf(tp->texture);
        return st;
    }

  private:
    void purgePictures() {
        for (auto it = pictures_.begin(); it != pictures_.end();) {
            if (it->second.picture.expired()) {
                SDL_DestroyTexture(it->second.texture);
                it = pictures_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void setClip(const Rect2& c) {
        SDL_Rect r = pixelRect(c);
        SDL_RenderSetClipRect(r_, &r);
        clipSet_ = true;
    }

    NodeCache& cacheOf(DisplayObject& o) {
        // Asked for every group drawn: a type check cheaper than a dynamic cast.
        NodeCache* nc = o.renderCache && typeid(*o.renderCache) == typeid(NodeCache)
                            ? static_cast<NodeCache*>(o.renderCache.get())
                            : nullptr;
        if (!nc) {
            o.renderCache = std::make_unique<NodeCache>();
            nc = static_cast<NodeCache*>(o.renderCache.get());
            nc->owner = alive_;
            nc->ownerId = alive_->id;
        } else if (nc->ownerId != alive_->id) {
            // Textures of another renderer: drop them (it rebuilds them when it draws next).
            nc->dropTextures();
            nc->owner = alive_;
            nc->ownerId = alive_->id;
            nc->boundCheckedAt = UINT64_MAX;
        }
        return *nc;
    }

    // ---- the walk ----
    void drawNode(DisplayObject& o, const Affine& parentWorld, double parentAlpha,
                  const Rect2& clip, bool maskDone = false) {
        if (o.isRemoved() || !o.isVisible) return;
        double alpha = parentAlpha * std::clamp(o.alpha, 0.0, 1.0);
        if (alpha <= 0) return;
        if (!maskDone && !o.maskFile().empty() && drawMasked(o, parentWorld, parentAlpha, clip))
            return;
        Affine w = parentWorld * o.localTransform();
        switch (o.kind()) {
            case Kind::Group:
            case Kind::Container:
                drawGroup(static_cast<Group&>(o), w, alpha, clip);
                break;
            case Kind::Rect:
            case Kind::RoundedRect:
            case Kind::Circle:
                drawShape(static_cast<RectObject&>(o), w, alpha, clip);
                break;
            case Kind::Line:
                drawLine(static_cast<LineObject&>(o), w, alpha, clip);
                break;
            case Kind::Image:
                drawImage(static_cast<ImageObject&>(o), w, alpha, clip);
                break;
            case Kind::Text:
                drawText(static_cast<TextObject&>(o), w, alpha, clip);
                break;
        }
    }

    // What of a group is walked: false when none of it shows; else `inner` is the clip inside
    // it, and `near` holds the only children that can show where `nearOnly`. One rule for
    // drawing and for finding covers, which must agree.
    bool walkOf(Group& g, const Affine& w, const Rect2& clip, Rect2& inner,
                std::vector<DisplayObject*>& near, bool& nearOnly) {
        inner = clip;
        if (g.clips) {
            inner = clip.intersect(w.mapRect({0, 0, g.clipW, g.clipH}));
            if (inner.empty()) return false;
        } else if (const Rect2* b = boundOf(g); b && !w.mapRect(grow(*b, 0.01)).intersects(clip)) {
            return false;
        }
        nearOnly = g.children().size() > kMaxMeasuredChildren && w.a * w.d - w.b * w.c != 0 &&
                   g.childrenWithin(w.inverse().mapRect(inner), near);
        return true;
    }

    void drawGroup(Group& g, const Affine& w, double alpha, const Rect2& clip) {
        Rect2 inner;
        std::vector<DisplayObject*> near;
        bool nearOnly = false;
        if (!walkOf(g, w, clip, inner, near, nearOnly)) return;
        if (g.clips) setClip(inner);
        const auto& kids = g.children();
        if (nearOnly) {
            for (DisplayObject* child : near) drawNode(*child, w, alpha, inner);
        } else {
            bool many = kids.size() > kMaxMeasuredChildren;
            for (size_t i = 0; i < kids.size(); ++i) {
                if (many) warm(kids, i);
                drawNode(*kids[i], w, alpha, inner);
            }
        }
        if (g.clips) setClip(clip);
    }

    // Asks, in steps, for the memory of the children a few ahead of the one drawn: passing over
    // a long list of row groups off screen costs the reads of what each row was measured from,
    // and these then overlap instead of waiting one after another.
    static void fetch(const void* p) { __builtin_prefetch(p); }
    void warm(const std::vector<ObjPtr>& kids, size_t i) {
        size_t n = kids.size();
        if (i + 12 < n) {
            const DisplayObject& o = *kids[i + 12];
            fetch(&o.x);
            fetch(&o.renderCache);
            if (isGroup(o)) fetch(&static_cast<const Group&>(o).clips);
        }
        if (i + 8 < n) {
            DisplayObject& o = *kids[i + 8];
            if (o.renderCache) fetch(o.renderCache.get());
            if (isGroup(o)) {
                const auto& cv = static_cast<Group&>(o).children();
                if (!cv.empty()) fetch(cv.data()), fetch(&cv.back());
            }
        }
        if (i + 4 < n) {
            DisplayObject& o = *kids[i + 4];
            if (!isGroup(o)) return;
            for (const auto& c : static_cast<Group&>(o).children()) fetch(&c->x);
            if (o.renderCache && typeid(*o.renderCache) == typeid(NodeCache)) {
                auto& stamps = static_cast<NodeCache&>(*o.renderCache).stamps;
                if (!stamps.empty()) fetch(stamps.data()), fetch(&stamps.back());
            }
        }
    }

    // ---- bounds of groups ----
    // Past this many children a group is not measured: its children are culled one by one,
    // and re-checking it every frame would cost as much as that.
    static constexpr size_t kMaxMeasuredChildren = 64;

    // Each value folded and through its own odd multiplier, so that the products do not wait on
    // one another: this runs for every child of every group passed over, every frame. Folding
    // first spreads round numbers (their low bits are all zero) over the whole word.
    static uint64_t placementOf(const DisplayObject& c, Kind kind) {
        auto term = [](double d, uint64_t k) {
            uint64_t b;
            std::memcpy(&b, &d, sizeof b);
            return (b ^ (b >> 29)) * k;
        };
        uint64_t h = term(c.x, 0x9e3779b97f4a7c15ULL) + term(c.y, 0xc2b2ae3d27d4eb4fULL) +
                     term(c.xScale, 0x165667b19e3779f9ULL) + term(c.yScale, 0xd6e8feb86659fd93ULL) +
                     term(c.rotation, 0xff51afd7ed558ccdULL) +
                     term(c.anchorX, 0xc4ceb9fe1a85ec53ULL) +
                     term(c.anchorY, 0x94d049bb133111ebULL);
        if (kind == Kind::Rect || kind == Kind::RoundedRect || kind == Kind::Circle)
            h += term(static_cast<const RectObject&>(c).strokeWidth, 0xbf58476d1ce4e5b9ULL);
        return h ^ (h >> 32);
    }

    // What a leaf can draw into, in its own units: the same rectangle its own cull tests.
    static Rect2 leafExtent(const DisplayObject& c) {
        Rect2 lb = c.localBounds();
        if (c.kind() == Kind::Rect || c.kind() == Kind::RoundedRect || c.kind() == Kind::Circle) {
            double sw = static_cast<const RectObject&>(c).strokeWidth;
            if (sw > 0) return grow(lb, sw / 2);
        }
        return lb;
    }

    bool boundHolds(Group& g, const NodeCache& nc) {
        if (g.clips != nc.clips || g.anchorChildren != nc.anchorChildren) return false;
        if (g.clips) return g.clipW == nc.clipW && g.clipH == nc.clipH;
        const auto& kids = g.children();
        if (kids.size() != nc.stamps.size()) return false;
        for (size_t i = 0; i < kids.size(); ++i) {
            DisplayObject& c = *kids[i];
            const NodeCache::Stamp& st = nc.stamps[i];
            if (&c != st.object || placementOf(c, st.kind) != st.placement) return false;
            if (st.kind == Kind::Group || st.kind == Kind::Container) {
                if (!boundOf(static_cast<Group&>(c)) || cacheOf(c).boundVersion != st.revision)
                    return false;
            } else if (c.revision() != st.revision) {
                return false;
            }
        }
        return true;
    }

    void measure(Group& g, NodeCache& nc) {
        static uint64_t versions = 0;
        nc.boundVersion = ++versions;
        nc.clips = g.clips, nc.anchorChildren = g.anchorChildren;
        nc.clipW = g.clipW, nc.clipH = g.clipH;
        nc.stamps.clear();
        nc.boundKnown = false;
        if (g.clips) {
            nc.bound = {0, 0, g.clipW, g.clipH};
            nc.boundKnown = true;
            return;
        }
        if (g.children().size() > kMaxMeasuredChildren) return;
        Rect2 b;
        for (const auto& child : g.children()) {
            DisplayObject& c = *child;
            NodeCache::Stamp st{&c, placementOf(c, c.kind()), c.revision(), c.kind()};
            Rect2 extent;
            if (isGroup(c)) {
                const Rect2* cb = boundOf(static_cast<Group&>(c));
                if (!cb) return;
                extent = *cb;
                st.revision = cacheOf(c).boundVersion;
            } else if (c.kind() == Kind::Line) {
                return;  // its points change without a trace
            } else {
                extent = leafExtent(c);
            }
            b = b.unite(c.localTransform().mapRect(extent));
            nc.stamps.push_back(st);
        }
        nc.bound = b;
        nc.boundKnown = true;
    }

    // The extent the group's subtree draws into in its own units; null when it is not known.
    // Checked once a frame.
    const Rect2* boundOf(Group& g) {
        NodeCache& nc = cacheOf(g);
        if (nc.boundCheckedAt != frames_) {
            if (!nc.boundKnown || !boundHolds(g, nc)) measure(g, nc);
            nc.boundCheckedAt = frames_;
        }
        return nc.boundKnown ? &nc.bound : nullptr;
    }

    // ---- primitives ----
    void fillRect(const Affine& w, const Rect2& r, SDL_Color c) {
        if (c.a == 0 || r.empty()) return;
        if (w.isAxisAligned()) {
            Rect2 p = w.mapRect(r);
            SDL_Rect pr = pixelRect(p);
            if (pr.w <= 0 || pr.h <= 0) return;
            // An opaque fill needs no blending, which the software rasteriser does per pixel.
            setDrawBlend(c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
            if (c.a == 255 && coversOn_ && !target_)
                fillUncovered(pr);
            else
                SDL_RenderFillRect(r_, &pr);
            return;
        }
        Point q[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}};
        setDrawBlend(opaqueShortcut(c));
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = vertex(w, q[i], c);
        static const int idx[6] = {0, 1, 2, 2, 1, 3};
        geometry(nullptr, 0, 0, 0, v, 4, idx, 6, c.a == 255);
    }

    // Triangles blended one by one each go through a scratch surface of their extent; an
    // opaque colour is the same written straight.
    static SDL_BlendMode opaqueShortcut(SDL_Color c) {
        return shortcutsOn && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    }

    void setDrawBlend(SDL_BlendMode m) {
        if (m == drawBlend_) return;
        SDL_SetRenderDrawBlendMode(r_, m);
        drawBlend_ = m;
    }

    static SDL_Vertex vertex(const Affine& w, Point p, SDL_Color c, float u = 0, float v = 0) {
        Point q = w.apply(p.x, p.y);
        return SDL_Vertex{SDL_FPoint{float(q.x), float(q.y)}, c, SDL_FPoint{u, v}};
    }

    void fillPolygon(const Affine& w, const std::vector<Point>& pts, Point centre, SDL_Color c) {
        if (c.a == 0 || pts.size() < 3) return;
        // As for rectangles: an opaque fill skips the per-pixel blending of large areas.
        setDrawBlend(c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        verts_.clear();
        idx_.clear();
        verts_.push_back(vertex(w, centre, c));
        for (auto& p : pts) verts_.push_back(vertex(w, p, c));
        int n = static_cast<int>(pts.size());
        for (int i = 0; i < n; ++i) {
            idx_.push_back(0);
            idx_.push_back(1 + i);
            idx_.push_back(1 + (i + 1) % n);
        }
        if (c.a < 255 && shortcutsOn &&
            blendFanOnce(verts_.data(), int(verts_.size()), idx_.data(), int(idx_.size())))
            return;
        geometry(nullptr, 0, 0, 0, verts_.data(), int(verts_.size()), idx_.data(), int(idx_.size()),
                 c.a == 255);
    }

    // An opaque rounded rectangle as the software rasteriser likes it: its straight middle as
    // plain rectangles, only the four corners as triangles.
    void fillRoundedOpaque(const Affine& w, const Rect2& r, double radius, int seg, SDL_Color c) {
        if (radius <= 0) return fillRect(w, r, c);
        // Laid out on whole pixels, so the corner fans and the rectangles meet without a seam
        // (the rasteriser and the rectangle fill round half pixels differently).
        SDL_Rect pr = pixelRect(w.mapRect(r));
        if (pr.w <= 0 || pr.h <= 0) return;
        double rad = cornerPixels(w, pr, radius);
        const Affine id{};
        Rect2 p{double(pr.x), double(pr.y), double(pr.w), double(pr.h)};
        if (rad <= 0) return fillRect(id, p, c);
        fillRect(id, {p.x, p.y + rad, p.w, p.h - 2 * rad}, c);
        fillRect(id, {p.x + rad, p.y, p.w - 2 * rad, rad}, c);
        fillRect(id, {p.x + rad, p.y + p.h - rad, p.w - 2 * rad, rad}, c);
        // The outline holds the corners' arcs in turn, each from its start to its end.
        const std::vector<Point> outline = roundedOutline(p, rad, seg);
        const Point centres[4] = {{p.x + p.w - rad, p.y + rad},
                                  {p.x + p.w - rad, p.y + p.h - rad},
                                  {p.x + rad, p.y + p.h - rad},
                                  {p.x + rad, p.y + rad}};
        const size_t perCorner = size_t(seg) + 1;
        for (size_t k = 0; k < 4; ++k) {
            std::vector<Point> fan{centres[k]};
            fan.insert(fan.end(), outline.begin() + long(k * perCorner),
                       outline.begin() + long((k + 1) * perCorner));
            fillPolygon(id, fan, centres[k], c);
        }
    }

    static double cornerPixels(const Affine& w, const SDL_Rect& pr, double radius) {
        double scale = std::min(std::abs(w.a), std::abs(w.d));
        return std::clamp(std::round(radius * scale), 0.0, std::min(pr.w, pr.h) / 2.0);
    }

    // ---- opaque covers ----
    // The frame's opaque upright fills in drawing order, each cut to its clip: what is drawn
    // before one of them where it lies never shows, so an opaque fill drawn earlier leaves
    // those pixels out (a scene's background under a list, a list's tall background under its
    // rows). Found before the frame is drawn, by the walk's own rules of what it draws.
    struct Cover {
        const DisplayObject* object;
        SDL_Rect px;
    };

    // The pixels a shape fills unblended with its colour, as drawShape fills them; empty when
    // none.
    static SDL_Rect opaqueFillOf(const RectObject& o, const Affine& w, double alpha) {
        const SDL_Rect none{0, 0, 0, 0};
        if (!o.hasFill || colorWith(o.fill, alpha).a != 255 || !w.isAxisAligned()) return none;
        Rect2 lb = o.localBounds();
        if (lb.empty()) return none;
        SDL_Rect pr = pixelRect(w.mapRect(lb));
        if (o.kind() == Kind::Rect) return pr;
        if (o.kind() != Kind::RoundedRect) return none;
        double radius = std::clamp(static_cast<const RoundedRectObject&>(o).radius, 0.0,
                                   std::min(lb.w, lb.h) / 2);
        if (radius <= 0 || pr.w <= 0 || pr.h <= 0) return pr;
        int rad = int(cornerPixels(w, pr, radius));
        return SDL_Rect{pr.x, pr.y + rad, pr.w, pr.h - 2 * rad};  // the middle, corner to corner
    }

    void collectCovers(DisplayObject& o, const Affine& parentWorld, double parentAlpha,
                       const Rect2& clip) {
        if (o.isRemoved() || !o.isVisible) return;
        double alpha = parentAlpha * std::clamp(o.alpha, 0.0, 1.0);
        // A masked subtree is drawn through a layer of its own: nothing in it covers the frame.
        if (alpha <= 0 || !o.maskFile().empty()) return;
        Affine w = parentWorld * o.localTransform();
        if (isGroup(o)) {
            auto& g = static_cast<Group&>(o);
            Rect2 inner;
            std::vector<DisplayObject*> near;
            bool nearOnly = false;
            if (!walkOf(g, w, clip, inner, near, nearOnly)) return;
            if (nearOnly) {
                for (DisplayObject* child : near) collectCovers(*child, w, alpha, inner);
            } else {
                for (const auto& child : g.children()) collectCovers(*child, w, alpha, inner);
            }
            return;
        }
        if (o.kind() != Kind::Rect && o.kind() != Kind::RoundedRect) return;
        auto& shape = static_cast<RectObject&>(o);
        double sw = shape.strokeWidth > 0 ? shape.strokeWidth : 0;
        if (!w.mapRect(grow(shape.localBounds(), sw / 2)).intersects(clip)) return;
        SDL_Rect px = opaqueFillOf(shape, w, alpha), cut = pixelRect(clip), frame{0, 0, pw_, ph_};
        if (!SDL_IntersectRect(&px, &cut, &px) || !SDL_IntersectRect(&px, &frame, &px)) return;
        NodeCache& nc = cacheOf(o);
        nc.coverIndex = covers_.size();
        nc.coverFrame = frames_;
        covers_.push_back({&o, px});
    }

    // An opaque fill of the current colour, less what the covers still to come will fill: the
    // rest in bands, each band's uncovered spans as rectangles.
    void fillUncovered(const SDL_Rect& f) {
        over_.clear();
        for (size_t i = nextCover_; i < covers_.size(); ++i) {
            SDL_Rect x;
            if (SDL_IntersectRect(&f, &covers_[i].px, &x)) over_.push_back(x);
        }
        if (over_.empty()) {
            SDL_RenderFillRect(r_, &f);
            return;
        }
        std::vector<int> ys{f.y, f.y + f.h};
        for (const SDL_Rect& r : over_) ys.push_back(r.y), ys.push_back(r.y + r.h);
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        std::vector<std::pair<int, int>> spans;
        for (size_t b = 0; b + 1 < ys.size(); ++b) {
            int y0 = ys[b], y1 = ys[b + 1];
            spans.clear();
            for (const SDL_Rect& r : over_)
                if (r.y <= y0 && r.y + r.h >= y1) spans.push_back({r.x, r.x + r.w});
            std::sort(spans.begin(), spans.end());
            int x = f.x;
            for (auto [from, to] : spans) {
                if (from > x) {
                    SDL_Rect piece{x, y0, from - x, y1 - y0};
                    SDL_RenderFillRect(r_, &piece);
                }
                x = std::max(x, to);
            }
            if (x < f.x + f.w) {
                SDL_Rect piece{x, y0, f.x + f.w - x, y1 - y0};
                SDL_RenderFillRect(r_, &piece);
            }
        }
    }

    // The band between two closed outlines of the same point count.
    void fillRing(const Affine& w, const std::vector<Point>& outer, const std::vector<Point>& inner,
                  SDL_Color c) {
        if (c.a == 0 || outer.size() < 3 || outer.size() != inner.size()) return;
        setDrawBlend(opaqueShortcut(c));
        verts_.clear();
        idx_.clear();
        int n = static_cast<int>(outer.size());
        for (auto& p : outer) verts_.push_back(vertex(w, p, c));
        for (auto& p : inner) verts_.push_back(vertex(w, p, c));
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            int t[6] = {i, j, n + i, n + i, j, n + j};
            idx_.insert(idx_.end(), t, t + 6);
        }
        geometry(nullptr, 0, 0, 0, verts_.data(), int(verts_.size()), idx_.data(), int(idx_.size()),
                 c.a == 255);
    }

    static double pixelsPerUnit(const Affine& w) {
        return std::sqrt(std::abs(w.a * w.d - w.b * w.c));
    }

    // `seg` fixes the point count, so an outer and an inner outline pair up into a ring.
    static std::vector<Point> roundedOutline(const Rect2& r, double radius, int seg) {
        radius = std::clamp(radius, 0.0, std::min(r.w, r.h) / 2);
        std::vector<Point> pts;
        struct Corner {
            double cx, cy, a0;
        } corners[4] = {{r.x + r.w - radius, r.y + radius, -90},
                        {r.x + r.w - radius, r.y + r.h - radius, 0},
                        {r.x + radius, r.y + r.h - radius, 90},
                        {r.x + radius, r.y + radius, 180}};
        for (auto& k : corners)
            for (int i = 0; i <= seg; ++i) {
                double a = (k.a0 + 90.0 * i / seg) * M_PI / 180;
                pts.push_back({k.cx + radius * std::cos(a), k.cy + radius * std::sin(a)});
            }
        return pts;
    }

    static std::vector<Point> ellipseOutline(const Rect2& r, int n) {
        std::vector<Point> pts;
        pts.reserve(n);
        for (int i = 0; i < n; ++i) {
            double a = 2 * M_PI * i / n;
            pts.push_back(
                {r.x + r.w / 2 + r.w / 2 * std::cos(a), r.y + r.h / 2 + r.h / 2 * std::sin(a)});
        }
        return pts;
    }

    static Rect2 grow(const Rect2& r, double d) {
        return {r.x - d, r.y - d, r.w + 2 * d, r.h + 2 * d};
    }

    void drawShape(RectObject& o, const Affine& w, double alpha, const Rect2& clip) {
        Rect2 lb = o.localBounds();
        double sw = o.strokeWidth > 0 ? o.strokeWidth : 0;
        if (!w.mapRect(grow(lb, sw / 2)).intersects(clip)) return;
        if (coversOn_ && o.renderCache && typeid(*o.renderCache) == typeid(NodeCache)) {
            const auto& nc = static_cast<const NodeCache&>(*o.renderCache);
            if (nc.coverFrame == frames_) nextCover_ = std::max(nextCover_, nc.coverIndex + 1);
        }
        SDL_Color fill = colorWith(o.fill, alpha), stroke = colorWith(o.stroke, alpha);
        double ppu = pixelsPerUnit(w);
        Point centre{lb.x + lb.w / 2, lb.y + lb.h / 2};
        double radius =
            o.kind() == Kind::RoundedRect ? static_cast<RoundedRectObject&>(o).radius : 0;
        radius = std::clamp(radius, 0.0, std::min(lb.w, lb.h) / 2);
        int points =
            o.kind() == Kind::Circle
                ? std::clamp(static_cast<int>(std::max(lb.w, lb.h) / 2 * ppu * 0.8), 12, 160)
                : std::clamp(static_cast<int>(radius * ppu / 2), 3, 16);
        auto outline = [&](const Rect2& r) {
            if (o.kind() == Kind::Circle) return ellipseOutline(r, points);
            return roundedOutline(r, std::max(0.0, radius + (r.w - lb.w) / 2), points);
        };
        if (o.hasFill) {
            if (o.kind() == Kind::Rect)
                fillRect(w, lb, fill);
            else if (o.kind() == Kind::RoundedRect && fill.a == 255 && w.isAxisAligned())
                fillRoundedOpaque(w, lb, radius, points, fill);
            else
                fillPolygon(w, outline(lb), centre, fill);
        }
        if (sw > 0 && stroke.a > 0) {
            Rect2 out = grow(lb, sw / 2), in = grow(lb, -sw / 2);
            if (in.w <= 0 || in.h <= 0) {
                if (o.kind() == Kind::Rect)
                    fillRect(w, out, stroke);
                else
                    fillPolygon(w, outline(out), centre, stroke);
            } else if (o.kind() == Kind::Rect && w.isAxisAligned()) {
                fillRect(w, {out.x, out.y, out.w, sw}, stroke);
                fillRect(w, {out.x, in.y + in.h, out.w, sw}, stroke);
                fillRect(w, {out.x, in.y, sw, in.h}, stroke);
                fillRect(w, {in.x + in.w, in.y, sw, in.h}, stroke);
            } else {
                auto a = outline(out), b = outline(in);
                if (a.size() == b.size()) fillRing(w, a, b, stroke);
            }
        }
    }

    void drawLine(LineObject& o, const Affine& w, double alpha, const Rect2& clip) {
        if (o.points.size() < 2) return;
        double half = std::max(o.strokeWidth, 0.0) / 2;
        if (!w.mapRect(grow(o.localBounds(), half + 1)).intersects(clip)) return;
        SDL_Color c = colorWith(o.fill, alpha);
        if (c.a == 0 || half <= 0) return;
        setDrawBlend(opaqueShortcut(c));
        verts_.clear();
        idx_.clear();
        for (size_t i = 0; i + 1 < o.points.size(); ++i) {
            Point p = o.points[i], q = o.points[i + 1];
            double dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
            if (len <= 0) continue;
            double nx = -dy / len * half, ny = dx / len * half;
            int b = static_cast<int>(verts_.size());
            verts_.push_back(vertex(w, {p.x + nx, p.y + ny}, c));
            verts_.push_back(vertex(w, {q.x + nx, q.y + ny}, c));
            verts_.push_back(vertex(w, {p.x - nx, p.y - ny}, c));
            verts_.push_back(vertex(w, {q.x - nx, q.y - ny}, c));
            int t[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
            idx_.insert(idx_.end(), t, t + 6);
        }
        if (!idx_.empty())
            geometry(nullptr, 0, 0, 0, verts_.data(), int(verts_.size()), idx_.data(),
                     int(idx_.size()), c.a == 255);
    }

    // Draws the source rectangle of a texture onto a local rectangle through the transform.
    // `px`, where given, are the texture's own pixels.
    void drawTexture(SDL_Texture* t, const SDL_Rect& src, int texW, int texH, const Affine& w,
                     const Rect2& dst, SDL_Color c, const TexturePixels* px = nullptr) {
        if (c.a == 0 || dst.empty() || src.w <= 0 || src.h <= 0) return;
        bool untinted = (c.r & c.g & c.b & c.a) == 255;
        bool plainCopy = shortcutsOn && px && px->opaque && untinted;
        if (w.isAxisAligned()) {
            Rect2 p = w.mapRect(dst);
            SDL_Rect pr = pixelRect(p);
            if (pr.w <= 0 || pr.h <= 0) return;
            int flip = (w.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (w.d < 0 ? SDL_FLIP_VERTICAL : 0);
            if (shortcutsOn && px && px->pixels && !flip && !target_ && pr.w == src.w &&
                pr.h == src.h && blendHere(*px, src, pr, c))
                return;
            SDL_SetTextureBlendMode(t,
                                    plainCopy && !flip ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(t, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(t, c.a);
            if (flip)
                SDL_RenderCopyEx(r_, t, &src, &pr, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
            else
                SDL_RenderCopy(r_, t, &src, &pr);
            return;
        }
        SDL_SetTextureBlendMode(t, plainCopy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        float u0 = float(src.x) / texW, v0 = float(src.y) / texH;
        float u1 = float(src.x + src.w) / texW, v1 = float(src.y + src.h) / texH;
        SDL_Vertex v[4] = {vertex(w, {dst.x, dst.y}, c, u0, v0),
                           vertex(w, {dst.x + dst.w, dst.y}, c, u1, v0),
                           vertex(w, {dst.x, dst.y + dst.h}, c, u0, v1),
                           vertex(w, {dst.x + dst.w, dst.y + dst.h}, c, u1, v1)};
        static const int idx[6] = {0, 1, 2, 2, 1, 3};
        if (px && px->pixels && px->picture)  // a picture: kept by its id
            geometry(t, px->picture, texW, texH, v, 4, idx, 6, true);
        else
            SDL_RenderGeometry(r_, t, v, 4, idx, 6);
    }

    // ---- triangles drawn once and blended from a layer ----
    // SDL's software rasteriser cuts each corner to whole pixels, so the same triangles moved
    // by whole pixels cover the same pixels and sample the same texels. A list met again within
    // a frame or two (the sixteen tiles of a board turning together, a picture held turned) is
    // drawn once, unblended, onto a layer, and from then on blended from it with SDL's own
    // arithmetic for triangles. `keepable`: textured, or a plain colour drawn unblended (both
    // blend that way); otherwise SDL's triangle blend goes through a blitter of other rounding.
    struct DrawnKey {
        uint64_t picture;          // 0: a plain colour
        std::vector<int> corners;  // each: x, y from the list's least corner, u, v, colour
        bool operator==(const DrawnKey&) const = default;
    };
    struct DrawnHash {
        size_t operator()(const DrawnKey& k) const {
            uint64_t h = k.picture;
            for (int v : k.corners) h = mix(h, uint32_t(v));
            return h;
        }
    };
    struct Drawn {
        std::vector<Uint8> pixels;  // RGBA32, w x h, unpremultiplied as SDL blends them
        int w = 0, h = 0;
        uint64_t lastFrame = 0;
        bool made = false;
    };
    static constexpr int kMaxDrawnPixels = 1024 * 1024, kMinKeptPixels = 32 * 32;

    void geometry(SDL_Texture* t, uint64_t picture, int texW, int texH, const SDL_Vertex* v, int n,
                  const int* idx, int ni, bool keepable) {
        if (!(keepable && shortcutsOn && !target_ && sdlAgrees().layered &&
              blendKept(t, picture, texW, texH, v, n, idx, ni)))
            SDL_RenderGeometry(r_, t, v, n, idx, ni);
    }

    // SDL's software path takes two triangles in a row whose corners lie on an upright
    // rectangle as a rectangle, by other rules: such lists are left to it.
    static bool hasUprightPair(const SDL_Vertex* v, const int* idx, int ni) {
        auto fewValues = [](const float* a) {
            int distinct = 0;
            for (int i = 0; i < 6; ++i) {
                bool seen = false;
                for (int j = 0; j < i && !seen; ++j) seen = a[j] == a[i];
                distinct += seen ? 0 : 1;
            }
            return distinct <= 2;
        };
        for (int k = 0; k + 6 <= ni; k += 3) {
            float xs[6], ys[6];
            for (int i = 0; i < 6; ++i)
                xs[i] = v[idx[k + i]].position.x, ys[i] = v[idx[k + i]].position.y;
            if (fewValues(xs) && fewValues(ys)) return true;
        }
        return false;
    }

    // The corners of a triangle list in whole pixels exactly as SDL takes them from the floats
    // (cut towards zero, so only where that is the floor), and their extent. False where the
    // list cannot be drawn elsewhere and moved back.
    struct PixelCorners {
        std::vector<int> xy;
        int bx = INT32_MAX, by = INT32_MAX, w = 0, h = 0;
    };
    static bool pixelCorners(const SDL_Vertex* v, int n, const int* idx, int ni, PixelCorners& pc) {
        if (ni < 3 || ni % 3 != 0) return false;
        pc.xy.resize(size_t(ni) * 2);
        int ex = INT32_MIN, ey = INT32_MIN;
        for (int i = 0; i < ni; ++i) {
            if (idx[i] < 0 || idx[i] >= n) return false;
            const SDL_Vertex& c = v[idx[i]];
            if (!(c.position.x >= 0 && c.position.y >= 0 && c.position.x < 1e6f &&
                  c.position.y < 1e6f))
                return false;
            int x = int(c.position.x), y = int(c.position.y);
            pc.xy[2 * i] = x, pc.xy[2 * i + 1] = y;
            pc.bx = std::min(pc.bx, x), pc.by = std::min(pc.by, y);
            ex = std::max(ex, x), ey = std::max(ey, y);
        }
        pc.w = ex - pc.bx, pc.h = ey - pc.by;
        return pc.w > 0 && pc.h > 0 && double(pc.w) * pc.h <= kMaxDrawnPixels &&
               !hasUprightPair(v, idx, ni);
    }

    // Moved by whole pixels, exactly: the floats keep their fractions, so SDL finds the same
    // corners equal as it did where they stood.
    static std::vector<SDL_Vertex> movedBy(const SDL_Vertex* v, int n, int bx, int by) {
        std::vector<SDL_Vertex> moved(v, v + n);
        for (SDL_Vertex& c : moved)
            c.position = {c.position.x - float(bx), c.position.y - float(by)};
        return moved;
    }

    // A translucent fan (a convex outline from its centre) in one colour: SDL blends each
    // triangle through a scratch surface of its own extent. They never overlap while all turn
    // the same way, so drawing them unblended onto one layer and blending that once, with the
    // same blitter, gives the same pixels.
    bool blendFanOnce(const SDL_Vertex* v, int n, const int* idx, int ni) {
        PixelCorners pc;
        if (!pixelCorners(v, n, idx, ni, pc)) return false;
        int turn = 0;
        for (size_t k = 0; k + 6 <= pc.xy.size(); k += 6) {
            const int* q = &pc.xy[k];
            long long cross =
                (long long)(q[2] - q[0]) * (q[5] - q[1]) - (long long)(q[3] - q[1]) * (q[4] - q[0]);
            int sign = cross > 0 ? 1 : cross < 0 ? -1 : 0;
            if (sign != 0 && turn != 0 && sign != turn) return false;
            if (sign != 0) turn = sign;
        }
        if (!fanLayer_ || fanW_ < pc.w || fanH_ < pc.h) {
            if (fanLayer_) SDL_DestroyTexture(fanLayer_);
            fanW_ = std::max(fanW_, pc.w), fanH_ = std::max(fanH_, pc.h);
            // The frame's own format, as SDL's scratch surfaces have it.
            fanLayer_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          fanW_, fanH_);
            if (!fanLayer_) {
                fanW_ = fanH_ = 0;
                return false;
            }
            SDL_SetTextureBlendMode(fanLayer_, SDL_BLENDMODE_BLEND);
        }
        std::vector<SDL_Vertex> moved = movedBy(v, n, pc.bx, pc.by);
        SDL_Rect clip;
        bool clipped = SDL_RenderIsClipEnabled(r_);
        SDL_RenderGetClipRect(r_, &clip);
        drawUnblendedOnto(r_, fanLayer_, nullptr, moved.data(), n, idx, ni, pc.w, pc.h);
        drawBlend_ = SDL_BLENDMODE_NONE;
        SDL_SetRenderTarget(r_, target_);
        SDL_RenderSetClipRect(r_, clipped ? &clip : nullptr);
        SDL_Rect from{0, 0, pc.w, pc.h}, to{pc.bx, pc.by, pc.w, pc.h};
        SDL_RenderCopy(r_, fanLayer_, &from, &to);
        return true;
    }

    bool blendKept(SDL_Texture* t, uint64_t picture, int texW, int texH, const SDL_Vertex* v, int n,
                   const int* idx, int ni) {
        PixelCorners pc;
        // A small list costs less drawn again than a layer costs to make.
        if (!pixelCorners(v, n, idx, ni, pc) || pc.w * pc.h < kMinKeptPixels) return false;
        const std::vector<int>& xy = pc.xy;
        int bx = pc.bx, by = pc.by, w = pc.w, h = pc.h;
        DrawnKey key{picture, {}};
        key.corners.reserve(size_t(ni) * 5);
        for (int i = 0; i < ni; ++i) {
            const SDL_Vertex& c = v[idx[i]];
            key.corners.push_back(xy[2 * i] - bx);
            key.corners.push_back(xy[2 * i + 1] - by);
            key.corners.push_back(t ? int(c.tex_coord.x * texW) : 0);
            key.corners.push_back(t ? int(c.tex_coord.y * texH) : 0);
            key.corners.push_back(int((uint32_t(c.color.r) << 24) | (uint32_t(c.color.g) << 16) |
                                      (uint32_t(c.color.b) << 8) | c.color.a));
        }
        auto it = drawn_.find(key);
        if (it == drawn_.end()) {
            // Met once: drawn straight, and remembered in case it comes again.
            drawn_[std::move(key)].lastFrame = frames_;
            return false;
        }
        Drawn& d = it->second;
        d.lastFrame = frames_;
        if (!d.made && !makeLayer(d, t, v, n, idx, ni, bx, by, w, h)) return false;
        SDL_Rect area{bx, by, w, h};
        if (!frameArea(area)) return true;
        const Uint8* from =
            d.pixels.data() + size_t(area.y - by) * d.w * 4 + size_t(area.x - bx) * 4;
        Uint8* onto = static_cast<Uint8*>(surface_->pixels) + size_t(area.y) * surface_->pitch +
                      size_t(area.x) * 4;
        blendTinted(from, d.w * 4, onto, surface_->pitch, area.w, area.h,
                    SDL_Color{255, 255, 255, 255});
        return true;
    }

    bool makeLayer(Drawn& d, SDL_Texture* t, const SDL_Vertex* v, int n, const int* idx, int ni,
                   int bx, int by, int w, int h) {
        if (!scratch_ || scratchW_ < w || scratchH_ < h) {
            if (scratch_) SDL_DestroyTexture(scratch_);
            scratchW_ = std::max(scratchW_, w), scratchH_ = std::max(scratchH_, h);
            scratch_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                         scratchW_, scratchH_);
            if (!scratch_) {
                scratchW_ = scratchH_ = 0;
                return false;
            }
        }
        std::vector<SDL_Vertex> moved = movedBy(v, n, bx, by);
        SDL_Rect clip;
        bool clipped = SDL_RenderIsClipEnabled(r_);
        SDL_RenderGetClipRect(r_, &clip);
        bool ok = drawUnblended(r_, scratch_, t, moved.data(), n, idx, ni, w, h, d.pixels);
        drawBlend_ = SDL_BLENDMODE_NONE;
        SDL_RenderSetClipRect(r_, clipped ? &clip : nullptr);
        if (!ok) {
            d.pixels.clear();
            return false;
        }
        d.w = w, d.h = h, d.made = true;
        return true;
    }

    void purgeDrawn() {
        for (auto it = drawn_.begin(); it != drawn_.end();)
            it = frames_ - it->second.lastFrame > 2 ? drawn_.erase(it) : std::next(it);
    }

    // Cuts a rectangle of the frame to the clip and the frame, and has SDL finish what it has
    // queued, before pixels are written there by hand. False: nothing of it shows.
    bool frameArea(SDL_Rect& area) {
        SDL_Rect bounds{0, 0, surface_->w, surface_->h};
        if (SDL_RenderIsClipEnabled(r_)) {
            SDL_Rect clip;
            SDL_RenderGetClipRect(r_, &clip);
            if (!SDL_IntersectRect(&area, &clip, &area)) return false;
        }
        if (!SDL_IntersectRect(&area, &bounds, &area)) return false;
        SDL_RenderFlush(r_);
        return true;
    }

    // A copy of the same size onto the frame itself, blended here rather than by SDL's blitters
    // (which go a pixel at a time), with the same result. False: left to SDL.
    bool blendHere(const TexturePixels& px, const SDL_Rect& src, const SDL_Rect& to, SDL_Color c) {
        bool untinted = (c.r & c.g & c.b & c.a) == 255;
        if (untinted ? !px.opaque && !sdlAgrees().straight : !sdlAgrees().tinted) return false;
        SDL_Rect area = to;
        if (!frameArea(area)) return true;
        const Uint8* from = px.pixels + size_t(src.y + area.y - to.y) * px.pitch +
                            size_t(src.x + area.x - to.x) * 4;
        Uint8* onto = static_cast<Uint8*>(surface_->pixels) + size_t(area.y) * surface_->pitch +
                      size_t(area.x) * 4;
        if (px.opaque && untinted)
            copySwizzled(from, px.pitch, onto, surface_->pitch, area.w, area.h);
        else if (px.runs)
            blendByRuns(*px.runs, px.pixels, px.pitch, src.x + area.x - to.x, src.y + area.y - to.y,
                        onto, surface_->pitch, area.w, area.h, c);
        else if (!untinted)
            blendTinted(from, px.pitch, onto, surface_->pitch, area.w, area.h, c);
        else
            blendStraight(from, px.pitch, onto, surface_->pitch, area.w, area.h);
        return true;
    }

    // The w x h pixels from (sx, sy) of a picture onto the frame, run by run: clear runs leave
    // the frame as both blends would, opaque ones are copied where the copy is untinted, and
    // the rest blended as above.
    static void blendByRuns(const AlphaRuns& ar, const Uint8* pixels, int pitch, int sx, int sy,
                            Uint8* onto, int ontoPitch, int w, int h, SDL_Color c) {
        bool untinted = (c.r & c.g & c.b & c.a) == 255;
        for (int y = 0; y < h; ++y) {
            const Uint8* row = pixels + size_t(sy + y) * pitch;
            Uint8* d = onto + size_t(y) * ontoPitch;
            for (uint32_t i = ar.rowStart[size_t(sy + y)], e = ar.rowStart[size_t(sy + y) + 1];
                 i < e; ++i) {
                const AlphaRuns::Run& r = ar.runs[i];
                int x0 = std::max(r.x, sx), x1 = std::min(r.x + r.len, sx + w);
                if (x1 <= x0) {
                    if (r.x >= sx + w) break;
                    continue;
                }
                if (r.kind == AlphaRuns::Clear) continue;
                const Uint8* from = row + size_t(x0) * 4;
                Uint8* to = d + size_t(x0 - sx) * 4;
                if (!untinted)
                    blendTinted(from, pitch, to, ontoPitch, x1 - x0, 1, c);
                else if (r.kind == AlphaRuns::Opaque)
                    copySwizzled(from, pitch, to, ontoPitch, x1 - x0, 1);
                else
                    blendStraight(from, pitch, to, ontoPitch, x1 - x0, 1);
            }
        }
    }

    const PictureTexture& textureFor(const PicturePtr& pic) {
        auto it = pictures_.find(pic->id);
        if (it != pictures_.end()) return it->second;
        SDL_Texture* t = SDL_CreateTextureFromSurface(r_, pic->surface);
        TexturePixels px;
        if (t) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            Uint32 format = 0;
            SDL_QueryTexture(t, &format, nullptr, nullptr, nullptr);
            if (format == SDL_PIXELFORMAT_RGBA32 && pic->surface->format->format == format &&
                !SDL_MUSTLOCK(pic->surface)) {
                px.picture = pic->id;
                px.pixels = static_cast<const Uint8*>(pic->surface->pixels);
                px.pitch = pic->surface->pitch;
                px.opaque = everyPixelOpaque(pic->surface);
                if (!px.opaque)
                    px.runs = alphaRunsOf(px.pixels, px.pitch, pic->surface->w, pic->surface->h);
            }
        }
        return pictures_[pic->id] = {pic, t, px};
    }

    void drawImage(ImageObject& o, const Affine& w, double alpha, const Rect2& clip) {
        const PicturePtr& pic = o.picture();
        if (!pic || !pic->surface) return;
        Rect2 lb = o.localBounds();
        if (!w.mapRect(lb).intersects(clip)) return;
        const PictureTexture& pt = textureFor(pic);
        SDL_Texture* t = pt.texture;
        if (!t) return;
        // Frames are in picture units; a placeholder's surface may be denser than that.
        double sx = pic->width > 0 ? double(pic->surface->w) / pic->width : 1;
        double sy = pic->height > 0 ? double(pic->surface->h) / pic->height : 1;
        Rect2 f = o.frame();
        if (f.empty()) f = {0, 0, double(pic->width), double(pic->height)};
        SDL_Rect src = pixelRect({f.x * sx, f.y * sy, f.w * sx, f.h * sy});
        if (w.isAxisAligned()) {
            SDL_Rect dst = pixelRect(w.mapRect(lb));
            if ((dst.w != src.w || dst.h != src.h) && dst.w > 0 && dst.h > 0 &&
                dst.w * dst.h <= kMaxScaledPixels) {
                // The rasteriser would stretch the picture again every frame: keep it stretched.
                if (const Scaled* scaled = scaledFor(pic, src, dst.w, dst.h)) {
                    src = {0, 0, dst.w, dst.h};
                    drawTexture(scaled->texture, src, dst.w, dst.h, w, lb, colorWith(o.fill, alpha),
                                &scaled->pixels);
                    return;
                }
            }
        }
        drawTexture(t, src, pic->surface->w, pic->surface->h, w, lb, colorWith(o.fill, alpha),
                    &pt.pixels);
    }

    struct ScaledKey {
        uint64_t id;
        int sx, sy, sw, sh, w, h;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledHash {
        size_t operator()(const ScaledKey& k) const {
            uint64_t h = mix(k.id, (uint64_t(k.sx) << 32) | uint32_t(k.sy));
            h = mix(h, (uint64_t(k.sw) << 32) | uint32_t(k.sh));
            return mix(h, (uint64_t(k.w) << 32) | uint32_t(k.h));
        }
    };
    struct Scaled {
        std::weak_ptr<Picture> picture;
        SDL_Texture* texture = nullptr;
        uint64_t lastFrame = 0;
        TexturePixels pixels;
        bool ahead = false;  // of the picture's display copy: kept while the picture lives
    };
    static constexpr int kMaxScaledPixels = 2048 * 2048;

    const Scaled* scaledFor(const PicturePtr& pic, const SDL_Rect& src, int w, int h) {
        ScaledKey key{pic->id, src.x, src.y, src.w, src.h, w, h};
        auto it = scaled_.find(key);
        if (it != scaled_.end()) {
            it->second.lastFrame = frames_;
            return it->second.texture ? &it->second : nullptr;
        }
        Scaled sc{pic, nullptr, frames_, {}};
        // Stretched ahead off the loop: the same call on the same pixels made it.
        SDL_Surface* ahead = pic->display;
        if (ahead && src.x == 0 && src.y == 0 && src.w == pic->surface->w &&
            src.h == pic->surface->h && ahead->w == w && ahead->h == h) {
            sc.texture = readableTexture(ahead, sc.pixels);
            sc.ahead = true;
            auto& kept = scaled_[key] = sc;
            return kept.texture ? &kept : nullptr;
        }
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!out) return nullptr;
        SDL_Rect from = src, to{0, 0, w, h};
        if (SDL_SoftStretchLinear(pic->surface, &from, out, &to) == 0)
            sc.texture = readableTexture(out, sc.pixels);
        SDL_FreeSurface(out);
        auto& kept = scaled_[key] = sc;
        return kept.texture ? &kept : nullptr;
    }

    // A texture of an RGBA32 surface, as SDL_CreateTextureFromSurface would make it, but
    // streaming, so that its pixels stay at hand for blending here.
    SDL_Texture* readableTexture(SDL_Surface* s, TexturePixels& px) {
        SDL_Texture* t = nullptr;
        if (s->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_MUSTLOCK(s))
            t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, s->w,
                                  s->h);
        if (!t) {
            t = SDL_CreateTextureFromSurface(r_, s);
            if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            return t;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch);
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
            SDL_UnlockTexture(t);
            px = {0, static_cast<const Uint8*>(pixels), pitch, everyPixelOpaque(s), nullptr};
            if (!px.opaque) px.runs = alphaRunsOf(px.pixels, px.pitch, s->w, s->h);
        }
        return t;
    }

    // Stretched copies live while their picture does and while they are drawn; display copies
    // made ahead, as long as their picture, as a picture's own texture does.
    void purgeScaled() {
        for (auto it = scaled_.begin(); it != scaled_.end();) {
            if (it->second.picture.expired() ||
                (!it->second.ahead && frames_ - it->second.lastFrame > 30)) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = scaled_.erase(it);
            } else {
                ++it;
            }
        }
    }

    static uint64_t textShapeOf(const TextObject& o) {
        std::hash<std::string> hs;
        uint64_t h = mix(hs(o.font()), uint64_t(o.align()));
        h = mixD(h, o.fontSize()), h = mixD(h, o.width()), h = mixD(h, o.height());
        for (const auto& line : o.lines()) h = mix(h, hs(line));
        return mix(h, o.lines().size());
    }

    void drawText(TextObject& o, const Affine& w, double alpha, const Rect2& clip) {
        Rect2 lb = o.localBounds();
        if (!w.mapRect(lb).intersects(clip)) return;
        NodeCache& nc = cacheOf(o);
        nc.lastDrawn = frames_;
        if (nc.textRevision != o.revision() || nc.textScale != textScale_) {
            // The letters are drawn white and tinted with the colour as they are copied, so a
            // new colour alone keeps the picture.
            uint64_t shape = textShapeOf(o);
            if (!nc.text || shape != nc.textShape || nc.textScale != textScale_) {
                nc.text = textPictureFor(o);
                nc.textScale = textScale_;
                nc.textShape = shape;
                if (nc.text) nc.holdTextures();
            }
            nc.textRevision = o.revision();
        }
        if (!nc.text) return;
        TextPicture& tp = *nc.text;
        tp.lastUsed = frames_;
        Rect2 dst{lb.x, lb.y, tp.w / textScale_, tp.h / textScale_};
        drawTexture(tp.texture, SDL_Rect{0, 0, tp.w, tp.h}, tp.w, tp.h, w, dst,
                    colorWith(o.fill, alpha), tp.pixels.pixels ? &tp.pixels : nullptr);
    }

    std::shared_ptr<TextPicture> textPictureFor(const TextObject& o) {
        TextKey key{o.font(),   o.lines(),  o.fontSize(),  o.width(),
                    o.height(), textScale_, int(o.align())};
        if (auto it = texts_.find(key); it != texts_.end()) return it->second;
        SDL_Surface* s = renderTextLines(o, textScale_);
        if (!s) return nullptr;
        ++textsDrawn_;
        auto tp = std::make_shared<TextPicture>();
        tp->texture = readableTexture(s, tp->pixels);
        tp->w = s->w, tp->h = s->h;
        tp->owner = alive_;
        tp->lastUsed = frames_;
        SDL_FreeSurface(s);
        if (!tp->texture) return nullptr;
        texts_.emplace(std::move(key), tp);
        return tp;
    }

    // A text picture no text holds, and not drawn for a while, is let go; gives the bytes.
    size_t purgeTexts() {
        size_t freed = 0;
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (it->second.use_count() == 1 && frames_ - it->second->lastUsed > kKeepFrames) {
                freed += bytesOf(it->second->texture);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
        return freed;
    }

    // The allocator keeps what was freed for the process: what much letting go (a long list
    // scrolled past) freed goes back to the system, at the latest once the run of it ends.
    void giveBackHeap(size_t freed) {
        letGoBytes_ += freed;
        bool ended = freed == 0 && letGoBytes_ >= kTrimAfterBytes;
        if (!ended && letGoBytes_ < 4 * kTrimAfterBytes) return;
        letGoBytes_ = 0;
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }

    // ---- masks ----
    struct MaskFacts {
        bool plainWhite = false;
    };

    const MaskFacts& factsFor(const PicturePtr& pic) {
        auto it = maskFacts_.find(pic->id);
        if (it != maskFacts_.end()) return it->second;
        MaskFacts f;
        SDL_Surface* s = pic->surface;
        f.plainWhite = !pic->placeholder;
        SDL_LockSurface(s);
        for (int y = 0; y < s->h && f.plainWhite; ++y) {
            auto* row = static_cast<const Uint32*>(
                static_cast<const void*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch));
            for (int x = 0; x < s->w; ++x) {
                Uint8 r, g, b, a;
                SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
                if (r < 250 || g < 250 || b < 250 || a < 250) {
                    f.plainWhite = false;
                    break;
                }
            }
        }
        SDL_UnlockSurface(s);
        return maskFacts_[pic->id] = f;
    }

    // Returns false when the mask cannot be loaded: the object is then drawn unmasked.
    bool drawMasked(DisplayObject& o, const Affine& parentWorld, double parentAlpha,
                    const Rect2& clip) {
        NodeCache& nc = cacheOf(o);
        if (!nc.maskPicture || nc.maskFile != o.maskFile() || nc.maskFolder != o.maskFolder()) {
            nc.maskPicture = loadPicture(o.maskFile(), o.maskFolder());
            nc.maskFile = o.maskFile();
            nc.maskFolder = o.maskFolder();
            nc.maskSignature = 0;
        }
        const PicturePtr& m = nc.maskPicture;
        if (!m || m->placeholder || !m->surface || m->width <= 0 || m->height <= 0) return false;

        Affine w = parentWorld * o.localTransform();
        Point origin{0, 0};
        if (!isGroup(o)) {
            Rect2 lb = o.localBounds();
            origin = {lb.x + lb.w / 2, lb.y + lb.h / 2};
        }
        // Mask picture units -> target pixels.
        Affine place = w * Affine::translate(origin.x + o.maskX, origin.y + o.maskY) *
                       Affine::scale(o.maskScaleX, o.maskScaleY) *
                       Affine::translate(-m->width / 2.0, -m->height / 2.0);
        Rect2 maskArea = place.mapRect({0, 0, double(m->width), double(m->height)});

        if (factsFor(m).plainWhite && place.isAxisAligned()) {
            Rect2 inner = clip.intersect(maskArea);
            if (inner.empty()) return true;
            setClip(inner);
            drawNode(o, parentWorld, parentAlpha, inner, true);
            setClip(clip);
            return true;
        }

        SDL_Rect box = pixelRect(clip.intersect(maskArea));
        if (box.w <= 0 || box.h <= 0) return true;
        uint64_t sig = subtreeSignature(o);
        sig = mixD(sig, parentAlpha);
        for (double d : {place.a, place.b, place.c, place.d, place.tx, place.ty})
            sig = mixD(sig, d);
        sig = mix(sig, m->id);
        sig = mix(sig, (uint64_t(box.x) << 32) ^ uint64_t(box.y) ^ (uint64_t(box.w) << 48) ^
                           (uint64_t(box.h) << 16));
        nc.lastDrawn = frames_;
        if (!nc.masked || nc.maskSignature != sig)
            renderMasked(o, parentWorld, parentAlpha, place, box, nc, *m);
        nc.maskSignature = sig;
        if (nc.masked) SDL_RenderCopy(r_, nc.masked, nullptr, &box);
        return true;
    }

    void renderMasked(DisplayObject& o, const Affine& parentWorld, double parentAlpha,
                      const Affine& place, const SDL_Rect& box, NodeCache& nc, const Picture& m) {
        SDL_Texture* layer =
            SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, box.w, box.h);
        if (!layer) return;
        SDL_Texture* prevTarget = target_;
        SDL_Rect prevClip;
        SDL_RenderGetClipRect(r_, &prevClip);
        bool prevClipSet = SDL_RenderIsClipEnabled(r_);
        SDL_SetRenderTarget(r_, layer);
        target_ = layer;
        SDL_RenderSetClipRect(r_, nullptr);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
        SDL_RenderClear(r_);
        Affine shift = Affine::translate(-box.x, -box.y);
        drawNode(o, shift * parentWorld, parentAlpha, {0, 0, double(box.w), double(box.h)}, true);
        std::vector<Uint32> px(size_t(box.w) * box.h);
        int rc = SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), box.w * 4);
        SDL_SetRenderTarget(r_, prevTarget);
        target_ = prevTarget;
        if (prevClipSet)
            SDL_RenderSetClipRect(r_, &prevClip);
        else
            SDL_RenderSetClipRect(r_, nullptr);
        SDL_DestroyTexture(layer);
        if (rc != 0) return;

        // Multiply each pixel's alpha by the mask's luminance; outside the mask nothing shows.
        Affine inv = (shift * place).inverse();
        SDL_Surface* ms = m.surface;
        double su = double(ms->w) / m.width, sv = double(ms->h) / m.height;
        SDL_LockSurface(ms);
        const Uint8* mp = static_cast<const Uint8*>(ms->pixels);
        for (int y = 0; y < box.h; ++y) {
            for (int x = 0; x < box.w; ++x) {
                Uint8* p = reinterpret_cast<Uint8*>(&px[size_t(y) * box.w + x]);
                Point q = inv.apply(x + 0.5, y + 0.5);
                int mu = static_cast<int>(std::floor(q.x * su)),
                    mv = static_cast<int>(std::floor(q.y * sv));
                unsigned lum = 0;
                if (mu >= 0 && mv >= 0 && mu < ms->w && mv < ms->h) {
                    Uint32 v;
                    std::memcpy(&v, mp + mv * ms->pitch + mu * 4, 4);
                    Uint8 r, g, b, a;
                    SDL_GetRGBA(v, ms->format, &r, &g, &b, &a);
                    lum = (r * 299u + g * 587u + b * 114u) / 1000u * a / 255u;
                }
                unsigned a = p[3];
                if (a > 0 && a < 255) {  // drawn onto transparent black: undo the premultiply
                    for (int k = 0; k < 3; ++k) p[k] = Uint8(std::min(255u, p[k] * 255u / a));
                }
                p[3] = Uint8(a * lum / 255u);
            }
        }
        SDL_UnlockSurface(ms);

        if (nc.masked) {
            int w = 0, h = 0;
            SDL_QueryTexture(nc.masked, nullptr, nullptr, &w, &h);
            if (w != box.w || h != box.h) {
                SDL_DestroyTexture(nc.masked);
                nc.masked = nullptr;
            }
        }
        if (!nc.masked) {
            nc.masked = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                          box.w, box.h);
            if (!nc.masked) return;
            SDL_SetTextureBlendMode(nc.masked, SDL_BLENDMODE_BLEND);
            nc.holdTextures();
        }
        SDL_UpdateTexture(nc.masked, nullptr, px.data(), box.w * 4);
        nc.maskBox = box;
    }

    int pw_, ph_;
    bool transparent_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* r_ = nullptr;
    SDL_Renderer* window_ = nullptr;
    SDL_Texture* windowTex_ = nullptr;
    SDL_Texture* target_ = nullptr;
    bool clipSet_ = false;
    SDL_BlendMode drawBlend_ = SDL_BLENDMODE_BLEND;
    double textScale_ = 2;
    uint64_t frames_ = 0;
    uint64_t textsDrawn_ = 0;
    static constexpr uint64_t kKeepFrames = 30;
    static constexpr size_t kTrimAfterBytes = size_t{1} << 20;
    size_t letGoBytes_ = 0;
    std::shared_ptr<RendererLife> alive_ = std::make_shared<RendererLife>(nextRendererId());
    std::unordered_map<uint64_t, PictureTexture> pictures_;
    std::unordered_map<uint64_t, MaskFacts> maskFacts_;
    std::unordered_map<ScaledKey, Scaled, ScaledHash> scaled_;
    std::unordered_map<DrawnKey, Drawn, DrawnHash> drawn_;
    std::unordered_map<TextKey, std::shared_ptr<TextPicture>, TextKeyHash> texts_;
    SDL_Texture* scratch_ = nullptr;
    int scratchW_ = 0, scratchH_ = 0;
    SDL_Texture* fanLayer_ = nullptr;
    int fanW_ = 0, fanH_ = 0;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
    std::vector<Cover> covers_;
    std::vector<SDL_Rect> over_;
    size_t nextCover_ = 0;
    bool coversOn_ = false;
};

double scaleX() {
    return Runtime::exists() ? rt().pixelScaleX() : textPixelScale();
}
double scaleY() {
    return Runtime::exists() ? rt().pixelScaleY() : textPixelScale();
}

}  // namespace

void Renderer::setShortcuts(bool on) {
    shortcutsOn = on;
}

std::unique_ptr<Renderer> Renderer::headless(int pixelWidth, int pixelHeight) {
    auto r = std::make_unique<SdlRenderer>(pixelWidth, pixelHeight, false);
    if (!r->ok()) return nullptr;
    return r;
}

std::unique_ptr<Renderer> Renderer::forWindow(SDL_Renderer* renderer, int pixelWidth,
                                              int pixelHeight) {
    // The stage is drawn off screen at the device's pixels, exactly as headless, and the window
    // shows that picture stretched to its size.
    auto r = std::make_unique<SdlRenderer>(pixelWidth, pixelHeight, false);
    if (!r->ok()) return nullptr;
    r->attachWindow(renderer);
    return r;
}

bool saveObject(const ObjPtr& obj, const std::string& file, Folder folder) {
    if (!obj) return false;
    auto path = pathFor(file, folder);
    if (!path) return false;
    Affine screen = Affine::scale(scaleX(), scaleY());
    Affine parent = obj->parent() ? obj->parent()->contentTransform() : Affine{};
    Affine world = screen * parent * obj->localTransform();
    Rect2 area = world.mapRect(obj->localBounds());
    SDL_Rect box = pixelRect(area);
    if (box.w <= 0 || box.h <= 0) return false;
    SdlRenderer r(box.w, box.h, true);
    if (!r.ok()) return false;
    r.drawAlone(*obj, Affine::translate(-box.x, -box.y) * screen * parent, scaleX());
    return saveSurface(r.frameSurface(), *path);
}

bool captureBounds(const Rect2& contentRect, const std::string& file, Folder folder) {
    if (!Runtime::exists()) return false;
    auto path = pathFor(file, folder);
    if (!path) return false;
    Runtime& run = rt();
    SdlRenderer r(run.device().pixelWidth, run.device().pixelHeight, false);
    if (!r.ok()) return false;
    r.draw(run);
    Rect2 px{contentRect.x * run.pixelScaleX(), contentRect.y * run.pixelScaleY(),
             contentRect.w * run.pixelScaleX(), contentRect.h * run.pixelScaleY()};
    SDL_Rect box = pixelRect(
        px.intersect({0, 0, double(run.device().pixelWidth), double(run.device().pixelHeight)}));
    if (box.w <= 0 || box.h <= 0) return false;
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return false;
    SDL_Surface* frame = r.frameSurface();
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(frame, &box, out, nullptr);
    bool ok = saveSurface(out, *path);
    SDL_FreeSurface(out);
    return ok;
}

}  // namespace platform
