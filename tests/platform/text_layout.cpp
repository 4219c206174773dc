/*
 * Checks the path of a string from logical order to drawn lines: visualOrder reorders one line,
 * layoutText breaks text into lines and orders each of them, and measureText gives the widths that
 * decide the breaks. Strings mixing Hebrew, Latin, digits and punctuation go in as typed and are
 * compared with the left-to-right order in which they are drawn. The last tests cover the choice
 * of font files, the fallback for letters a face lacks, and rendering to an SDL surface. Widths
 * are compared with other measured widths rather than fixed numbers, so the tests do not hold
 * exact glyph sizes.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/draw/Text.h"
#include "platform/draw/TextRender.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;

namespace {

struct OrderCase {
    // Becomes the end of the test's name, where gtest allows no spaces or punctuation and no
    // duplicates within the suite.
    const char* name;
    const char* logical;
    const char* visual;
};

class VisualOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(VisualOrder, GivesTheDrawingOrderOfOneLine) {
    EXPECT_EQ(visualOrder(GetParam().logical), GetParam().visual);
}

INSTANTIATE_TEST_SUITE_P(
    MixedLines, VisualOrder,
    ::testing::Values(
        // A Hebrew line: the words run right to left, digits and Latin keep their own order.
        OrderCase{"HebrewDigitsLatin", "שלום 123 abc", "abc 123 םולש"},
        OrderCase{"DigitsFirst", "123 שלום", "םולש 123"},
        OrderCase{"Punctuation", "שלום, עולם", "םלוע ,םולש"},
        // Brackets are mirrored inside a right-to-left line.
        OrderCase{"Brackets", "(שלום)", "(םולש)"},
        // A Latin line keeps Hebrew words as runs in place.
        OrderCase{"LatinAroundHebrew", "abc שלום def", "abc םולש def"},
        OrderCase{"Latin", "Score: 42", "Score: 42"}, OrderCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<OrderCase>& i) { return std::string(i.param.name); });

TEST(TextLayout, BreaksTheLogicalTextBeforeOrderingEachLine) {
    TestRuntime t;
    // Room for one word a line: the first logical word must come first, in visual order.
    double w = measureText("שלום", "MyriadPro-Regular", 20) + 2;
    // The width holds one word but not two. Ordering the whole text before breaking it would put
    // the second logical word on the first line.
    TextLayout l = layoutText("שלום עולם", "MyriadPro-Regular", 20, w);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[0], "םולש");
    EXPECT_EQ(l.lines[1], "םלוע");
}

// A wrapped line reads in its paragraph's direction, whatever letter it starts with.
struct ParagraphCase {
    const char* name;
    const char* first;   // logical first line
    const char* second;  // logical second line
    const char* visualSecond;
};

class ParagraphDirection : public ::testing::TestWithParam<ParagraphCase> {};

TEST_P(ParagraphDirection, OrdersEveryWrappedLineInTheParagraphsDirection) {
    TestRuntime t;
    const auto& c = GetParam();
    const std::string font = "MyriadPro-Regular";
    // Wide enough for the longer of the two lines, yet the first word of the second must not fit
    // after the first line, or the break falls elsewhere. A new case has to meet that too, and the
    // line count below checks only part of it.
    double w = std::max(measureText(c.first, font, 16), measureText(c.second, font, 16)) + 1;
    TextLayout l = layoutText(std::string(c.first) + " " + c.second, font, 16, w);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[1], c.visualSecond);
}

// Each second line would come out differently if judged alone. "42 abc" by itself has a Latin
// first letter and would stay as it is, but in a Hebrew paragraph it is drawn as "abc 42".
INSTANTIATE_TEST_SUITE_P(
    WrappedParagraphs, ParagraphDirection,
    ::testing::Values(
        ParagraphCase{"LatinLineOfAHebrewParagraph", "שלום עולם", "abc שלום", "םולש abc"},
        ParagraphCase{"HebrewLineOfALatinParagraph", "Yesterday evening", "דני and won",
                      "ינד and won"},
        ParagraphCase{"DigitsThenLatinInAHebrewParagraph", "שלום עולם", "42 abc", "abc 42"},
        // Digits and punctuation have no direction: the first letter of the paragraph decides.
        ParagraphCase{"HebrewParagraphOpeningWithDigits", "42 שלום", "abc שלום", "םולש abc"},
        ParagraphCase{"LatinParagraphOpeningWithPunctuation", "... 12 Yesterday", "דני and won",
                      "ינד and won"}),
    [](const ::testing::TestParamInfo<ParagraphCase>& i) { return std::string(i.param.name); });

TEST(TextLayout, EachParagraphFindsItsOwnDirection) {
    TestRuntime t;
    // With a width of 0 lines break only at newlines. The second line is a paragraph of its own
    // that opens in Latin, so its "abc" stays on the left, unlike the same words wrapped inside a
    // Hebrew paragraph.
    TextLayout l = layoutText("שלום\nabc שלום", fonts::systemFont, 14, 0);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[0], "םולש");
    EXPECT_EQ(l.lines[1], "abc םולש");
}

TEST(TextLayout, WrapsAtSpacesWithinTheWidth) {
    TestRuntime t;
    const std::string text = "the quick brown fox jumps over the lazy dog";
    TextLayout l = layoutText(text, "MyriadPro-Regular", 16, 90);
    ASSERT_GT(l.lines.size(), 2u);
    std::string joined;
    for (auto& line : l.lines) {
        EXPECT_LE(measureText(line, "MyriadPro-Regular", 16), 90.0) << line;
        EXPECT_FALSE(line.empty());
        // The space at a break belongs to neither line, so putting one back at each join must
        // restore the text exactly.
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, text);
    // A wrapped layout reports the width it was given, not that of its longest line.
    EXPECT_DOUBLE_EQ(l.width, 90);
    EXPECT_NEAR(l.height, l.lines.size() * l.lineHeight, 1e-9);
    // Greedy: no line could have taken the next line's first word.
    for (size_t i = 0; i + 1 < l.lines.size(); ++i) {
        // For a line of one word find returns npos, and substr then takes the whole line.
        std::string next = l.lines[i + 1].substr(0, l.lines[i + 1].find(' '));
        EXPECT_GT(measureText(l.lines[i] + " " + next, "MyriadPro-Regular", 16), 90.0);
    }
}

TEST(TextLayout, BreaksAWordLongerThanTheWidth) {
    TestRuntime t;
    const std::string word = "Supercalifragilisticexpialidocious";
    TextLayout l = layoutText("a " + word, "MyriadPro-Bold", 16, 60);
    ASSERT_GE(l.lines.size(), 3u);
    // The long word starts on a fresh line instead of filling the room left after "a".
    EXPECT_EQ(l.lines[0], "a");
    std::string rest;
    for (size_t i = 1; i < l.lines.size(); ++i) {
        EXPECT_LE(measureText(l.lines[i], "MyriadPro-Bold", 16), 60.0) << l.lines[i];
        // The pieces are joined with nothing between them, so a lost letter or an added hyphen
        // would show.
        rest += l.lines[i];
    }
    EXPECT_EQ(rest, word);
}

TEST(TextLayout, KeepsNewlinesAndEmptyLines) {
    TestRuntime t;
    TextLayout l = layoutText("one\n\nthree", fonts::systemFont, 14, 0);
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_EQ(l.lines[1], "");
    // The empty line takes a full line height like the others.
    EXPECT_NEAR(l.height, 3 * l.lineHeight, 1e-9);
    // Without a wrap width the layout is as wide as its widest line, here "three".
    EXPECT_NEAR(l.width, measureText("three", fonts::systemFont, 14), 1e-9);
}

TEST(TextLayout, TextObjectTakesTheLaidOutLines) {
    TestRuntime t;
    // No wrap width is passed, so the mixed text stays on one line, ordered as visualOrder orders
    // it.
    auto text = newText(nullptr, "שלום 123 abc", 0, 0, "NothingYouCouldSay", 18);
    ASSERT_EQ(text->lines().size(), 1u);
    EXPECT_EQ(text->lines()[0], "abc 123 םולש");
    EXPECT_GT(text->width(), 0);
}

TEST(Fonts, MapsTheGameNamesOntoInstalledFaces) {
    EXPECT_NE(fontFileFor("NothingYouCouldSay").find("ComicNeue"), std::string::npos);
    EXPECT_EQ(fontFileFor("MyriadPro-Regular"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(fontFileFor("MyriadPro-Bold"),
              "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    EXPECT_EQ(fontFileFor(fonts::systemFont), fontFileFor("MyriadPro-Regular"));
    EXPECT_EQ(fontFileFor(fonts::systemFontBold), fontFileFor("MyriadPro-Bold"));
    // An unknown name falls back to the regular face instead of failing.
    EXPECT_EQ(fontFileFor("NoSuchFont"), fontFileFor("MyriadPro-Regular"));
}

TEST(Fonts, HebrewInThePlayfulFaceFallsBackToDejaVu) {
    TestRuntime t;
    // The playful face has no Hebrew letters: they are drawn (and measured) with DejaVu Bold,
    // while its Latin letters stay its own.
    double hebrew = measureText("שלום", "NothingYouCouldSay", 20);
    EXPECT_GT(hebrew, 0);
    EXPECT_DOUBLE_EQ(hebrew, measureText("שלום", "MyriadPro-Bold", 20));
    // If the whole string switched face along with its Hebrew letters, these two widths would be
    // the same.
    EXPECT_NE(measureText("Wallaby", "NothingYouCouldSay", 20),
              measureText("Wallaby", "MyriadPro-Bold", 20));
    double mixed = measureText("Wallaby שלום", "NothingYouCouldSay", 20);
    // Each run is measured in its own face and the space counts with the Latin run. The tolerance
    // leaves room for rounding in the sum.
    EXPECT_NEAR(mixed,
                measureText("Wallaby ", "NothingYouCouldSay", 20) +
                    measureText("שלום", "MyriadPro-Bold", 20),
                0.01);
}

TEST(Fonts, MetricsDoNotDependOnThePixelDensity) {
    double atTwo, atFour;
    {
        TestRuntime t;
        atTwo = measureText("Metrics stay put", "MyriadPro-Regular", 15);
    }
    {
        testing_support::TestRuntimeOptions o;
        o.device.pixelWidth = 1280, o.device.pixelHeight = 2272;
        TestRuntime t(o);
        // Makes sure the denser device really took effect, otherwise the comparison below would
        // prove nothing.
        ASSERT_DOUBLE_EQ(t.rt().pixelScaleX(), 4);
        atFour = measureText("Metrics stay put", "MyriadPro-Regular", 15);
    }
    // Glyph sizes may round differently at each density, so 3% is allowed: a width of 100 may
    // differ by up to 3.
    EXPECT_NEAR(atFour, atTwo, atTwo * 0.03);
}

TEST(Fonts, RendersALineOfHebrewInThePlayfulFace) {
    SDL_Surface* s = renderTextLine("שלום", "NothingYouCouldSay", 40);
    ASSERT_NE(s, nullptr);
    // Rendering at 40 gives twice the width measured at 20. Adding 0.5 before the cast rounds to
    // the nearest pixel: 81.3 gives 81 and 81.6 gives 82.
    EXPECT_EQ(s->w, static_cast<int>(measureText("שלום", "MyriadPro-Bold", 20) * 2 + 0.5));
    // The caller owns the surface. The width check above does not end the test when it fails, so
    // this line is still reached.
    SDL_FreeSurface(s);
}

}  // namespace
