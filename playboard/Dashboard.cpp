#include "playboard/Dashboard.h"

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "playboard/Board.h"
#include "service/ServerCalls_v2.h"
#include "shell/Globals.h"
#include "shell/NotificationStore.h"
#include "shell/Utils.h"

// Stands in for the shell's refresh until that lands; the board only calls refreshDashboard().
namespace playboard {

namespace {

// The notifications of the record in force, then the board's refresh.
void takeIn() {
    GlobalState& g = G();
    const rec::Json* nots = g.CurUser.field("Nots");
    if (!nots || !nots->is_array()) return;
    Utils::SetNotifications(nots);
    auto& rt = platform::rt();
    if (g.NotificationCB && !rt.suspended() && !g.IsSuspended &&
        rt.scenes().currentName() == PlayBoardScene) {
        auto cb = g.NotificationCB;
        cb();
    }
}

void store(UserDashboardData record) {
    GlobalState& g = G();
    if (auto kept = g.CurUser.field("FriendsUsing")) record.set("FriendsUsing", *kept);
    g.CurUser = std::move(record);
    takeIn();
}

}  // namespace

void refreshDashboard() {
    GlobalState& g = G();
    if (g.updatingUserData) return;
    if (g.CurUser.doNotUpdateData().value_or(false)) {
        g.CurUser.erase("doNotUpdateData");
        takeIn();
        return;
    }
    g.updatingUserData = true;
    ServerCalls_v2::GetUserDashboardData(
        [](service::Value reply) {
            G().updatingUserData = false;
            const rec::Json* value = nullptr;
            if (reply && reply->is_object()) {
                auto d = reply->find("d");
                if (d != reply->end() && d->is_object()) {
                    auto v = d->find("Value");
                    if (v != d->end() && v->is_object() && v->contains("User")) value = &*v;
                }
            }
            if (!value) {
                Utils::Print("GetUserDashboardData: no dashboard record in the reply");
                return;
            }
            UserDashboardData record{rec::Json(*value)};
            record.moveCategoriesToCats();
            store(std::move(record));
        },
        [](const service::ServiceError*) {
            G().updatingUserData = false;
            Utils::Print("GetUserDashboardData failed");
        });
}

}  // namespace playboard
