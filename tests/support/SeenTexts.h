// What a player sees of each text on the stage: drawn whole, not covered in part, readable.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Runtime.h"

namespace testing_support {

struct TextFault {
    std::string words;
    platform::Rect2 box;  // the drawn lines, in content units
    std::string why;
};

// Draws the stage headless and walks the tree in drawing order. A text counts when it shows at
// all (visible, not transparent, some of it inside the stage and its clips, not wholly under
// something drawn over it); it then must lie inside the stage and inside every clip around it
// but a scroll view's, must not be covered in part by anything drawn over it but what a scroll
// view slides it under, and must reach a contrast of 3:1 with the median colour under its lines.
std::vector<TextFault> textFaults(platform::Runtime& rt);

// The WCAG contrast ratio of two colours, from 1 to 21.
double contrastRatio(platform::Color a, platform::Color b);

void PrintTo(const TextFault& f, std::ostream* os);

}  // namespace testing_support
