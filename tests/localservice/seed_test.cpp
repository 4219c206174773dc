// The seed content: enough categories, challenges and bots, every file it names drawn by the
// asset generator's manifest and served by the static host.
#include "localservice/Seed.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "tests/localservice/StandIn.h"

namespace lstest {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> manifestLines() {
    std::ifstream in(std::string(PICTOWITS_SOURCE_DIR) + "/resources/manifest/localservice.txt");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') lines.push_back(l);
    return lines;
}

TEST(LocalServiceSeed, TheManifestDrawsExactlyTheSeedsFiles) {
    auto want = localservice::seedAssetLines();
    std::string text;
    for (auto& l : want) text += l + "\n";
    EXPECT_EQ(manifestLines(), want) << "resources/manifest/localservice.txt should hold:\n"
                                     << text;
}

TEST(LocalServiceSeed, ThereAreSixCategoriesOfADozenChallengesEachWithOneRightCaption) {
    auto& cats = localservice::seedCategories();
    ASSERT_GE(cats.size(), 6u);
    for (auto& c : cats) {
        ASSERT_GE(c.challenges.size(), 12u) << c.name;
        for (auto& ch : c.challenges) {
            ASSERT_TRUE(ch.correct >= 1 && ch.correct <= 4);
            int matching = 0;
            for (auto& a : ch.answers) matching += a == ch.word;
            EXPECT_EQ(matching, ch.correct == 4 ? 0 : 1) << ch.word;
            if (ch.correct != 4) {
                EXPECT_EQ(ch.answers[ch.correct - 1], ch.word);
            }
        }
    }
    EXPECT_GE(localservice::seedBots().size(), 4u);
}

TEST(LocalServiceSeed, EverySeedFileIsServedByTheStaticHost) {
    StandIn svc(freshDir("seed-static"));
    for (auto& line : localservice::seedAssetLines()) {
        std::string path = line.substr(0, line.find(' '));
        std::string served = path.substr(std::string(localservice::kAssetPrefix).size());
        Reply r = svc.get(served);
        EXPECT_EQ(r.status, 200) << served;
        EXPECT_GT(r.body.size(), 100u) << served;
    }
    EXPECT_EQ(svc.get("/profile/default_male.png").body.substr(1, 3), "PNG");
    EXPECT_EQ(svc.get("/cats/../../CMakeCache.txt").status, 404);
    EXPECT_EQ(svc.get("/profile/%2e%2e/%2e%2e/localservice.sqlite").status, 404);
}

// The challenge's manifest line with its caption put in its place.
std::string withCaption(const std::string& line, const std::string& caption) {
    return line.substr(0, line.rfind('"', line.size() - 2) + 1) + caption + "\"";
}

// What the asset generator draws for one manifest line.
std::string drawn(const fs::path& dir, const std::string& line) {
    fs::create_directories(dir);
    std::ofstream(dir / "one.txt") << line << "\n";
    std::string cmd = std::string(PICTOWITS_ASSETGEN) + " '" + (dir / "out").string() + "' '" +
                      (dir / "one.txt").string() + "' >/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << line;
    std::string path = line.substr(0, line.find(' '));
    std::ifstream in(dir / "out" / path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A quiz picture that printed its answer would be solved after two tiles: each challenge is the
// picture of a thing, drawn without its caption, and a category's twelve are all different.
TEST(LocalServiceSeed, ChallengePicturesShowThingsAndNeverTheirCaption) {
    StandIn svc(freshDir("seed-pictures"));
    auto lines = localservice::seedAssetLines();
    fs::path dir = freshDir("seed-pictures-drawn");
    for (auto& c : localservice::seedCategories()) {
        std::set<std::string> pictures, files;
        for (size_t i = 0; i < c.challenges.size(); ++i) {
            auto& ch = c.challenges[i];
            std::string path = std::string(localservice::kAssetPrefix) +
                               localservice::challengePicturePath(c.id, static_cast<int>(i));
            auto line = std::find_if(lines.begin(), lines.end(),
                                     [&](auto& l) { return l.rfind(path + " ", 0) == 0; });
            ASSERT_NE(line, lines.end()) << path;
            EXPECT_NE(line->find(" emoji "), std::string::npos) << *line;
            pictures.insert(ch.picture);
            std::string served =
                svc.get(localservice::challengePicturePath(c.id, static_cast<int>(i))).body;
            files.insert(served);
            if (i < 2) {
                // The caption changes nothing of what is drawn.
                std::string asIs = drawn(dir / (c.name + std::to_string(i)), *line);
                ASSERT_GT(asIs.size(), 1000u) << *line;
                EXPECT_EQ(asIs, served) << *line;
                EXPECT_EQ(drawn(dir / (c.name + std::to_string(i) + "x"),
                                withCaption(*line, "Something else")),
                          asIs)
                    << *line;
            }
        }
        EXPECT_EQ(pictures.size(), 12u) << c.name;
        EXPECT_EQ(files.size(), 12u) << c.name;
    }
}

// The line that draws path, from any manifest of the game.
std::string manifestLine(const std::string& path) {
    for (const auto& file :
         fs::directory_iterator(fs::path(PICTOWITS_SOURCE_DIR) / "resources/manifest")) {
        std::ifstream in(file.path());
        for (std::string l; std::getline(in, l);)
            if (l.rfind(path + " ", 0) == 0) return l;
    }
    return {};
}

// The line with whatever words it carries put in place of its quoted words.
std::string withWords(const std::string& line, const std::string& words) {
    auto quote = line.find('"');
    return (quote == std::string::npos ? line + " " : line.substr(0, quote)) + "\"" + words + "\"";
}

// The icons a player meets on the way through a match are pictures of the thing: whatever words
// their line carries, none is drawn into them.
TEST(LocalServiceSeed, TheMainRoadsIconsDrawNoLabel) {
    const char* const icons[] = {
        "Images/Boosters/Magic/magic-stick.png",  // the wand
        "Images/Boosters/Blow/box.png",           // the TNT
        "Images/Boosters/Devil/devil.png",        // the devil
        "Images/Boosters/devil-green.png",
        "Images/Boosters/canon/1.png",  // the cannon
        "Images/brain.png",             // the brain cell
        "Images/Boosters/half-brain.png",
        "Images/GameCoins.png",
        "Images/UserDetailsCoinsIco.png",
        "Images/playboard-icon.png",  // the five tabs
        "Images/Shares/Categories_white_camera.png",
        "Images/msg-icon.png",
        "Images/notification-icon.png",
        "Images/Dashboard/more-icon.png",
        "LocalService/profile/default_male.png",  // the profile pictures before a photo
        "Images/PopUp/player.png",
        "Images/Login/create_acct_profile-pic.png",
        "Images/Dashboard/Animations/Lock.png",  // the lock
        "Images/Stats1/Coins.png",               // the coins
    };
    fs::path dir = freshDir("main-road-icons");
    int n = 0;
    for (const char* icon : icons) {
        std::string line = manifestLine(icon);
        ASSERT_FALSE(line.empty()) << icon;
        std::string one = drawn(dir / std::to_string(++n), withWords(line, "Mm Ww"));
        ASSERT_GT(one.size(), 100u) << line;
        EXPECT_EQ(drawn(dir / std::to_string(++n), withWords(line, "Zz Qq")), one)
            << "words are drawn into " << line;
    }
}

TEST(LocalServiceSeed, EveryRoundChallengeNamesAPictureOnTheStaticHost) {
    StandIn svc(freshDir("seed-round"));
    std::string me = svc.signUp("q@example.com");
    for (int cat = 1; cat <= 6; ++cat) {
        std::string bot = svc.botIds()[static_cast<size_t>(cat - 1) % 5];
        svc.first("DeleteGame", {{"UserId", me}, {"UserId2", bot}});
        Reply r = svc.second("CreateUserGame", {{"id", me}, {"withId", bot}, {"categoryId", cat}});
        ASSERT_TRUE(secondOk(r)) << r.body;
        for (auto* q : {"Q1", "Q2", "Q3"}) {
            std::string url = r.json["d"]["Value"][q]["Img"];
            std::string prefix = "http://" + svc.address();
            ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
            EXPECT_EQ(svc.get(url.substr(prefix.size())).status, 200) << url;
        }
    }
}

}  // namespace
}  // namespace lstest
