/*
 * Plays sounds through SDL_mixer and keeps the one audio object the program uses. play() picks a
 * channel and fills its slot; when the sound ends, the mixer's callback queues an event, and
 * finished() later clears the slot on the loop and reports the end. Each sound started on a
 * channel raises that channel's generation number, by which a late event for an earlier sound is
 * told apart and dropped.
 */
#include "platform/device/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <filesystem>

#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/core/LoopQueue.h"
#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"

namespace platform {

namespace {

// ---- SDL_mixer ----

struct MixerSound : Sound {
    Mix_Chunk* chunk = nullptr;
    ~MixerSound() override {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

class MixerAudio;
// Mix_ChannelFinished takes a plain function and calls it on the audio thread.
std::atomic<MixerAudio*> g_mixer{nullptr};

// The slots belong to the loop's side and have no lock, so the mixer's callback must not touch
// them. It reads only g_mixer, the atomic generations and the queue. If the device did not open,
// open_ stays false and each call does nothing.
class MixerAudio : public Audio, public std::enable_shared_from_this<MixerAudio> {
  public:
    MixerAudio() {
        bool sdlAudio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!sdlAudio || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log(std::string("no audio device (") + SDL_GetError() + "): sound is off");
            if (sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        open_ = true;
        Mix_AllocateChannels(kChannels);
        // Stored before the callback is registered, so the callback finds it from the first.
        g_mixer = this;
        Mix_ChannelFinished(&MixerAudio::finishedOnAudioThread);
    }
    ~MixerAudio() override {
        if (!open_) return;
        // The callback goes first, so halting the channels queues no events. Clearing the slots
        // then drops their onComplete functions without calling them.
        Mix_ChannelFinished(nullptr);
        Mix_HaltChannel(-1);
        g_mixer = nullptr;
        for (auto& slot : slots_) slot = Slot{};
        // Sounds the game still holds free their chunks later, which SDL_mixer allows once
        // the device is closed.
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    SoundPtr loadSound(const std::string& name, Folder folder) override {
        if (!open_) return nullptr;
        auto path = soundPath(name, folder);
        if (!path) return nullptr;
        Mix_Chunk* chunk = Mix_LoadWAV(path->c_str());
        if (!chunk) {
            log("sound \"" + name + "\" did not load: " + Mix_GetError());
            return nullptr;
        }
        auto s = std::make_shared<MixerSound>();
        s->chunk = chunk;
        s->fileName = name;
        s->folder = folder;
        return s;
    }

    int play(const SoundPtr& sound, OnComplete onComplete) override {
        // A null sound, or one that another kind of Audio made, comes out null here and gives 0.
        auto* ms = dynamic_cast<MixerSound*>(sound.get());
        if (!open_ || !ms || !ms->chunk) return 0;
        queue_->attach();
        // The channel is picked here rather than by the mixer, so its generation moves on before
        // the new sound can end.
        int ch = 0;
        // Mix_Playing counts a paused channel as playing, so this finds only channels with no
        // sound at all.
        for (int c = 1; c <= kChannels && !ch; ++c)
            if (!Mix_Playing(c - 1)) ch = c;
        if (!ch) {
            for (int c = 1; c <= kChannels; ++c)
                if (slots_[c].paused && (!ch || slots_[c].pausedAt < slots_[ch].pausedAt)) ch = c;
            if (!ch) return 0;
            // Set before the halt, so the sound that loses its channel is reported as not
            // completed.
            slots_[ch].stopped = true;
            Mix_HaltChannel(ch - 1);
        }
        Slot& s = slots_[ch];
        // The last sound's end may still be on its way to the loop, where the new generation
        // drops it: the last sound hears its end from here instead.
        if (auto done = std::move(s.onComplete)) {
            bool completed = !s.stopped;
            later([done, ch, completed] { done(ch, completed); });
        }
        s = Slot{};
        // Say channel 4 ended generation 7 and the event is still queued. This makes it 8, so
        // finished(4, 7) finds a mismatch and leaves the new sound alone.
        s.generation = ++generations_[ch];
        if (Mix_PlayChannel(ch - 1, ms->chunk, 0) < 0) return 0;
        s.sound = sound;
        s.onComplete = std::move(onComplete);
        return ch;
    }

    void pause(int channel) override {
        forChannels(channel, [this](int ch) {
            // A channel already paused keeps its first pausedAt, so pausing it again does not make
            // it look newer when play() seeks the oldest.
            if (!Mix_Playing(ch - 1) || slots_[ch].paused) return;
            Mix_Pause(ch - 1);
            slots_[ch].paused = true;
            slots_[ch].pausedAt = ++pauseCounter_;
        });
    }
    void resume(int channel) override {
        forChannels(channel, [this](int ch) {
            if (!slots_[ch].paused) return;
            Mix_Resume(ch - 1);
            slots_[ch].paused = false;
        });
    }
    void stop(int channel) override {
        forChannels(channel, [this](int ch) {
            if (!Mix_Playing(ch - 1)) return;
            slots_[ch].stopped = true;
            Mix_HaltChannel(ch - 1);
        });
    }
    bool isPlaying(int channel) const override {
        return open_ && isChannel(channel) && Mix_Playing(channel - 1) && !slots_[channel].paused;
    }
    bool isPaused(int channel) const override {
        return open_ && isChannel(channel) && slots_[channel].paused;
    }

  private:
    struct Slot {
        uint64_t generation = 0;
        SoundPtr sound;
        OnComplete onComplete;
        bool paused = false, stopped = false;
        uint64_t pausedAt = 0;
    };

    void forChannels(int channel, const std::function<void(int)>& fn) {
        if (!open_) return;
        if (channel == 0) {
            for (int ch = 1; ch <= kChannels; ++ch) fn(ch);
        } else if (isChannel(channel)) {
            fn(channel);
        }
    }

    // Audio thread (or inside Mix_HaltChannel): only hand the event to the loop.
    static void finishedOnAudioThread(int index) {
        MixerAudio* self = g_mixer.load();
        if (!self || index < 0 || index >= kChannels) return;
        int ch = index + 1;
        uint64_t gen = self->generations_[ch].load();
        // The event holds no strong reference, so one that outlives the audio object does nothing.
        std::weak_ptr<MixerAudio> weak = self->weak_from_this();
        self->queue_->push([weak, ch, gen] {
            if (auto me = weak.lock()) me->finished(ch, gen);
        });
    }

    void finished(int ch, uint64_t gen) {
        Slot& s = slots_[ch];
        if (s.generation != gen) return;  // the channel has a newer sound already
        auto done = std::move(s.onComplete);
        bool completed = !s.stopped;
        // The slot is emptied before the callback is called, so the callback can play a new sound
        // on this very channel without its slot being wiped afterwards.
        s = Slot{};
        s.generation = gen;
        if (done) done(ch, completed);
    }

    bool open_ = false;
    std::shared_ptr<LoopQueue> queue_ = LoopQueue::create();
    // Index 0 is unused: channels here run from 1 to 32, the mixer's from 0 to 31.
    Slot slots_[kChannels + 1];
    std::atomic<uint64_t> generations_[kChannels + 1] = {};
    uint64_t pauseCounter_ = 0;
};

}  // namespace

std::shared_ptr<Audio> makeMixerAudio() {
    return std::make_shared<MixerAudio>();
}

// ---- the current audio ----

namespace {
std::shared_ptr<Audio>& slot() {
    static std::shared_ptr<Audio> s;
    return s;
}
}  // namespace

// Made at first use, and again after setAudio(nullptr). The slot owns the object, so do not keep
// the reference across a setAudio() call.
Audio& audio() {
    if (!slot()) slot() = makeMixerAudio();
    return *slot();
}

void setAudio(std::shared_ptr<Audio> a) {
    slot() = std::move(a);
}

bool Audio::isChannel(int ch) {
    return ch >= 1 && ch <= kChannels;
}

std::optional<std::string> Audio::soundPath(const std::string& name, Folder folder) {
    if (folder != Folder::Resource && folder != Folder::Caches) return std::nullopt;
    return pathFor(name, folder);
}

}  // namespace platform
