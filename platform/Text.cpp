// Placeholder metrics until the font engine lands.
#include "platform/Text.h"

namespace platform {

// Counts bytes, not characters: "abcd" at size 20 measures 40, and a two-byte UTF-8 letter counts
// twice.
double measureText(const std::string& text, const std::string&, double size) {
    return 0.5 * size * static_cast<double>(text.size());
}

std::string visualOrder(const std::string& line) {
    return line;
}

std::string fontFileFor(const std::string&) {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// Gives a single line whatever the wrap width; at size 20 it is 24 high.
TextLayout layoutText(const std::string& text, const std::string& font, double size, double) {
    TextLayout l;
    l.lines = {visualOrder(text)};
    l.width = measureText(text, font, size);
    l.lineHeight = size * 1.2;
    l.height = l.lineHeight;
    return l;
}

}  // namespace platform
