#include "playboard/PlayButton.h"

#include "shell/Utils.h"

namespace playboard {

platform::GroupPtr GetNewButton(std::optional<PlayButtonType> type, const rec::Record&) {
    Utils::Print("GetNewButton", type ? static_cast<int>(*type) : -1,
                 ": the row action button comes later");
    return nullptr;
}

}  // namespace playboard
