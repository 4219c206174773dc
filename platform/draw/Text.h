// Fonts by the game's names, line breaking, visual order of right-to-left runs, measuring.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Display.h"

namespace platform {

struct TextLayout {
    std::vector<std::string> lines;  // visual order, ready to draw left to right
    double width = 0, height = 0;    // content units
    double lineHeight = 0;
};

// Breaks the logical text into lines (at '\n' and, with wrapWidth > 0, at spaces to fit),
// then gives each line its visual order.
TextLayout layoutText(const std::string& text, const std::string& font, double size,
                      double wrapWidth);
// Width of one line of text in content units.
double measureText(const std::string& text, const std::string& font, double size);
enum class TextDirection { Auto, LeftToRight, RightToLeft };
// The direction of a paragraph: that of its first strong letter, left to right without one.
TextDirection paragraphDirection(const std::string& paragraph);
// Visual order of one line (bidirectional algorithm). Auto takes the line's own direction;
// a wrapped line passes its paragraph's.
std::string visualOrder(const std::string& logicalLine, TextDirection base = TextDirection::Auto);
// The installed font file a game font name maps to.
std::string fontFileFor(const std::string& fontName);

}  // namespace platform
