/*
 * Marks keys in a table file, reading it anew on each call and saving the whole table after a
 * change.
 */
#include "shell/base/Data.h"

#include "shell/base/Utils.h"

namespace Data {

void AddHiddenChalanges(const std::string& key) {
    auto table = Utils::loadTable(hiddenChallengesFile);
    if (!table || !table->is_object()) table = rec::Json::object();
    (*table)[key] = 1;
    Utils::saveTable(*table, hiddenChallengesFile);
}

std::optional<int> GetHiddenChalange(const std::string& key) {
    auto table = Utils::loadTable(hiddenChallengesFile);
    if (!table || !table->is_object()) return std::nullopt;
    auto it = table->find(key);
    // A stored value other than 1 counts as not marked.
    if (it == table->end() || rec::asInt(&*it) != 1) return std::nullopt;
    return 1;
}

}  // namespace Data
