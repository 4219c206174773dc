// Named scenes with create, enter, exit and destroy events; switches at frame boundaries.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Display.h"

namespace platform {

class Scene {
  public:
    virtual ~Scene() = default;
    // The scene's own group; it lives in the scene layer while the scene shows.
    GroupPtr view;
    virtual void create() {}
    virtual void enter() {}
    virtual void exit() {}
    virtual void destroy() {}
    const std::string& sceneName() const { return name_; }

  private:
    friend class Scenes;
    std::string name_;
    bool created_ = false;
};
using ScenePtr = std::shared_ptr<Scene>;

enum class SceneEffect { None, Fade };

struct SceneOptions {
    SceneEffect effect = SceneEffect::None;
    double time = 0;
};

class Scenes {
  public:
    Scenes();
    void registerScene(const std::string& name, std::function<ScenePtr()> factory);
    // Queued; the switch happens at the next frame boundary.
    void gotoScene(const std::string& name, SceneOptions opts = {});
    const std::string& currentName() const { return current_; }
    const std::string& previousName() const { return previous_; }
    ScenePtr currentScene() const;
    ScenePtr find(const std::string& name) const;
    // Whether a factory is registered under the name (made or not).
    bool isRegistered(const std::string& name) const { return factories_.count(name) > 0; }
    // Destroys a scene that is not showing (its view and state go).
    void removeScene(const std::string& name);
    // Destroys every scene but the one showing.
    void removeAll();
    // Discards the previous scene whenever another is shown.
    void setPurgeOnSceneChange(bool on) { purgeOnChange_ = on; }
    bool pending() const { return pending_.has_value(); }
    bool transitioning() const { return fading_; }
    // A switch is asked for or under way: the scene layer takes no touches meanwhile.
    bool switching() const { return pending() || transitioning(); }
    // Called by the runtime between frames.
    void applyPending();

  private:
    void destroyScene(const std::string& name);
    std::map<std::string, std::function<ScenePtr()>> factories_;
    std::map<std::string, ScenePtr> live_;
    std::string current_, previous_;
    // The scene on its way out, spared by removals until it has exited.
    std::string going_;
    std::optional<std::pair<std::string, SceneOptions>> pending_;
    bool purgeOnChange_ = false;
    bool fading_ = false;
    GroupPtr offstage_;
};

}  // namespace platform
