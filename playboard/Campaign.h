// The board's event chain, which walks the places in turn and fits the board's own follow-ups in
// between, and the campaign, the full-screen promotion shown once per log-in instead.
#pragma once

#include <array>
#include <functional>

#include "platform/core/Display.h"
#include "shell/base/UserDashboardData.h"
#include "shell/kit/Dialogs.h"

namespace playboard {

// The board's event chain over its view. Each walk starts when the one before has finished; a
// walk that ends early ends the chain for this pass.
void handleEvents(const platform::GroupPtr& board);

// The in-app actions a campaign of type 3 runs, by the number in its `Action` (entry 0 unused).
const std::array<std::function<void()>, 10>& CampaignActions();
// Nothing for a number outside 1 to 9.
void runCampaignAction(int64_t number);

// Shows the campaign over everything; its close stands in `closeCB` while it shows.
Utils::AlertGroupPtr showCampaign(const Campaign& campaign);
// Once per log-in: true when `showCampaign` of `Session` is set and `CurUser` holds a campaign;
// the mark is cleared then, so the next call answers false.
bool takeCampaignDue();
// Shows the campaign when `takeCampaignDue()`. True when it showed.
bool showCampaignIfDue();

}  // namespace playboard
