// Typed views over the JSON records the service sends, and the builder of request bodies.
//
// A record stays the JSON value it came as: fields nobody reads are kept, ids go back in the
// type they arrived in. A view shares ownership of the whole record and finds its node by its
// path from the root at each access, so a setter changes the shared record for every holder and
// a view never dangles, even after the record grows or is replaced whole.
//
// Views of list elements follow their element, not its position. Screens hold element views
// (rows of the games list, the category choice, the event buckets) while the list is edited
// under them, so a view made by element(), elements() or listOf() binds, when it is made, to
// the element then at that index:
// - Inserting, erasing or re-sorting other elements never makes it read another element: it
//   finds its own again, wherever the edit moved it, and its setters write there.
// - An element is known by its storage (an object, list or text keeps its storage when the
//   list moves it) and checked by its identity fields, the ones of `identityKeys` it has when
//   the view is made (`Id`, a user's `Ids` or `uid`, a match's players). When its storage is
//   gone, the one element of the list with the same identity stands in for it (a sort that
//   copies, a list rebuilt from copies); with none, or more than one, the element is gone.
//   Without identity fields only the element's own storage is followed, and storage that an
//   erased element gave back may be taken by a new element put into the list before the view
//   looks again: such a view cannot tell that newcomer from its own element.
// - When its element is gone from the list, the view reads as absent for good, its setters
//   write nothing, and it logs one line (copies of the view and views inside it share that).
//   A view whose list itself is missing or not a list reads as absent without that line.
// - Two equal elements without identity fields are still two: each view follows its own, and
//   one whose element is erased reads as absent even though an equal element remains. An
//   element that has no storage (a number, a boolean, null) is known by its value alone, and
//   equal ones cannot be told apart.
// - Changing an identity field through the view itself keeps it bound; another view of the
//   same element made apart from it then takes the element for gone.
// - A view of an index that did not exist when it was made reads as absent, silently.
// Views are used on the loop's thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Json.h"

namespace rec {

using Json = platform::Json;

// ---- Readers of one JSON value; a JSON null, a missing value or another type is absent. ----
std::optional<std::string> asText(const Json* v);
// Whole numbers: JSON integers, integral reals and texts of a whole number ("12", "-3").
std::optional<int64_t> asInt(const Json* v);
// Any number, or a numeric text.
std::optional<double> asNumber(const Json* v);
std::optional<bool> asBool(const Json* v);
// User ids are texts; a JSON integer gives its decimal text.
std::optional<std::string> asUserId(const Json* v);
// A field of a JSON object as it stands (a JSON null too); null when j is no object or lacks it.
const Json* fieldOf(const Json& j, std::string_view key);

// An id kept as the JSON scalar it arrived as (text, integer up to 2^64-1, or real).
class WireId {
  public:
    WireId() = default;
    // Absent unless v is a text or a number.
    static std::optional<WireId> from(const Json* v);
    static WireId ofText(std::string s) { return WireId(Json(std::move(s))); }
    static WireId ofNumber(uint64_t n) { return WireId(Json(n)); }

    const Json& json() const { return v_; }
    bool isText() const { return v_.is_string(); }
    bool isNumber() const { return v_.is_number(); }
    // The decimal text of a number, or the text itself.
    std::string text() const;
    // Same JSON type and value: the number 5 and the text "5" are different ids.
    friend bool operator==(const WireId& a, const WireId& b) { return a.v_ == b.v_; }
    bool operator==(const Json& other) const { return v_ == other; }

  private:
    explicit WireId(Json v) : v_(std::move(v)) {}
    Json v_;
};

// The fields that say which thing a list element is, checked when a view finds its element.
inline constexpr std::string_view identityKeys[] = {"Id",      "Ids",      "uid",
                                                    "UserIds", "UserId2s", "OpponentId"};

// Where a view's list element was last seen and how it is recognised; shared by the copies of
// the view and by the views inside it.
struct ElementAnchor;

// One step of a view's path: an object key, or a list element (key empty).
struct PathStep {
    std::string key;
    std::shared_ptr<ElementAnchor> element;
};

class Record {
  public:
    // An absent record.
    Record() = default;
    // Takes ownership of a fresh record.
    explicit Record(Json value) : owner_(std::make_shared<Json>(std::move(value))) {}
    // Shares an existing record.
    explicit Record(std::shared_ptr<Json> owner) : owner_(std::move(owner)) {}

    // Present: the node exists and is not null.
    bool present() const;
    explicit operator bool() const { return present(); }
    // The node as it stands now; null when absent.
    const Json* node() const;
    Json* node();
    // A copy of the node (null when absent).
    Json value() const;
    const std::shared_ptr<Json>& owner() const { return owner_; }

    // The raw field; null when absent or JSON null.
    const Json* field(std::string_view key) const;
    // Sets a field; absent (or null) removes it. When the record is missing or not an object the
    // value is not written and the view logs it, once (an erased list element has logged already).
    void set(std::string_view key, std::optional<Json> value);
    void erase(std::string_view key) { set(key, std::nullopt); }

    // A view of a sub-record, sharing this record's owner.
    template <class V = Record>
    V sub(std::string_view key) const {
        V v;
        v.owner_ = owner_;
        v.path_ = path_;
        v.path_.push_back(PathStep{std::string(key), nullptr});
        return v;
    }
    // A view of the element now at index of this list, following that element from then on.
    template <class V = Record>
    V element(size_t index) const {
        return as<V>(elementAt(index));
    }
    // Views of every element of this list; empty when it is absent or not a list.
    template <class V = Record>
    std::vector<V> elements() const {
        std::vector<V> out;
        for (Record& r : elementViews()) out.push_back(as<V>(std::move(r)));
        return out;
    }
    // Views of every element of a list field; empty when the field is absent or not a list.
    template <class V = Record>
    std::vector<V> listOf(std::string_view key) const {
        return sub(key).elements<V>();
    }
    // Number of elements of a list field (0 when absent).
    size_t listSize(std::string_view key) const;

  protected:
    std::optional<std::string> textField(std::string_view k) const { return asText(field(k)); }
    std::optional<int64_t> intField(std::string_view k) const { return asInt(field(k)); }
    std::optional<double> numberField(std::string_view k) const { return asNumber(field(k)); }
    std::optional<bool> boolField(std::string_view k) const { return asBool(field(k)); }
    std::optional<std::string> userIdField(std::string_view k) const { return asUserId(field(k)); }
    std::optional<WireId> idField(std::string_view k) const { return WireId::from(field(k)); }

  private:
    enum class Reach { found, missing, erased };
    const Json* resolve(Reach& why) const;
    Record elementAt(size_t index) const;
    std::vector<Record> elementViews() const;
    // The first steps of the path, for log lines: "User.Cats[2]".
    std::string pathText(size_t steps) const;
    template <class V>
    static V as(Record r) {
        V v;
        static_cast<Record&>(v) = std::move(r);
        return v;
    }

    std::shared_ptr<Json> owner_;
    std::vector<PathStep> path_;
    // Whether a setter of this view has logged a value it could not write.
    mutable bool unwrittenLogged_ = false;
};

// Builds a request body; an absent value leaves its key out, so a null is never sent.
class Body {
  public:
    Body& text(const std::string& key, const std::optional<std::string>& v);
    template <class T>
    requires std::is_arithmetic_v<T> Body& number(const std::string& key,
                                                  const std::optional<T>& v) {
        if (v) j_[key] = *v;
        return *this;
    }
    template <class T>
    requires std::is_arithmetic_v<T> Body& number(const std::string& key, T v) {
        j_[key] = v;
        return *this;
    }
    Body& boolean(const std::string& key, const std::optional<bool>& v);
    // Sends the value back exactly as it was received (ids, nested records).
    Body& asReceived(const std::string& key, const std::optional<WireId>& v);
    Body& asReceived(const std::string& key, const Json* v);
    Body& asReceived(const std::string& key, const std::optional<Json>& v);

    const Json& json() const { return j_; }
    // Compact text; text that is not UTF-8 (a Latin-1 name) is written with U+FFFD in its place.
    std::string dump() const;

  private:
    Json j_ = Json::object();
};

}  // namespace rec

// Accessors of a record view, named with the wire names; readers never throw.
#define REC_TEXT(Name)                                                 \
    std::optional<std::string> Name() const {                          \
        return textField(#Name);                                       \
    }                                                                  \
    void set##Name(const std::optional<std::string>& v) {              \
        set(#Name, v ? std::optional<::rec::Json>(*v) : std::nullopt); \
    }
#define REC_INT(Name)                                                  \
    std::optional<int64_t> Name() const {                              \
        return intField(#Name);                                        \
    }                                                                  \
    void set##Name(const std::optional<int64_t>& v) {                  \
        set(#Name, v ? std::optional<::rec::Json>(*v) : std::nullopt); \
    }
#define REC_NUMBER(Name)                                               \
    std::optional<double> Name() const {                               \
        return numberField(#Name);                                     \
    }                                                                  \
    void set##Name(const std::optional<double>& v) {                   \
        set(#Name, v ? std::optional<::rec::Json>(*v) : std::nullopt); \
    }
#define REC_BOOL(Name)                                                 \
    std::optional<bool> Name() const {                                 \
        return boolField(#Name);                                       \
    }                                                                  \
    void set##Name(const std::optional<bool>& v) {                     \
        set(#Name, v ? std::optional<::rec::Json>(*v) : std::nullopt); \
    }
#define REC_USERID(Name)                                               \
    std::optional<std::string> Name() const {                          \
        return userIdField(#Name);                                     \
    }                                                                  \
    void set##Name(const std::optional<std::string>& v) {              \
        set(#Name, v ? std::optional<::rec::Json>(*v) : std::nullopt); \
    }
#define REC_ID(Name)                                                          \
    std::optional<::rec::WireId> Name() const {                               \
        return idField(#Name);                                                \
    }                                                                         \
    void set##Name(const std::optional<::rec::WireId>& v) {                   \
        set(#Name, v ? std::optional<::rec::Json>(v->json()) : std::nullopt); \
    }
#define REC_SUB(Type, Name)      \
    Type Name() const {          \
        return sub<Type>(#Name); \
    }
#define REC_LIST(Type, Name)         \
    std::vector<Type> Name() const { \
        return listOf<Type>(#Name);  \
    }
