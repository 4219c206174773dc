/*
 * Registers a plain black scene under the playboard's name; entering it clears the scenes, removes
 * the splash and then runs UpdateUserData.
 */
#include "login/PlayBoardStandIn.h"

#include <memory>

#include "login/LoginScene.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "shell/DashboardRefresh.h"
#include "shell/Globals.h"
#include "shell/Utils.h"

namespace login {

namespace {

class PlayBoardStandIn : public platform::Scene {
  public:
    void create() override {
        auto& rt = platform::rt();
        auto r = platform::newRect(view.get(), 0, 0, rt.contentWidth(), rt.contentHeight());
        r->setFillColor(0);
    }
    void enter() override {
        platform::rt().scenes().removeAll();
        // Removed on entering and not in create, so the splash stays up until this scene is
        // entered.
        G().splashScreen = Utils::removeObject(G().splashScreen);
        UpdateUserData();
    }
};

}  // namespace

void registerPlayBoardStandIn() {
    platform::rt().scenes().registerScene(PlayBoardSceneName,
                                          [] { return std::make_shared<PlayBoardStandIn>(); });
}

}  // namespace login
