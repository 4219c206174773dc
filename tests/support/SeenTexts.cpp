#include "tests/support/SeenTexts.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/draw/Picture.h"
#include "platform/draw/Renderer.h"
#include "platform/draw/Text.h"
#include "platform/draw/TextRender.h"
#include "platform/widget/ScrollView.h"

using namespace platform;

namespace testing_support {

namespace {

// Text boxes are laid out in whole pixels of the device and lines carry some air above and
// below their letters: less than this, in content units, is no cut.
constexpr double kSlack = 1;
constexpr double kInfinite = 1e9;
// Of a line's height, what lies above the tallest letters and below the deepest: two texts whose
// lines meet in this much do not touch.
constexpr double kAir = 0.15;

struct Drawn {
    const DisplayObject* obj = nullptr;
    Rect2 box;                                // what it covers, in content units
    Rect2 seen;                               // of that, what every clip around it lets show
    Rect2 hard;                               // the clips around it but a scroll view's
    double alpha = 1;                         // with its ancestors' and its colour's
    const DisplayObject* scroller = nullptr;  // the nearest scroll view around it
    Rect2 letters;  // a text's lines without the air a line keeps above and below its letters
    Affine w;       // local -> content
    bool scrollsX = false, scrollsY = false;  // a scroll view around it scrolls along the axis
};

bool within(const Rect2& inner, const Rect2& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.w <= outer.x + outer.w + kSlack &&
           inner.y + inner.h <= outer.y + outer.h + kSlack;
}

bool inside(const DisplayObject& o, const DisplayObject& ancestor) {
    for (const DisplayObject* p = o.parent(); p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\n'; });
}

// The lines as drawn, in the text's own units: each line is placed by the alignment inside the
// text's width (wrapping breaks a word too wide for it between letters).
Rect2 linesBox(const TextObject& t) {
    const auto& lines = t.lines();
    if (lines.empty()) return {};
    double lineHeight = t.height() / static_cast<double>(lines.size());
    double w = t.width();
    Rect2 box;
    for (size_t i = 0; i < lines.size(); ++i) {
        double lw = measureText(lines[i], t.font(), t.fontSize());
        if (lw <= 0) continue;
        double x = 0;
        if (t.align() == TextAlign::Center) x = (w - lw) / 2;
        if (t.align() == TextAlign::Right) x = w - lw;
        box = box.unite({x, static_cast<double>(i) * lineHeight, lw, lineHeight});
    }
    return box;
}

// The axes along which a scroll view around an object scrolls.
struct Axes {
    bool x = false, y = false;
};

class Walk {
  public:
    std::vector<Drawn> drawn;

    void node(const DisplayObject& o, const Affine& parent, double alpha, Rect2 clip, Rect2 hard,
              const DisplayObject* scroller, Axes scrolls = {}) {
        if (o.isRemoved() || !o.isVisible) return;
        alpha *= o.alpha;
        if (alpha <= 0.01) return;
        Affine w = parent * o.localTransform();
        if (auto mb = o.maskBounds()) {
            clip = clip.intersect(w.mapRect(*mb));
            hard = hard.intersect(w.mapRect(*mb));
        }
        switch (o.kind()) {
            case Kind::Group:
            case Kind::Container: {
                const auto& g = static_cast<const Group&>(o);
                auto* view = dynamic_cast<const widget::ScrollView*>(&g);
                if (view) {
                    // Content scrolls out of its view only along an axis that scrolls.
                    scroller = &g;
                    scrolls.x |= !view->contentPtr()->horizontalScrollDisabled;
                    scrolls.y |= !view->contentPtr()->verticalScrollDisabled;
                }
                if (g.clips) {
                    Rect2 r = w.mapRect({0, 0, g.clipW, g.clipH});
                    clip = clip.intersect(r);
                    if (!view || view->contentPtr()->horizontalScrollDisabled)
                        hard = hard.intersect({r.x, -kInfinite, r.w, 2 * kInfinite});
                    if (!view || view->contentPtr()->verticalScrollDisabled)
                        hard = hard.intersect({-kInfinite, r.y, 2 * kInfinite, r.h});
                }
                if (clip.empty()) return;
                for (const auto& c : g.children())
                    node(*c, w, alpha, clip, hard, scroller, scrolls);
                return;
            }
            case Kind::Rect:
            case Kind::RoundedRect:
            case Kind::Circle:
                if (!static_cast<const RectObject&>(o).hasFill) return;
                add(o, w.mapRect(o.localBounds()), alpha * o.fill.a / 255.0, clip, hard, scroller);
                return;
            case Kind::Image:
                add(o, w.mapRect(o.localBounds()), alpha * o.fill.a / 255.0, clip, hard, scroller,
                    w);
                return;
            case Kind::Text: {
                const auto& t = static_cast<const TextObject&>(o);
                if (blank(t.text())) return;
                Rect2 box = w.mapRect(linesBox(t));
                add(o, box, alpha * o.fill.a / 255.0, clip, hard, scroller, w);
                drawn.back().scrollsX = scrolls.x, drawn.back().scrollsY = scrolls.y;
                double air =
                    kAir * t.height() / static_cast<double>(t.lines().size()) * std::abs(w.d);
                drawn.back().letters =
                    Rect2{box.x, box.y + air, box.w, box.h - 2 * air}.intersect(drawn.back().seen);
                return;
            }
            case Kind::Line:
                return;
        }
    }

  private:
    void add(const DisplayObject& o, const Rect2& box, double alpha, const Rect2& clip,
             const Rect2& hard, const DisplayObject* scroller, const Affine& w = {}) {
        drawn.push_back({&o, box, box.intersect(clip), hard, alpha, scroller, {}, w});
    }
};

double channel(uint8_t v) {
    double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(Color c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

std::string hex(Color c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

std::string describe(const DisplayObject& o) {
    if (o.kind() == Kind::Text)
        return "the text \"" + static_cast<const TextObject&>(o).text() + "\"";
    const char* kind = o.kind() == Kind::Image ? "a picture" : "a shape";
    return o.name.empty() ? kind : std::string(kind) + " named " + o.name;
}

// The letters of a text as its own picture shows them, to tell them from what lies under them.
class Ink {
  public:
    Ink(const TextObject& t, const Affine& w, double sx, double sy)
        : pic_(renderTextLines(t, sx)), toLocal_(w.inverse()), sx_(sx), sy_(sy) {}
    ~Ink() { SDL_FreeSurface(pic_); }
    Ink(const Ink&) = delete;
    Ink& operator=(const Ink&) = delete;
    bool at(int px, int py) const {
        if (!pic_) return false;
        Point l = toLocal_.apply((px + 0.5) / sx_, (py + 0.5) / sy_);
        int x = static_cast<int>(std::floor(l.x * sx_)),
            y = static_cast<int>(std::floor(l.y * sx_));
        if (x < 0 || y < 0 || x >= pic_->w || y >= pic_->h) return false;
        return static_cast<const uint8_t*>(pic_->pixels)[y * pic_->pitch + x * 4 + 3] > 0;
    }

  private:
    SDL_Surface* pic_;
    Affine toLocal_;
    double sx_, sy_;
};

// The median of each channel under a content rectangle of the frame, where the text draws no
// letter; false when letters cover all of it.
bool medianUnder(SDL_Surface* frame, const Rect2& r, double sx, double sy, const Ink& ink,
                 Color& out) {
    int x0 = std::max(0, static_cast<int>(std::floor(r.x * sx)));
    int y0 = std::max(0, static_cast<int>(std::floor(r.y * sy)));
    int x1 = std::min(frame->w, static_cast<int>(std::ceil((r.x + r.w) * sx)));
    int y1 = std::min(frame->h, static_cast<int>(std::ceil((r.y + r.h) * sy)));
    std::vector<uint8_t> ch[3];
    for (int y = y0; y < y1; ++y) {
        const auto* row = static_cast<const uint8_t*>(frame->pixels) + y * frame->pitch;
        for (int x = x0; x < x1; ++x)
            if (!ink.at(x, y))
                for (int k = 0; k < 3; ++k) ch[k].push_back(row[x * 4 + k]);
    }
    if (ch[0].empty()) return false;
    uint8_t m[3];
    for (int k = 0; k < 3; ++k) {
        auto mid = ch[k].begin() + static_cast<std::ptrdiff_t>(ch[k].size() / 2);
        std::nth_element(ch[k].begin(), mid, ch[k].end());
        m[k] = *mid;
    }
    out = {m[0], m[1], m[2], 255};
    return true;
}

Color over(Color top, double alpha, Color under) {
    auto mix = [&](uint8_t a, uint8_t b) {
        return static_cast<int>(std::lround(a * alpha + b * (1 - alpha)));
    };
    return Color::rgba(mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b));
}

// How much an object covers of a content rectangle: a picture by its own pixels there.
double coverage(const Drawn& o, const Rect2& area) {
    if (o.obj->kind() != Kind::Image) return o.alpha;
    const auto& img = static_cast<const ImageObject&>(*o.obj);
    const Picture* pic = img.picture().get();
    if (!pic || !pic->surface || img.width() <= 0 || img.height() <= 0) return o.alpha;
    SDL_Surface* s = pic->surface;
    Affine toLocal = o.w.inverse();
    const Rect2& f = img.frame();
    double sum = 0;
    int n = 0;
    for (double y = area.y + 0.25; y < area.y + area.h; y += 0.5)
        for (double x = area.x + 0.25; x < area.x + area.w; x += 0.5) {
            Point l = toLocal.apply(x, y);
            int px = static_cast<int>(f.x + l.x * f.w / img.width());
            int py = static_cast<int>(f.y + l.y * f.h / img.height());
            if (px < 0 || py < 0 || px >= s->w || py >= s->h) continue;
            sum += static_cast<const uint8_t*>(s->pixels)[py * s->pitch + px * 4 + 3] / 255.0;
            ++n;
        }
    return n ? o.alpha * sum / n : o.alpha;
}

}  // namespace

double contrastRatio(Color a, Color b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<TextFault> textFaults(Runtime& rt) {
    std::vector<TextFault> faults;
    auto renderer = Renderer::headless(rt.device().pixelWidth, rt.device().pixelHeight);
    if (!renderer) return {{"", {}, "the stage cannot be drawn headless"}};
    renderer->draw(rt);
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(renderer->surface(), SDL_PIXELFORMAT_RGBA32, 0);
    if (!frame) return {{"", {}, "the frame cannot be read"}};

    const Rect2 stage{0, 0, rt.contentWidth(), rt.contentHeight()};
    const Rect2 all{-kInfinite, -kInfinite, 2 * kInfinite, 2 * kInfinite};
    Walk walk;
    walk.node(rt.stage(), {}, 1, all, all, nullptr);

    for (size_t i = 0; i < walk.drawn.size(); ++i) {
        const Drawn& t = walk.drawn[i];
        if (t.obj->kind() != Kind::Text || t.alpha < 0.05) continue;
        Rect2 seen = t.seen.intersect(stage);
        if (seen.w <= kSlack || seen.h <= kSlack) continue;
        // What is drawn over it: a text wholly under a veil or a pane is not shown at all; one
        // covered in part is cut, unless it scrolls under something that stays put.
        std::vector<std::string> cuts;
        bool hidden = false;
        for (size_t j = i + 1; j < walk.drawn.size() && !hidden; ++j) {
            const Drawn& o = walk.drawn[j];
            bool texts = o.obj->kind() == Kind::Text;
            Rect2 both = (texts ? o.letters : o.seen).intersect(t.letters);
            if (both.w <= kSlack || both.h <= kSlack) continue;
            double covers = coverage(o, both);
            if (!texts && within(seen, o.seen)) {
                hidden = covers > 0.05;
                continue;
            }
            if (covers < 0.5 || (t.scroller && !inside(*o.obj, *t.scroller))) continue;
            cuts.push_back("cut by " + describe(*o.obj));
        }
        if (hidden) continue;
        const auto& text = static_cast<const TextObject&>(*t.obj);
        auto fault = [&](std::string why) {
            faults.push_back({text.text(), t.box, std::move(why)});
        };
        // A scroll view can bring what runs past the stage's edge along its axis into view.
        Rect2 edges = stage;
        if (t.scrollsX) edges.x = -kInfinite, edges.w = 2 * kInfinite;
        if (t.scrollsY) edges.y = -kInfinite, edges.h = 2 * kInfinite;
        if (!within(t.box, edges)) fault("outside the stage");
        if (!within(t.box, t.hard)) fault("cut by its clip");
        for (auto& c : cuts) fault(c);
        // Letter by letter, so that a text running off its panel onto a page of its own colour
        // is caught as well as one on the wrong colour.
        double step = std::max(2.0, t.letters.h / 2);
        int strips = std::max(1, static_cast<int>(std::lround(seen.w / step)));
        double worst = 100;
        Color worstColour, worstUnder;
        Ink ink(text, t.w, rt.pixelScaleX(), rt.pixelScaleY());
        for (int k = 0; k < strips; ++k) {
            Rect2 strip{seen.x + seen.w * k / strips, seen.y, seen.w / strips, seen.h};
            Color under;
            if (!medianUnder(frame, strip, rt.pixelScaleX(), rt.pixelScaleY(), ink, under))
                continue;
            Color colour = over(text.fill, t.alpha, under);
            double ratio = contrastRatio(colour, under);
            if (ratio < worst) worst = ratio, worstColour = colour, worstUnder = under;
        }
        if (worst < 3) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "contrast %.2f:1, %s on %s", worst,
                          hex(worstColour).c_str(), hex(worstUnder).c_str());
            fault(buf);
        }
    }
    SDL_FreeSurface(frame);
    return faults;
}

void PrintTo(const TextFault& f, std::ostream* os) {
    char box[96];
    std::snprintf(box, sizeof box, "(%.1f, %.1f, %.1f x %.1f)", f.box.x, f.box.y, f.box.w, f.box.h);
    *os << "\"" << f.words << "\" at " << box << ": " << f.why;
}

}  // namespace testing_support
