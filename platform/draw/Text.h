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
// Visual order of one line (bidirectional algorithm, paragraph direction from its first strong
// letter).
std::string visualOrder(const std::string& logicalLine);
// The installed font file a game font name maps to.
std::string fontFileFor(const std::string& fontName);

}  // namespace platform
