#include <gtest/gtest.h>

#include "shell/Record.h"
#include "shell/UserDashboardData.h"
#include "shell/Utils.h"

using rec::Json;

namespace {

struct IntCase {
    const char* json;
    std::optional<int64_t> expected;
};

TEST(RecordReaders, WholeNumbersAcceptNumericTextAndRejectOtherTypes) {
    const IntCase cases[] = {
        {"12", 12},        {"-3", -3},
        {"\"42\"", 42},    {"\"-7\"", -7},
        {"5.0", 5},        {"5.5", {}},
        {"\"5.5\"", {}},   {"\"12a\"", {}},
        {"\"\"", {}},      {"null", {}},
        {"true", {}},      {"[1]", {}},
        {"{\"a\":1}", {}}, {"18446744073709551615", {}},  // beyond int64
    };
    for (const auto& c : cases) {
        Json j = Json::parse(c.json);
        EXPECT_EQ(rec::asInt(&j), c.expected) << c.json;
    }
    EXPECT_EQ(rec::asInt(nullptr), std::nullopt);
}

TEST(RecordReaders, UserIdsAreAlwaysTexts) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"\"99999999999999999999\"", "99999999999999999999"},
        {"1234567890123456789", "1234567890123456789"},
        {"18446744073709551615", "18446744073709551615"},
        {"-5", "-5"},
        {"1.5", std::nullopt},
        {"null", std::nullopt},
        {"false", std::nullopt},
    };
    for (const auto& [json, expected] : cases) {
        Json j = Json::parse(json);
        EXPECT_EQ(rec::asUserId(&j), expected) << json;
    }
}

TEST(RecordReaders, TextsBoolsAndNumbersAreStrict) {
    Json j = Json::parse(R"({"t":"x","n":3,"b":true,"nt":"2.5","z":null})");
    EXPECT_EQ(rec::asText(&j["t"]), "x");
    EXPECT_EQ(rec::asText(&j["n"]), std::nullopt);
    EXPECT_EQ(rec::asBool(&j["b"]), true);
    EXPECT_EQ(rec::asBool(&j["n"]), std::nullopt);
    EXPECT_EQ(rec::asNumber(&j["nt"]), 2.5);
    EXPECT_EQ(rec::asNumber(&j["t"]), std::nullopt);
    EXPECT_EQ(rec::asText(&j["z"]), std::nullopt);
}

TEST(WireIdTest, KeepsTheScalarAsItCame) {
    const char* cases[] = {
        "1234567890123456789", "18446744073709551615", "\"00123\"", "7", "-12", "\"abc\""};
    for (const char* c : cases) {
        Json in = Json::parse(c);
        auto id = rec::WireId::from(&in);
        ASSERT_TRUE(id) << c;
        rec::Body b;
        b.asReceived("Id", id);
        EXPECT_EQ(b.json()["Id"].dump(), std::string(c)) << c;
    }
    Json n = 5, t = "5";
    EXPECT_FALSE(*rec::WireId::from(&n) == *rec::WireId::from(&t));
    EXPECT_EQ(rec::WireId::from(&n)->text(), "5");
    Json arr = Json::array();
    EXPECT_FALSE(rec::WireId::from(&arr));
}

TEST(RecordViewTest, ViewsShareTheRecordAndSurviveItsGrowth) {
    UserDashboardData cur(Json::parse(R"({"User":{"Ids":"1","Coins":10}})"));
    User user = cur.User();
    UserDashboardData other = cur;  // a second holder of the same record
    // Growing the root moves its members in memory; the view must still find its node.
    for (int i = 0; i < 100; ++i) cur.set("extra" + std::to_string(i), i);
    user.setCoins(25);
    EXPECT_EQ(other.User().Coins(), 25);
    EXPECT_EQ(cur.value()["User"]["Coins"], 25);
}

TEST(RecordViewTest, AViewOfAReplacedRecordReadsTheOldOne) {
    UserDashboardData cur(Json::parse(R"({"User":{"FirstName":"Old"}})"));
    User kept = cur.User();
    cur = UserDashboardData(Json::parse(R"({"User":{"FirstName":"New"}})"));
    EXPECT_EQ(kept.FirstName(), "Old");
    EXPECT_EQ(cur.User().FirstName(), "New");
}

TEST(RecordViewTest, MissingNullAndWrongTypesReadAsAbsent) {
    UserDashboardData cur(Json::parse(R"({"User":{"FirstName":null,"Coins":"x","Cats":{}},
                                          "Games":"none"})"));
    EXPECT_EQ(cur.User().FirstName(), std::nullopt);
    EXPECT_EQ(cur.User().Coins(), std::nullopt);
    EXPECT_TRUE(cur.User().Cats().empty());
    EXPECT_TRUE(cur.Games().empty());
    EXPECT_FALSE(cur.Campaign());
    EXPECT_EQ(cur.Campaign().Type(), std::nullopt);
    UserDashboardData none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.User().Ids(), std::nullopt);
    none.User().setCoins(3);  // harmless on an absent record
}

TEST(RecordViewTest, SettersWriteAndAbsentRemoves) {
    User u(Json::object());
    u.setFirstName("Dana");
    u.setCoins(std::nullopt);
    u.setGender(Gender::Female);
    EXPECT_EQ(u.value().dump(), R"({"FirstName":"Dana","Gender":2})");
    u.setFirstName(std::nullopt);
    EXPECT_FALSE(u.value().contains("FirstName"));
}

TEST(BodyTest, LeavesAbsentValuesOut) {
    Json received = Json::parse(R"({"QuestionId":12345678901234567890})");
    rec::Body b;
    b.text("a", std::string("x"))
        .text("b", std::nullopt)
        .number("c", std::optional<int>(3))
        .number("d", std::optional<double>())
        .number("e", 1.5)
        .boolean("f", false)
        .boolean("g", std::nullopt)
        .asReceived("h", &received["QuestionId"])
        .asReceived("i", static_cast<const Json*>(nullptr))
        .asReceived("j", std::optional<Json>(Json()))
        .asReceived("k", std::optional<rec::WireId>(rec::WireId()));
    EXPECT_EQ(b.dump(), R"({"a":"x","c":3,"e":1.5,"f":false,"h":12345678901234567890})");
}

TEST(BodyTest, WritesTextThatIsNotUtf8WithReplacement) {
    rec::Body b;
    b.text("FirstName", Utils::utf8_decode(std::string("Ren\xC3\xA9")));  // Latin-1 "René"
    EXPECT_EQ(b.dump(), "{\"FirstName\":\"Ren\xEF\xBF\xBD\"}");
}

}  // namespace
