// Short sound effects on 32 channels, counted 1 to 32 as the game does.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Display.h"

namespace platform {

struct Sound {
    virtual ~Sound() = default;
    std::string fileName;
    Folder folder = Folder::Resource;
};
using SoundPtr = std::shared_ptr<Sound>;

class Audio {
  public:
    static constexpr int kChannels = 32;
    static bool isChannel(int ch);
    // Sounds come from the resources or the caches only; null for any other folder or a bad name.
    static std::optional<std::string> soundPath(const std::string& name, Folder folder);
    // completed is false when the sound was stopped or its channel taken over.
    using OnComplete = std::function<void(int channel, bool completed)>;

    virtual ~Audio() = default;
    // Null when the file is missing, does not decode, or sound is off.
    virtual SoundPtr loadSound(const std::string& name, Folder folder = Folder::Resource) = 0;
    // Plays on the next free channel; when every channel is busy, the oldest paused one is
    // halted and reused. Gives the channel, or 0 when nothing played.
    virtual int play(const SoundPtr& sound, OnComplete onComplete = {}) = 0;
    // A channel of 1 to 32, or 0 for all.
    virtual void pause(int channel) = 0;
    virtual void resume(int channel) = 0;
    virtual void stop(int channel) = 0;
    virtual bool isPlaying(int channel) const = 0;
    virtual bool isPaused(int channel) const = 0;
};

// SDL_mixer; with no audio device, sound is off (one log line) and nothing plays.
std::shared_ptr<Audio> makeMixerAudio();

Audio& audio();
// Null restores the mixer.
void setAudio(std::shared_ptr<Audio> a);

}  // namespace platform
