// Audio that plays nothing and records every play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/Audio.h"

namespace platform {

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

}  // namespace platform
