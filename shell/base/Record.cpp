/*
 * Reads and writes shared JSON documents through Record views, each made of an owner and a path
 * that is walked again on every access. A key step is looked up by name, while a list step goes
 * through an ElementAnchor, which follows its element when the list shifts. Once an anchor finds
 * its element erased, the view reads as absent from then on. The conversion functions turn loosely
 * typed values into optionals, absent when the value does not fit, and Body collects outgoing
 * fields, leaving absent ones out.
 */
#include "shell/base/Record.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/core/Log.h"

namespace rec {

// Knows a list element by the address of its contents, not by its position. Moving a JSON value
// within its list carries that address along, so the element is found again after an insertion or
// erasure before it. A deep copy has a new address and can be recognised only by its identity
// fields.
struct ElementAnchor {
    // The element's own storage (object, list, text, bytes); null for the other kinds.
    const void* storage = nullptr;
    // The element's value when it has no storage to be known by.
    Json scalar;
    // The identity fields the element had, with their values.
    std::vector<std::pair<std::string, Json>> keys;
    // Last known position: tried first by locate, and shown in log texts.
    size_t index = 0;
    // Not cleared once set, so a later element that happens to reuse the old address cannot revive
    // the view.
    bool gone = false;
    // Keeps the loss to one log line per anchor; elementAt sets it in advance for an index outside
    // the list.
    bool logged = false;
};

namespace {

std::optional<int64_t> parseWhole(const std::string& s) {
    if (s.empty()) return std::nullopt;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return std::nullopt;
    // strtoll would skip leading spaces and stop at the first other character, so the digits are
    // checked first: "+7" gives 7, while " 7" and "7a" are absent.
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return std::nullopt;
    // strtoll does not clear errno on success, so an old ERANGE would make a good number look out
    // of range.
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(s.c_str(), &end, 10);
    if (errno == ERANGE) return std::nullopt;
    return static_cast<int64_t>(n);
}

std::optional<double> parseReal(const std::string& s) {
    // strtod consumes nothing of an empty text, so the end test below would accept it as 0.
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // The whole text must be a finite number: "1.5" passes, while "1.5x" and the overflowing
    // "1e999" do not.
    if (end != s.c_str() + s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

const void* storageOf(const Json& j) {
    switch (j.type()) {
        case Json::value_t::object:
            return j.get_ptr<const Json::object_t*>();
        case Json::value_t::array:
            return j.get_ptr<const Json::array_t*>();
        case Json::value_t::string:
            return j.get_ptr<const Json::string_t*>();
        case Json::value_t::binary:
            return j.get_ptr<const Json::binary_t*>();
        default:
            return nullptr;
    }
}

std::vector<std::pair<std::string, Json>> identityOf(const Json& j) {
    std::vector<std::pair<std::string, Json>> keys;
    if (!j.is_object()) return keys;
    for (std::string_view k : identityKeys) {
        auto it = j.find(k);
        if (it != j.end() && !it->is_null()) keys.emplace_back(std::string(k), *it);
    }
    return keys;
}

void bind(ElementAnchor& a, const Json& e, size_t index) {
    a.storage = storageOf(e);
    a.scalar = a.storage ? Json() : e;
    a.keys = identityOf(e);
    a.index = index;
}

// True for any value when the anchor has no keys, so locate gives up on an element without
// identity before it looks for a copy.
bool hasIdentity(const Json& e, const ElementAnchor& a) {
    for (const auto& [k, v] : a.keys) {
        if (!e.is_object()) return false;
        auto it = e.find(k);
        if (it == e.end() || *it != v) return false;
    }
    return true;
}

bool isTheElement(const Json& e, const ElementAnchor& a) {
    // A freed address can be handed to a new element, so matching storage also needs matching
    // identity. Numbers, booleans and nulls are matched by value, and equal ones stand for each
    // other: an anchor on the last 5 of [5, 7, 5] moves to the first 5 once the 7 is erased.
    bool same = a.storage ? storageOf(e) == a.storage : e == a.scalar;
    return same && hasIdentity(e, a);
}

// The anchor's element in list, or null when it is no longer there. Cheap when the element has
// not moved; otherwise one pass by storage and, failing that, one for a copy by identity.
const Json* locate(const Json& list, ElementAnchor& a) {
    if (a.index < list.size() && isTheElement(list[a.index], a)) return &list[a.index];
    for (size_t i = 0; i < list.size(); ++i) {
        if (isTheElement(list[i], a)) {
            a.index = i;
            return &list[i];
        }
    }
    // A copy stands in only when nothing else could be taken for it.
    if (a.keys.empty()) return nullptr;
    const Json* copy = nullptr;
    size_t at = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].is_object() && hasIdentity(list[i], a)) {
            if (copy) return nullptr;
            copy = &list[i];
            at = i;
        }
    }
    // Takes over the copy's storage and position, so the next lookup succeeds on the first test.
    if (copy) bind(a, *copy, at);
    return copy;
}

}  // namespace

const Json* fieldOf(const Json& j, std::string_view key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

std::optional<std::string> asText(const Json* v) {
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<int64_t> asInt(const Json* v) {
    if (!v) return std::nullopt;
    // is_number_integer also holds for unsigned values, which need the range test below before the
    // cast.
    if (v->is_number_integer() && !v->is_number_unsigned()) return v->get<int64_t>();
    if (v->is_number_unsigned()) {
        uint64_t u = v->get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v->is_number_float()) {
        double d = v->get<double>();
        // 9.2e18 lies just under the signed 64-bit limit, so the cast cannot overflow; 3.0 gives 3
        // and 3.5 is absent.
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
    // Unsigned comes first because an id above the signed limit would turn negative through the
    // branch below.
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

const Json* Record::resolve(Reach& why) const {
    why = Reach::missing;
    if (!owner_) return nullptr;
    const Json* n = owner_.get();
    for (size_t step = 0; step < path_.size(); ++step) {
        const PathStep& s = path_[step];
        if (s.element) {
            // Changed even in this const method: the anchor is shared by the views copied or
            // derived from this one, so they all see a new position or a loss.
            ElementAnchor& a = *s.element;
            if (a.gone) {
                why = Reach::erased;
                return nullptr;
            }
            // Something other than a list here counts as missing, not erased, so the view works
            // again if the list comes back.
            if (!n->is_array()) return nullptr;
            n = locate(*n, a);
            if (!n) {
                a.gone = true;
                why = Reach::erased;
                if (!a.logged) {
                    a.logged = true;
                    platform::log("record: " + pathText(step + 1) +
                                  " was erased from its list; its view reads as absent");
                }
                return nullptr;
            }
        } else {
            if (!n->is_object()) return nullptr;
            auto it = n->find(s.key);
            // A missing key is not remembered either; the view resolves as soon as the key is
            // added.
            if (it == n->end()) return nullptr;
            n = &*it;
        }
    }
    why = Reach::found;
    return n;
}

const Json* Record::node() const {
    Reach why;
    return resolve(why);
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

// A null value counts as absent here, whereas fieldOf returns a pointer to it. The pointer leads
// into the document itself, so it must not be kept across a change.
const Json* Record::field(std::string_view key) const {
    const Json* n = node();
    if (!n || !n->is_object()) return nullptr;
    auto it = n->find(key);
    if (it == n->end() || it->is_null()) return nullptr;
    return &*it;
}

void Record::set(std::string_view key, std::optional<Json> value) {
    bool removing = !value || value->is_null();
    Reach why;
    Json* n = const_cast<Json*>(resolve(why));
    // A null place becomes a record on the first real write: setting `Name` to "x" leaves {"Name":
    // "x"}. A removal leaves it null.
    if (n && n->is_null()) {
        if (removing) return;
        *n = Json::object();
        // The element now has storage of its own to be followed by.
        if (!path_.empty() && path_.back().element)
            bind(*path_.back().element, *n, path_.back().element->index);
    }
    if (!n || !n->is_object()) {
        // Removing from a record that is not there leaves it as asked; an erased element has
        // said so already.
        if (removing || why == Reach::erased || unwrittenLogged_) return;
        // Only the first refused write through this object is logged.
        unwrittenLogged_ = true;
        std::string reason =
            !owner_ ? "the record is absent"
            : n     ? (path_.empty() ? "the record" : pathText(path_.size())) + " is not a record"
                    : pathText(path_.size()) + " is missing";
        platform::log("record: " + std::string(key) + " not written: " + reason);
        return;
    }
    if (removing) {
        n->erase(std::string(key));
    } else {
        (*n)[std::string(key)] = std::move(*value);
    }
    if (!path_.empty() && path_.back().element) {
        // Writing an identity field changes what the anchor must match. Without fresh keys the
        // next lookup would find the old value gone and mark the element as erased.
        for (std::string_view k : identityKeys) {
            if (k == key) path_.back().element->keys = identityOf(*n);
        }
    }
}

Record Record::elementAt(size_t index) const {
    Record v;
    v.owner_ = owner_;
    v.path_ = path_;
    auto a = std::make_shared<ElementAnchor>();
    const Json* l = node();
    if (l && l->is_array() && index < l->size()) {
        bind(*a, (*l)[index], index);
    } else {
        // An index outside the list gives a view that stays absent, even if the list grows to that
        // length later.
        a->index = index;
        a->gone = a->logged = true;
    }
    v.path_.push_back(PathStep{{}, std::move(a)});
    return v;
}

std::vector<Record> Record::elementViews() const {
    std::vector<Record> out;
    const Json* l = node();
    if (!l || !l->is_array()) return out;
    out.reserve(l->size());
    // The list is resolved once and each view gets its own anchor, so callers may erase while they
    // go through the views: after the first of three entries is erased, the third view still reads
    // its entry, now at index 1.
    for (size_t i = 0; i < l->size(); ++i) {
        Record v;
        v.owner_ = owner_;
        v.path_ = path_;
        auto a = std::make_shared<ElementAnchor>();
        bind(*a, (*l)[i], i);
        v.path_.push_back(PathStep{{}, std::move(a)});
        out.push_back(std::move(v));
    }
    return out;
}

// Writes the first steps of the path: keys `Games` and `Name` around element 2 give
// "Games[2].Name", and with two steps "Games[2]".
std::string Record::pathText(size_t steps) const {
    std::string t;
    for (size_t i = 0; i < steps && i < path_.size(); ++i) {
        const PathStep& s = path_[i];
        if (s.element) {
            t += "[" + std::to_string(s.element->index) + "]";
        } else {
            if (!t.empty()) t += '.';
            t += s.key;
        }
    }
    return t;
}

size_t Record::listSize(std::string_view key) const {
    const Json* l = field(key);
    // A missing, null or non-list value counts as an empty list.
    return l && l->is_array() ? l->size() : 0;
}

std::string Body::dump() const {
    return platform::toJsonText(j_);
}

Body& Body::text(const std::string& key, const std::optional<std::string>& v) {
    // An absent value writes no null and leaves a value set earlier under this key in place.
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

// The other two overloads end here, so null is left out for them too, and the value keeps its JSON
// kind: a number stays a number.
Body& Body::asReceived(const std::string& key, const Json* v) {
    if (v && !v->is_null()) j_[key] = *v;
    return *this;
}

Body& Body::asReceived(const std::string& key, const std::optional<Json>& v) {
    return asReceived(key, v ? &*v : nullptr);
}

}  // namespace rec
