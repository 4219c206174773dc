// JSON values as the service sends them: ordered objects, 64-bit integers exact, null kept apart
// from absent. Parsing and writing never throw.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

using Json = nlohmann::ordered_json;

// Deepest nesting of arrays and objects that a text may have to count as JSON. Parsing is
// iterative, but copying, writing and comparing a value recurse once per level, so deeper
// outside input would overflow the stack wherever it is used.
inline constexpr size_t kMaxJsonDepth = 512;

// True when no array or object in the text lies deeper than `limit`. Brackets inside strings
// do not count; text that is not JSON at all may pass and is refused by the parser.
inline bool nestsWithin(std::string_view text, size_t limit) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

// Empty when the text is not one complete JSON value, or nests deeper than kMaxJsonDepth.
// Integers up to 2^64-1 and down to -2^63 stay integers (number_unsigned above INT64_MAX); only
// larger ones fall back to doubles.
inline std::optional<Json> parseJson(std::string_view text) {
    if (!nestsWithin(text, kMaxJsonDepth)) return std::nullopt;
    Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// Compact text; invalid UTF-8 in a string becomes U+FFFD instead of throwing.
inline std::string toJsonText(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace platform
