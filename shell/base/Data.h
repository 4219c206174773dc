// Challenges the player hid from the liked and contribution lists, kept in a table file.
#pragma once

#include <optional>
#include <string>

namespace Data {

inline const std::string hiddenChallengesFile = "HiddenChallenges.db";

void AddHiddenChalanges(const std::string& key);
// 1 when the key is marked.
std::optional<int> GetHiddenChalange(const std::string& key);

}  // namespace Data
