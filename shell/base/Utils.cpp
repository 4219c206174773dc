/*
 * Gathers the shell's shared helpers: console output, device measures, text encoding and cutting,
 * random draws, time texts, and lookups in the signed-in user's data. Most functions stand alone;
 * the stateful ones read the globals through `G()` at each call, so their answers follow the
 * current user, game and settings. Platform data is read only after checking that a runtime
 * exists, with fixed fallbacks otherwise. Lookups answer a missing user, list or field with an
 * empty value, a default or the id they were given, rather than failing.
 */
#include "shell/base/Utils.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <random>
#include <stdexcept>
#include <unordered_map>

#include "platform/core/Runtime.h"
#include "shell/base/Globals.h"

namespace Utils {

// ===================== Constants =====================

bool IsAndroid() {
    // The existence test must come first: `rt()` is reached only when there is a runtime, and
    // without one the answer is false.
    return platform::Runtime::exists() && platform::rt().device().isAndroid();
}

const std::vector<int>& FlagList() {
    // Built once, on the first call, and shared afterwards. The ids come out in ascending order,
    // which the binary search in `doesFlagExist` depends on.
    static const std::vector<int> list = [] {
        static const int missing[] = {2,   5,   8,   25,  30,  32,  41,  46,  47,  52,  70,
                                      75,  76,  77,  87,  88,  90,  95,  96,  106, 111, 125,
                                      138, 141, 147, 155, 156, 161, 162, 163, 174, 179, 183,
                                      186, 202, 207, 218, 224, 231, 237, 238, 239};
        std::vector<int> ids;
        size_t m = 0;
        for (int id = 1; id <= 243; ++id) {
            // `missing` must stay in ascending order, because `m` moves on only when its entry is
            // met. At id 2 the first entry matches and 5 is awaited next; an entry smaller than
            // the one before it would never match and would block all those after it.
            if (m < std::size(missing) && missing[m] == id) {
                ++m;
                continue;
            }
            ids.push_back(id);
        }
        return ids;
    }();
    return list;
}

// ===================== Console and logging =====================

namespace {
// Held in a function-local static, so the sink is constructed before its first use, even by code
// that runs during static initialization.
std::function<void(const std::string&)>& consoleSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
}  // namespace

void setConsoleSink(std::function<void(const std::string&)> sink) {
    consoleSink() = std::move(sink);
}

void writeConsole(const std::string& line) {
    // An empty sink means standard error, so passing an empty function to `setConsoleSink` brings
    // that output back.
    if (consoleSink())
        consoleSink()(line);
    else
        std::cerr << line << '\n';
}

bool loggingOn() {
    auto m = G().DEBUG_MODE;
    return m == DebugMode::Log || m == DebugMode::Full || m == DebugMode::PreProdLog;
}

namespace {

// Passwords and session or push tokens, whatever their spelling: never written to the log.
bool isSecretKey(const std::string& k) {
    std::string lower;
    lower.reserve(k.size());
    for (char c : k) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A match anywhere in the lowered key is enough: "PushToken" is caught, and so is a harmless
    // key such as "compass".
    return lower.find("pass") != std::string::npos || lower.find("token") != std::string::npos;
}

std::string scalarText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return "nil";
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    return v.dump();
}

void printEntries(const Json& t, int depth) {
    // `depth` sets both the indentation and the distance to the nesting limit. A negative start
    // adds no tabs but allows more levels before the limit.
    const std::string tabs(static_cast<size_t>(std::max(depth, 0)), '\t');
    auto entry = [&](const std::string& key, const Json& v) {
        std::string line = tabs + "[" + key + "] = ";
        // Tested before the value's kind, so a whole nested table under such a key is left out and
        // not just a plain text.
        if (isSecretKey(key)) {
            writeConsole(line + "(left out)");
            return;
        }
        if (!v.is_structured()) {
            writeConsole(line + scalarText(v));
            return;
        }
        // Stops the recursion: a table found at the limit is shown as a mark, and its entries are
        // not visited.
        if (depth >= printTableDepthLimit) {
            writeConsole(line + "{...}");
            return;
        }
        writeConsole(line + "table");
        writeConsole(tabs + "{");
        printEntries(v, depth + 1);
        writeConsole(tabs + "}");
    };
    if (t.is_object()) {
        for (auto it = t.begin(); it != t.end(); ++it) entry(it.key(), it.value());
    } else if (t.is_array()) {
        // List positions are printed from 1, so element 0 appears as "[1]".
        for (size_t i = 0; i < t.size(); ++i) entry(std::to_string(i + 1), t[i]);
    }
}

}  // namespace

void printTable(const Json* table, const std::optional<std::string>& title, int depth) {
    if (!loggingOn()) return;
    if (title) writeConsole(*title);
    // The title is already out by now, so a null or scalar table still leaves its heading in the
    // log.
    if (!table || !table->is_structured()) return;
    printEntries(*table, depth);
}

void printTimeStamp(const std::string& label) {
    if (!G().measureGlobalTimes) return;
    // The runtime's clock is divided by 1000 before `globalLoadingMeasurer` is subtracted, so that
    // global has to be in the same divided unit for the difference to mean anything.
    double now = platform::Runtime::exists() ? platform::rt().now() / 1000.0 : 0;
    writeConsole("---=== " + label + " ===---");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", now - G().globalLoadingMeasurer);
    writeConsole(std::string("************* TimeStamp: ") + buf);
}

// ===================== Queries and small functions =====================

std::string getLoginTypeName(std::optional<int> kind) {
    if (!kind) return "NULL";
    switch (*kind) {
        case 0:
            return "Pictowits";
        case 1:
            return "Facebook";
        case 2:
            return "FacebookPictowits";
        case 3:
            return "FacebookPictowitsTransition";
        default:
            return "UNKNOWN";
    }
}

bool isSimulator() {
    return platform::Runtime::exists() && platform::rt().device().isSimulator();
}

Json DeviceMetrics::toJson() const {
    return Json{{"model", model},
                {"inchesDiagonal", inchesDiagonal},
                {"pixelWidth", pixelWidth},
                {"pixelHeight", pixelHeight},
                {"ppi", ppi},
                {"layoutWidth", layoutWidth},
                {"layoutHeight", layoutHeight},
                {"cpi", cpi}};
}

DeviceMetrics getDeviceMetrics() {
    static const std::pair<const char*, double> models[] = {
        {"iPhone5", 4},      {"iPhone4", 3.5},   {"iPhone3", 3.5},       {"iPad", 9.7},
        {"iPod touch", 3.5}, {"Nexus One", 3.7}, {"Nexus S", 4},         {"Droid", 3.7},
        {"Droid X", 4.3},    {"Galaxy Tab", 7},  {"Galaxy Tab X", 10.1}, {"Kindle Fire", 7},
        {"Nook Color", 7}};
    platform::DeviceProfile device;
    // These sizes and scales stand in when there is no runtime, so the function still gives usable
    // numbers.
    double cw = 320, ch = 568, sx = 2, sy = 2;
    if (platform::Runtime::exists()) {
        auto& r = platform::rt();
        device = r.device();
        cw = r.contentWidth(), ch = r.contentHeight();
        sx = r.pixelScaleX(), sy = r.pixelScaleY();
    }
    Print(device.architecture);
    DeviceMetrics m;
    m.model = device.architecture;
    // Kept when no name in the table matches; it also keeps the divisions below away from zero.
    m.inchesDiagonal = 4;
    // The visible screen's origin is negative where the scaling leaves a margin.
    m.layoutWidth = cw - 2 * G().LeftCut;
    m.layoutHeight = ch - 2 * G().topCut;
    m.pixelWidth = m.layoutWidth * sx;
    m.pixelHeight = m.layoutHeight * sy;
    // The loop runs on after a match, so the last matching name wins. "Droid X" contains "Droid"
    // as well: 3.7 is set first and then replaced by 4.3. A longer name must therefore stay after
    // the shorter one it contains.
    for (const auto& [name, inches] : models) {
        if (device.architecture.find(name) != std::string::npos) {
            m.model = name;
            m.inchesDiagonal = inches;
        }
    }
    // Density is the diagonal in pixels over the diagonal in inches. With the fallback sizes and
    // no margins, 640 by 1136 pixels has a diagonal of about 1304, which over 4 inches gives about
    // 326; `cpi` does the same in layout units and gives about 163.
    m.ppi = std::hypot(m.pixelWidth, m.pixelHeight) / m.inchesDiagonal;
    m.cpi = std::hypot(m.layoutWidth, m.layoutHeight) / m.inchesDiagonal;
    return m;
}

std::optional<std::string> urlencode(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text->size() * 3);
    auto put = [&](unsigned char c) {
        // Only ASCII letters and digits pass unchanged, so "-", "_", "." and "~" are escaped too.
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (plain) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    };
    for (char ch : *text) {
        auto c = static_cast<unsigned char>(ch);
        // A line feed is sent as the pair CR LF: "a\nb" becomes "a%0D%0Ab".
        if (c == '\n') put('\r');
        put(c);
    }
    return out;
}

// Turns UTF-8 into one byte per character. The lead byte tells how many bytes follow and gives the
// top bits, and each following byte adds six more. For C3 A9 that is 3 * 64 + 41 = 233, written as
// the single byte E9.
std::string utf8_decode(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        int follow = 0;
        uint32_t cp = c;
        if (c >= 192 && c <= 223) {
            follow = 1, cp = c & 0x1F;
        } else if (c >= 224 && c <= 239) {
            follow = 2, cp = c & 0x0F;
        } else if (c >= 240 && c <= 247) {
            follow = 3, cp = c & 0x07;
        } else if (c >= 248 && c <= 251) {
            follow = 4, cp = c & 0x03;
        } else if (c >= 252 && c <= 253) {
            follow = 5, cp = c & 0x01;
        }
        ++i;
        // The size test ends a sequence that the text cuts short, so nothing is read past the end.
        for (int k = 0; k < follow && i < text.size(); ++k, ++i)
            cp = cp * 64 + (static_cast<unsigned char>(text[i]) & 0x3F);
        // ASCII bytes, and bytes that cannot start a sequence, are copied as they are. Decoded
        // values above 254 do not go into the output.
        if (follow == 0) {
            out += static_cast<char>(c);
        } else if (cp <= 254) {
            out += static_cast<char>(cp);
        }
    }
    return out;
}

std::string cutToBytes(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    // `text[cut]` is the first byte to be dropped. While it is a continuation byte the cut would
    // split a character, so it moves back to that character's lead byte. "aé" is three bytes; a
    // limit of 2 lands on the second byte of "é" and gives "a". The result may thus be shorter
    // than the limit, never longer.
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

// Goes one level deep: a text, or the texts directly inside an object, are decoded. Lists and
// nested objects come back unchanged.
Json utf8_decode(const Json& value) {
    if (value.is_string()) return utf8_decode(value.get<std::string>());
    if (!value.is_object()) return value;
    Json out = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it)
        out[it.key()] = it->is_string() ? Json(utf8_decode(it->get<std::string>())) : *it;
    return out;
}

namespace {

std::mt19937_64& randomSource() {
    if (platform::Runtime::exists()) return platform::rt().random();
    // The seed is fixed, so without a runtime the draws follow the same sequence in each run.
    static std::mt19937_64 fallback(12345);
    return fallback;
}

// Both ends are included, and `max` must be at least 1, since the distribution is undefined for an
// empty range. Callers rule out empty lists first.
int64_t drawUpTo(int64_t max) {
    std::uniform_int_distribution<int64_t> d(1, max);
    return d(randomSource());
}

}  // namespace

std::string getRandomCategory() {
    const auto& cur = G().CurUser;
    if (!cur) return "Food";
    auto cats = cur.User().Cats();
    Print("Num of categories=" + std::to_string(cats.size()));
    if (cats.empty()) return "Food";
    int64_t i = drawUpTo(static_cast<int64_t>(cats.size()));
    Print("taking category " + std::to_string(i));
    // The draw counts from 1 and the list from 0. A category without a name gives an empty text,
    // not "Food".
    return cats[static_cast<size_t>(i - 1)].Name().value_or("");
}

std::optional<std::string> getRandomCountry() {
    const Json* list = G().Countries.node();
    size_t n = list && list->is_array() ? list->size() : 0;
    Print("Num of countries=" + std::to_string(n));
    if (n == 0) return std::nullopt;
    int64_t i = drawUpTo(static_cast<int64_t>(n));
    Print("taking country " + std::to_string(i));
    const Json& row = (*list)[static_cast<size_t>(i - 1)];
    // A row that is no object, or has no "Name", gives no country, even though the list itself is
    // not empty.
    return row.is_object() ? rec::asText(row.contains("Name") ? &row["Name"] : nullptr)
                           : std::nullopt;
}

// Draws `n` different numbers from 1 to `max` by a partial shuffle that stores only the changed
// positions, so memory grows with `n` and not with `max`. A request for more numbers than the
// range holds throws; otherwise zero or a negative `n` gives an empty list.
std::vector<int64_t> getRand(int64_t n, int64_t max) {
    Print("Utils.getRand, n=" + std::to_string(n) + ", max=" + std::to_string(max));
    if (n > max) throw std::invalid_argument("getRand: n is greater than max");
    std::vector<int64_t> out;
    if (n <= 0) return out;
    out.reserve(static_cast<size_t>(n));
    std::unordered_map<int64_t, int64_t> moved;
    auto at = [&](int64_t pos) {
        auto it = moved.find(pos);
        return it == moved.end() ? pos : it->second;
    };
    for (int64_t i = 1; i <= n; ++i) {
        int64_t r = drawUpTo(max);
        out.push_back(at(r));
        // The last number still in play takes the drawn place before the range shrinks, so no
        // number comes twice. With `max` 5, drawing 2 gives 2 and puts 5 in its place; drawing 2
        // again from the remaining four places gives 5.
        moved[r] = at(max);
        --max;
    }
    return out;
}

// ===================== Short forms and byte-aware lengths =====================

namespace {

bool isContinuation(unsigned char c) {
    return c >= 128 && c <= 191;
}

}  // namespace

// Moves a cut back until it no longer falls inside a character. A cut at the very end stays, since
// there is no byte there to look at.
size_t detail::backToBoundary(const std::string& s, size_t cut) {
    while (cut > 0 && cut < s.size() && isContinuation(static_cast<unsigned char>(s[cut]))) --cut;
    return cut;
}

std::string GetShortName(const std::optional<std::string>& first,
                         const std::optional<std::string>& last) {
    if (!first) return "";
    if (!last || last->empty()) return *first;
    // The initial is taken as a whole character, not a byte: stray continuation bytes at the front
    // are skipped, then the lead byte is kept with those that follow it. "Dana" and "Élan" give
    // "Dana É.". A last name holding nothing but continuation bytes is treated as absent.
    size_t start = 0;
    while (start < last->size() && isContinuation(static_cast<unsigned char>((*last)[start])))
        ++start;
    if (start == last->size()) return *first;
    size_t end = start + 1;
    while (end < last->size() && isContinuation(static_cast<unsigned char>((*last)[end]))) ++end;
    return *first + " " + last->substr(start, end - start) + ".";
}

// `format` must hold exactly one conversion, for a double. With "%.1f", 1500 gives "1.5K" and
// 2500000 gives "2.5M"; amounts below 1000 do not use it.
std::string GetCoinsText(double n, const std::string& format) {
    auto fmt = [&](double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, format.c_str(), v);
        return std::string(buf);
    };
    if (n < 1000) {
        char buf[64];
        // Whole amounts print without decimals. The size bound keeps the cast within range, which
        // matters for large negative amounts, as they take this branch too.
        if (n == std::trunc(n) && std::fabs(n) < 1e15)
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(n));
        else
            std::snprintf(buf, sizeof buf, "%.14g", n);
        return buf;
    }
    if (n < 1000000) return fmt(n / 1000) + "K";
    return fmt(n / 1000000) + "M";
}

// Counts bytes but leaves out 215 (0xD7), the UTF-8 lead byte of the Hebrew letters, so each of
// those counts as one. Characters with other lead bytes count once per byte: "é" counts as 2.
size_t getTrueStringLength(const std::string& text) {
    size_t n = 0;
    for (char c : text)
        if (static_cast<unsigned char>(c) != 215) ++n;
    return n;
}

std::string TrueSubString(size_t n, const std::string& text) {
    if (n == 0) return "";
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) != 215) ++count;
        // The cut comes right after the nth counted byte, then moves back if that splits a
        // character. For "é" with `n` 1 the lead byte reaches the count, the cut falls before its
        // second byte, and the result is empty.
        if (count == n) return text.substr(0, detail::backToBoundary(text, i + 1));
    }
    return text;
}

std::string limitStringByCharsNum(const std::string& text, size_t n) {
    // The limit covers the kept text only; the three dots come on top of it.
    if (getTrueStringLength(text) > n) return TrueSubString(n, text) + "...";
    return text;
}

bool isTwoByteString(const std::string& text) {
    // Only the first byte decides, so a text that starts in ASCII gives false whatever follows.
    return !text.empty() && static_cast<unsigned char>(text[0]) > 128;
}

// ===================== Fonts =====================

double fontSizeFrom(const Json* v) {
    return rec::asNumber(v).value_or(12);
}

std::optional<std::string> getFontByType(const std::optional<std::string>& fontType) {
    // An absent type equals none of the texts, so it ends in no font, just like an unknown one.
    if (fontType == "1") return TextFont;
    if (fontType == "2") return GameFont;
    if (fontType == "3") return TextFontBold;
    return std::nullopt;
}

// ===================== Time texts =====================

std::string ToTime(int64_t seconds) {
    if (seconds < 0) return "00:00:00";
    auto clock = [](int64_t s) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
        return std::string(buf);
    };
    if (seconds < SECONDS_IN_DAY) return clock(seconds);
    // Whole days are split off and the rest goes through the same clock: two days and an hour read
    // "2 days 01:00:00".
    return std::to_string(seconds / SECONDS_IN_DAY) + " days " + clock(seconds % SECONDS_IN_DAY);
}

std::optional<std::string> getTimeAgoFromSeconds(std::optional<int64_t> time) {
    // Zero counts as no time given. A moment in the future gives no text either, by the test on
    // `age` below.
    if (!time || *time == 0) return std::nullopt;
    int64_t now = platform::Runtime::exists() ? platform::rt().wallTime() : 0;
    int64_t age = now - *time;
    if (age < 0) return std::nullopt;
    Print("Converting " + std::to_string(age) + " seconds to time ago...");
    auto text = [](int64_t count, const char* unit) {
        return std::to_string(count) + " " + unit + (count == 1 ? "" : "s") + " ago";
    };
    constexpr int64_t minute = SECONDS_IN_MINUTE;
    constexpr int64_t hour = minute * MINUTES_IN_HOUR;
    constexpr int64_t day = SECONDS_IN_DAY;
    constexpr int64_t week = day * DAYS_IN_WEEK;
    constexpr int64_t month = day * DAYS_IN_MONTH;
    constexpr int64_t year = day * DAYS_IN_YEAR;
    // Each bound belongs to the smaller unit: exactly one minute is still "Just now", and exactly
    // one hour reads "60 minutes ago". Past a bound the next unit divides to at least 1, so no
    // text begins with 0.
    if (age <= minute) return "Just now";
    if (age <= hour) return text(age / minute, "minute");
    if (age <= day) return text(age / hour, "hour");
    if (age <= week) return text(age / day, "day");
    if (age <= week * WEEKS_IN_MONTH) return text(age / week, "week");
    // Between four weeks and a whole 31-day month.
    if (age < month) return text(WEEKS_IN_MONTH, "week");
    // Twelve of these months are longer than a year, so the months run on a little past it before
    // the years take over.
    if (age <= month * MONTH_IN_YEAR) return text(age / month, "month");
    return text(age / year, "year");
}

// ===================== Lookups =====================

namespace {

bool sameId(const Json& a, const Json& b) {
    // Equal JSON values match at once. Otherwise only a text paired with a whole number is
    // compared further, both read through `asUserId`, as ids may arrive in either form.
    if (a == b) return true;
    bool textAndWhole =
        (a.is_string() && b.is_number_integer()) || (a.is_number_integer() && b.is_string());
    return textAndWhole && rec::asUserId(&a) == rec::asUserId(&b);
}

// Position of the first record of the list whose field matches the value.
std::optional<size_t> findId(const Json* value, const Json* list, const std::string& field) {
    // A null value is never looked up, so it does not match records whose field is null.
    if (!value || value->is_null() || !list || !list->is_array()) return std::nullopt;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json* f = rec::fieldOf((*list)[i], field);
        if (f && sameId(*f, *value)) return i;
    }
    return std::nullopt;
}

}  // namespace

bool IsIdInArr(const Json& value, const Json* list, const std::string& field) {
    return findId(&value, list, field).has_value();
}

rec::Record ReturnIdInArr(const Json* value, const rec::Record& list, const std::string& field) {
    // No match gives an empty record, which callers can test like any other absent one.
    auto at = findId(value, list.node(), field);
    return at ? list.element(*at) : rec::Record();
}

void removeElementFromArr(Json& list, const Json& element) {
    if (!list.is_array()) return;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == element) {
            // Returns right after the erase, as the positions behind it have shifted. Only the
            // first equal element goes; later duplicates stay.
            list.erase(i);
            return;
        }
    }
}

bool isFBFriend(const std::string& socialId) {
    const auto& cur = G().CurUser;
    if (!cur || !cur.field("FriendsUsing")) return false;
    for (const Friend& f : cur.FriendsUsing()) {
        if (f.uid() == socialId) {
            Print("found FB Friend:", socialId);
            return true;
        }
    }
    return false;
}

std::string getFriendFBId(const std::string& playerId) {
    const auto& cur = G().CurUser;
    if (!cur) return playerId;
    // Falls back to the id passed in, both when no friend has it and when the friend found has no
    // `uid`, so the result alone does not tell whether a friend was found.
    for (const Friend& f : cur.FriendsUsing())
        if (f.Ids() == playerId) return f.uid().value_or(playerId);
    return playerId;
}

std::optional<std::string> getFbAccountId(const User& user) {
    if (!user) return std::nullopt;
    // The name must match exactly, in capitals. The first such account decides, even if its id is
    // absent.
    for (const LinkedAccount& a : user.Accounts())
        if (a.Name() == "FACEBOOK") return a.Ids();
    return std::nullopt;
}

std::string getCategoryName(int64_t categoryId) {
    // Handled before the user is looked at, so this name is available with nobody signed in.
    if (categoryId == -1) return "Me & Friends";
    const auto& cur = G().CurUser;
    if (!cur) return "";
    for (const Category& c : cur.User().Cats()) {
        auto id = c.Id();
        // Categories without an id are passed over; the others are compared as whole numbers.
        if (id && rec::asInt(&id->json()) == categoryId) return c.Name().value_or("");
    }
    return "";
}

bool isCurGameNewGame() {
    const auto& g = G().CurGame;
    if (!g) return false;
    // The flag settles it only when true. A false or absent one leaves the decision to `State`,
    // where 1 means new and a missing value does not.
    if (rec::asBool(g.field("isNewGame")) == true) return true;
    auto state = rec::asInt(g.field("State"));
    if (!state) return false;
    return *state == 1;
}

bool isApproved(QuestionStatus s) {
    return s == QuestionStatus::Running || s == QuestionStatus::Approved;
}

bool isDeclined(QuestionStatus s) {
    return s == QuestionStatus::Declined || s == QuestionStatus::Removed;
}

bool isPasswordValid(const std::optional<std::string>& password) {
    // The length is in bytes, so a letter outside ASCII adds more than one.
    return password && password->size() >= 6;
}

namespace {
bool inAddressSet(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '%' || c == '+' ||
           c == '-';
}
bool isAsciiAlnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}
}  // namespace

// A scan rather than a regular expression: no recursion, however long the text.
bool isEmailValid(const std::optional<std::string>& text) {
    if (!text) return false;
    const std::string& s = *text;
    for (size_t at = 1; at < s.size(); ++at) {
        if (s[at] != '@' || !inAddressSet(s[at - 1])) continue;
        // The dot closes a run of at least one set character after the "@".
        for (size_t dot = at + 2; dot < s.size() && inAddressSet(s[dot - 1]); ++dot) {
            if (s[dot] == '.' && dot + 2 < s.size() && isAsciiAlnum(s[dot + 1]) &&
                isAsciiAlnum(s[dot + 2]))
                return true;
        }
    }
    return false;
}

rec::Record getCategoryRank(CategoryRank rank) {
    const rec::Record& table = G().CategoryRanks;
    const Json* rows = table.node();
    // A table that is missing or no list gives the same empty record as a rank without a row.
    if (!rows || !rows->is_array()) return rec::Record();
    for (size_t i = 0; i < rows->size(); ++i)
        if (rec::asInt(rec::fieldOf((*rows)[i], "RankOrder")) == wire(rank))
            return table.element(i);
    return rec::Record();
}

namespace {
// Pairs the category's wins with the rank's threshold, an absent win count being 0. Without a row
// or a "FromVictory" there is no pair, and the three tests below then answer false.
std::optional<std::pair<int64_t, int64_t>> winsAndFrom(const Category& c, CategoryRank rank) {
    rec::Record row = getCategoryRank(rank);
    if (!row) return std::nullopt;
    auto from = rec::asInt(row.field("FromVictory"));
    if (!from) return std::nullopt;
    return std::make_pair(c.Wins().value_or(0), *from);
}
}  // namespace

bool isCategoryMaster(const Category& c) {
    auto w = winsAndFrom(c, CategoryRank::Master);
    return w && w->first >= w->second;
}

bool isCategoryStar(const Category& c) {
    auto w = winsAndFrom(c, CategoryRank::Star);
    return w && w->first >= w->second;
}

bool isCategorySuperStar(const Category& c) {
    auto w = winsAndFrom(c, CategoryRank::SuperStar);
    // The threshold itself is not enough here, unlike in the two tests above: with "FromVictory"
    // at 100, 100 wins give false and 101 give true.
    return w && w->first > w->second;
}

}  // namespace Utils
