// Interface pieces many screens share.
#pragma once

#include "platform/core/Display.h"

namespace UIUtils {

// The red number bubble (17 by 16) with the short count text centred on it. Made on the top
// level; the caller inserts it where it belongs.
platform::GroupPtr getRectangleWithNumber(double count);

}  // namespace UIUtils
