// The action button at the right end of a row that shows another player.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Display.h"
#include "shell/base/NotificationStore.h"
#include "shell/base/Record.h"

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

class PlayButton;

// A typed view sharing the record the view r shows (and following its element as r does).
template <class V>
V viewAs(const rec::Record& r) {
    V v;
    static_cast<rec::Record&>(v) = r;
    return v;
}

// What the caller hands the button: the row's record (a match, a friend, a hall-of-fame entry,
// or one of the same fields), and what no JSON carries. The button fills `button` when it is
// built and `target` at each tap.
struct PlayButtonData {
    rec::Record record;
    std::weak_ptr<PlayButton> button, target;
    // Set by a caller that shows the nudge itself instead of the Wait button.
    std::function<void()> nudgeCallback;
    // Set by the hall of fame.
    std::function<void()> reloadHof;
    // Set by the ask-for-key screen: false for a friend who does not play.
    std::optional<bool> Using;
    // The stored key-request notification of this friend, for a Help button.
    std::optional<Notification> keyReqNot;
};
using PlayButtonDataPtr = std::shared_ptr<PlayButtonData>;

inline PlayButtonDataPtr playButtonData(rec::Record record = {}) {
    auto d = std::make_shared<PlayButtonData>();
    d->record = std::move(record);
    return d;
}

// The button: one picture of the type's size. `origAlpha` is the alpha it shows at rest, for
// whoever fades it away and back: what it was built with, or the dimming once a key was asked.
class PlayButton : public platform::Group {
  public:
    std::optional<PlayButtonType> type;
    double origAlpha = 1;
    bool armed = false;
    std::shared_ptr<platform::ImageObject> picture;
};
using PlayButtonPtr = std::shared_ptr<PlayButton>;

// A new button, not placed; sets data's `button`. data may be null for Wait and HOFWait.
PlayButtonPtr GetNewButton(std::optional<PlayButtonType> type, const PlayButtonDataPtr& data);

// The other player of a row's record: the first of `Ids`, `uid` and `UserIds`, or `UserId2s` when
// that first one is the player's own id.
std::optional<std::string> otherPlayerId(const rec::Record& record);

// The key-request file: user id -> 1 for each player asked for a key during this lock.
std::map<std::string, int> loadKeyRequests();
void saveKeyRequests(const std::map<std::string, int>& requests);

}  // namespace playboard
