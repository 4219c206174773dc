// The server-event pipeline: the events of a dashboard record sorted into one bucket per place,
// the walk of one place's events one at a time, the handlers that pick what each shows, and the
// acknowledgements to the service.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "shell/base/Enums.h"
#include "shell/base/Record.h"
#include "shell/base/UserEvent.h"

namespace UIUtils {
class BalanceGroup;
}

namespace playboard {

using Continuation = std::function<void()>;

// Fills the hooks of this module: the walk of one place (G().handleEvents, which the balance
// header and the lock strip call) and the board's element pop-up slot. Tests call it after a
// reset.
void installEvents();

}  // namespace playboard

namespace EventHandler {

using playboard::Continuation;

// The list in `Events` of `CurUser` that holds a place's events; empty for no place.
std::string bucketName(EventPlaceType place);
// The nine places, in the order of the table of places.
const std::vector<EventPlaceType>& places();

// Rebuilds `Events` and `CompletedEvents` of `CurUser` from a list of events (null or no list:
// none) and reads the category to show first.
void UpdateUserEventList(const rec::Json* events);
// A copy of the bucket of a place; an empty list when there are no buckets or no such place.
rec::Json getEventsArrByType(EventPlaceType place);

// Walks the bucket of the place as it stands now, from position (counting from 1), then fires the
// pooled success animations over parent and calls done.
void handleEvents(EventPlaceType place, int position, const platform::GroupPtr& parent,
                  Continuation done);
// The place's handler for the event, then the acknowledgement.
void handleEvent(EventPlaceType place, const UserEvent& event, const platform::GroupPtr& parent,
                 Continuation next);
// Acknowledges the event to the service, except header tips and unanswered prompts; on success
// it leaves its bucket.
void dismissEvent(const UserEvent& event, std::optional<AlertActionType> status = std::nullopt);

// The handlers of the nine places; only the walk calls them.
void handleOnLoginEvent(const UserEvent& event, Continuation next);
void handleOnPopupOnWin(const UserEvent& event, Continuation next);
void handleOnLoginPopupEvent(const UserEvent& event, Continuation next);
void handleOnHeaderTip(const UserEvent& event, Continuation next);
void handleOnSuccessAnimationsEvent(const UserEvent& event, Continuation next);
void handleMissionPopup(const UserEvent& event, const platform::GroupPtr& parent,
                        Continuation next);
void handleEndMissionPopup(const UserEvent& event, Continuation next);
void handleOnFlagEvent(const UserEvent& event, Continuation next);
void handleOnAutoPostEvent(const UserEvent& event, Continuation next);

}  // namespace EventHandler
