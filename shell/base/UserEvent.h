// Server events and the elements of the pop-ups the server builds, as views over the service's
// JSON.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/base/Enums.h"
#include "shell/base/Record.h"
#include "shell/base/UserDashboardData.h"

struct RgbColor : rec::Record {
    using Record::Record;
    REC_INT(R)
    REC_INT(G)
    REC_INT(B)
};

struct ElementProgress : rec::Record {
    using Record::Record;
    REC_NUMBER(Total)
    REC_NUMBER(Current)
};

// One element of a server-built pop-up.
struct PopUpElement : rec::Record {
    using Record::Record;
    REC_INT(Order)
    std::optional<PopUpElementsType> Type() const {
        return enumOf<PopUpElementsType>(field("Type"));
    }
    void setType(std::optional<PopUpElementsType> t) {
        set("Type", t ? std::optional<rec::Json>(wire(*t)) : std::nullopt);
    }
    // A text, or the decimal text of a number (category ids and picture counts come as either).
    std::optional<std::string> Text() const { return textOrNumber("Text"); }
    void setText(const std::optional<std::string>& v) {
        set("Text", v ? std::optional<rec::Json>(*v) : std::nullopt);
    }
    // "1", "2" or "3"; a number is read as its text.
    std::optional<std::string> FontType() const { return textOrNumber("FontType"); }
    void setFontType(const std::optional<std::string>& v) {
        set("FontType", v ? std::optional<rec::Json>(*v) : std::nullopt);
    }
    REC_NUMBER(FontSize)
    REC_SUB(::RgbColor, RgbColor)
    REC_TEXT(FontColor)
    REC_SUB(ElementProgress, Progress)
    REC_BOOL(IsFooter)
    std::optional<PopUpButtonActionType> ActionType() const {
        return enumOf<PopUpButtonActionType>(field("ActionType"));
    }

  private:
    std::optional<std::string> textOrNumber(std::string_view key) const {
        const rec::Json* v = field(key);
        if (v && v->is_number_integer()) return std::to_string(v->get<int64_t>());
        if (v && v->is_number()) return platform::toJsonText(*v);
        return rec::asText(v);
    }
};

// A cell of a progress mission's grid: a category or a player's picture.
struct MissionDataEntry : rec::Record {
    using Record::Record;
    REC_ID(CategoryId)
    REC_TEXT(Picture)
};

struct UserEventData : rec::Record {
    using Record::Record;
    REC_INT(Total)
    REC_LIST(MissionDataEntry, MissionDataList)
    REC_SUB(::LockedInfo, LockUserInfo)
};

// A server event: where it shows (`EventType`, a place), what it is (`EventActionType`).
struct UserEvent : rec::Record {
    using Record::Record;
    REC_ID(Id)
    std::optional<EventPlaceType> EventType() const {
        return enumOf<EventPlaceType>(field("EventType"));
    }
    void setEventType(std::optional<EventPlaceType> p) {
        set("EventType", p ? std::optional<rec::Json>(wire(*p)) : std::nullopt);
    }
    std::optional<::EventType> EventActionType() const {
        return enumOf<::EventType>(field("EventActionType"));
    }
    void setEventActionType(std::optional<::EventType> a) {
        set("EventActionType", a ? std::optional<rec::Json>(wire(*a)) : std::nullopt);
    }
    REC_TEXT(Code)
    // JSON text: a PopUpElement list, or a feed post for an auto-post.
    REC_TEXT(Message)
    REC_SUB(UserEventData, Data)

    // `Message` decoded; absent when it is missing or no JSON.
    std::optional<rec::Json> decodedMessage() const {
        auto text = Message();
        if (!text) return std::nullopt;
        return platform::parseJson(*text);
    }
    // The element list of `Message`; absent unless it decodes to a list.
    std::optional<std::vector<PopUpElement>> elements() const {
        auto j = decodedMessage();
        if (!j || !j->is_array()) return std::nullopt;
        return rec::Record(std::move(*j)).elements<PopUpElement>();
    }
};
