// Short sound effects on 32 channels, counted 1 to 32 as the game does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"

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

// Plays nothing and records every play, for tests. Channels keep the mixer's rules: a channel
// is busy from play until finish() or stop(); a paused channel is busy.
class RecordingAudio : public Audio {
  public:
    SoundPtr loadSound(const std::string& name, Folder folder = Folder::Resource) override;
    int play(const SoundPtr& sound, OnComplete onComplete = {}) override;
    void pause(int channel) override;
    void resume(int channel) override;
    void stop(int channel) override;
    bool isPlaying(int channel) const override;
    bool isPaused(int channel) const override;

    // The sound on a channel ends by itself (its completion comes next frame).
    void finish(int channel);
    // Every play, by file name, in order.
    std::vector<std::string> plays;

  private:
    struct Slot {
        SoundPtr sound;
        bool paused = false;
        uint64_t pausedAt = 0;
        OnComplete onComplete;
    };
    void end(int channel, bool completed);
    Slot slots_[kChannels + 1];
    uint64_t pauseCounter_ = 0;
};

Audio& audio();
// Null restores the mixer.
void setAudio(std::shared_ptr<Audio> a);

}  // namespace platform
