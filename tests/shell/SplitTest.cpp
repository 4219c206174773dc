// Cutting alert texts into lines.
#include <gtest/gtest.h>

#include "shell/kit/Dialogs.h"

namespace {

struct SplitCase {
    const char* text;
    std::vector<std::string> pieces;
};

// An empty piece between two separators is kept, but a separator at the start or end adds none. In
// "a@b@@@c" the leftmost pair of signs separates, which leaves the third in "@c".
const SplitCase kCases[] = {
    {"", {}},
    {"@@", {}},
    {"@@@@", {""}},
    {"alone", {"alone"}},
    {"a@@b", {"a", "b"}},
    {"a@@@@b", {"a", "", "b"}},
    {"@@a", {"a"}},
    {"@@@@a", {"", "a"}},
    {"a@@", {"a"}},
    {"a@@b@@", {"a", "b"}},
    {"You got it!@@We posted this activity@@on your wall.",
     {"You got it!", "We posted this activity", "on your wall."}},
    {"a@b@@@c", {"a@b", "@c"}},
};

}  // namespace

TEST(SplitTest, PiecesBetweenSeparators) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utils::split(c.text, "@@"), c.pieces);
    }
}
