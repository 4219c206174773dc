/*
 * Keeps the books of numbered sound channels without playing anything. play() notes the file name
 * in plays and fills a slot, which stays taken until stop(), finish() or a later play() empties it
 * through end(). Sounds never run out by themselves, so a test calls finish() to complete one.
 */
#include "platform/testing/RecordingAudio.h"

#include <filesystem>

#include "platform/core/Guard.h"
#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"

namespace platform {

SoundPtr RecordingAudio::loadSound(const std::string& name, Folder folder) {
    auto path = Audio::soundPath(name, folder);
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) return nullptr;
    auto s = std::make_shared<Sound>();
    s->fileName = name;
    s->folder = folder;
    return s;
}

int RecordingAudio::play(const SoundPtr& sound, OnComplete onComplete) {
    if (!sound) return 0;
    int ch = 0;
    for (int i = 1; i <= kChannels && !ch; ++i)
        if (!slots_[i].sound) ch = i;
    if (!ch) {
        // With no free channel, the one paused longest is taken over: if 2 has pausedAt 4 and 5
        // has 3, channel 5 goes. If none is paused, play() returns 0 and records nothing.
        for (int i = 1; i <= kChannels; ++i)
            if (slots_[i].paused && (!ch || slots_[i].pausedAt < slots_[ch].pausedAt)) ch = i;
        if (!ch) return 0;
        end(ch, false);
    }
    plays.push_back(sound->fileName);
    slots_[ch].sound = sound;
    slots_[ch].onComplete = std::move(onComplete);
    return ch;
}

void RecordingAudio::pause(int channel) {
    for (int ch = 1; ch <= kChannels; ++ch)
        if ((channel == 0 || channel == ch) && slots_[ch].sound && !slots_[ch].paused) {
            slots_[ch].paused = true;
            // Pausing again does not renew this number, so a channel keeps its place in the order.
            slots_[ch].pausedAt = ++pauseCounter_;
        }
}

void RecordingAudio::resume(int channel) {
    for (int ch = 1; ch <= kChannels; ++ch)
        if (channel == 0 || channel == ch) slots_[ch].paused = false;
}

void RecordingAudio::stop(int channel) {
    for (int ch = 1; ch <= kChannels; ++ch)
        if ((channel == 0 || channel == ch) && slots_[ch].sound) end(ch, false);
}

bool RecordingAudio::isPlaying(int channel) const {
    return Audio::isChannel(channel) && slots_[channel].sound && !slots_[channel].paused;
}

bool RecordingAudio::isPaused(int channel) const {
    return Audio::isChannel(channel) && slots_[channel].paused;
}

void RecordingAudio::finish(int channel) {
    if (Audio::isChannel(channel) && slots_[channel].sound) end(channel, true);
}

void RecordingAudio::end(int channel, bool completed) {
    // Moved out before the slot is cleared, and called later, so play() can refill the channel
    // first.
    auto done = std::move(slots_[channel].onComplete);
    slots_[channel] = Slot{};
    if (done) later([done, channel, completed] { done(channel, completed); });
}

}  // namespace platform
