#include "service/ServiceRecords.h"

namespace service {

std::optional<std::string> ServiceError::messageToShow() const {
    if (Message) return Message;
    if (!body || !body->is_object()) return std::nullopt;
    auto d = body->find("d");
    if (d == body->end() || !d->is_object()) return std::nullopt;
    auto m = d->find("Message");
    return m == d->end() ? std::nullopt : rec::asText(&*m);
}

}  // namespace service
