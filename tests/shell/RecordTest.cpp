/*
 * Checks how JSON records are read, held and written. The readers turn a node into an optional
 * value, views taken from a UserDashboardData share its record and find their node again on use,
 * and rec::Body builds JSON that leaves absent values out. The held-view tests take a view first,
 * then edit the JSON beneath it through node(), and last read and write through the view. Captured
 * log lines show whether a lost element or a write without a place was reported, and how often.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "shell/base/Record.h"
#include "shell/base/UserDashboardData.h"
#include "shell/base/Utils.h"

using rec::Json;

namespace {

struct IntCase {
    const char* json;
    std::optional<int64_t> expected;
};

// A whole number may come as a number or as text, and 5.0 counts as 5, while 5.5 is refused and
// not rounded. Text has to be numeric to its last character, so "12a" is refused too.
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

// Whole numbers turn into their digits and text is kept as it is, so an id of twenty nines, beyond
// 64 bits, survives as text. A fraction is no id.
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

// Only asNumber converts here: the text "2.5" reads as 2.5, but asText refuses the number 3 and
// asBool does not take it for true.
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
    // The kind of scalar is part of the identity: the number 5 and the text "5" differ, though
    // text() gives "5" for the number.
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
    // The assignment gives cur a different record and leaves the old one to the view that still
    // holds it.
    cur = UserDashboardData(Json::parse(R"({"User":{"FirstName":"New"}})"));
    EXPECT_EQ(kept.FirstName(), "Old");
    EXPECT_EQ(cur.User().FirstName(), "New");
}

// Null, a wrong type and a missing member read alike: values as nullopt, lists as empty. A view of
// a missing record can be asked further, as Campaign().Type() is, without a check in between.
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
    // The absent Coins leaves no key behind, not even a null, and the gender is stored as its
    // number.
    EXPECT_EQ(u.value().dump(), R"({"FirstName":"Dana","Gender":2})");
    u.setFirstName(std::nullopt);
    EXPECT_FALSE(u.value().contains("FirstName"));
}

// Captures the platform log for one test.
class RecordLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    // The sink captures this fixture, so it has to come off before the fixture is destroyed.
    void TearDown() override { platform::setLogSink(nullptr); }
    std::vector<std::string> lines;
};

using HeldViewTest = RecordLogTest;

// The elements differ in how they can be told apart: categories by Id, games by UserId2s, since
// UserIds is the same in each, and the two Nots by nothing, as they are equal.
const char* const kDashboard = R"({
    "User":{"Ids":"me","Cats":[{"Id":7,"Name":"Art","Order":3},
                               {"Id":8,"Name":"Food","Order":1},
                               {"Id":9,"Name":"Sport","Order":2}]},
    "Games":[{"UserIds":"me","UserId2s":"a","OpponentName":"Ann"},
             {"UserIds":"me","UserId2s":"b","OpponentName":"Ben"},
             {"UserIds":"me","UserId2s":"c","OpponentName":"Cy"}],
    "Nots":[{"Text":"same"},{"Text":"same"}]})";

struct ListEditCase {
    const char* name;
    // The list, its element's readable field, and which element the view holds.
    const char* list;
    const char* label;
    size_t held;
    std::function<void(Json& list)> edit;
    // What the held view reads afterwards; absent when its element is gone.
    std::optional<std::string> reads;
    size_t logLines;
};

// Returns a reference into the live record, so the edits go past the views without telling them.
Json& listOf(UserDashboardData& cur, const std::string& list) {
    return list == "Cats" ? (*cur.node())["User"]["Cats"] : (*cur.node())[list];
}

rec::Record heldView(const UserDashboardData& cur, const std::string& list, size_t i) {
    if (list == "Cats") return cur.User().Cats()[i];
    if (list == "Games") return cur.Games()[i];
    return cur.Nots()[i];
}

TEST_F(HeldViewTest, AViewFollowsItsElementThroughEditsOfItsList) {
    // By Order the list becomes Food, Sport, Art: Art goes from index 0 to 2 and Sport from 2 to
    // 1.
    auto byOrder = [](const Json& a, const Json& b) { return a["Order"] < b["Order"]; };
    const ListEditCase cases[] = {
        {"the first game erased", "Games", "OpponentName", 1, [](Json& l) { l.erase(0); }, "Ben",
         0},
        {"a game put in front", "Games", "OpponentName", 1,
         [](Json& l) {
             // Ben moves from index 1 to 2; a view that kept to its index would read Ann.
             l.insert(l.begin(), Json{{"UserIds", "me"}, {"UserId2s", "z"}});
         },
         "Ben", 0},
        {"the games reversed", "Games", "OpponentName", 0,
         [](Json& l) { std::reverse(l.begin(), l.end()); }, "Ann", 0},
        {"the list grown far beyond its capacity", "Games", "OpponentName", 2,
         [](Json& l) {
             for (int i = 0; i < 200; ++i) l.insert(l.begin(), Json{{"UserId2s", i}});
         },
         "Cy", 0},
        {"its own game erased", "Games", "OpponentName", 1, [](Json& l) { l.erase(1); },
         std::nullopt, 1},
        {"its own game erased, then a new one in its storage", "Games", "OpponentName", 1,
         [](Json& l) {
             l.erase(1);
             // Made first thing after the erase, the new record likely takes the freed storage.
             Json fresh = Json::object();
             // The owner is the same but UserId2s is new, so this is not Ben's game even if it
             // lies at the same address.
             fresh["UserIds"] = "me";
             fresh["UserId2s"] = "n";
             fresh["OpponentName"] = "New";
             l.push_back(std::move(fresh));
         },
         std::nullopt, 1},
        {"the games rebuilt from copies", "Games", "OpponentName", 2, [](Json& l) { l = Json(l); },
         "Cy", 0},
        {"the categories re-sorted in place", "Cats", "Name", 0,
         [&](Json& l) { std::stable_sort(l.begin(), l.end(), byOrder); }, "Art", 0},
        {"the categories re-sorted by copying", "Cats", "Name", 2,
         [&](Json& l) { Utils::mergeSort(l, 1, l.size() + 1, byOrder); }, "Sport", 0},
        {"a copy that two categories could be taken for", "Cats", "Name", 0,
         [](Json& l) { l = Json::parse(R"([{"Id":7,"Name":"One"},{"Id":7,"Name":"Two"}])"); },
         std::nullopt, 1},
        {"the first of two equal records without ids erased", "Nots", "Text", 1,
         [](Json& l) { l.erase(0); }, "same", 0},
        {"the second of two equal records without ids erased", "Nots", "Text", 1,
         [](Json& l) { l.erase(1); }, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        lines.clear();
        UserDashboardData cur(Json::parse(kDashboard));
        rec::Record view = heldView(cur, c.list, c.held);
        c.edit(listOf(cur, c.list));
        EXPECT_EQ(rec::asText(view.field(c.label)), c.reads) << c.name;
        EXPECT_EQ(view.present(), c.reads.has_value()) << c.name;
        // The write comes after the reads, and on a lost element it must add neither a member nor
        // a second log line.
        view.set("Seen", true);
        EXPECT_EQ(lines.size(), c.logLines) << c.name;
        // Its setter wrote to its own element, or nowhere.
        size_t written = 0;
        for (const Json& e : listOf(cur, c.list)) {
            if (!e.contains("Seen")) continue;
            ++written;
            // For a lost element the expected value is an empty text, which no element has under
            // its label, so a stray write is caught here as well.
            EXPECT_EQ(e.value(c.label, Json()), Json(c.reads.value_or(""))) << c.name;
        }
        EXPECT_EQ(written, c.reads ? 1u : 0u) << c.name;
    }
}

TEST_F(HeldViewTest, AnErasedElementLogsOnceForAllItsViews) {
    UserDashboardData cur(Json::parse(kDashboard));
    // Ben's game, a copy of that view and a view nested in it: three holders of one element, which
    // between them may log one line.
    UserGame game = cur.Games()[1];
    UserGame copy = game;
    PersonName inside = game.Name();
    (*cur.node())["Games"].erase(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(inside);
        EXPECT_EQ(game.OpponentName(), std::nullopt);
        EXPECT_EQ(copy.UserId2s(), std::nullopt);
        game.setOpponentName("Ben again");
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Games[1] "), std::string::npos) << lines[0];
    EXPECT_EQ(cur.Games().size(), 2u);
    for (const UserGame& g : cur.Games()) EXPECT_NE(g.OpponentName(), "Ben again");
}

TEST_F(HeldViewTest, AViewKeepsItsElementWhenItChangesItsIdentity) {
    UserDashboardData cur(Json::parse(kDashboard));
    Category art = cur.User().Cats()[0];
    // Setting the id through the view also renews what the view searches by: Art was 7 and is now
    // 70.
    art.setId(rec::WireId::ofNumber(70));
    auto& cats = (*cur.node())["User"]["Cats"];
    cats = Json(cats);  // copies: only the new id can find it now
    EXPECT_EQ(art.Name(), "Art");
    EXPECT_TRUE(lines.empty());
}

// Three games fill the indexes 0 to 2, so 3 is absent from the start. The view does not take over
// the game that is later pushed to that index, and as nothing was lost, nothing is logged.
TEST_F(HeldViewTest, AViewOfAnIndexThatWasNeverThereIsSilentlyAbsent) {
    UserDashboardData cur(Json::parse(kDashboard));
    rec::Record beyond = cur.sub("Games").element(3);
    rec::Record ofNoList = cur.sub("Badges").element(0);
    (*cur.node())["Games"].push_back(Json{{"OpponentName", "Late"}});
    EXPECT_FALSE(beyond);
    EXPECT_FALSE(ofNoList);
    EXPECT_TRUE(lines.empty());
}

// Here the list itself goes, not an element in it. The view reads absent meanwhile without logging
// or giving up, and finds Ben again once the list is back.
TEST_F(HeldViewTest, AViewWhoseListWentMissingReadsAbsentAndFindsItOnItsReturn) {
    UserDashboardData cur(Json::parse(kDashboard));
    UserGame ben = cur.Games()[1];
    Json games = std::move((*cur.node())["Games"]);
    cur.erase("Games");
    EXPECT_FALSE(ben);
    cur.set("Games", std::move(games));
    EXPECT_EQ(ben.OpponentName(), "Ben");
    EXPECT_TRUE(lines.empty());
}

struct UnwrittenCase {
    const char* name;
    const char* record;  // null: an absent record
    size_t logLines;
    const char* after;  // the record afterwards
};

TEST_F(RecordLogTest, ASetterWithNowhereToWriteLogsOnce) {
    // A member that is null is turned into a record on writing, but one that is missing or of
    // another type is left as it is.
    const UnwrittenCase cases[] = {
        {"ExtInfo absent", R"({"User":{}})", 1, R"({"User":{}})"},
        {"LockedInfo absent", R"({"ExtInfo":{}})", 1, R"({"ExtInfo":{}})"},
        {"ExtInfo not a record", R"({"ExtInfo":[1]})", 1, R"({"ExtInfo":[1]})"},
        {"an absent record", nullptr, 1, "null"},
        {"LockedInfo null becomes a record", R"({"ExtInfo":{"LockedInfo":null}})", 0,
         R"({"ExtInfo":{"LockedInfo":{"StartCount":4}}})"},
    };
    for (const auto& c : cases) {
        lines.clear();
        UserDashboardData cur =
            c.record ? UserDashboardData(Json::parse(c.record)) : UserDashboardData();
        LockedInfo held = cur.ExtInfo().LockedInfo();
        held.setStartCount(3);
        // The second write serves both kinds of case: where there is no place to write, it must
        // not log again; where there is one, the later value 4 stays.
        held.setStartCount(4);
        EXPECT_EQ(lines.size(), c.logLines) << c.name;
        for (const auto& l : lines) EXPECT_NE(l.find("StartCount"), std::string::npos) << l;
        EXPECT_EQ(cur.value().dump(), c.after) << c.name;
    }
}

// What is to be removed is already missing, so there is nothing to report, unlike a value that
// could not be written.
TEST_F(RecordLogTest, RemovingAFieldOfAMissingRecordIsAlreadyDone) {
    UserDashboardData cur(Json::parse(R"({"User":{}})"));
    cur.ExtInfo().LockedInfo().setStartCount(std::nullopt);
    cur.Campaign().erase("Action");
    EXPECT_TRUE(lines.empty());
}

// Absence takes several forms here: nullopt, a null pointer, a null Json and an empty WireId. The
// false under "f" is a value and stays.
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
    // The decoded text ends in the single byte E9, which is not valid UTF-8. dump() writes U+FFFD,
    // the bytes EF BF BD, in its place instead of failing.
    b.text("FirstName", Utils::utf8_decode(std::string("Ren\xC3\xA9")));  // Latin-1 "René"
    EXPECT_EQ(b.dump(), "{\"FirstName\":\"Ren\xEF\xBF\xBD\"}");
}

}  // namespace
