/*
 * Turns text into lines and then into white pictures: font names become cached faces, paragraphs
 * are broken to a width, and each line is put in visual order and drawn run by run. layoutText
 * measures in device pixels and divides by textPixelScale to report content units. The drawing
 * functions expect lines already in visual order and do no reordering. Measuring and drawing both
 * split a line with splitRuns, so they pick the same face for the same letter.
 */
#include "platform/draw/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fribidi.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/draw/TextRender.h"

namespace platform {

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kComicNeue = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";

// Opened faces by file and pixel size, since each TTF_Font here is opened for one size. A null
// value records that neither the file nor the regular DejaVu could be opened, which is why close()
// tests for it.
struct FontCache {
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    std::map<std::string, bool> warned;
    ~FontCache() { close(); }
    void close() {
        for (auto& [key, f] : fonts)
            if (f) TTF_CloseFont(f);
        // Without this, openFont would go on handing out closed faces.
        fonts.clear();
    }
};

FontCache& cache() {
    static FontCache c;
    return c;
}

// Gives the cached face or opens it now; if the file cannot be opened, the result is the regular
// DejaVu at the same size. The recursion is one level deep, because a call for kDejaVu itself ends
// with null.
TTF_Font* openFont(const std::string& file, int px) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log(std::string("text: TTF_Init failed: ") + TTF_GetError());
        return nullptr;
    }
    px = std::max(px, 1);
    auto& c = cache();
    auto key = std::make_pair(file, px);
    auto it = c.fonts.find(key);
    if (it != c.fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), px);
    if (!f && !c.warned[file]) {
        c.warned[file] = true;
        log("text: cannot open font " + file + ": " + TTF_GetError());
    }
    if (!f && file != kDejaVu) f = openFont(kDejaVu, px);
    c.fonts[key] = f;
    return f;
}

// Decodes one UTF-8 sequence at s[i]; advances i. Invalid bytes decode as U+FFFD.
uint32_t nextCodepoint(const std::string& s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    // The leading bits give the length: 0xC3 >> 5 is 6, so two bytes. A continuation byte (0x80 to
    // 0xBF) cannot start a sequence and gets 0.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        // One byte forward, not the whole claimed length: the next byte may start a valid letter,
        // and a loop over the string still ends.
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the first byte; each further byte adds six. For C3 A9, 0xC3 & 0x1F
    // is 3, and (3 << 6) | 0x29 gives U+00E9.
    uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += len;
    return cp;
}

// Parts of one line drawn with one face: the asked face, or DejaVu for what it lacks.
struct Run {
    TTF_Font* font;
    std::string text;
};

// Starts a new run whenever the face changes. The runs joined together give the line back byte for
// byte, undecodable bytes included, and no two neighbours share a face. The primary face must not
// be null.
std::vector<Run> splitRuns(const std::string& line, TTF_Font* primary, TTF_Font* fallback) {
    std::vector<Run> runs;
    size_t i = 0;
    while (i < line.size()) {
        size_t start = i;
        uint32_t cp = nextCodepoint(line, i);
        TTF_Font* f = primary;
        // The fallback is taken only if it really has the glyph; a letter that both faces lack
        // stays with the primary.
        if (fallback && fallback != primary && !TTF_GlyphIsProvided32(primary, cp) &&
            TTF_GlyphIsProvided32(fallback, cp))
            f = fallback;
        if (runs.empty() || runs.back().font != f) runs.push_back({f, {}});
        runs.back().text.append(line, start, i - start);
    }
    return runs;
}

// Borrowed pointers: the cache owns the faces, so a Faces value must not be used after
// closeFonts().
struct Faces {
    TTF_Font* primary = nullptr;
    TTF_Font* fallback = nullptr;
    std::string file;  // of the asked face, which with px fixes both faces
    int px = 0;
};

Faces facesFor(const std::string& font, int px) {
    Faces f;
    std::string file = fontFileFor(font);
    f.file = file, f.px = px;
    f.primary = openFont(file, px);
    bool bold = file.find("Bold") != std::string::npos;
    f.fallback = openFont(bold ? kDejaVuBold : kDejaVu, px);
    // From here on primary is null only when fallback is null too, so callers test primary alone.
    if (!f.primary) f.primary = f.fallback;
    return f;
}

// Widths measured before, by face file, size and line: the rows of a list measure the same
// words again and again (a name cut to fit tries each shorter form), and shaping a line is
// what costs.
struct WidthKey {
    std::string file;
    int px;
    std::string line;
    bool operator<(const WidthKey& o) const {
        return std::tie(px, line, file) < std::tie(o.px, o.line, o.file);
    }
};

// Adds up the widths of the line's runs in pixels. Nothing is kerned across the border of two
// runs, which matches drawLine setting them side by side. No face or an empty line gives 0.
int linePixelWidth(const std::string& line, const Faces& faces) {
    if (!faces.primary || line.empty()) return 0;
    // Keyed by file name rather than by TTF_Font pointer, so entries do not depend on a face
    // staying open.
    static std::map<WidthKey, int> known;
    WidthKey key{faces.file, faces.px, line};
    if (auto it = known.find(key); it != known.end()) return it->second;
    int total = 0;
    for (auto& run : splitRuns(line, faces.primary, faces.fallback)) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h) == 0) total += w;
    }
    if (known.size() >= 8192) known.clear();  // bounded: what is dropped is measured again
    known.emplace(std::move(key), total);
    return total;
}

int pixelSizeFor(double size, double scale) {
    return std::max(1, static_cast<int>(std::lround(size * scale)));
}

// Splits a logical line into pieces that fit maxPx, at spaces; a word wider than the width is
// broken between letters.
void wrapParagraph(const std::string& para, const Faces& faces, double maxPx,
                   std::vector<std::string>& out) {
    // Cutting at each single space leaves empty words for repeated ones: "a  b" gives "a", "",
    // "b", and joining these with one space each restores both spaces.
    std::vector<std::string> words;
    size_t pos = 0;
    while (true) {
        size_t sp = para.find(' ', pos);
        words.push_back(para.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos));
        if (sp == std::string::npos) break;
        pos = sp + 1;
    }
    std::string cur;
    // Says whether a line is open, which cur.empty() cannot: after a leading space cur is "" but
    // open, so the next word is joined as " word" and the indent survives.
    bool curEmpty = true;
    auto fits = [&](const std::string& s) { return linePixelWidth(s, faces) <= maxPx; };
    for (auto& word : words) {
        std::string attempt = curEmpty ? word : cur + " " + word;
        if (fits(attempt)) {
            cur = std::move(attempt);
            curEmpty = false;
            continue;
        }
        if (!curEmpty) out.push_back(cur);
        cur.clear();
        curEmpty = true;
        if (fits(word)) {
            cur = word;
            curEmpty = false;
            continue;
        }
        // Break the long word: as many letters per line as fit, at least one.
        size_t i = 0;
        std::string piece;
        while (i < word.size()) {
            size_t start = i;
            nextCodepoint(word, i);
            std::string next = piece + word.substr(start, i - start);
            // The first letter of a piece is taken unmeasured; otherwise a width below one letter
            // would put an empty line before the word.
            if (!piece.empty() && !fits(next)) {
                out.push_back(piece);
                piece = word.substr(start, i - start);
            } else {
                piece = std::move(next);
            }
        }
        // The tail of the word stays open, so the following words can continue on its line.
        cur = piece;
        curEmpty = piece.empty();
    }
    if (!curEmpty) out.push_back(cur);
}

SDL_Surface* newRgbaSurface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    // Transparent white, so blended glyph edges stay white before the tint.
    if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
    return s;
}

// Renders each run on its own surface first, because the total size is known only then, and copies
// them side by side afterwards. The caller owns the result; null means nothing could be drawn.
SDL_Surface* drawLine(const std::string& line, const Faces& faces) {
    if (!faces.primary || line.empty()) return nullptr;
    auto runs = splitRuns(line, faces.primary, faces.fallback);
    int ascent = 0, height = 0;
    // The tallest ascent sets the common baseline. With runs of ascent 24 and 28, the first is
    // placed 28 - 24 = 4 pixels down, so the letters of both stand on one line.
    for (auto& r : runs) ascent = std::max(ascent, TTF_FontAscent(r.font));
    std::vector<SDL_Surface*> parts;
    int width = 0;
    for (auto& r : runs) {
        SDL_Surface* p =
            TTF_RenderUTF8_Blended(r.font, r.text.c_str(), SDL_Color{255, 255, 255, 255});
        // A failed run is stored as null, so that parts[k] still belongs to runs[k] below.
        parts.push_back(p);
        if (!p) continue;
        width += p->w;
        height = std::max(height, ascent - TTF_FontAscent(r.font) + p->h);
    }
    SDL_Surface* out = width > 0 ? newRgbaSurface(width, height) : nullptr;
    int x = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
        SDL_Surface* p = parts[k];
        if (!p) continue;
        if (out) {
            SDL_SetSurfaceBlendMode(p, SDL_BLENDMODE_BLEND);
            SDL_Rect dst{x, ascent - TTF_FontAscent(runs[k].font), p->w, p->h};
            SDL_BlitSurface(p, nullptr, out, &dst);
        }
        x += p->w;
        SDL_FreeSurface(p);
    }
    return out;
}

}  // namespace

std::string fontFileFor(const std::string& fontName) {
    static const std::map<std::string, std::string> table = {
        {"NothingYouCouldSay", kComicNeue},   {"MyriadPro-Regular", kDejaVu},
        {"MyriadPro-Bold", kDejaVuBold},      {fonts::systemFont, kDejaVu},
        {fonts::systemFontBold, kDejaVuBold},
    };
    auto it = table.find(fontName);
    return it == table.end() ? kDejaVu : it->second;
}

// The result is above zero on every path, so layoutText and measureText can divide by it.
double textPixelScale() {
    if (Runtime::exists()) {
        double s = rt().pixelScaleX();
        if (s > 0) return s;
    }
    return 2.0;
}

namespace {

// A letter takes at least one byte in UTF-8, so the byte count plus one is room enough, and the
// vector is then cut to the reported count. The bytes C3 A9 get a buffer of 3 and a result of 1.
std::vector<FriBidiChar> toUnicode(const std::string& utf8) {
    std::vector<FriBidiChar> u(utf8.size() + 1);
    FriBidiStrIndex len = fribidi_charset_to_unicode(
        FRIBIDI_CHAR_SET_UTF8, utf8.c_str(), static_cast<FriBidiStrIndex>(utf8.size()), u.data());
    u.resize(static_cast<size_t>(len));
    return u;
}

}  // namespace

TextDirection paragraphDirection(const std::string& paragraph) {
    std::vector<FriBidiChar> u = toUnicode(paragraph);
    if (u.empty()) return TextDirection::LeftToRight;
    std::vector<FriBidiCharType> types(u.size());
    auto len = static_cast<FriBidiStrIndex>(u.size());
    fribidi_get_bidi_types(u.data(), len, types.data());
    return fribidi_get_par_direction(types.data(), len) == FRIBIDI_PAR_RTL
               ? TextDirection::RightToLeft
               : TextDirection::LeftToRight;
}

// Must come after line breaking: the first logical words belong on the first line, yet in a
// right-to-left line they stand at its right end. If the reordering fails, the line comes back
// unchanged.
std::string visualOrder(const std::string& logicalLine, TextDirection base) {
    if (logicalLine.empty()) return logicalLine;
    std::vector<FriBidiChar> logical = toUnicode(logicalLine);
    auto len = static_cast<FriBidiStrIndex>(logical.size());
    std::vector<FriBidiChar> visual(logical.size() + 1);
    FriBidiParType dir = base == TextDirection::RightToLeft   ? FRIBIDI_PAR_RTL
                         : base == TextDirection::LeftToRight ? FRIBIDI_PAR_LTR
                                                              : FRIBIDI_PAR_ON;
    if (!fribidi_log2vis(logical.data(), len, &dir, visual.data(), nullptr, nullptr, nullptr))
        return logicalLine;
    std::vector<char> out(static_cast<size_t>(len) * 4 + 1);
    FriBidiStrIndex n =
        fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, visual.data(), len, out.data());
    return std::string(out.data(), static_cast<size_t>(n));
}

TextLayout layoutText(const std::string& text, const std::string& font, double size,
                      double wrapWidth) {
    TextLayout lay;
    double scale = textPixelScale();
    Faces faces = facesFor(font, pixelSizeFor(size, scale));
    if (!faces.primary) return lay;
    lay.lineHeight = TTF_FontLineSkip(faces.primary) / scale;

    // Each line keeps the direction of the paragraph it was broken from.
    std::vector<std::string> logicalLines;
    std::vector<TextDirection> directions;
    size_t pos = 0;
    // The test includes pos == size so that a closing '\n' yields one more, empty line: in "a\n"
    // pos becomes 2, and the last round adds "".
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string para = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (wrapWidth > 0 && !para.empty())
            wrapParagraph(para, faces, wrapWidth * scale, logicalLines);
        else
            logicalLines.push_back(para);
        // resize fills only the entries added now: if earlier paragraphs gave 3 lines and this one
        // gives 2, indices 3 and 4 get this paragraph's direction.
        directions.resize(logicalLines.size(), paragraphDirection(para));
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    // The loop adds one empty line even for an empty text. It is taken back here, while the height
    // below still counts one line.
    if (text.empty()) logicalLines.clear();

    int widest = 0;
    for (size_t i = 0; i < logicalLines.size(); ++i) {
        widest = std::max(widest, linePixelWidth(logicalLines[i], faces));
        lay.lines.push_back(visualOrder(logicalLines[i], directions[i]));
    }
    lay.width = wrapWidth > 0 ? wrapWidth : widest / scale;
    lay.height = std::max<size_t>(lay.lines.size(), 1) * lay.lineHeight;
    return lay;
}

double measureText(const std::string& text, const std::string& font, double size) {
    double scale = textPixelScale();
    Faces faces = facesFor(font, pixelSizeFor(size, scale));
    return linePixelWidth(text, faces) / scale;
}

SDL_Surface* renderTextLine(const std::string& visualLine, const std::string& font, int pixelSize) {
    return drawLine(visualLine, facesFor(font, pixelSize));
}

SDL_Surface* renderTextLines(const TextObject& text, double pixelScale) {
    const auto& lines = text.lines();
    if (lines.empty()) return nullptr;
    Faces faces = facesFor(text.font(), pixelSizeFor(text.fontSize(), pixelScale));
    if (!faces.primary) return nullptr;
    int lineSkip = TTF_FontLineSkip(faces.primary);
    int w = static_cast<int>(std::ceil(text.width() * pixelScale));
    // Rows are lineSkip whole pixels apart, so the picture must hold them all: 3 lines with a skip
    // of 29 need 87, even if the object's height comes to 85.
    int h = std::max(static_cast<int>(std::ceil(text.height() * pixelScale)),
                     lineSkip * static_cast<int>(lines.size()));
    if (w <= 0) return nullptr;
    SDL_Surface* out = newRgbaSurface(w, h);
    if (!out) return nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        SDL_Surface* s = drawLine(lines[i], faces);
        if (!s) continue;
        // A line wider than the picture gets a negative x and is clipped by the blit: with w = 100
        // and a line of 110, centred starts at -5 and right-aligned at -10.
        int x = 0;
        if (text.align() == TextAlign::Center) x = (w - s->w) / 2;
        if (text.align() == TextAlign::Right) x = w - s->w;
        SDL_Rect dst{x, static_cast<int>(i) * lineSkip, s->w, s->h};
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(s, nullptr, out, &dst);
        SDL_FreeSurface(s);
    }
    return out;
}

void closeFonts() {
    cache().close();
}

}  // namespace platform
