/*
 * Switches between named scenes: gotoScene only records a request, and applyPending, called
 * between frames, builds or reuses the scene and moves views between the scene layer and an
 * offstage group. A new scene gets create, then the old one gets exit, and enter comes last, once
 * any fade has ended. Scenes stay in live_ for reuse until destroyed, and a request made during a
 * fade waits for its end.
 */
#include "platform/core/Scene.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transition.h"

namespace platform {

Scenes::Scenes() : offstage_(std::make_shared<Group>()) {}

void Scenes::registerScene(const std::string& name, std::function<ScenePtr()> factory) {
    factories_[name] = std::move(factory);
}

void Scenes::gotoScene(const std::string& name, SceneOptions opts) {
    // A second request before the boundary replaces the first.
    pending_ = std::make_pair(name, opts);
}

ScenePtr Scenes::currentScene() const {
    return find(current_);
}

ScenePtr Scenes::find(const std::string& name) const {
    auto it = live_.find(name);
    return it == live_.end() ? nullptr : it->second;
}

void Scenes::destroyScene(const std::string& name) {
    auto it = live_.find(name);
    if (it == live_.end()) return;
    // This copy keeps the scene alive past the erase, which comes first so that find() no longer
    // returns it while destroy() runs.
    ScenePtr s = it->second;
    live_.erase(it);
    rt().guard("scene destroy", [&] { s->destroy(); });
    if (s->view) s->view->removeSelf();
}

void Scenes::removeScene(const std::string& name) {
    if (name == current_ || name == going_) return;
    destroyScene(name);
}

void Scenes::removeAll() {
    // Names are gathered first because destroyScene erases from live_, which would invalidate this
    // loop's iterator.
    std::vector<std::string> names;
    for (auto& [n, s] : live_)
        if (n != current_ && n != going_) names.push_back(n);
    for (auto& n : names) destroyScene(n);
}

void Scenes::applyPending() {
    if (!pending_ || fading_) return;
    auto [name, opts] = *pending_;
    // Cleared before any scene callback, so a gotoScene made from one stays queued for a later
    // call.
    pending_.reset();
    auto& rt = platform::rt();

    ScenePtr next = find(name);
    if (!next) {
        auto f = factories_.find(name);
        if (f == factories_.end()) {
            rt.reportError("no scene named " + name, "gotoScene");
            return;
        }
        next = f->second();
        if (!next) return;
        next->name_ = name;
        live_[name] = next;
    }
    if (!next->view) next->view = std::make_shared<Group>();
    next->view->name = name;
    ScenePtr old = (name == current_) ? nullptr : find(current_);
    if (name == current_ && next->created_) return;  // already showing

    // While the arriving scene is built it is the current one and the going scene the previous
    // one (a scene's create branches on where the player came from). Sweeps of "every other
    // scene" made meanwhile spare both until the going one has exited.
    if (name != current_) {
        previous_ = current_;
        current_ = name;
    }
    going_ = old ? previous_ : std::string();
    if (!next->created_) {
        next->created_ = true;
        rt.guard("scene create", [&] { next->create(); });
    }
    if (old) rt.guard("scene exit", [&] { old->exit(); });
    going_.clear();

    // With a fade this runs frames later, so it holds both scenes and the old name by value.
    auto finish = [this, old, next, oldName = previous_]() {
        auto& r = platform::rt();
        // A scene that stays alive keeps its view, off the stage, for when it shows again.
        if (old && old->view) {
            // A fade leaves the old view at alpha 0, and a later switch without a fade would not
            // restore it.
            old->view->alpha = 1;
            offstage_->insert(old->view);
        }
        if (old && purgeOnChange_) destroyScene(oldName);
        fading_ = false;
        r.guard("scene enter", [&] { next->enter(); });
    };

    rt.sceneLayer().insert(next->view);

    if (opts.effect == SceneEffect::Fade && opts.time > 0) {
        fading_ = true;
        next->view->alpha = 0;
        // A time of 400 fades out for 200, then in for 200; with no old view only the second 200
        // runs.
        double half = opts.time / 2;
        auto fadeIn = [next, half, finish](const ObjPtr&) {
            TransitionParams in;
            in.time = half;
            in.alpha = 1;
            in.onComplete = [finish](const ObjPtr&) { finish(); };
            transition::to(next->view, in);
        };
        if (old && old->view) {
            TransitionParams out;
            out.time = half;
            out.alpha = 0;
            out.onComplete = fadeIn;
            transition::to(old->view, out);
        } else {
            fadeIn(nullptr);
        }
    } else {
        finish();
    }
}

}  // namespace platform
