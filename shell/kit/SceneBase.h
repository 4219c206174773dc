// The base of the game's scenes: a group that owns each visit's work, the visit built afresh when
// a scene shows again, the scene that shows looked up by its name, and the one way to go to a
// scene.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Display.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "shell/base/SceneNames.h"

// A scene's visit runs from its creation or its entry to its exit. `visit` owns the visit's work
// (pass it as the owner of timers, transitions, replies and listeners): removed at exit, it ends
// that work as close() ends a screen's, and a late reply wrapped in whileShown finds it gone.
class SceneBase : public platform::Scene {
  public:
    void create() final;
    void enter() final;
    void exit() final;
    void destroy() final;

    // Held by the scene, off the display tree; a new one for each visit.
    platform::GroupPtr visit;

    // The scene registered under name while its visit lasts, else null.
    template <class T>
    static std::shared_ptr<T> shown(const std::string& name);

  protected:
    // rebuilds: a scene shown again without being made afresh empties its view and builds anew.
    explicit SceneBase(bool rebuilds = true) : rebuilds_(rebuilds) {}
    // At creation, and again at each later entry of a scene that rebuilds; the visit is open.
    virtual void build() {}
    virtual void entered() {}
    // Before the visit's group goes.
    virtual void left() {}
    virtual void destroyed() {}

  private:
    void openVisit();
    void closeVisit();
    bool rebuilds_;
    bool visited_ = false;
};

template <class T>
std::shared_ptr<T> SceneBase::shown(const std::string& name) {
    if (!platform::Runtime::exists()) return nullptr;
    auto s = std::dynamic_pointer_cast<T>(platform::rt().scenes().find(name));
    if (!s || !s->visit || s->visit->isRemoved()) return nullptr;
    return s;
}

namespace scenes {

struct GoOptions {
    platform::SceneEffect effect = platform::SceneEffect::Fade;
    double time = 400;
};

// Queues the switch to the scene registered under name; false, going nowhere, when none is (the
// caller says in the log what it does instead).
bool goTo(const std::string& name, GoOptions options = {});

}  // namespace scenes
