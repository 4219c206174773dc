// Push notifications: registration, incoming notifications, the launch notification.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Lifetime.h"
#include "platform/core/Signal.h"

namespace platform {

enum class PushKind { Badge, Sound, Alert };

struct PushEvent {
    enum class Type { Registration, Remote, Local };
    Type type = Type::Remote;
    std::string token{};  // Registration
    std::string alert{};  // the text shown
    std::string sound{};
    std::optional<int> badge{};
    nlohmann::ordered_json custom{};  // the notification record the service sent
};

class Push {
  public:
    using Listener = std::function<void(const PushEvent&)>;
    virtual ~Push() = default;

    virtual void registerFor(const std::vector<PushKind>& kinds) = 0;
    virtual void cancelShownNotifications() = 0;

    // A listener whose owner is removed or freed is never called again. Keep the connection, or
    // release() it to listen for the run.
    Connection addListener(Listener fn, Owner owner = {});
    // Delivered to the listeners on the loop at the next frame.
    void inject(const PushEvent& e);
    // A notification the app was started with.
    void setLaunchNotification(std::optional<PushEvent> e) { launch_ = std::move(e); }
    const std::optional<PushEvent>& launchNotification() const { return launch_; }

  protected:
    void deliver(const PushEvent& e);

  private:
    Signal<const PushEvent&> listeners_{"push listener"};
    std::optional<PushEvent> launch_;
    Alive alive_;
};

// The desktop has no push service: registration gives no token (one log line).
class DesktopPush : public Push {
  public:
    void registerFor(const std::vector<PushKind>& kinds) override;
    void cancelShownNotifications() override {}
};

// A notification from a command-line argument: JSON such as
// {"type":"remote","alert":"Your move","badge":1,"custom":{...}}; null when malformed.
std::optional<PushEvent> pushEventFromArgument(const std::string& json);
// For the app's command line: the argument becomes the launch notification. False (with one
// log line) when it does not parse.
bool pushFromCommandLine(const std::string& json);

Push& push();
// Null restores the desktop one.
void setPush(std::shared_ptr<Push> p);

}  // namespace platform
