// Table files: one JSON table per file in the documents folder, prefixed with the stored user name.
#include <algorithm>
#include <cstdio>

#include "platform/core/Json.h"
#include "platform/store/Files.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"

namespace Utils {

namespace {

// Longest file name most file systems take, less the ".tmp-XXXXXX" of the temporary sibling that
// each atomic write creates first: a longer table name could never be written.
constexpr size_t kMaxFileName = 255 - 11;

bool keptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '@' ||
           c == '.' || c == '_' || c == '+' || c == '-';
}

uint64_t fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::optional<std::string> storedUserName() {
    const auto& settings = G().settings;
    if (!settings) return std::nullopt;
    auto v = settings->get(UserName);
    if (!v) return std::nullopt;
    return rec::asUserId(&*v);
}

}  // namespace

std::string encodeTablePrefix(const std::string& userName) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(userName.size());
    for (size_t i = 0; i < userName.size(); ++i) {
        auto c = static_cast<unsigned char>(userName[i]);
        // A leading dot would make a hidden file, or "." and ".." with what follows.
        if (keptAsIs(c) && !(i == 0 && c == '.')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string tableFileName(const std::string& name) {
    auto user = storedUserName();
    if (!user) return name;
    std::string prefix = encodeTablePrefix(*user);
    const size_t room = kMaxFileName - std::min(kMaxFileName, name.size() + 1);
    if (prefix.size() > room) {
        // Keeps a readable start and a hash of the whole name, so long names stay distinct;
        // "%%" never occurs in the escaped form, so a hashed name never equals a plain one.
        char hash[24];
        std::snprintf(hash, sizeof hash, "%%%%%016llx",
                      static_cast<unsigned long long>(fnv1a(*user)));
        size_t keep = room > 18 ? room - 18 : 0;
        // Never keep half of an escape.
        size_t pct = prefix.rfind('%', keep);
        if (pct != std::string::npos && pct + 3 > keep && pct < keep) keep = pct;
        prefix = prefix.substr(0, keep) + hash;
    }
    return prefix + "_" + name;
}

void saveTable(const Json& table, const std::string& name) {
    if (!platform::files::writeText(tableFileName(name), platform::Folder::Documents,
                                    platform::toJsonText(table)))
        Print("saveTable: cannot write " + name);
}

std::optional<Json> loadTable(const std::string& name) {
    auto text = platform::files::readText(tableFileName(name), platform::Folder::Documents);
    if (!text) return std::nullopt;
    auto j = platform::parseJson(*text);
    if (!j) Print("loadTable: " + name + " does not decode; read as absent");
    return j;
}

bool doesFlagExist(const Json& countryId) {
    // Ids given as texts never match: the list holds numbers.
    if (!countryId.is_number_integer()) return false;
    const auto& list = FlagList();
    int64_t id = countryId.get<int64_t>();
    return std::binary_search(list.begin(), list.end(), id);
}

}  // namespace Utils
