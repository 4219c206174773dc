/*
 * Checks the helpers that turn names, amounts, long texts and times into short display strings,
 * mostly with tables of inputs and expected outputs. The length and cutting helpers count bytes,
 * except that a Hebrew letter of two bytes counts once, and a cut must leave whole UTF-8
 * characters. Tests that measure text or read the clock run on the ShellTest fixture; the others
 * are plain string tests.
 */
#include "platform/draw/Text.h"
#include "shell/kit/UtilsDisplay.h"
#include "tests/shell/ShellFixture.h"

namespace {

const std::string alef = "\xD7\x90";  // a Hebrew letter: lead byte 215
// Together with alef these cover both ways of counting: é has two bytes and the euro sign three,
// and neither starts with byte 215, so they count 2 and 3.
const std::string eacute = "\xC3\xA9";
const std::string euro = "\xE2\x82\xAC";

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Walks from lead byte to lead byte: the lead gives the length, and the bytes after it must have
// the form 10xxxxxx. It checks this shape only, which is what a cut inside a character breaks. An
// empty string passes.
bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        // A length of 0 means a continuation byte where a character should start. The size check
        // catches a text that ends too early, such as two of the euro sign's three bytes, and
        // keeps the loop below within the string.
        if (len == 0 || i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

// The initial is a whole character, so two bytes are taken for alef and three for the euro sign.
// An empty or missing last name leaves the first name bare, without a space or dot, and a missing
// first name gives an empty text whatever the last name is.
TEST(ShortForms, GetShortName) {
    const std::tuple<std::optional<std::string>, std::optional<std::string>, std::string> cases[] =
        {{"Ab", "Cd", "Ab C."},
         {"Ab", alef + "b", "Ab " + alef + "."},
         {"Ab", euro + "x", "Ab " + euro + "."},
         {"Ab", "", "Ab"},
         {"Ab", std::nullopt, "Ab"},
         {std::nullopt, "Cd", ""}};
    for (const auto& [first, last, out] : cases) EXPECT_EQ(Utils::GetShortName(first, last), out);
}

// The unit is chosen before rounding, so 999500 becomes 1000K and not 1M. Ties go to the even
// digit: 1.5 and 2.5 both print as 2. Amounts below 1000 keep their decimals, and a format passed
// in applies to the divided value.
TEST(ShortForms, GetCoinsText) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},        {999, "999"},     {1000, "1K"},      {1500, "2K"},
        {2500, "2K"},    {999499, "999K"}, {999500, "1000K"}, {1000000, "1M"},
        {2500000, "2M"}, {12.5, "12.5"},   {-3, "-3"}};
    for (const auto& [n, out] : cases) EXPECT_EQ(Utils::GetCoinsText(n), out) << n;
    EXPECT_EQ(Utils::GetCoinsText(1500, "%.1f"), "1.5K");
}

TEST(ByteLengths, HebrewLettersCountOnce) {
    const std::pair<std::string, size_t> cases[] = {{"", 0},     {"abc", 3}, {repeat(alef, 3), 3},
                                                    {eacute, 2}, {euro, 3},  {"a" + alef, 2}};
    for (const auto& [text, n] : cases) EXPECT_EQ(Utils::getTrueStringLength(text), n);
    EXPECT_TRUE(Utils::isTwoByteString(alef));
    EXPECT_FALSE(Utils::isTwoByteString("a" + alef));
    EXPECT_FALSE(Utils::isTwoByteString(""));
}

// The ellipsis comes on top of the limit: 21 letters cut at 20 give 23 characters. A text exactly
// at the limit stays whole, and 21 Hebrew letters count as 21 although they take 42 bytes.
TEST(ByteLengths, LimitStringByCharsNum) {
    const std::string a21(21, 'a'), a20(20, 'a');
    const std::tuple<std::string, size_t, std::string> cases[] = {
        {a21, 20, a20 + "..."},
        {a20, 20, a20},
        {repeat(alef, 21), 20, repeat(alef, 20) + "..."},
        {repeat(alef, 20), 20, repeat(alef, 20)},
        {"Photo origin name is long", 22, "Photo origin name is l..."},
    };
    for (const auto& [text, n, out] : cases) EXPECT_EQ(Utils::limitStringByCharsNum(text, n), out);
}

TEST(ByteLengths, CutsNeverSplitACharacter) {
    // Each case cuts where the byte count ends inside a character: the cut backs off.
    const std::tuple<size_t, std::string, std::string> cases[] = {
        {3, "ab" + eacute, "ab"},
        {4, "ab" + eacute, "ab" + eacute},
        {2, "a" + euro, "a"},
        {4, "a" + euro + "b", "a" + euro},
        {2, repeat(alef, 3), repeat(alef, 2)},
        {0, "abc", ""},
        {9, "abc", "abc"},
    };
    for (const auto& [n, text, out] : cases) {
        // The count comes first here, unlike in limitStringByCharsNum. With 3 and "abé", é would
        // bring the count from 2 to 4, so it is dropped whole and the result stays one short of
        // the limit.
        std::string cut = Utils::TrueSubString(n, text);
        EXPECT_EQ(cut, out);
        EXPECT_TRUE(validUtf8(cut));
        EXPECT_LE(Utils::getTrueStringLength(cut), n);
    }
}

using FittingTest = ShellTest;

// Ten units are kept free for the ellipsis: a width of 80 leaves less than 70 for the prefix, and
// a width of 10 leaves nothing but the dots.
TEST_F(FittingTest, OneLineTextFitsWithRoomForTheEllipsis) {
    const std::string font = TextFont;
    const double size = 14;
    const std::string shortText = "Hi";
    double w = platform::measureText(shortText, font, size);
    EXPECT_EQ(Utils::getTextForWidth(shortText, w + 11, font, size), shortText);
    EXPECT_EQ(Utils::getTextForWidth(shortText, 10, font, size), "...");
    EXPECT_EQ(Utils::getOneLineTextControl(shortText, 5, font, size)->text(), "...");

    // Characters of one, two and three bytes are mixed, so that a cut made by bytes would show up
    // as a broken prefix.
    const std::string texts[] = {"A rather long player name that will not fit", repeat(alef, 30),
                                 "x " + repeat(eacute + alef + " ", 12), repeat(euro, 20)};
    for (const auto& text : texts) {
        std::string fitted = Utils::getTextForWidth(text, 80, font, size);
        ASSERT_TRUE(fitted.ends_with("...")) << text;
        std::string prefix = fitted.substr(0, fitted.size() - 3);
        EXPECT_TRUE(validUtf8(prefix)) << text;
        EXPECT_TRUE(text.starts_with(prefix));
        EXPECT_LT(platform::measureText(prefix, font, size), 70);
        auto obj = Utils::getOneLineTextControl(text, 80, font, size);
        EXPECT_EQ(obj->text(), fitted);
        EXPECT_EQ(obj->x, 0);
        EXPECT_EQ(obj->y, 0);
    }
}

// Spaces go in front as long as the result stays under the width. The two measurements bracket
// that: the padded text is below 4.5 digits, and one more space would reach it.
TEST_F(FittingTest, PadLeftStopsBeforeTheWidth) {
    const std::string font = TextFont;
    double one = platform::measureText("9", font, 12);
    std::string padded = Utils::padLeftToMatchWidth("9", font, 12, one * 4.5);
    EXPECT_TRUE(padded.ends_with("9"));
    EXPECT_GT(padded.size(), 1u);
    EXPECT_LT(platform::measureText(padded, font, 12), one * 4.5);
    EXPECT_GE(platform::measureText(" " + padded, font, 12), one * 4.5);
    // Already at least as wide, or no room at all: the text itself, and the call ends.
    EXPECT_EQ(Utils::padLeftToMatchWidth("999", font, 12, one), "999");
    EXPECT_EQ(Utils::padLeftToMatchWidth("9", font, 12, 0), "9");
    // At font size 0 a space adds no width, so padding until 100 is reached would go on forever.
    EXPECT_EQ(Utils::padLeftToMatchWidth("9", font, 0, 100), "9");
}

// The cast is unchecked, so the group must hold nothing but text objects. It must not be null
// either, which is what autoWrappedText returns for an empty text.
std::vector<std::string> linesOf(const platform::GroupPtr& g) {
    std::vector<std::string> out;
    for (auto& c : g->children()) out.push_back(static_cast<platform::TextObject&>(*c).text());
    return out;
}

TEST_F(FittingTest, AutoWrappedTextParagraphsWordsAndLines) {
    EXPECT_EQ(Utils::autoWrappedText(""), nullptr);
    Utils::WrapOptions wide;
    wide.width = 1000;
    EXPECT_EQ(linesOf(Utils::autoWrappedText("a-b", wide)), std::vector<std::string>{"a-b"});
    // An empty paragraph leaves no line, while one made of spaces, as in the next case, leaves an
    // empty one.
    EXPECT_EQ(linesOf(Utils::autoWrappedText("one\n\ntwo", wide)),
              (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(linesOf(Utils::autoWrappedText("  \none", wide)),
              (std::vector<std::string>{"", "one"}));

    Utils::WrapOptions narrow;
    // Half a unit more than "ab cd " needs, so "ef" has to wrap. The space at the break stays on
    // the first line.
    narrow.width = platform::measureText("ab cd ", platform::fonts::systemFont, 12) + 0.5;
    narrow.lineSpacing = 1.5;
    auto g = Utils::autoWrappedText("ab cd ef gh", narrow);
    EXPECT_EQ(linesOf(g), (std::vector<std::string>{"ab cd ", "ef gh"}));
    // Font size 12 times a line spacing of 1.5.
    EXPECT_DOUBLE_EQ(g->children()[1]->y, 18);

    // A word wider than the width on its own, first in its paragraph: an empty line first.
    EXPECT_EQ(linesOf(Utils::autoWrappedText("abcdefghijkl x", narrow)),
              (std::vector<std::string>{"", "abcdefghijkl ", "x"}));
}

TEST_F(FittingTest, FontsOfPopUpElements) {
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {"1", TextFont},
        {"2", GameFont},
        {"3", TextFontBold},
        {"4", std::nullopt},
        {std::nullopt, std::nullopt}};
    for (const auto& [type, font] : cases) EXPECT_EQ(Utils::getFontByType(type), font);
    // Numbers and numeric strings are taken as they are; other text and a JSON null fall back to
    // 12.
    rec::Json sizes = rec::Json::parse(R"([14, "16", "big", null])");
    EXPECT_EQ(Utils::fontSizeFrom(&sizes[0]), 14);
    EXPECT_EQ(Utils::fontSizeFrom(&sizes[1]), 16);
    EXPECT_EQ(Utils::fontSizeFrom(&sizes[2]), 12);
    EXPECT_EQ(Utils::fontSizeFrom(&sizes[3]), 12);
}

// Negative times are shown as zero. The day part appears from 86400 on and keeps its plural for
// one day: 129600 is 86400 + 43200, hence "1 days 12:00:00".
TEST(TimeTexts, ToTime) {
    const std::pair<int64_t, const char*> cases[] = {
        {-5, "00:00:00"},
        {0, "00:00:00"},
        {3661, "01:01:01"},
        {86399, "23:59:59"},
        {86400, "1 days 00:00:00"},
        {129600, "1 days 12:00:00"},
        {2 * 86400 + 3 * 3600 + 4 * 60 + 5, "2 days 03:04:05"}};
    for (const auto& [s, out] : cases) EXPECT_EQ(Utils::ToTime(s), out) << s;
}

using TimeAgoTest = ShellTest;

// Most bands include their upper edge: 3600 is still "60 minutes ago" and 3601 is an hour. Weeks
// differ, since they end just before 31 days. Months count 31 days, so 372 days are 12 months,
// while years count 365: 4000 days are 10 years and 4015 are 11.
TEST_F(TimeAgoTest, EveryBandAtItsBoundaries) {
    constexpr int64_t day = 86400;
    const std::pair<int64_t, const char*> cases[] = {
        {0, "Just now"},
        {60, "Just now"},
        {61, "1 minute ago"},
        {119, "1 minute ago"},
        {11 * 60, "11 minutes ago"},
        {3600, "60 minutes ago"},
        {3601, "1 hour ago"},
        {21 * 3600, "21 hours ago"},
        {day, "24 hours ago"},
        {day + 1, "1 day ago"},
        {7 * day, "7 days ago"},
        {7 * day + 1, "1 week ago"},
        {28 * day, "4 weeks ago"},
        {28 * day + 1, "4 weeks ago"},
        {31 * day - 1, "4 weeks ago"},
        {31 * day, "1 month ago"},
        {32 * day, "1 month ago"},
        {62 * day, "2 months ago"},
        {372 * day, "12 months ago"},
        {372 * day + 1, "1 year ago"},
        {400 * day, "1 year ago"},
        {4000 * day, "10 years ago"},
        {11 * 365 * day, "11 years ago"},
    };
    // The helper takes a point in time, not an age, so the cases one second apart need the clock
    // to stand still between this call and its own reading.
    for (const auto& [age, text] : cases)
        EXPECT_EQ(Utils::getTimeAgoFromSeconds(now() - age), text) << age;
    // A time in the future, a zero and a missing value give no text; zero is not treated as an age
    // of many years.
    EXPECT_EQ(Utils::getTimeAgoFromSeconds(now() + 10), std::nullopt);
    EXPECT_EQ(Utils::getTimeAgoFromSeconds(0), std::nullopt);
    EXPECT_EQ(Utils::getTimeAgoFromSeconds(std::nullopt), std::nullopt);
}

}  // namespace
