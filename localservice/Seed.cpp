/*
 * Holds the fixed starting content of the game and the rules that turn win counts into levels and
 * ranks. The constant tables feed three kinds of output: seed objects built once and shared, text
 * lines describing the pictures and sounds to generate, and JSON lists for replies. Asset lines
 * take their paths from the same helpers that are offered to callers, so a stored path and its
 * generated file can agree. The level and rank lookups read the same tables as the JSON lists, so
 * changing a row changes both.
 */
#include "localservice/Seed.h"

#include <algorithm>
#include <cstdio>

namespace localservice {

namespace {

// A seed challenge: its caption and the code point of the colour-emoji glyph its picture shows.
struct Word {
    const char* caption;
    const char* picture;
};

struct CategoryWords {
    int id;
    const char* name;
    // Must be '#' and six hex digits, because pictureBackground() drops the first character and
    // parses the rest as a hex number.
    const char* colour;
    // build() reads all 12 entries. A shorter list would still compile but leave null pointers,
    // from which a std::string cannot be made.
    Word words[12];
};

const CategoryWords kCategories[] = {
    {1,
     "Animals",
     "#4f8a3c",
     {{"Lion", "U+1F981"},
      {"Zebra", "U+1F993"},
      {"Owl", "U+1F989"},
      {"Camel", "U+1F42B"},
      {"Shark", "U+1F988"},
      {"Turtle", "U+1F422"},
      {"Parrot", "U+1F99C"},
      {"Wolf", "U+1F43A"},
      {"Panda", "U+1F43C"},
      {"Frog", "U+1F438"},
      {"Eagle", "U+1F985"},
      {"Horse", "U+1F40E"}}},
    {2,
     "Food",
     "#c0602a",
     {{"Pizza", "U+1F355"},
      {"Bagel", "U+1F96F"},
      {"Sushi", "U+1F363"},
      {"Taco", "U+1F32E"},
      {"Pancake", "U+1F95E"},
      {"Salad", "U+1F957"},
      {"Noodles", "U+1F35C"},
      {"Cheese", "U+1F9C0"},
      {"Apple", "U+1F34E"},
      {"Donut", "U+1F369"},
      {"Soup", "U+1F372"},
      {"Falafel", "U+1F9C6"}}},
    {3,
     "Sports",
     "#2a6cc0",
     {{"Tennis", "U+1F3BE"},
      {"Rowing", "U+1F6A3"},
      {"Boxing", "U+1F94A"},
      {"Skiing", "U+26F7"},
      {"Cycling", "U+1F6B4"},
      {"Surfing", "U+1F3C4"},
      {"Archery", "U+1F3F9"},
      {"Judo", "U+1F94B"},
      {"Golf", "U+26F3"},
      {"Fencing", "U+1F93A"},
      {"Diving", "U+1F93F"},
      {"Hockey", "U+1F3D2"}}},
    {4,
     "Music",
     "#8a3cb0",
     {{"Guitar", "U+1F3B8"},
      {"Violin", "U+1F3BB"},
      {"Drums", "U+1F941"},
      {"Flute", "U+1FA88"},
      {"Piano", "U+1F3B9"},
      {"Trumpet", "U+1F3BA"},
      {"Saxophone", "U+1F3B7"},
      {"Accordion", "U+1FA97"},
      {"Banjo", "U+1FA95"},
      {"Microphone", "U+1F3A4"},
      {"Headphones", "U+1F3A7"},
      {"Maracas", "U+1FA87"}}},
    {5,
     "Places",
     "#b0903c",
     {{"Beach", "U+1F3D6"},
      {"Desert", "U+1F3DC"},
      {"Castle", "U+1F3F0"},
      {"Stadium", "U+1F3DF"},
      {"Forest", "U+1F332"},
      {"Bridge", "U+1F309"},
      {"Factory", "U+1F3ED"},
      {"Camping", "U+1F3D5"},
      {"Island", "U+1F3DD"},
      {"Volcano", "U+1F30B"},
      {"Mountain", "U+1F3D4"},
      {"Village", "U+1F3D8"}}},
    {6,
     "Things",
     "#3ca0a0",
     {{"Lamp", "U+1FA94"},
      {"Teapot", "U+1FAD6"},
      {"Scissors", "U+2702"},
      {"Umbrella", "U+2602"},
      {"Ladder", "U+1FA9C"},
      {"Compass", "U+1F9ED"},
      {"Anchor", "U+2693"},
      {"Candle", "U+1F56F"},
      {"Clock", "U+23F0"},
      {"Hammer", "U+1F528"},
      {"Mirror", "U+1FA9E"},
      {"Bucket", "U+1FAA3"}}},
};

const char* const kContributors[][2] = {
    {"Noa", "Carmel"}, {"Eli", "Stern"}, {"Maya", "Orr"}, {"Tom", "Baron"}, {"Lea", "Dagan"},
};

// Makes the three answers of a challenge from the captions of its own category. The result depends
// only on the tables, so each run yields the same challenges in the same order.
std::vector<SeedCategory> build() {
    std::vector<SeedCategory> out;
    for (auto& c : kCategories) {
        SeedCategory cat{c.id, c.name, c.colour, {}};
        for (int k = 0; k < 12; ++k) {
            SeedChallenge ch;
            ch.word = c.words[k].caption;
            ch.picture = c.words[k].picture;
            // Every sixth challenge shows something none of the three captions names.
            bool none = k % 6 == 5;
            // The offsets 0 or 1, 3 and 7 differ modulo 12, so the three captions come from
            // different entries. For k = 5 in Animals the picture is a turtle and the captions are
            // Parrot, Panda and Lion.
            std::string others[3] = {none ? c.words[(k + 1) % 12].caption : c.words[k].caption,
                                     c.words[(k + 3) % 12].caption, c.words[(k + 7) % 12].caption};
            // Moves the first caption through the three slots as k grows, so the right answer is
            // not always in the same place.
            int at = k % 3;
            ch.answers[at] = others[0];
            // Fills the two other slots in order. For k = 4 in Animals, at is 1 and the answers
            // become Wolf, Shark, Horse.
            for (int i = 0, o = 1; i < 3; ++i)
                if (i != at) ch.answers[i] = others[o++];
            // Answers count from 1, and 4 means that no caption fits. For k = 4 this is 2; for k =
            // 5 and k = 11 it is 4.
            ch.correct = none ? 4 : at + 1;
            // The 5 is the number of rows in kContributors and must change with it. Adding the id
            // makes neighbouring categories start with different contributors.
            auto& who = kContributors[(c.id + k) % 5];
            ch.contributorFirst = who[0];
            ch.contributorLast = who[1];
            cat.challenges.push_back(ch);
        }
        out.push_back(cat);
    }
    return out;
}

struct Country {
    int id;
    const char* name;
};
const Country kCountries[] = {
    {1, "Israel"},        {2, "United States"}, {3, "United Kingdom"}, {4, "France"},
    {5, "Germany"},       {6, "Spain"},         {7, "Italy"},          {8, "Canada"},
    {9, "Australia"},     {10, "Brazil"},       {11, "India"},         {12, "Japan"},
    {13, "Mexico"},       {14, "Netherlands"},  {15, "Sweden"},        {16, "Argentina"},
    {17, "South Africa"}, {18, "Poland"},       {19, "Greece"},        {20, "Other"},
};

// Wins a category level needs.
const int kLevelWins[] = {0, 2, 5, 9, 14, 20, 27, 35, 44, 54};

struct Rank {
    int order;
    const char* name;
    // Both ends are inclusive, but rankName() looks only at from; to is just reported in the JSON.
    // Keep the rows ascending and without gaps so that the two views agree.
    int from, to;
};
const Rank kRanks[] = {
    {0, "Rookie", 0, 4}, {1, "Master", 5, 14}, {2, "Star", 15, 29}, {3, "SuperStar", 30, 999999}};

struct ErrorRow {
    const char* group;
    // The key errorText() searches by. It ignores the group, so a type repeated in another group
    // would find the first row only.
    const char* type;
    const char* text;
};
const ErrorRow kErrors[] = {
    {"Login", "GameAgainstBotAlreadyExists", "You already have a game against this player."},
    {"Login", "InvalidEmailOrPassword", "Wrong e-mail address or password."},
    {"Profile", "DuplicateEmail", "This e-mail address already belongs to a player."},
    {"Profile", "DuplicateFacebookId", "This Facebook account is linked to another player."},
    {"Profile", "OldPasswordNotMatch", "The old password is not right."},
    {"Profile", "EmptyLocation", "Please choose your country."},
    {"Profile", "LessThan6Characters", "The password needs at least 6 characters."},
    {"Profile", "EmptyPassword", "Please type a password."},
    {"Profile", "InvalidCharacters", "Please type a valid e-mail address."},
    {"Profile", "EmptyEmail", "Please type your e-mail address."},
    {"Profile", "EmptyLastName", "Please type your last name."},
    {"Profile", "EmptyFirstName", "Please type your first name."},
};

// The folders of a category's pictures on the static host, with their sizes.
struct PictureKind {
    const char* folder;
    // Goes between the category id and ".png", as in "/cats/gameBlue/1_blue.png".
    const char* suffix;
    int w, h;
};
const PictureKind kKinds[] = {{"main", "", 160, 160},         {"game", "", 140, 140},
                              {"master", "", 140, 140},       {"fb_master", "", 140, 140},
                              {"fb_prodigy", "", 140, 140},   {"stat1", "", 100, 100},
                              {"gameBlue", "_blue", 170, 130}};

// Kept as text because each entry serves both as file name and as the caption drawn on the
// picture.
const char* const kLevelAwards[] = {"1",   "5",   "10",  "25",  "50",  "100", "115", "135",
                                    "150", "165", "180", "200", "215", "235", "250", "265",
                                    "280", "300", "315", "335", "350", "365", "380", "400",
                                    "415", "435", "450", "465", "480", "500"};

}  // namespace

// The list is built on the first call and kept for the life of the program, so callers may hold
// the reference. Initialisation of a local static is thread-safe.
const std::vector<SeedCategory>& seedCategories() {
    static const std::vector<SeedCategory> all = build();
    return all;
}

const std::vector<SeedBot>& seedBots() {
    static const std::vector<SeedBot> bots = {{"Robo", "Rita", 2, 1},
                                              {"Bit", "Bob", 1, 2},
                                              {"Chip", "Chen", 1, 12},
                                              {"Pixel", "Paz", 2, 4},
                                              {"Otto", "Matic", 1, 5}};
    return bots;
}

// The index counts from 0 as in the challenges list, the file name from 1: category 1, index 0
// gives "/questions/1/1.jpg". Reordering the words therefore changes which picture a path stands
// for.
std::string challengePicturePath(int categoryId, int index) {
    return "/questions/" + std::to_string(categoryId) + "/" + std::to_string(index + 1) + ".jpg";
}

std::string categorySoundPath(int categoryId) {
    return "/cats/sound/" + std::to_string(categoryId) + ".mp3";
}

namespace {
// The category's colour, lightened, behind its pictures: the thing shown stands out from it.
std::string pictureBackground(const std::string& colour) {
    unsigned v = static_cast<unsigned>(std::stoul(colour.substr(1), nullptr, 16));
    // Room for '#', six digits and the closing null.
    char out[8];
    // Cuts the distance to white to a quarter: 0x4f is 79, and 255 - 176 / 4 = 211, or 0xd3.
    // "#4f8a3c" becomes "#d3e2cf". Results lie between 192 and 255, so two hex digits are enough.
    auto light = [&](int shift) { return 255 - (255 - ((v >> shift) & 0xff)) / 4; };
    std::snprintf(out, sizeof out, "#%02x%02x%02x", light(16), light(8), light(0));
    return out;
}
}  // namespace

// Produces one line per asset, made of the prefixed path, a space and a description of what to
// generate. A category contributes 26 lines: 7 icons, 1 sound, 6 rank awards and 12 challenge
// pictures.
std::vector<std::string> seedAssetLines() {
    std::vector<std::string> lines;
    auto add = [&](const std::string& path, const std::string& rest) {
        lines.push_back(std::string(kAssetPrefix) + path + " " + rest);
    };
    auto size = [](int w, int h) { return std::to_string(w) + "x" + std::to_string(h); };
    add("/profile/default_male.png", "128x128 emoji-circle #9aa4b0 U+1F464");
    for (auto& c : seedCategories()) {
        std::string id = std::to_string(c.id);
        for (auto& k : kKinds)
            add("/cats/" + std::string(k.folder) + "/" + id + k.suffix + ".png",
                size(k.w, k.h) + " icon " + c.colour + " \"" + c.name + "\"");
        // The first number rises with the id, from 385 for category 1 to 660 for category 6, so
        // each category has its own sound.
        add(categorySoundPath(c.id), "sound " + std::to_string(330 + 55 * c.id) + " 400");
        for (auto& r : kRanks) {
            // The lowest rank gets no award picture, which leaves three ranks with a coloured and
            // a gray one each.
            if (r.order == 0) continue;
            // Only the file name is lowercased: "SuperStar" is stored as superstar.png, while its
            // caption keeps the capitals.
            std::string lower = r.name;
            std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
            add("/cats/newAwards/" + id + "/" + lower + ".png",
                "130x130 circle " + c.colour + " \"" + r.name + "\"");
            add("/cats/newAwards/" + id + "/" + lower + "-gray.png",
                "130x130 circle #a0a0a0 \"" + std::string(r.name) + "\"");
        }
        for (size_t i = 0; i < c.challenges.size(); ++i)
            add(challengePicturePath(c.id, static_cast<int>(i)),
                "312x264 emoji " + pictureBackground(c.colour) + " " + c.challenges[i].picture +
                    " \"" + c.challenges[i].word + "\"");
    }
    // Each level award comes in two versions, and the "_d" file has the same caption on gray.
    for (auto* n : kLevelAwards) {
        add("/awards/levels/v7/" + std::string(n) + ".png",
            "130x130 circle #e0a020 \"" + std::string(n) + "\"");
        add("/awards/levels/v7/" + std::string(n) + "_d.png",
            "130x130 circle #a0a0a0 \"" + std::string(n) + "\"");
    }
    for (auto* n : {"10", "25", "50"}) {
        add("/awards/shares/" + std::string(n) + ".png",
            "130x130 circle #3c8ae0 \"" + std::string(n) + "\"");
        add("/awards/shares/" + std::string(n) + "_d.png",
            "130x130 circle #a0a0a0 \"" + std::string(n) + "\"");
    }
    return lines;
}

Json countriesJson() {
    Json list = Json::array();
    for (auto& c : kCountries) list.push_back({{"Id", c.id}, {"Name", c.name}});
    return list;
}

// Ids start at 1, so the 0 that countryByName() returns for an unknown name is rejected here.
bool knownCountry(int id) {
    return std::any_of(std::begin(kCountries), std::end(kCountries),
                       [&](auto& c) { return c.id == id; });
}

// The match is exact, including case: "France" gives 4 and "france" gives 0.
int countryByName(const std::string& name) {
    for (auto& c : kCountries)
        if (name == c.name) return c.id;
    return 0;
}

// Levels count from 1 while the array counts from 0, the same shift categoryLevel() makes, so
// index 3 is sent as level 4 with 9 wins.
Json levelTableJson() {
    Json list = Json::array();
    for (size_t i = 0; i < std::size(kLevelWins); ++i)
        list.push_back({{"Value", {{"Level", i + 1}, {"Wins", kLevelWins[i]}}}});
    return list;
}

Json categoryRanksJson() {
    Json list = Json::array();
    for (auto& r : kRanks)
        list.push_back({{"RankOrder", r.order},
                        {"Name", r.name},
                        {"FromVictory", r.from},
                        {"ToVictory", r.to}});
    return list;
}

// Group 0 selects every row, 1 the Login rows and 2 the rest. Other numbers give an empty array,
// not an error.
Json errorMessagesJson(int group) {
    Json list = Json::array();
    for (auto& e : kErrors) {
        // Wrapped in std::string to compare the characters; two const char pointers would compare
        // addresses.
        bool login = std::string(e.group) == "Login";
        if (group == 0 || (group == 1 && login) || (group == 2 && !login))
            list.push_back({{"Group", e.group}, {"Type", e.type}, {"Message", e.text}});
    }
    return list;
}

// An unknown type comes back unchanged, so the caller still has some text to show.
std::string errorText(const std::string& type) {
    for (auto& e : kErrors)
        if (type == e.type) return e.text;
    return type;
}

// Takes the last threshold reached, which relies on kLevelWins being ascending: 8 wins give level
// 3, 9 give level 4, and from 54 on the level stays at 10.
int categoryLevel(int wins) {
    int level = 1;
    for (size_t i = 0; i < std::size(kLevelWins); ++i)
        if (wins >= kLevelWins[i]) level = static_cast<int>(i) + 1;
    return level;
}

// The last row whose lower bound is reached wins: 14 gives "Master", 15 gives "Star". Counts above
// the final upper bound keep the top rank.
std::string rankName(int wins) {
    std::string name = kRanks[0].name;
    for (auto& r : kRanks)
        if (wins >= r.from) name = r.name;
    return name;
}

// Every three wins across the categories add a level, starting from 1 and without a cap: 2 wins
// give 1, 3 give 2 and 10 give 4.
int brainLevel(int totalWins) {
    return 1 + totalWins / 3;
}

}  // namespace localservice
