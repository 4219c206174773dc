/*
 * Feeds literal inputs to the shared helpers of Utils: text validators, status groups, category
 * awards, a ranged merge sort, id look-ups, object removal and readers of the logged-in user's
 * data. The helpers that read global tables are tested by filling G() first and then calling them,
 * so the order of assignment and call matters inside those tests. The tests share no data with one
 * another beyond what the ShellTest fixture provides, such as the runtime and the captured console
 * lines.
 */
#include <stdexcept>

#include "shell/kit/UtilsDisplay.h"
#include "tests/shell/ShellFixture.h"

using rec::Json;

namespace {

TEST(Validators, IsEmailValid) {
    // The two long rows differ by one letter in the ending, so the answer must still be exact
    // after 200000 leading characters. They also catch a matcher that recurses once per character,
    // which could run out of stack here.
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"ann@example.co", true},
        {"a.b+c-d%e@mail.example.info", true},
        {"write to ann@example.com today", true},
        {"ann@example.museum", true},  // the first letters of a long ending complete the run
        {"ann@example.c", false},
        {"annexample.com", false},
        {"@example.com", false},
        {"ann@.com", false},
        {"ann@ex ample.com", false},
        {"", false},
        {std::nullopt, false},
        {std::string(200000, 'a') + "@b.cd", true},
        {std::string(200000, 'a') + "@b.c", false},
    };
    // The text is cut to 40 characters so that a failing long row does not flood the test output.
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(Utils::isEmailValid(text), valid) << text.value_or("(absent)").substr(0, 40);
}

TEST(Validators, IsPasswordValidCountsBytes) {
    // The limit is six bytes, not six characters: three two-byte UTF-8 letters make 6 and pass,
    // two make 4 and fail. Six spaces pass too, so nothing is trimmed before counting.
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {std::nullopt, false},      {"", false},      {"12345", false},
        {"123456", true},           {"      ", true}, {"\xD7\x90\xD7\x91\xD7\x92", true},
        {"\xD7\x90\xD7\x91", false}};
    for (const auto& [text, valid] : cases) EXPECT_EQ(Utils::isPasswordValid(text), valid);
}

TEST(Validators, QuestionStatusGroups) {
    // Neither group is the opposite of the other: a status such as 0 or 20 is neither approved nor
    // declined, so code must not infer one from the other.
    for (int s : {0, 1, 2, 3, 4, 10, 11, 20, 21, 22, 30, 98, 99, 77}) {
        auto st = fromWire<QuestionStatus>(s);
        EXPECT_EQ(Utils::isApproved(st), s == 1 || s == 30) << s;
        EXPECT_EQ(Utils::isDeclined(st), s == 11 || s == 99) << s;
    }
}

using CategoryRanksTest = ShellTest;

TEST_F(CategoryRanksTest, ThresholdsOfTheThreeAwards) {
    // Star has its threshold as text, which has to be read as the number 20. Master's ToVictory of
    // 19 does not end the award, since 20 and 51 wins still count as master.
    G().CategoryRanks = rec::Record(Json::parse(R"([
        {"RankOrder":0,"Name":"Rookie","FromVictory":0},
        {"RankOrder":1,"Name":"Master","FromVictory":10,"ToVictory":19},
        {"RankOrder":2,"Name":"Star","FromVictory":"20"},
        {"RankOrder":3,"Name":"SuperStar","FromVictory":50}])"));
    struct Case {
        const char* category;
        bool master, star, superStar;
    };
    // Master and star are reached at the threshold itself (10 and 20 wins), but the third award
    // needs more than its 50: 50 wins give false and 51 give true. A category without Wins earns
    // nothing.
    const Case cases[] = {
        {R"({"Wins":9})", false, false, false}, {R"({"Wins":10})", true, false, false},
        {R"({"Wins":20})", true, true, false},  {R"({"Wins":50})", true, true, false},
        {R"({"Wins":51})", true, true, true},   {R"({})", false, false, false},
    };
    for (const auto& c : cases) {
        Category cat(Json::parse(c.category));
        EXPECT_EQ(Utils::isCategoryMaster(cat), c.master) << c.category;
        EXPECT_EQ(Utils::isCategoryStar(cat), c.star) << c.category;
        EXPECT_EQ(Utils::isCategorySuperStar(cat), c.superStar) << c.category;
    }
    ASSERT_TRUE(Utils::getCategoryRank(CategoryRank::Star));
    EXPECT_EQ(*Utils::getCategoryRank(CategoryRank::Star).field("Name"), "Star");

    // Without a row for an award's RankOrder the award is refused however many wins there are, and
    // the same holds when the whole table is absent.
    G().CategoryRanks = rec::Record(Json::parse(R"([{"RankOrder":0,"FromVictory":0}])"));
    Category many(Json::parse(R"({"Wins":1000})"));
    EXPECT_FALSE(Utils::isCategoryMaster(many));
    EXPECT_FALSE(Utils::getCategoryRank(CategoryRank::SuperStar));
    G().CategoryRanks = rec::Record();
    EXPECT_FALSE(Utils::isCategoryStar(many));
}

TEST(MergeSortTest, StableAndOneBased) {
    using Row = std::pair<int, char>;  // (Order, tag)
    auto less = [](const Row& a, const Row& b) { return a.first < b.first; };
    std::vector<Row> rows = {{3, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {3, 'e'}, {2, 'f'}, {1, 'g'}};
    auto all = rows;
    // The range is one-based and half-open: it starts at position 1 and ends before size + 1,
    // which here covers all seven rows.
    Utils::mergeSort(all, 1, all.size() + 1, less);
    EXPECT_EQ(all, (std::vector<Row>{
                       {1, 'b'}, {1, 'd'}, {1, 'g'}, {2, 'c'}, {2, 'f'}, {3, 'a'}, {3, 'e'}}));
    auto fromTwo = rows;
    // Starting at position 2 leaves {3,'a'} in front although smaller rows follow it; only the six
    // rows after it are sorted.
    Utils::mergeSort(fromTwo, 2, fromTwo.size() + 1, less);
    EXPECT_EQ(fromTwo, (std::vector<Row>{
                           {3, 'a'}, {1, 'b'}, {1, 'd'}, {1, 'g'}, {2, 'c'}, {2, 'f'}, {3, 'e'}}));
    auto none = rows;
    // Positions 3 to 4 hold a single row and 5 to 5 none, so both calls must return without moving
    // anything.
    Utils::mergeSort(none, 3, 4, less);
    Utils::mergeSort(none, 5, 5, less);
    EXPECT_EQ(none, rows);

    // Ids 1 and 3 tie on Order and must keep their sequence. The dump comparison also relies on
    // Json keeping keys in the order they were written.
    Json cats = Json::parse(R"([{"Order":2,"Id":1},{"Order":1,"Id":2},{"Order":2,"Id":3}])");
    Utils::mergeSort(cats, 1, cats.size() + 1,
                     [](const Json& a, const Json& b) { return a["Order"] < b["Order"]; });
    EXPECT_EQ(cats.dump(), R"([{"Order":1,"Id":2},{"Order":2,"Id":1},{"Order":2,"Id":3}])");
}

TEST(MergeSortTest, PositionsOutsideTheListThrowAndLeaveItAsItWas) {
    auto less = [](int a, int b) { return a < b; };
    const std::vector<int> rows = {3, 1, 2};
    // With three rows the largest allowed end is 4, so 5, 6 and 9 are refused. A start of 0 is
    // refused even for the empty range 0 to 0.
    const std::pair<size_t, size_t> outside[] = {{0, 3}, {0, 0}, {1, 5}, {2, 9}, {4, 6}};
    for (const auto& [first, after] : outside) {
        auto list = rows;
        EXPECT_THROW(Utils::mergeSort(list, first, after, less), std::out_of_range)
            << first << " to " << after;
        EXPECT_EQ(list, rows);
    }
    Json cats = Json::parse(R"([{"Order":2},{"Order":1}])");
    // Two rows allow an end of at most 3. The comparator itself never throws, so the exception can
    // only come from the range check.
    EXPECT_THROW(Utils::mergeSort(cats, 1, 4, [](const Json&, const Json&) { return false; }),
                 std::out_of_range);
    auto whole = rows;
    EXPECT_NO_THROW(Utils::mergeSort(whole, 1, 4, less));
    EXPECT_EQ(whole, (std::vector<int>{1, 2, 3}));
}

using LookupsTest = ShellTest;

TEST_F(LookupsTest, RemoveObjectClosesRemovesAndSurvivesAFailingClose) {
    EXPECT_EQ(Utils::removeObject(platform::ObjPtr()), nullptr);

    auto group = platform::newGroup(&runtime.rt().stage());
    int closes = 0;
    group->Close = [&] { ++closes; };
    // The null result lets a caller drop its pointer by assigning the call to it. The local group
    // still owns the object here, which is why its removed state can be read afterwards.
    auto held = Utils::removeObject(group);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(group->isRemoved());

    auto failing = platform::newGroup(&runtime.rt().stage());
    failing->Close = [] { throw std::runtime_error("close broke"); };
    G().DEBUG_MODE = DebugMode::None;  // reported whatever the mode
    EXPECT_NO_THROW(Utils::removeObject(failing));
    // Stops the test before console[0] and console[1] are read if fewer lines arrived.
    ASSERT_GE(console.size(), 2u);
    EXPECT_EQ(console[0], "ERROR FROM PCALL!!! Object remove failure. Stack trace:");
    EXPECT_NE(console[1].find("close broke"), std::string::npos);
}

// Ids compare as texts: a user id that arrived as a number matches its decimal text, as the
// record readers read it.
TEST_F(LookupsTest, IdsInListsCompareAsTexts) {
    Json games = Json::parse(
        R"([{"UserIds":"1","X":1},{"UserIds":2,"X":2},{"Other":"3"},{"UserIds":4.5,"X":4}])");
    // Whole numbers and their decimal texts match both ways, but "02" does not equal "2". The
    // fractional 4.5 matches only as a number, not as the text "4.5", and booleans and null match
    // no row.
    const std::pair<Json, bool> cases[] = {
        {"1", true},   {1, true},      {"2", true}, {2, true},     {"3", false},
        {"02", false}, {"4.5", false}, {4.5, true}, {true, false}, {nullptr, false},
    };
    for (const auto& [id, found] : cases)
        EXPECT_EQ(Utils::IsIdInArr(id, &games, "UserIds"), found) << id;
    EXPECT_FALSE(Utils::IsIdInArr("1", nullptr, "UserIds"));

    rec::Record list(games);
    Json two = "2";
    auto row = Utils::ReturnIdInArr(&two, list, "UserIds");
    ASSERT_TRUE(row);
    EXPECT_EQ(*row.field("X"), 2);
    // A null id and an absent list both yield an absent row, so callers can test the result.
    EXPECT_FALSE(Utils::ReturnIdInArr(nullptr, list, "UserIds"));
    EXPECT_FALSE(Utils::ReturnIdInArr(&two, rec::Record(), "UserIds"));
}

// What the lookups hand back shares the table it came from: the log-in scene replacing the
// global table leaves a held row readable, and a change through it reaches that table.
TEST_F(LookupsTest, FoundRowsShareTheirTable) {
    G().Countries =
        rec::Record(Json::parse(R"([{"Id":81,"Name":"Israel"},{"Id":42,"Name":"Fiji"}])"));
    Json fiji = 42;
    rec::Record country = Utils::ReturnIdInArr(&fiji, G().Countries, "Id");
    ASSERT_TRUE(country);
    country.set("Seen", Json(true));
    EXPECT_EQ((*G().Countries.node())[1]["Seen"], true);

    G().CategoryRanks = rec::Record(
        Json::parse(R"([{"RankOrder":1,"Name":"Master"},{"RankOrder":2,"Name":"Star"}])"));
    rec::Record star = Utils::getCategoryRank(CategoryRank::Star);
    // This drops the global reference to the old table, so the held row has to keep that table
    // alive by itself. The fresh look-up below must see the new, 4096-character name.
    G().CategoryRanks = rec::Record(Json::parse(std::string(R"([{"RankOrder":2,"Name":")") +
                                                std::string(4096, 'x') + R"("}])"));
    G().Countries = rec::Record(Json::array());
    ASSERT_TRUE(star);
    EXPECT_EQ(*star.field("Name"), "Star");
    EXPECT_EQ(*country.field("Name"), "Fiji");
    EXPECT_EQ(Utils::getCategoryRank(CategoryRank::Star).field("Name")->get<std::string>().size(),
              4096u);
}

TEST_F(LookupsTest, RemoveElementFromArrKeepsTheOrder) {
    Json events = Json::parse(R"([{"Id":1},{"Id":2},{"Id":3}])");
    // The argument is a separately parsed value, so the row is found by content, not by address.
    // An element without a match, as Id 9 below, leaves the list unchanged.
    Utils::removeElementFromArr(events, Json::parse(R"({"Id":2})"));
    EXPECT_EQ(events.dump(), R"([{"Id":1},{"Id":3}])");
    Utils::removeElementFromArr(events, Json::parse(R"({"Id":9})"));
    EXPECT_EQ(events.dump(), R"([{"Id":1},{"Id":3}])");
}

TEST_F(LookupsTest, FriendsAccountsAndCategoryNames) {
    // Before log-in there are no friends or categories to search: the id comes back unchanged and
    // the name is empty.
    EXPECT_FALSE(Utils::isFBFriend("s1"));
    EXPECT_EQ(Utils::getFriendFBId("p1"), "p1");
    EXPECT_EQ(Utils::getCategoryName(3), "");
    // One uid is a number and one category Id is a text, so the readers have to accept both forms.
    logIn(R"({"User":{"Ids":"me","Accounts":[{"Name":"EMAIL","Ids":"x"},
                                              {"Name":"FACEBOOK","Ids":"fb9"}],
                      "Cats":[{"Id":3,"Name":"Food"},{"Id":"4","Name":"Art"}]},
              "FriendsUsing":[{"uid":"s1","Ids":"p1"},{"uid":55,"Ids":"p2"}]})");
    EXPECT_TRUE(Utils::isFBFriend("s1"));
    EXPECT_TRUE(Utils::isFBFriend("55"));
    // Friends are recognised by uid, and "p1" is an Ids value. getFriendFBId goes the other way,
    // from Ids to uid, and returns an unknown id such as "p3" as it came.
    EXPECT_FALSE(Utils::isFBFriend("p1"));
    EXPECT_EQ(Utils::getFriendFBId("p1"), "s1");
    EXPECT_EQ(Utils::getFriendFBId("p2"), "55");
    EXPECT_EQ(Utils::getFriendFBId("p3"), "p3");
    EXPECT_EQ(Utils::getFbAccountId(G().CurUser.User()), "fb9");
    EXPECT_EQ(Utils::getFbAccountId(User(Json::parse(R"({"Accounts":[]})"))), std::nullopt);
    EXPECT_EQ(Utils::getFbAccountId(User()), std::nullopt);
    // -1 has a fixed name and needs no row in Cats.
    EXPECT_EQ(Utils::getCategoryName(-1), "Me & Friends");
    EXPECT_EQ(Utils::getCategoryName(3), "Food");
    EXPECT_EQ(Utils::getCategoryName(4), "Art");
    EXPECT_EQ(Utils::getCategoryName(5), "");
}

TEST_F(LookupsTest, IsCurGameNewGame) {
    // A present isNewGame decides alone, even against State 2. Without it, State 1 means new,
    // whether stored as a number or as text.
    const std::pair<const char*, bool> cases[] = {
        {nullptr, false},
        {R"({"isNewGame":true,"State":2})", true},
        {R"({"isNewGame":false})", false},
        {R"({"State":1})", true},
        {R"({"State":"1"})", true},
        {R"({"State":2})", false},
    };
    for (const auto& [game, isNew] : cases) {
        G().CurGame = game ? rec::Record(Json::parse(game)) : rec::Record();
        EXPECT_EQ(Utils::isCurGameNewGame(), isNew) << (game ? game : "absent");
    }
}

}  // namespace
