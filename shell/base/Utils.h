// The shared utility module: constants, keys, logging, codecs, random picks, table files, time
// texts, lookups and validators. What measures, fits or removes display objects is the kit's
// half of it, shell/kit/UtilsDisplay.h, in the same namespace.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Display.h"
#include "shell/base/Enums.h"
#include "shell/base/Record.h"
#include "shell/base/UserDashboardData.h"

// ---- Time constants ----
inline constexpr int MONTH_IN_YEAR = 12;
inline constexpr int WEEKS_IN_MONTH = 4;
inline constexpr int DAYS_IN_YEAR = 365;
inline constexpr int DAYS_IN_MONTH = 31;
inline constexpr int DAYS_IN_WEEK = 7;
inline constexpr int HOUR_IN_DAY = 24;
inline constexpr int MINUTES_IN_HOUR = 60;
inline constexpr int SECONDS_IN_DAY = 86400;
inline constexpr int SECONDS_IN_MINUTE = 60;

// ---- Reserved user ids ----
inline const std::string SytemUserId = "99999999999999999999";
inline const std::string UnknownUserId = "89999999999999999999";

// Keys of the settings store that have no named constant in Utils.
namespace SettingKeys {
inline const std::string FirstTimeRun = "isFirstTimeRun2";
inline const std::string DebugMode = "DebugMode";
inline const std::string Volume = "volume";
inline const std::string Lang = "lang";
inline const std::string CatMeowMissionActive = "catMeowMissionActive";
inline const std::string FBAutoPosts = "FBautoposts";
inline const std::string ChatWithStrangers = "ChatWithStrangers";
inline const std::string HaveNewFriendsPlaying = "HaveNewFriendsPlaying";
inline const std::string HOFPost = "HOFPost";
inline const std::string RatedUs = "ratedUs";
inline const std::string RatedUsWins = "ratedUsWins";
inline const std::string LikedUs = "likedUs";
inline const std::string NewVersionTime = "newVersionTime";
inline const std::string LastTip = "lastTip";
inline const std::string LeveledUp = "leveledUp";
inline const std::string Level1Post = "level1Post";
inline const std::string Level5Post = "level5Post";
inline const std::string Level10Post = "level10Post";
inline const std::string Level25Post = "level25Post";
inline const std::string Level50Post = "level50Post";
inline const std::string Level100Post = "level100Post";
inline const std::string RatedUsTime = "ratedUsTime";
inline const std::string LikedUsTime = "likedUsTime";
inline const std::string InviteTime = "InviteTime";
inline const std::string AutopostAlert = "autopostAlert";
inline const std::string ShowNewLevelsAlert = "ShowNewLevelsAlert";
}  // namespace SettingKeys

// Keys of the boxes `FriendsPlaying`, `NewFriendsPlaying` ("users") and `invites` ("ids").
namespace BoxKeys {
inline const std::string Users = "users";
inline const std::string Ids = "ids";
}  // namespace BoxKeys

namespace Utils {

using rec::Json;

// ---- Settings keys ----
inline const std::string UserName = "userName";
// A key of the secure credential store, never of the settings store.
inline const std::string Password = "Password";
inline const std::string LoginType = "LoginType";
inline const std::string mailConfirmationSent = "mailConfirmationSent";
inline const std::string prevCachePicTime = "prevCachePicTime";
inline const std::string lastCachePicTime = "lastCachePicTime";
inline const std::string fbDataPref = "fbData";
inline const std::string isLoginPref = "IsLogin2";

// ---- Table files ----
inline const std::string keysTableFile = "keyRequests.db";
inline const std::string invitesTableFile = "invites.db";
inline const std::string contributionsFile = "conts.db";

// ---- Links: settings of the build ----
#ifndef PICTOWITS_SITE
#define PICTOWITS_SITE "https://www.pictowits.invalid"
#endif
#ifndef PICTOWITS_APPSTORE_URL
#define PICTOWITS_APPSTORE_URL "https://apps.apple.com/app/id000000000?action=write-review"
#endif
#ifndef PICTOWITS_PLAYSTORE_URL
#define PICTOWITS_PLAYSTORE_URL "market://details?id=com.pictowits.game"
#endif
// The social network's application id and the product's page there: settings of the build.
#ifndef PICTOWITS_FB_APP_ID
#define PICTOWITS_FB_APP_ID "app-id.invalid"
#endif
#ifndef PICTOWITS_FB_PAGE
#define PICTOWITS_FB_PAGE "https://www.facebook.invalid/pictowits.invalid"
#endif
inline const std::string FacebookAppId = PICTOWITS_FB_APP_ID;
inline const std::string FacebookProductPage = PICTOWITS_FB_PAGE;
// The product's web site.
inline const std::string WebSiteURL = PICTOWITS_SITE;
inline const std::string FacebookPageURL = WebSiteURL + "/ourapp?type=facebook";
inline const std::string TwitterPageURL = std::string(PICTOWITS_SITE) + "/ourapp?type=twitter";
inline const std::string AppstoreURL = PICTOWITS_APPSTORE_URL;
inline const std::string PlaystoreURL = PICTOWITS_PLAYSTORE_URL;

// ---- Other constants ----
inline constexpr int WhiteColor = 255;
inline constexpr double QuestionImgProportion = 0.8333;
inline constexpr bool useNativeBrowser = false;
inline constexpr int LoaderTimeout = 120000;
// True on Android; read from the runtime's device.
bool IsAndroid();

// The ascending country ids whose flag picture ships with the app.
const std::vector<int>& FlagList();

// ---- Console ----
// Every console line goes through here; tests capture it, null restores stderr.
void setConsoleSink(std::function<void(const std::string&)> sink);
void writeConsole(const std::string& line);
// Whether Print and printTable write in the present debug mode.
bool loggingOn();

namespace detail {
inline void append(std::ostringstream& o, const std::string& s) {
    o << s;
}
inline void append(std::ostringstream& o, const char* s) {
    o << (s ? s : "nil");
}
inline void append(std::ostringstream& o, bool b) {
    o << (b ? "true" : "false");
}
inline void append(std::ostringstream& o, const Json& j) {
    if (j.is_string())
        o << j.get<std::string>();
    else
        o << platform::toJsonText(j);
}
template <class T>
requires std::is_arithmetic_v<T>
void append(std::ostringstream& o, T v) {
    o << v;
}
template <class T>
requires std::is_enum_v<T>
void append(std::ostringstream& o, T v) {
    o << static_cast<int>(v);
}
template <class T>
void append(std::ostringstream& o, const std::optional<T>& v) {
    if (v)
        append(o, *v);
    else
        o << "nil";
}
}  // namespace detail

// The app's usual log call; arguments are separated by tabs.
template <class... Args>
void Print(const Args&... args) {
    if (!loggingOn()) return;
    std::ostringstream o;
    bool first = true;
    ((o << (first ? "" : "\t"), first = false, detail::append(o, args)), ...);
    writeConsole(o.str());
}

// Nested tables deeper than this are written as "{...}".
inline constexpr int printTableDepthLimit = 12;
void printTable(const Json* table, const std::optional<std::string>& title = std::nullopt,
                int depth = 1);
void printTimeStamp(const std::string& label);

// ---- Queries and small functions ----
std::string getLoginTypeName(std::optional<int> kind);
bool isSimulator();

struct DeviceMetrics {
    std::string model;
    double inchesDiagonal = 4;
    double pixelWidth = 0, pixelHeight = 0;
    double ppi = 0;
    double layoutWidth = 0, layoutHeight = 0;
    double cpi = 0;
    Json toJson() const;
};
DeviceMetrics getDeviceMetrics();

std::optional<std::string> urlencode(const std::optional<std::string>& text);
std::string utf8_decode(const std::string& text);
// A record comes back as a new record with each text value decoded.
Json utf8_decode(const Json& value);
// The longest prefix of whole UTF-8 characters within `limit` bytes.
std::string cutToBytes(const std::string& text, size_t limit);

std::string getRandomCategory();
// Nothing when no countries are loaded.
std::optional<std::string> getRandomCountry();
// n distinct numbers from 1 to max in the order drawn; throws std::invalid_argument when n > max.
std::vector<int64_t> getRand(int64_t n, int64_t max);

// ---- Table files ----
// The file name of a table for the stored user name (encoded so it stays a plain file name).
std::string tableFileName(const std::string& name);
// The encoded user-name prefix: ordinary e-mail addresses and numeric ids stay as they are.
std::string encodeTablePrefix(const std::string& userName);
void saveTable(const Json& table, const std::string& name);
std::optional<Json> loadTable(const std::string& name);
bool doesFlagExist(const Json& countryId);

// ---- Short forms and byte-aware lengths ----
std::string GetShortName(const std::optional<std::string>& first,
                         const std::optional<std::string>& last);
std::string GetCoinsText(double n, const std::string& format = "%.0f");
size_t getTrueStringLength(const std::string& text);
std::string TrueSubString(size_t n, const std::string& text);
std::string limitStringByCharsNum(const std::string& text, size_t n = 20);
bool isTwoByteString(const std::string& text);
namespace detail {
// The largest cut at or below `cut` that falls on a character boundary.
size_t backToBoundary(const std::string& s, size_t cut);
}  // namespace detail

// ---- Fonts ----
// A size given as a number or a numeric text; 12 otherwise.
double fontSizeFrom(const Json* v);
std::optional<std::string> getFontByType(const std::optional<std::string>& fontType);

// ---- Time texts ----
std::string ToTime(int64_t seconds);
std::optional<std::string> getTimeAgoFromSeconds(std::optional<int64_t> time);

// ---- Lookups ----
// Ids compare as texts: a JSON integer matches its decimal text ("12" and 12), as user ids are
// read; other values match only when equal.
bool IsIdInArr(const Json& value, const Json* list, const std::string& field);
// A view of the first matching element, sharing the list's record; absent when none matches.
rec::Record ReturnIdInArr(const Json* value, const rec::Record& list, const std::string& field);
void removeElementFromArr(Json& list, const Json& element);
bool isFBFriend(const std::string& socialId);
std::string getFriendFBId(const std::string& playerId);
std::optional<std::string> getFbAccountId(const User& user);
std::string getCategoryName(int64_t categoryId);
bool isCurGameNewGame();
bool isApproved(QuestionStatus status);
bool isDeclined(QuestionStatus status);
bool isPasswordValid(const std::optional<std::string>& password);
bool isEmailValid(const std::optional<std::string>& text);
// A view of that row of `CategoryRanks`, sharing the table it was found in (a held row stays
// readable after the table is replaced); absent when there is none.
rec::Record getCategoryRank(CategoryRank rank);
bool isCategoryMaster(const Category& c);
bool isCategoryStar(const Category& c);
bool isCategorySuperStar(const Category& c);

namespace detail {
template <class List, class Less>
void mergeSortRange(List& list, size_t first, size_t after, const Less& less) {
    if (after <= first + 1) return;
    size_t n = after - first;
    size_t mid = first + n / 2;
    mergeSortRange(list, first, mid, less);
    mergeSortRange(list, mid, after, less);
    using Item = std::decay_t<decltype(list[0])>;
    std::vector<Item> merged;
    merged.reserve(n);
    size_t l = first, r = mid;
    while (merged.size() < n) {
        if (r >= after) {
            merged.push_back(list[l - 1]), ++l;
        } else if (l >= mid) {
            merged.push_back(list[r - 1]), ++r;
        } else if (less(list[r - 1], list[l - 1])) {
            merged.push_back(list[r - 1]), ++r;
        } else {
            merged.push_back(list[l - 1]), ++l;
        }
    }
    for (size_t i = 0; i < n; ++i) list[first - 1 + i] = std::move(merged[i]);
}
}  // namespace detail

// Sorts positions first to after - 1 (counted from 1) in place; stable. Throws
// std::out_of_range when first is below 1 or after - 1 lies past the end of the list.
template <class List, class Less>
void mergeSort(List& list, size_t first, size_t after, const Less& less) {
    if (first < 1 || after > list.size() + 1)
        throw std::out_of_range("mergeSort: positions " + std::to_string(first) + " to " +
                                std::to_string(after) + " outside a list of " +
                                std::to_string(list.size()));
    detail::mergeSortRange(list, first, after, less);
}

}  // namespace Utils
