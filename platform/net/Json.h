// JSON values as the service sends them: ordered objects, 64-bit integers exact, null kept apart
// from absent. Parsing and writing never throw.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

using Json = nlohmann::ordered_json;

// Empty when the text is not one complete JSON value. Integers up to 2^64-1 and down to -2^63
// stay integers (number_unsigned above INT64_MAX); only larger ones fall back to doubles.
inline std::optional<Json> parseJson(std::string_view text) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// Compact text; invalid UTF-8 in a string becomes U+FFFD instead of throwing.
inline std::string toJsonText(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace platform
