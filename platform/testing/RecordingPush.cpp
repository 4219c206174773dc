/*
 * Records each registration request and, when tokenToGive is set, answers it by injecting a
 * Registration event with that token.
 */
#include "platform/testing/RecordingPush.h"

namespace platform {

void RecordingPush::registerFor(const std::vector<PushKind>& kinds) {
    registrations.push_back(kinds);
    if (tokenToGive) {
        PushEvent e;
        e.type = PushEvent::Type::Registration;
        e.token = *tokenToGive;
        inject(e);
    }
}

}  // namespace platform
