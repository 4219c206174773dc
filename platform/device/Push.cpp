#include "platform/device/Push.h"

#include <memory>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace platform {

Connection Push::addListener(Listener fn, Owner owner) {
    return listeners_.connect(std::move(fn), std::move(owner));
}

void Push::inject(const PushEvent& e) {
    if (!Runtime::exists()) return;
    // The listeners are looked up when it arrives, not when it was sent.
    rt().post(alive_.wrap([this, e] { deliver(e); }));
}

void Push::deliver(const PushEvent& e) {
    listeners_.emit(e);
}

void DesktopPush::registerFor(const std::vector<PushKind>&) {
    log("no push service on the desktop: registration gives no token");
}

std::optional<PushEvent> pushEventFromArgument(const std::string& json) {
    auto parsed = parseJson(json);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const Json& j = *parsed;
    PushEvent e;
    std::string type = "remote";
    // A type of another kind than text is no notification (reading it as text would throw).
    if (auto it = j.find("type"); it != j.end())
        type = it->is_string() ? it->get<std::string>() : "";
    if (type == "remote")
        e.type = PushEvent::Type::Remote;
    else if (type == "local")
        e.type = PushEvent::Type::Local;
    else
        return std::nullopt;
    if (auto it = j.find("alert"); it != j.end() && it->is_string()) e.alert = *it;
    if (auto it = j.find("sound"); it != j.end() && it->is_string()) e.sound = *it;
    if (auto it = j.find("badge"); it != j.end() && it->is_number_integer())
        e.badge = it->get<int>();
    if (auto it = j.find("custom"); it != j.end()) e.custom = *it;
    return e;
}

bool pushFromCommandLine(const std::string& json) {
    auto e = pushEventFromArgument(json);
    if (!e) {
        log("the notification given on the command line is not a notification record");
        return false;
    }
    push().setLaunchNotification(std::move(e));
    return true;
}

namespace {
std::shared_ptr<Push>& slot() {
    static std::shared_ptr<Push> s;
    return s;
}
}  // namespace

Push& push() {
    if (!slot()) slot() = std::make_shared<DesktopPush>();
    return *slot();
}

void setPush(std::shared_ptr<Push> p) {
    slot() = std::move(p);
}

}  // namespace platform
