/*
 * Checks the shared helpers: logging, text coding, random draws, lookups and device measurements.
 * The logging tests set the mode in the global state and compare the lines caught in the fixture's
 * console, which they clear between cases. The random tests draw from the runtime's generator,
 * which can be seeded to repeat a draw. The device tests start a runtime of their own and reset
 * the global state themselves.
 */
#include <algorithm>
#include <set>

#include "tests/shell/ShellFixture.h"

using rec::Json;

namespace {

using LoggingTest = ShellTest;

TEST_F(LoggingTest, PrintAndPrintTableWriteOnlyInTheLogModes) {
    const std::pair<std::optional<DebugMode>, bool> cases[] = {
        {std::nullopt, false},         {DebugMode::None, false}, {DebugMode::Log, true},
        {DebugMode::NoLog99, false},   {DebugMode::Full, true},  {DebugMode::PreProd, false},
        {DebugMode::PreProdLog, true},
    };
    Json t = {{"a", 1}};
    for (const auto& [mode, writes] : cases) {
        console.clear();
        G().DEBUG_MODE = mode;
        // Values of any kind are joined by tabs, and an empty optional prints as nil instead of
        // being left out, so the columns stay in place.
        Utils::Print("x", 1, true, std::optional<int>());
        Utils::printTable(&t, "title");
        if (writes) {
            EXPECT_EQ(console, (std::vector<std::string>{"x\t1\ttrue\tnil", "title", "\t[a] = 1"}));
        } else {
            EXPECT_TRUE(console.empty());
        }
    }
}

TEST_F(LoggingTest, PrintTableNestsHidesPasswordsAndStopsAtItsDepthLimit) {
    G().DEBUG_MODE = DebugMode::Log;
    // A null table is allowed and prints just the title.
    Utils::printTable(nullptr, "only the title");
    EXPECT_EQ(console, std::vector<std::string>{"only the title"});

    console.clear();
    Json t = Json::parse(
        R"({"email":"a@b.c","password":"hunter2","Password":"x","pass":{"k":"v"},"list":[1,"two"]})");
    Utils::printTable(&t);
    EXPECT_EQ(console, (std::vector<std::string>{"\t[email] = a@b.c", "\t[password] = (left out)",
                                                 "\t[Password] = (left out)",
                                                 "\t[pass] = (left out)", "\t[list] = table", "\t{",
                                                 "\t\t[1] = 1", "\t\t[2] = two", "\t}"}));
    for (const auto& line : console) EXPECT_EQ(line.find("hunter2"), std::string::npos);

    console.clear();
    Json deep = 1;
    // Fifty tables, one inside the other, to run into the depth limit.
    for (int i = 0; i < 50; ++i) deep = Json{{"d", deep}};
    Utils::printTable(&deep);
    ASSERT_FALSE(console.empty());
    // A nested table takes three lines: its key, the opening and the closing brace. The bound
    // therefore grows with the limit and not with the depth of the data, and the level that is cut
    // shows as {...}.
    EXPECT_LT(console.size(), 3u * Utils::printTableDepthLimit + 1);
    EXPECT_NE(std::find_if(console.begin(), console.end(),
                           [](const std::string& l) { return l.ends_with("= {...}"); }),
              console.end());
}

// The bodies of a change of password, a log-in and the social network's session go to the log
// without their secrets: any key that holds "pass" or "token", in any case.
TEST_F(LoggingTest, PrintTableLeavesOutPasswordsAndTokens) {
    G().DEBUG_MODE = DebugMode::Full;
    const std::vector<std::pair<std::string, bool>> keys{
        {"oldPassword", true}, {"newPassword", true},  {"Pass", true},        {"PASSCODE", true},
        {"token", true},       {"access_token", true}, {"DeviceToken", true}, {"userId", false},
        {"device_id", false},  {"Email", false},
    };
    for (const auto& [key, secret] : keys) {
        SCOPED_TRACE(key);
        console.clear();
        Json t{{key, "s3cr3t-value"}};
        Utils::printTable(&t);
        ASSERT_EQ(console.size(), 1u);
        // The value is the same for every key, so the key alone decides. "device_id" is printed
        // while "DeviceToken" is not.
        EXPECT_EQ(console[0], "\t[" + key + "] = " + (secret ? "(left out)" : "s3cr3t-value"));
    }
    // A table under such a key is left out whole.
    console.clear();
    Json nested{{"session", {{"Access_Token", {{"raw", "s3cr3t-value"}}}}}};
    Utils::printTable(&nested);
    // The inner key "raw" would be printed on its own; it must vanish because the table above it
    // is under a token key.
    for (const auto& line : console) EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
}

TEST_F(LoggingTest, TimeStampsFollowTheirSwitchAlone) {
    // Time stamps have their own switch: with the log mode at None they stay silent first and are
    // printed once that switch is on.
    G().DEBUG_MODE = DebugMode::None;
    Utils::printTimeStamp("Main: Application start");
    EXPECT_TRUE(console.empty());
    G().measureGlobalTimes = true;
    // The measurer holds seconds while the runtime's clock gives milliseconds.
    G().globalLoadingMeasurer = runtime.rt().now() / 1000.0;
    runtime.advance(1500);
    Utils::printTimeStamp("Main: final init");
    ASSERT_EQ(console.size(), 2u);
    EXPECT_EQ(console[0], "---=== Main: final init ===---");
    ASSERT_TRUE(console[1].starts_with("************* TimeStamp: "));
    // The prefix checked above is 25 characters long, so the number starts right after it. The
    // tolerance covers a clock that moves in whole frames.
    double secs = std::stod(console[1].substr(25));
    EXPECT_NEAR(secs, 1.5, 0.05);
}

using CodecTest = ShellTest;

// Only letters and digits pass unchanged: a space turns into a plus, a line feed becomes a
// carriage return and line feed, and even the dot, hyphen, underscore and star are escaped. Bytes
// are coded singly, so a two-byte letter gives two escapes. No text in gives no text out, which
// differs from an empty string.
TEST_F(CodecTest, UrlencodeIsFormEncodingByteByByte) {
    const std::pair<std::string, std::string> cases[] = {
        {"a b-c\n", "a+b%2Dc%0D%0A"},
        {"A.z_9*", "A%2Ez%5F9%2A"},
        {"\xD7\x90", "%D7%90"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Utils::urlencode(in), out) << in;
    EXPECT_EQ(Utils::urlencode(std::nullopt), std::nullopt);
}

// C3 A9 gives 3 * 64 + 41 = 233, which is E9 and fits one byte. Results of 255 and above are
// dropped, and a lone C3 at the end leaves just its lead bits, 3. The output is Latin-1 and so no
// longer valid UTF-8.
TEST_F(CodecTest, Utf8DecodeKeepsLatin1AndDropsTheRest) {
    const std::pair<std::string, std::string> cases[] = {
        {"\xC3\xA9", "\xE9"},      // U+00E9
        {"\xC3\xBF", ""},          // U+00FF is dropped
        {"\xE2\x82\xAC", ""},      // a three-byte character
        {"ab\x80", "ab\x80"},      // a stray continuation byte stands for itself
        {"\xFE\xFF", "\xFE\xFF"},  // so do 254 and 255
        {"x\xC3", "x\x03"},        // a sequence cut short keeps its lead bits
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Utils::utf8_decode(in), out);
    Json r = {{"first", "Ren\xC3\xA9"}, {"last", "Zo\xC3\xAB"}, {"n", 3}};
    Json d = Utils::utf8_decode(r);
    EXPECT_EQ(d["first"], "Ren\xE9");
    EXPECT_EQ(d["last"], "Zo\xEB");
    EXPECT_EQ(d["n"], 3);
    // Decoding a record works on a copy; the source keeps its UTF-8 text, and values that are not
    // text pass through.
    EXPECT_EQ(r["first"], "Ren\xC3\xA9");
}

using RandomTest = ShellTest;

TEST_F(RandomTest, GetRandDrawsDistinctNumbersAndIsSeeded) {
    // Drawing 4 of 4 or 16 of 16 must give every number once, while 5 of a million covers the
    // sparse case.
    const std::pair<int64_t, int64_t> cases[] = {{4, 4}, {3, 4}, {16, 16}, {1, 1}, {5, 1000000}};
    for (const auto& [n, max] : cases) {
        auto r = Utils::getRand(n, max);
        ASSERT_EQ(r.size(), static_cast<size_t>(n));
        std::set<int64_t> distinct(r.begin(), r.end());
        EXPECT_EQ(distinct.size(), r.size());
        EXPECT_GE(*distinct.begin(), 1);
        EXPECT_LE(*distinct.rbegin(), max);
    }
    runtime.rt().seed(7);
    auto a = Utils::getRand(10, 10);
    runtime.rt().seed(7);
    EXPECT_EQ(Utils::getRand(10, 10), a);
    // Five distinct numbers cannot come out of four, so the call must refuse instead of searching
    // for ever.
    EXPECT_THROW(Utils::getRand(5, 4), std::invalid_argument);
}

TEST_F(RandomTest, EveryOrderOfThreeComesUp) {
    std::set<std::vector<int64_t>> seen;
    // A fair draw misses one of the six orders in 300 tries with a chance far below one in a
    // billion, so a failure points to a biased shuffle.
    for (int i = 0; i < 300; ++i) seen.insert(Utils::getRand(3, 3));
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(RandomTest, RandomCategoryAndCountry) {
    // "Food" is the answer both with nobody logged in and for a user with an empty category list.
    EXPECT_EQ(Utils::getRandomCategory(), "Food");
    logIn(R"({"User":{"Ids":"1","Cats":[]}})");
    EXPECT_EQ(Utils::getRandomCategory(), "Food");
    logIn(R"({"User":{"Ids":"1","Cats":[{"Name":"Art"}]}})");
    EXPECT_EQ(Utils::getRandomCategory(), "Art");

    EXPECT_EQ(Utils::getRandomCountry(), std::nullopt);
    G().Countries = rec::Record(Json::array());
    EXPECT_EQ(Utils::getRandomCountry(), std::nullopt);
    G().Countries = rec::Record(Json::parse(R"([{"Id":1,"Name":"Chad"},{"Id":2,"Name":"Peru"}])"));
    std::set<std::string> names;
    // The "?" would show up as a third name, so a draw that finds no country fails the comparison
    // below.
    for (int i = 0; i < 50; ++i) names.insert(Utils::getRandomCountry().value_or("?"));
    EXPECT_EQ(names, (std::set<std::string>{"Chad", "Peru"}));
}

using QueriesTest = ShellTest;

TEST_F(QueriesTest, LoginTypeNames) {
    const std::pair<std::optional<int>, const char*> cases[] = {
        {0, "Pictowits"},         {1, "Facebook"},
        {2, "FacebookPictowits"}, {3, "FacebookPictowitsTransition"},
        {7, "UNKNOWN"},           {std::nullopt, "NULL"}};
    for (const auto& [kind, name] : cases) EXPECT_EQ(Utils::getLoginTypeName(kind), name);
}

// The ids have gaps, 2 and 41 among them, so an id within the range need not have a flag. The type
// counts too: the text "42" is no match for the number 42.
TEST_F(QueriesTest, FlagListHoldsTheShippedFlags) {
    EXPECT_EQ(Utils::FlagList().size(), 201u);
    const std::pair<Json, bool> cases[] = {{42, true},   {43, true},    {81, true}, {82, true},
                                           {41, false},  {2, false},    {1, true},  {243, true},
                                           {244, false}, {"42", false}, {0, false}};
    for (const auto& [id, exists] : cases) EXPECT_EQ(Utils::doesFlagExist(id), exists) << id;
}

// "Galaxy Tab X 10" contains both "Galaxy Tab" and "Galaxy Tab X", and the later, more exact entry
// must win. A device that matches nothing keeps its own name as the model and is taken to be 4
// inches.
TEST(DeviceMetricsTest, TheLastMatchingModelWins) {
    const std::tuple<const char*, const char*, double> cases[] = {
        {"Galaxy Tab X 10", "Galaxy Tab X", 10.1},
        {"Galaxy Tab 7", "Galaxy Tab", 7},
        {"iPhone5,2", "iPhone5", 4},
        {"Droid X2", "Droid X", 4.3},
        {"Pixel 9", "Pixel 9", 4},
    };
    for (const auto& [arch, model, inches] : cases) {
        testing_support::TestRuntimeOptions o;
        o.device.architecture = arch;
        o.device.pixelWidth = 640;
        o.device.pixelHeight = 1136;
        testing_support::TestRuntime rt(o);
        resetGlobals();
        auto m = Utils::getDeviceMetrics();
        EXPECT_EQ(m.model, model);
        EXPECT_DOUBLE_EQ(m.inchesDiagonal, inches);
        EXPECT_NEAR(m.pixelWidth, 640, 1e-9);
        EXPECT_NEAR(m.pixelHeight, 1136, 1e-9);
        // For the 4 inch cases the diagonal of about 1303.9 pixels gives roughly 326 per inch; cpi
        // is the same sum in layout units.
        EXPECT_NEAR(m.ppi, std::hypot(640.0, 1136.0) / inches, 1e-9);
        EXPECT_NEAR(m.cpi, std::hypot(m.layoutWidth, m.layoutHeight) / inches, 1e-9);
    }
}

TEST(DeviceMetricsTest, MarginsLeftByTheScalingWidenTheVisibleArea) {
    testing_support::TestRuntime rt;
    resetGlobals();
    // The visible screen starts left of and above the content's origin.
    G().LeftCut = -20;
    G().topCut = -10;
    auto m = Utils::getDeviceMetrics();
    // A cut counts on both sides: 20 on the left makes the layout 40 wider, and 10 at the top
    // makes it 20 higher.
    EXPECT_DOUBLE_EQ(m.layoutWidth, rt.rt().contentWidth() + 40);
    EXPECT_DOUBLE_EQ(m.layoutHeight, rt.rt().contentHeight() + 20);
    resetGlobals();
}

}  // namespace
