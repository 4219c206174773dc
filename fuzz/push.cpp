// The push text given on the command line or by the notification service.
#include "platform/device/Push.h"

#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto e = platform::pushEventFromArgument(std::string(fuzz::text(data, size)));
    if (!e) return 0;
    rec::Record custom{platform::Json(e->custom)};
    fuzz::walk(custom);
    (void)platform::toJsonText(e->custom);
    return 0;
}
