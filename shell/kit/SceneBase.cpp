#include "shell/kit/SceneBase.h"

void SceneBase::openVisit() {
    visit = std::make_shared<platform::Group>();
    visit->name = "visit";
}

void SceneBase::closeVisit() {
    // Kept, removed, until the next visit: work asked for with it as owner meanwhile never runs.
    if (visit) visit->removeSelf();
}

void SceneBase::create() {
    openVisit();
    build();
}

void SceneBase::enter() {
    if (visited_) {
        openVisit();
        if (rebuilds_) {
            while (view->numChildren() > 0) view->child(1)->removeSelf();
            build();
        }
    }
    visited_ = true;
    entered();
}

void SceneBase::exit() {
    left();
    closeVisit();
}

void SceneBase::destroy() {
    destroyed();
    closeVisit();
}

namespace scenes {

bool goTo(const std::string& name, GoOptions options) {
    auto& all = platform::rt().scenes();
    if (!all.isRegistered(name)) return false;
    all.gotoScene(name, {options.effect, options.time});
    return true;
}

}  // namespace scenes
