#include "playboard/SharesStrip.h"

#include "shell/Utils.h"

namespace playboard {

platform::GroupPtr GetLatestSharesContainer() {
    Utils::Print("GetLatestSharesContainer: the shares strip comes later");
    return nullptr;
}

}  // namespace playboard
