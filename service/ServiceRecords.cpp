/*
 * Reads the second service's envelope: valueOf digs out Value of d and checks its shape, and
 * messageToShow finds the text for a failed call. Both test each level before stepping into it, so
 * a reply of an unexpected form gives an empty result.
 */
#include "service/ServiceRecords.h"

#include "platform/core/Json.h"
#include "service/ServiceContext.h"

namespace service {

namespace {

bool hasShape(const Json& v, Shape shape) {
    switch (shape) {
        case Shape::Object:
            return v.is_object();
        case Shape::List:
            return v.is_array();
        case Shape::Text:
            return v.is_string();
        // Any accepts whatever is there, but valueOf has already turned away an absent or null
        // Value.
        case Shape::Any:
            break;
    }
    return true;
}

const char* shapeName(Shape shape) {
    switch (shape) {
        case Shape::Object:
            return "an object";
        case Shape::List:
            return "a list";
        case Shape::Text:
            return "a text";
        case Shape::Any:
            break;
    }
    return "a value";
}

}  // namespace

std::optional<Json> valueOf(const Json* reply, std::string_view who, Shape shape) {
    const Json* value = nullptr;
    if (reply && reply->is_object()) {
        auto d = reply->find("d");
        if (d != reply->end() && d->is_object()) {
            auto v = d->find("Value");
            if (v != d->end() && !v->is_null()) value = &*v;
        }
    }
    if (!value) {
        ctx::print(std::string(who) + ": the reply holds no Value of d");
        return std::nullopt;
    }
    if (!hasShape(*value, shape)) {
        ctx::print(std::string(who) + ": Value of d is not " + shapeName(shape));
        return std::nullopt;
    }
    // Returns a copy, so the result stays valid after the reply is gone; the text overload relies
    // on this, as its parsed reply is local.
    return *value;
}

std::optional<Json> valueOf(std::string_view replyText, std::string_view who, Shape shape) {
    auto reply = platform::parseJson(replyText);
    if (!reply) {
        ctx::print(std::string(who) + ": the reply is not JSON");
        return std::nullopt;
    }
    return valueOf(&*reply, who, shape);
}

std::optional<std::string> ServiceError::messageToShow() const {
    // A Message that is set wins even if it is an empty text. Without a decoded body, as in a
    // failed exchange, there is nothing further to search.
    if (Message) return Message;
    if (!body || !body->is_object()) return std::nullopt;
    auto d = body->find("d");
    if (d == body->end() || !d->is_object()) return std::nullopt;
    auto m = d->find("Message");
    return m == d->end() ? std::nullopt : rec::asText(&*m);
}

}  // namespace service
