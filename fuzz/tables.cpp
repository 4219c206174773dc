// The table files as a previous run (or a damaged disk) left them: the notification store and the
// hidden challenges, loaded, merged with a new notification, edited and saved again.
#include "fuzz/FuzzSupport.h"
#include "platform/store/Files.h"
#include "shell/base/Data.h"
#include "shell/base/Globals.h"
#include "shell/base/NotificationStore.h"
#include "shell/base/UserDashboardData.h"
#include "shell/base/Utils.h"

namespace {

// The player "1001" stands second in the only game and "2002" first. The same "2002" appears in
// the incoming notification and in the key request lookup, so the three can meet.
const rec::Json& player() {
    static const rec::Json p = rec::Json::parse(R"({"User":{"Ids":"1001","AppVersion":3},
        "Games":[{"UserIds":"2002","UserId2s":"1001","Turn":2}]})");
    return p;
}

// The two entries differ in JSON types on purpose: Id is a number and then a string,
// ElapsedSeconds a string and then a number, and Data is JSON text inside a string.
const rec::Json& incoming() {
    static const rec::Json n = rec::Json::parse(
        R"([{"Id":77,"NType":26,"Data":"{\"id\":\"2002\"}","ElapsedSeconds":"30"},
            {"Id":"78","NType":"4","ElapsedSeconds":12.5}])");
    return n;
}

// Writes the bytes as they are, with no JSON writer between, so that the loader meets malformed
// text as well.
void store(const std::string& table, std::string_view text) {
    platform::files::writeText(Utils::tableFileName(table), platform::Folder::Documents,
                               std::string(text));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Has to happen before the first input, since each run writes table files under the data root.
    fuzz::useScratchDataRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto text = fuzz::text(data, size);
    // The current player is global, so it is set afresh for each input and cleared again at the
    // end.
    G().CurUser = UserDashboardData(player());

    // Replaces whatever the edits of the previous run saved, so a result depends on this input
    // alone.
    store(Utils::notificationsFile, text);
    if (auto t = Utils::loadTable(Utils::notificationsFile)) fuzz::walk(rec::Record(*t));
    NotificationStore nots = Utils::GetNotifications();
    fuzz::walk(nots);
    for (const auto& n : nots.Nots())
        (void)n.NType(), (void)n.otherPlayerId(), (void)n.ElapsedSeconds();
    (void)nots.New();
    (void)Utils::getKeyReqNot("2002");
    Utils::RemoveUnnecessaryNotifications();
    Utils::DeleteNotification(1);
    (void)Utils::SetNotifications(&incoming());
    (void)Utils::SetNotifications(nullptr);
    for (int64_t kind : {1, 2, 3, 0}) Utils::NotificationsClear(kind);

    // The same bytes now serve as the other table. "77" is looked up in what the input gave, while
    // "78" is added first and then looked up.
    store(Data::hiddenChallengesFile, text);
    (void)Data::GetHiddenChalange("77");
    Data::AddHiddenChalanges("78");
    (void)Data::GetHiddenChalange("78");

    G().CurUser = UserDashboardData();
    return 0;
}
