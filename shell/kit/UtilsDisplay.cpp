/*
 * Fits text to a width by cutting, padding or wrapping it, and offers small helpers for removing
 * display objects and controlling how they take touches. The fitting functions share
 * `getWidthForText` as their measure, so their results depend on the font and size passed in.
 */
#include "shell/kit/UtilsDisplay.h"

#include <cctype>
#include <cmath>
#include <exception>

#include "platform/core/Runtime.h"
#include "platform/draw/Text.h"
#include "shell/base/Utils.h"
#include "shell/kit/Screen.h"

namespace Utils {

// ===================== Measuring and fitting =====================

double getWidthForText(const std::string& text, const std::string& font, double size) {
    return platform::measureText(text, font, size);
}

// Cuts from the end until the text measures less than `width - 10`; the dots themselves are not
// measured. At width 100 the kept part is under 90. Text that fits comes back without dots, and if
// nothing fits the result is just the dots.
std::string getTextForWidth(const std::string& text, double width, const std::string& font,
                            double size) {
    if (width <= 10) return "...";
    const size_t step = isTwoByteString(text) ? 2 : 1;
    std::string prefix = text;
    while (!prefix.empty() && getWidthForText(prefix, font, size) >= width - 10) {
        // The size is unsigned, so subtracting a step of 2 from a single remaining byte would wrap
        // round to a huge number; the cut becomes 0 instead.
        size_t cut = prefix.size() > step ? prefix.size() - step : 0;
        prefix.resize(detail::backToBoundary(prefix, cut));
    }
    return prefix.size() < text.size() ? prefix + "..." : prefix;
}

std::shared_ptr<platform::TextObject> getOneLineTextControl(const std::string& text, double width,
                                                            const std::string& font, double size) {
    return platform::newText(nullptr, getTextForWidth(text, width, font, size), 0, 0, font, size);
}

// Gives the longest padding that stays below `width`. Text 40 wide with spaces of 4 and a width of
// 50 gets two spaces, 48 in all, as a third would make 52. Text already at or over the width comes
// back unchanged.
std::string padLeftToMatchWidth(const std::string& text, const std::string& font, double size,
                                double width) {
    std::string cur = text;
    double curWidth = getWidthForText(cur, font, size);
    // Stops as well when a space adds no width, so a font without one cannot loop for ever.
    for (;;) {
        std::string next = " " + cur;
        double w = getWidthForText(next, font, size);
        if (w >= width || w <= curWidth) return cur;
        cur = std::move(next);
        curWidth = w;
    }
}

namespace {

bool isSeparator(char c) {
    // The cast matters because `isspace` is undefined for negative values, which bytes of
    // non-ASCII text can be where `char` is signed.
    return c == '-' || std::isspace(static_cast<unsigned char>(c));
}

// Words of one paragraph, each with the run of separators that follows it.
std::vector<std::string> wordsOf(const std::string& para) {
    // Leading separators are dropped: "- one-two  three" gives "one-", "two  " and "three". A
    // paragraph of separators alone gives no words.
    std::vector<std::string> words;
    size_t i = 0;
    while (i < para.size() && isSeparator(para[i])) ++i;
    while (i < para.size()) {
        size_t start = i;
        while (i < para.size() && !isSeparator(para[i])) ++i;
        while (i < para.size() && isSeparator(para[i])) ++i;
        words.push_back(para.substr(start, i - start));
    }
    return words;
}

}  // namespace

platform::GroupPtr autoWrappedText(const std::string& text, const WrapOptions& opts) {
    Print("text: " + text);
    // Empty text gives null rather than an empty group, so callers have to check the result.
    if (text.empty()) return nullptr;
    const std::string font = opts.font.value_or(platform::fonts::systemFont);
    const double width =
        opts.width.value_or(platform::Runtime::exists() ? platform::rt().contentWidth() : 320.0);
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string para = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        // Going one past the end stops the loop. After a final newline `pos` equals the size,
        // which allows one more pass that finds an empty paragraph and skips it.
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        // Empty paragraphs leave no blank line, whereas one made only of separators does, through
        // the branch below.
        if (para.empty()) continue;
        auto words = wordsOf(para);
        if (words.empty()) {
            lines.emplace_back();
            continue;
        }
        std::string line;
        size_t estimate = 0;
        for (const std::string& w : words) {
            std::string candidate = line + w;
            // Saves measuring while the line is clearly short. If 20 bytes measured 100 at a width
            // of 300, a byte averages 5 and 90% of the width holds 54, so candidates under 54
            // bytes are accepted unmeasured.
            if (candidate.size() < estimate) {
                line = std::move(candidate);
                continue;
            }
            double measured = getWidthForText(candidate, font, opts.size);
            if (measured <= width) {
                line = std::move(candidate);
                if (measured > 0)
                    estimate = static_cast<size_t>(
                        std::floor(width * 0.9 / (measured / static_cast<double>(line.size()))));
            } else {
                lines.push_back(line);
                // The word that didn't fit starts the next line whole, even when it is wider than
                // the line, because words are never split.
                line = w;
            }
        }
        lines.push_back(line);
    }
    auto group = platform::newGroup(nullptr);
    // Missing colour components count as 255, so an empty colour gives white text.
    const int r = opts.color.size() > 0 ? opts.color[0] : 255;
    const int g = opts.color.size() > 1 ? opts.color[1] : 255;
    const int b = opts.color.size() > 2 ? opts.color[2] : 255;
    for (size_t i = 0; i < lines.size(); ++i) {
        double y = static_cast<double>(i) * opts.size * opts.lineSpacing;
        auto t = platform::newText(group.get(), lines[i], 0, y, font, opts.size);
        if (opts.centered) t->x = (width - getWidthForText(lines[i], font, opts.size)) / 2;
        t->setTextColor(r, g, b);
    }
    return group;
}

// ===================== Display objects =====================

platform::ObjPtr removeObjectImpl(const platform::ObjPtr& obj) {
    // Failures in closing or removing are logged and go no further, so the caller carries on
    // either way. If the close throws, `removeSelf` is skipped. The result is always null, which
    // lets a caller clear its own pointer by assigning it.
    try {
        if (obj) {
            if (auto* screen = dynamic_cast<Screen*>(obj.get())) {
                // A screen's one close: what it installed is undone and its Close runs once.
                screen->close();
            } else if (obj->Close) {
                // A Close that replaces itself must not free the function while it runs.
                auto close = obj->Close;
                close();
            }
            obj->removeSelf();
        }
    } catch (const std::exception& e) {
        writeConsole("ERROR FROM PCALL!!! Object remove failure. Stack trace:");
        writeConsole(e.what());
    } catch (...) {
        writeConsole("ERROR FROM PCALL!!! Object remove failure. Stack trace:");
        writeConsole("unknown failure");
    }
    return nullptr;
}

// Returning true claims the event, so it goes no further than this object. Handlers the object
// already had are replaced.
void swallow(platform::DisplayObject& o) {
    o.touch = [](platform::TouchEvent&) { return true; };
    o.tap = [](platform::TapEvent&) { return true; };
}

std::shared_ptr<platform::RectObject> hitArea(platform::Group* parent, double x, double y, double w,
                                              double h) {
    auto r = platform::newRect(parent, x, y, w, h);
    r->isVisible = false;
    // An invisible object is normally passed over by touches; this flag lets it receive them all
    // the same.
    r->isHitTestable = true;
    return r;
}

}  // namespace Utils
