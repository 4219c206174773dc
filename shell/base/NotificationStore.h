// The notification store: the table file "nots.db" with the notifications list, the likes and
// contributions kept apart, and the count of notifications not yet seen.
#pragma once

#include <optional>
#include <string>

#include "shell/base/Enums.h"
#include "shell/base/Record.h"

struct Notification : rec::Record {
    using Record::Record;
    REC_ID(Id)
    std::optional<NotificationType> NType() const {
        return enumOf<NotificationType>(field("NType"));
    }
    // JSON text of a record about the other side.
    REC_TEXT(Data)
    // A number or a text of digits.
    REC_NUMBER(ElapsedSeconds)
    REC_TEXT(TimeAgo)
    REC_INT(receiveTime)
    // `id` of the decoded `Data`: the other player's user id.
    std::optional<std::string> otherPlayerId() const;
};

struct NotificationStore : rec::Record {
    using Record::Record;
    REC_LIST(Notification, Nots)
    REC_LIST(Notification, Likes)
    REC_LIST(Notification, Cont)
    REC_INT(New)
};

namespace Utils {

inline const std::string notificationsFile = "nots.db";

// The stored store, or a new empty one (not saved) when there is none.
NotificationStore GetNotifications();
// Merges the notifications of one dashboard record; gives back the first of them.
std::optional<Notification> SetNotifications(const rec::Json* list);
// Removes the entry at that position (from 1) of `Nots`; `Likes` and `Cont` keep their copies.
void DeleteNotification(int64_t position);
// Removes that notification from `Nots` wherever it stands now: by `Id`, or without one, the
// entry equal to it apart from the keys the notifications tab and its list write (`i`,
// `rowHeight`, `isHidden`).
// False when it is no longer stored.
bool DeleteNotification(const rec::Json& entry);
// Drops challenge and nudge notifications whose game no longer waits for the player.
void RemoveUnnecessaryNotifications();
// 1 empties `Likes`, 2 `Cont`, 3 `Nots`; any other kind resets `New`.
void NotificationsClear(int64_t kind);
std::optional<Notification> getKeyReqNot(const std::string& userId);

}  // namespace Utils
