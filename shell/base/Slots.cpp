/*
 * Holds the single set of slot tables and hands out references into it, so a slot filled through
 * one accessor is seen by every later caller.
 */
#include "shell/base/Slots.h"

#include "shell/base/Utils.h"

namespace slots {

namespace {

struct Tables {
    LoginSlots login;
    BoardSlots board;
    RoundSlots round;
    ProgressionSlots progression;
    PlayersSlots players;
    SharesSlots shares;
    SettingsSlots settings;
};

// Built on the first call, so it is ready even during another file's static initialisation.
Tables& tables() {
    static Tables t;
    return t;
}

}  // namespace

LoginSlots& login() {
    return tables().login;
}
BoardSlots& board() {
    return tables().board;
}
RoundSlots& round() {
    return tables().round;
}
ProgressionSlots& progression() {
    return tables().progression;
}
PlayersSlots& players() {
    return tables().players;
}
SharesSlots& shares() {
    return tables().shares;
}
SettingsSlots& settings() {
    return tables().settings;
}

// Assigns over the same object, so table references taken earlier stay valid and now see empty
// slots.
void reset() {
    tables() = Tables{};
}

void logMissing(const std::string& caller, const std::string& what) {
    Utils::Print(caller + ": " + what + " not built yet");
}

}  // namespace slots
