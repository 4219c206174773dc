/*
 * Checks how JSON tables are kept on disk for each user: the stored user name is turned into a
 * file name, and a table saved under it comes back as the same JSON or as nothing. The tests set
 * the user through the fixture and then save and load, so the name in force at each call decides
 * which file is touched. The last test goes one layer up, through calls that keep their entries in
 * such a table.
 */
#include <filesystem>
#include <fstream>

#include "platform/core/Paths.h"
#include "platform/store/Files.h"
#include "shell/base/Data.h"
#include "tests/shell/ShellFixture.h"

using rec::Json;

namespace {

using TablesTest = ShellTest;

// With no user name set, the table name is used bare. Otherwise the name and an underscore go in
// front, so an empty name still differs from none. Slashes, backslashes, tabs, percent signs and a
// leading dot become %XX, while later dots stay. Escaping the percent sign itself keeps a user
// "a/b" (a%2Fb) apart from one literally called "a%2Fb" (a%252Fb).
TEST_F(TablesTest, FileNamesFollowTheStoredUserName) {
    EXPECT_EQ(Utils::tableFileName("nots.db"), "nots.db");
    const std::pair<std::string, std::string> cases[] = {
        {"ann.lee+pw@mail-x.example.com", "ann.lee+pw@mail-x.example.com_nots.db"},
        {"12345678901234567890", "12345678901234567890_nots.db"},
        {"ann_b", "ann_b_nots.db"},
        {"", "_nots.db"},
        {"../../etc/passwd", "%2E.%2F..%2Fetc%2Fpasswd_nots.db"},
        {"a\\b", "a%5Cb_nots.db"},
        {".hidden", "%2Ehidden_nots.db"},
        {"tab\there", "tab%09here_nots.db"},
        {"50%", "50%25_nots.db"},
        {"a%2Fb", "a%252Fb_nots.db"},
    };
    for (const auto& [user, file] : cases) {
        setUserName(user);
        std::string name = Utils::tableFileName("nots.db");
        EXPECT_EQ(name, file) << user;
        EXPECT_TRUE(platform::isPlainFileName(name)) << user;
        EXPECT_TRUE(platform::pathFor(name, platform::Folder::Documents)) << user;
    }
}

// The two 400-character names differ in their last character only, so cutting alone would give
// both users one file; the hash added to a cut name keeps them apart. 255 is the usual limit for a
// single file name.
TEST_F(TablesTest, LongNamesAreBoundedAndStayDistinct) {
    std::string a(400, 'a'), b = std::string(399, 'a') + "b";
    setUserName(a);
    std::string na = Utils::tableFileName("CategoryRanks.db");
    setUserName(b);
    std::string nb = Utils::tableFileName("CategoryRanks.db");
    EXPECT_LE(na.size(), 255u);
    EXPECT_LE(nb.size(), 255u);
    EXPECT_NE(na, nb);
    EXPECT_TRUE(na.ends_with("_CategoryRanks.db"));
    setUserName(std::string(300, '/'));
    std::string escaped = Utils::tableFileName("nots.db");
    EXPECT_LE(escaped.size(), 255u);
    EXPECT_TRUE(platform::isPlainFileName(escaped));
    // No half escape is left before the hash.
    auto hash = escaped.find("%%");
    // An escaped percent sign reads %25, so a double %% can't come from the name and marks where
    // the hash starts. The 300 slashes make a run of three-character %2F before it, hence a
    // position divisible by 3.
    ASSERT_NE(hash, std::string::npos);
    EXPECT_EQ(hash % 3, 0u);
    // A bounded name is still one that can be written and read back.
    for (const std::string& user : {a, std::string(300, '/'), std::string(236, 'c')}) {
        setUserName(user);
        Utils::saveTable(Json{{"who", user.substr(0, 3)}}, "nots.db");
        auto back = Utils::loadTable("nots.db");
        ASSERT_TRUE(back) << user.size();
        EXPECT_EQ((*back)["who"], user.substr(0, 3));
    }
}

TEST_F(TablesTest, EachUserNameHasItsOwnTables) {
    Utils::saveTable(Json{{"who", "nobody"}}, "nots.db");
    setUserName("x");
    EXPECT_EQ(Utils::loadTable("nots.db"), std::nullopt);
    Utils::saveTable(Json{{"who", "x"}}, "nots.db");
    EXPECT_TRUE(platform::files::exists("x_nots.db", platform::Folder::Documents));
    // Without a name the bare nots.db is read again, which the save made for x must not have
    // touched.
    setUserName(std::nullopt);
    EXPECT_EQ((*Utils::loadTable("nots.db"))["who"], "nobody");
    setUserName("x");
    EXPECT_EQ((*Utils::loadTable("nots.db"))["who"], "x");
}

TEST_F(TablesTest, ARecordRoundTripsUnchanged) {
    const char* text =
        R"({"User":{"Ids":"12345678901234567890","Novel":[1,{"deep":null}]},)"
        R"("Games":[{"CurrentGameId":18446744073709551615,"CatId":"7","LastGameId":1234567890123456789}],)"
        R"("Ratio":0.25,"Name":"\u05d0\u05d1"})";
    // 18446744073709551615 and 1234567890123456789 are beyond what a double holds exactly, so the
    // dumps match only if integers don't pass through one. Quoted digits, as in Ids and CatId,
    // must come back as text.
    Json record = Json::parse(text);
    Utils::saveTable(record, "conts.db");
    auto back = Utils::loadTable("conts.db");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dump(), record.dump());
    UserDashboardData d(*back);
    EXPECT_EQ(d.Games()[0].CurrentGameId()->json().dump(), "18446744073709551615");
    EXPECT_TRUE(d.Games()[0].CatId()->isText());
}

TEST_F(TablesTest, BrokenOrMissingFilesLoadAsAbsent) {
    G().DEBUG_MODE = DebugMode::Log;
    EXPECT_EQ(Utils::loadTable("Countries.db"), std::nullopt);
    ASSERT_TRUE(
        platform::files::writeText("Countries.db", platform::Folder::Documents, "[{\"Id\":1,"));
    EXPECT_EQ(Utils::loadTable("Countries.db"), std::nullopt);
    EXPECT_FALSE(console.empty());
    Utils::saveTable(Json::array({1, 2}), "Countries.db");
    EXPECT_EQ(Utils::loadTable("Countries.db")->dump(), "[1,2]");
    // The replacement leaves no temporary file beside the table.
    size_t files = 0;
    for (auto& e :
         std::filesystem::directory_iterator(platform::folderPath(platform::Folder::Documents))) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(TablesTest, HiddenChallenges) {
    EXPECT_EQ(Data::GetHiddenChalange("42"), std::nullopt);
    Data::AddHiddenChalanges("42");
    Data::AddHiddenChalanges("Me_7");
    EXPECT_EQ(Data::GetHiddenChalange("42"), 1);
    EXPECT_EQ(Data::GetHiddenChalange("Me_7"), 1);
    EXPECT_EQ(Data::GetHiddenChalange("43"), std::nullopt);
    EXPECT_EQ(Utils::loadTable("HiddenChallenges.db")->dump(), R"({"42":1,"Me_7":1})");
}

}  // namespace
