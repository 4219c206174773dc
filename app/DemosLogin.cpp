// The log-in scene's splash: with a tip over a bar five steps into a log-in, with the start
// buttons, and the connect screen.
#include <string>

#include "app/Demos.h"
#include "login/ConnectToFB.h"
#include "login/LoginScene.h"
#include "login/Splash.h"
#include "shell/base/Globals.h"

using platform::Runtime;

namespace demos {

namespace {

void prepare() {
    resetGlobals();
    initLayoutGlobals();
    login::install();
}

}  // namespace

void buildLoginSplash(platform::Runtime&) {
    prepare();
    G().IsLogin = 1;
    login::splashCounts() = {0, 14};
    login::showSplash();
    login::showTip();
    for (int i = 0; i < 5; ++i) login::moveLoaderAnim();
}

void buildLoginStart(platform::Runtime&) {
    prepare();
    login::showSplash();
}

ScreenDemos loginScreens() {
    using enum Way;
    ScreenDemos d;
    d["connect"] = {[](Runtime&) { prepare(); },
                    [](Runtime&) {
                        login::ConnectToFB::New()->GetScreen(
                            std::string("Connect to Facebook to find them easily and steal their "
                                        "brain cells."));
                    },
                    "backButton",
                    {CloseButton, BackKey, RemoveObject, SceneChange, RemovedAncestor}};
    return d;
}

}  // namespace demos
