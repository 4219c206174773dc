// The action button at the right end of a row that shows another player.
#pragma once

#include <optional>

#include "platform/core/Display.h"
#include "shell/Record.h"

namespace playboard {

// The kinds that have a number; absent is the Help button.
enum class PlayButtonType : int {
    HOFPlay = 0,
    HOFNudge = 1,
    HOFWait = 2,
    HOFAsk = 3,
    Play = 4,
    Nudge = 5,
    Wait = 6,
    Ask = 7,
};

// The button for the row's record; null while it cannot be built.
platform::GroupPtr GetNewButton(std::optional<PlayButtonType> type, const rec::Record& data);

}  // namespace playboard
