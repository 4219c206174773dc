#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include "platform/device/Push.h"

using platform::Json;
using platform::kMaxJsonDepth;
using platform::parseJson;
using platform::toJsonText;

namespace {

TEST(Json, LongIdsRoundTripExactly) {
    // 19 digits (signed), 20 digits (up to 2^64-1, unsigned), and the most negative 64-bit.
    const char* ids[] = {"1234567890123456789",  "9223372036854775807",  "9223372036854775808",
                         "12345678901234567890", "18446744073709551615", "-9223372036854775808"};
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        std::string text = std::string(R"({"GameId":)") + id + "}";
        auto j = parseJson(text);
        ASSERT_TRUE(j);
        EXPECT_TRUE((*j)["GameId"].is_number_integer());
        EXPECT_EQ(toJsonText(*j), text);
    }
    auto big = parseJson("18446744073709551615");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->get<uint64_t>(), 18446744073709551615ull);
}

TEST(Json, KeepsOrderAndTellsNullFromAbsent) {
    auto j = parseJson(R"({"z":1,"a":null,"m":"x"})");
    ASSERT_TRUE(j);
    EXPECT_EQ(toJsonText(*j), R"({"z":1,"a":null,"m":"x"})");
    EXPECT_TRUE(j->contains("a"));
    EXPECT_TRUE((*j)["a"].is_null());
    EXPECT_FALSE(j->contains("b"));
}

TEST(Json, TextThatIsNotOneValueGivesNothing) {
    for (const char* bad : {"", "{", "[1,]", "nul", "{\"a\":1} x", "\"\\uZZZZ\""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(parseJson(bad), std::nullopt);
    }
}

TEST(Json, WritingBrokenUtf8DoesNotThrow) {
    Json j = {{"name", std::string("caf\xC3", 4)}};
    std::string text;
    EXPECT_NO_THROW(text = toJsonText(j));
    EXPECT_EQ(text, "{\"name\":\"caf\xEF\xBF\xBD\"}");
}

std::string nested(size_t depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
    std::string s;
    for (size_t i = 0; i < depth; ++i) s += open;
    s += inner;
    for (size_t i = 0; i < depth; ++i) s += close;
    return s;
}

// Values deeper than the bound would overflow the stack when copied, written or compared, so
// such text is not JSON wherever outside text is decoded.
TEST(Json, TextNestedDeeperThanTheBoundIsNotJson) {
    struct Case {
        const char* name;
        std::string text;
        bool decodes;
    };
    const Case cases[] = {
        {"arrays at the bound", nested(kMaxJsonDepth, "[", "1", "]"), true},
        {"arrays past the bound", nested(kMaxJsonDepth + 1, "[", "1", "]"), false},
        {"objects at the bound", nested(kMaxJsonDepth - 1, R"({"d":)", "{}", "}"), true},
        {"objects past the bound", nested(kMaxJsonDepth, R"({"d":)", "{}", "}"), false},
        {"a reply 70,000 deep", R"({"d":)" + nested(70000, "[", "", "]") + "}", false},
        {"brackets inside a text do not count",
         R"({"Message":")" + nested(5000, "[{", R"(\")", "") + R"("})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto j = parseJson(c.text);
        EXPECT_EQ(j.has_value(), c.decodes);
        if (j) {
            EXPECT_EQ(toJsonText(*j), toJsonText(Json::parse(c.text)));
        }
    }
}

TEST(Json, APushTextNestedTooDeepIsNoNotification) {
    std::string deep =
        R"({"alert":"hi","custom":)" + nested(kMaxJsonDepth + 10, "[", "", "]") + "}";
    EXPECT_FALSE(platform::pushEventFromArgument(deep));
    std::string fine = R"({"alert":"hi","custom":)" + nested(10, "[", "", "]") + "}";
    EXPECT_TRUE(platform::pushEventFromArgument(fine));
}

}  // namespace
