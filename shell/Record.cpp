/*
 * Reads loosely typed JSON into optional values and builds JSON bodies from such values. The
 * converters turn one JSON value into a C++ type and give nothing when it does not fit. A Record
 * stores an owner and a path, and node() walks that path anew on every use, so field(), set() and
 * the rest follow the tree as it is now. A Body leaves out the key of an absent value.
 */
#include "shell/Record.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace rec {

namespace {

std::optional<int64_t> parseWhole(const std::string& s) {
    if (s.empty()) return std::nullopt;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return std::nullopt;
    // strtoll would skip leading spaces and stop quietly at a stray letter; this check refuses "
    // 12" and "12x" first.
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return std::nullopt;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // spoil a good number.
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(s.c_str(), &end, 10);
    if (errno == ERANGE) return std::nullopt;
    return static_cast<int64_t>(n);
}

std::optional<double> parseReal(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // The whole text must be used up: "1.5x" is refused, and so are "inf", "nan" and "1e999",
    // which do not come out finite.
    if (end != s.c_str() + s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

}  // namespace

std::optional<std::string> asText(const Json* v) {
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<int64_t> asInt(const Json* v) {
    if (!v) return std::nullopt;
    if (v->is_number_integer() && !v->is_number_unsigned()) return v->get<int64_t>();
    if (v->is_number_unsigned()) {
        uint64_t u = v->get<uint64_t>();
        // 9223372036854775808 is one past the int64_t maximum and would turn negative in the cast.
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v->is_number_float()) {
        double d = v->get<double>();
        // Only whole reals pass: 3.0 gives 3, 3.5 gives nothing. The bound lies just under 2^63
        // (about 9.223e18), so the cast cannot overflow.
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.2e18) return std::nullopt;
        return static_cast<int64_t>(d);
    }
    if (v->is_string()) return parseWhole(v->get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<double> asNumber(const Json* v) {
    if (!v) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    if (v->is_string()) return parseReal(v->get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<bool> asBool(const Json* v) {
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<std::string> asUserId(const Json* v) {
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    // The unsigned test comes first because is_number_integer() is also true for unsigned values,
    // and an id above the int64_t maximum would come out negative.
    if (v->is_number_unsigned()) return std::to_string(v->get<uint64_t>());
    if (v->is_number_integer()) return std::to_string(v->get<int64_t>());
    // A real cannot hold a 20-digit id exactly: better absent than a wrong player.
    return std::nullopt;
}

std::optional<WireId> WireId::from(const Json* v) {
    if (!v || !(v->is_string() || v->is_number())) return std::nullopt;
    return WireId(*v);
}

std::string WireId::text() const {
    if (v_.is_string()) return v_.get<std::string>();
    if (v_.is_number_unsigned()) return std::to_string(v_.get<uint64_t>());
    if (v_.is_number_integer()) return std::to_string(v_.get<int64_t>());
    if (v_.is_number_float()) return v_.dump();
    return {};
}

// Null when a step does not fit: an index past the end, a missing key or a parent of the wrong
// kind. A JSON null at the end of the path is still a node.
const Json* Record::node() const {
    if (!owner_) return nullptr;
    const Json* n = owner_.get();
    for (const PathStep& s : path_) {
        if (s.isIndex) {
            if (!n->is_array() || s.index >= n->size()) return nullptr;
            n = &(*n)[s.index];
        } else {
            if (!n->is_object()) return nullptr;
            auto it = n->find(s.key);
            if (it == n->end()) return nullptr;
            n = &*it;
        }
    }
    return n;
}

Json* Record::node() {
    return const_cast<Json*>(static_cast<const Record*>(this)->node());
}

bool Record::present() const {
    const Json* n = node();
    return n && !n->is_null();
}

Json Record::value() const {
    const Json* n = node();
    return n ? *n : Json();
}

const Json* Record::field(std::string_view key) const {
    const Json* n = node();
    if (!n || !n->is_object()) return nullptr;
    auto it = n->find(key);
    if (it == n->end() || it->is_null()) return nullptr;
    return &*it;
}

void Record::set(std::string_view key, std::optional<Json> value) {
    Json* n = node();
    if (!n) return;
    if (n->is_null()) {
        // Storing nothing in a null node must not turn it into an empty object, as present() would
        // then become true.
        if (!value || value->is_null()) return;
        *n = Json::object();
    }
    if (!n->is_object()) return;
    if (!value || value->is_null()) {
        n->erase(std::string(key));
    } else {
        (*n)[std::string(key)] = std::move(*value);
    }
}

size_t Record::listSize(std::string_view key) const {
    const Json* l = field(key);
    return l && l->is_array() ? l->size() : 0;
}

std::string Body::dump() const {
    return platform::toJsonText(j_);
}

Body& Body::text(const std::string& key, const std::optional<std::string>& v) {
    if (v) j_[key] = *v;
    return *this;
}

Body& Body::boolean(const std::string& key, const std::optional<bool>& v) {
    if (v) j_[key] = *v;
    return *this;
}

Body& Body::asReceived(const std::string& key, const std::optional<WireId>& v) {
    // A default-made id holds nothing and goes out like an absent one.
    return asReceived(key, v ? &v->json() : nullptr);
}

Body& Body::asReceived(const std::string& key, const Json* v) {
    // Copies the value with its JSON type, so an id that came as a number goes out as a number,
    // not as text.
    if (v && !v->is_null()) j_[key] = *v;
    return *this;
}

Body& Body::asReceived(const std::string& key, const std::optional<Json>& v) {
    return asReceived(key, v ? &*v : nullptr);
}

}  // namespace rec
