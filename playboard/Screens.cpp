/*
 * Holds the one shared slot table, built on first use, and logs unfilled slots.
 */
#include "playboard/Screens.h"

#include "shell/base/Utils.h"

namespace playboard {

Screens& screens() {
    static Screens s;
    return s;
}

void logMissing(const std::string& caller, const std::string& what) {
    Utils::Print(caller + ": " + what + " not built yet");
}

}  // namespace playboard
