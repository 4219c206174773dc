// The content the stand-in starts with: categories and their challenges, bot opponents, the
// reference tables and the error texts. Fixed data; the seed number only steers the bots' play
// and the challenges a round draws.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace localservice {

using Json = nlohmann::json;

struct SeedChallenge {
    std::string answers[3];
    int correct = 1;      // 1 to 3 a caption, 4 the "None" caption
    std::string word;     // what the picture shows
    std::string picture;  // the code point of the glyph drawn as its picture ("U+1F981")
    std::string contributorFirst, contributorLast;
};

struct SeedCategory {
    int id;
    std::string name;
    std::string colour;  // of its pictures
    std::vector<SeedChallenge> challenges;
};

struct SeedBot {
    std::string firstName, lastName;
    int gender;  // 1 male, 2 female
    int countryId;
};

const std::vector<SeedCategory>& seedCategories();
const std::vector<SeedBot>& seedBots();

// Static-host paths (leading "/") of a challenge's picture and a category's sound.
std::string challengePicturePath(int categoryId, int index);
std::string categorySoundPath(int categoryId);
// Where a static path lies under the generated resources.
constexpr const char* kAssetPrefix = "LocalService";

// The lines of resources/manifest/localservice.txt that draw every static file of the seed.
std::vector<std::string> seedAssetLines();

Json countriesJson();
bool knownCountry(int id);
int countryByName(const std::string& name);  // 0 when there is none of that name
Json levelTableJson();
Json categoryRanksJson();
// ErrorMessageEntry rows of a group: 0 all, 1 log-in, 2 profile.
Json errorMessagesJson(int group);
// The text shown for an error type ("DuplicateEmail", ...).
std::string errorText(const std::string& type);

// Category level and rank by wins; the player's brain level by all wins.
int categoryLevel(int wins);
std::string rankName(int wins);
int brainLevel(int totalWins);

}  // namespace localservice
