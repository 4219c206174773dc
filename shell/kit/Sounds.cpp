/*
 * Plays sound files by name, and only while the switch is on. Each call ends in playAs, which
 * finds the handle in a shared map or loads and stores it, then passes it to the audio layer. load
 * empties that map and reads the switch again.
 */
#include "shell/kit/Sounds.h"

#include <map>
#include <utility>

#include "platform/device/Audio.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"

namespace Sounds {

bool isOn = false;

namespace {

// One map for both folders, keyed by the name asked for; held for the app's life.
std::map<std::string, platform::SoundPtr>& handles() {
    static std::map<std::string, platform::SoundPtr> h;
    return h;
}

void playAs(const std::string& name, const std::string& path, platform::Folder folder) {
    if (!isOn) return;
    auto it = handles().find(name);
    if (it == handles().end()) {
        auto sound = platform::audio().loadSound(path, folder);
        if (!sound) return;
        it = handles().emplace(name, std::move(sound)).first;
    }
    platform::audio().play(it->second);
}

}  // namespace

void load() {
    handles().clear();
    // Off stands when there is no settings store, no stored value, or one that is not a boolean; a
    // stored 1 stays silent too.
    isOn = false;
    if (!G().settings) return;
    auto v = G().settings->get(SettingKeys::Volume);
    isOn = v && v->is_boolean() && v->get<bool>();
}

void play(const std::string& name) {
    playAs(name, folder + name, platform::Folder::Resource);
}

void playFromCache(const std::string& fileName) {
    playAs(fileName, fileName, platform::Folder::Caches);
}

void onClick() {
    play("new/Play_Standard_Click.mp3");
}

void stopAll() {
    for (int ch = 1; ch <= platform::Audio::kChannels; ++ch) platform::audio().pause(ch);
}

}  // namespace Sounds
