// The one door through which the app animates display properties: every transition started here
// stands in one app-wide list, so that one call can stop them all, whichever screen started them.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Lifetime.h"
#include "platform/core/Transition.h"

namespace tran {

using Handle = platform::TransitionHandle;
using Params = platform::TransitionParams;

// Starts the transition (owned or not, as the platform takes it) and records it. An absent object
// or parameter set starts and records nothing and gives no handle; so does an owner already gone.
std::optional<Handle> to(const platform::ObjPtr& obj, Params params, platform::Owner owner = {});
std::optional<Handle> to(const platform::ObjPtr& obj, const std::optional<Params>& params,
                         platform::Owner owner = {});

// Stops it where it stands, without onComplete, and drops it from the list. Harmless for a
// transition that has ended or was stopped already, and for no handle.
void cancel(const std::optional<Handle>& handle);
// Stops every recorded transition, newest first, without onComplete; the list is then empty.
void cancelAll();

// The recorded handles, oldest first. A transition leaves the list once it has ended.
std::vector<Handle> recorded();

}  // namespace tran
