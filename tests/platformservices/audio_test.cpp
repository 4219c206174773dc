#include "platform/device/Audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "platform/core/Log.h"
#include "platform/store/Files.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/TestServices.h"

using namespace platform;
using testing_support::TestRuntime;

namespace {

// A mono 16-bit PCM WAV of the given length, under a ".mp3" name as the game's sounds are.
std::string wavBytes(int ms) {
    const uint32_t rate = 22050;
    // Whole samples, rounded down: 10 ms give 220 samples and 440 data bytes. The product fits in
    // 32 bits for lengths up to about 194 seconds.
    uint32_t samples = rate * static_cast<uint32_t>(ms) / 1000;
    uint32_t dataSize = samples * 2;
    std::string w;
    // WAV numbers are stored lowest byte first, whatever the byte order of the machine.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        w += static_cast<char>(v & 0xff);
        w += static_cast<char>(v >> 8);
    };
    w += "RIFF";
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data header, plus the samples.
    u32(36 + dataSize);
    w += "WAVEfmt ";
    // The format chunk has 16 bytes: PCM, one channel, the sample rate, the bytes per second, 2
    // bytes per sample frame and 16 bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    w += "data";
    u32(dataSize);
    // A sawtooth that peaks at 49 * 600 = 29400, within the range of a signed 16-bit sample.
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i % 50) * 600));
    return w;
}

}  // namespace

TEST(RecordingAudio, RecordsPlaysAndFollowsTheChannelRules) {
    TestRuntime t;
    auto& rec = *testing_support::testServices().audio;
    ASSERT_TRUE(files::writeText("Sound/click.mp3", Folder::Caches, wavBytes(10)));
    EXPECT_FALSE(audio().loadSound("Sound/missing.mp3", Folder::Caches));
    // A path that climbs out of the folder is refused just like a missing file.
    EXPECT_FALSE(audio().loadSound("../x.mp3", Folder::Caches));
    auto click = audio().loadSound("Sound/click.mp3", Folder::Caches);
    ASSERT_TRUE(click);

    std::vector<std::pair<int, bool>> ends;
    for (int i = 1; i <= Audio::kChannels; ++i)
        EXPECT_EQ(audio().play(click, [&](int ch, bool done) { ends.push_back({ch, done}); }), i);
    // All busy, none paused: nothing plays.
    EXPECT_EQ(audio().play(click), 0);

    // Paused before 3, so 7 must be reused first although 3 is the lower number.
    audio().pause(7);
    audio().pause(3);
    EXPECT_TRUE(audio().isPaused(7));
    // The oldest paused channel is halted and reused.
    EXPECT_EQ(audio().play(click), 7);
    // Takes the second and last paused channel, so the play after it gets nothing.
    EXPECT_EQ(audio().play(click), 3);
    EXPECT_EQ(audio().play(click), 0);

    rec.finish(5);
    EXPECT_TRUE(ends.empty()) << "completion comes on the loop";
    t.frame();
    // The two sounds that lost their channels report false in the order they were displaced, then
    // the finished one reports true.
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_EQ(ends[0], std::make_pair(7, false));
    EXPECT_EQ(ends[1], std::make_pair(3, false));
    EXPECT_EQ(ends[2], std::make_pair(5, true));
    EXPECT_EQ(audio().play(click), 5);
    // Refused plays are not recorded: 32 from filling the channels, 2 on the paused ones and 1 on
    // the freed one.
    EXPECT_EQ(rec.plays.size(), 35u);
    EXPECT_EQ(rec.plays.front(), "Sound/click.mp3");
}

// The real mixer with SDL's dummy audio driver (set in the tests' environment).
TEST(MixerAudio, PlaysAFileAndReportsItsEndOnTheLoop) {
    TestRuntime t;
    auto mixer = makeMixerAudio();
    EXPECT_FALSE(mixer->loadSound("Sound/none.mp3", Folder::Caches));
    ASSERT_TRUE(files::writeText("Sound/broken.mp3", Folder::Caches, "not a sound at all"));
    // Swallows the expected complaint about the broken file; the default sink is put back right
    // after.
    setLogSink([](const std::string&) {});
    EXPECT_FALSE(mixer->loadSound("Sound/broken.mp3", Folder::Caches));
    setLogSink(nullptr);

    ASSERT_TRUE(files::writeText("Sound/beep.mp3", Folder::Caches, wavBytes(60)));
    auto beep = mixer->loadSound("Sound/beep.mp3", Folder::Caches);
    ASSERT_TRUE(beep);
    auto longer = mixer->loadSound("Sound/beep.mp3", Folder::Caches);

    bool ended = false, completed = false;
    int ch = mixer->play(beep, [&](int, bool c) { ended = true, completed = c; });
    ASSERT_GE(ch, 1);
    ASSERT_LE(ch, Audio::kChannels);

    // Stopped before its end, so its callback must report false.
    int other = mixer->play(longer, [&](int, bool c) { EXPECT_FALSE(c); });
    ASSERT_NE(other, ch);
    mixer->pause(other);
    EXPECT_TRUE(mixer->isPaused(other));
    mixer->stop(other);

    // The mixer plays on its own thread in real time, so the wait needs real sleeps as well as
    // frames to deliver the callback. The limit of 5 seconds keeps a lost callback from hanging
    // the test.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ended && std::chrono::steady_clock::now() < until) {
        t.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(completed);
}

TEST(MixerAudio, WithoutAnAudioDeviceSoundIsOffWithOneLogLine) {
    TestRuntime t;
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // A copy, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    std::string saved = old ? old : "";
    // Set before the mixer is made, so that whichever call opens the device first finds no usable
    // driver.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    auto mixer = makeMixerAudio();
    ASSERT_TRUE(files::writeText("Sound/beep.mp3", Folder::Caches, wavBytes(20)));
    auto beep = mixer->loadSound("Sound/beep.mp3", Folder::Caches);
    EXPECT_EQ(mixer->play(beep), 0);
    mixer->pause(0);
    mixer->stop(1);
    setLogSink(nullptr);
    EXPECT_FALSE(beep);
    // Loading, playing, pausing and stopping without a device add up to one line, not one for each
    // call.
    EXPECT_EQ(lines.size(), 1u);
    // A variable that was absent is removed again and not left behind empty, as the two can mean
    // different things to SDL.
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// A channel handed to a new sound while the end of its last one is still on its way to the loop
// (the audio thread finished it, or play took it over): the last sound still hears its end.
TEST(MixerAudio, ASoundWhoseChannelIsReusedStillHearsItsEnd) {
    struct Case {
        const char* name;
        bool fillAndPause;  // every channel busy, one paused: play takes the paused one over
        bool completed;
    };
    const Case cases[] = {
        {"ended on the audio thread, not yet on the loop", false, true},
        {"paused and taken over", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        auto mixer = makeMixerAudio();
        ASSERT_TRUE(files::writeText("Sound/tick.mp3", Folder::Caches, wavBytes(5)));
        ASSERT_TRUE(files::writeText("Sound/long.mp3", Folder::Caches, wavBytes(3000)));
        auto tick = mixer->loadSound("Sound/tick.mp3", Folder::Caches);
        auto longer = mixer->loadSound("Sound/long.mp3", Folder::Caches);
        ASSERT_TRUE(tick && longer);

        std::vector<std::pair<int, bool>> ends;
        int first = 0;
        if (c.fillAndPause) {
            for (int i = 1; i <= Audio::kChannels; ++i) ASSERT_GE(mixer->play(longer), 1);
            // One channel out of the full set. It is emptied and played again with a callback,
            // because the sounds that filled the channels have none.
            first = 9;
            mixer->stop(first);
            // Its halt reaches the loop before the next play.
            for (int i = 0; i < 3; ++i) t.frame();
            // With the others busy, the channel just stopped is the only one free, so the new
            // sound must land on it.
            ASSERT_EQ(mixer->play(longer,
                                  [&](int ch, bool done) {
                                      ends.push_back({ch, done});
                                  }),
                      first);
            mixer->pause(first);
        } else {
            first = mixer->play(tick, [&](int ch, bool done) { ends.push_back({ch, done}); });
            ASSERT_GE(first, 1);
            // No frame runs meanwhile: the end stays queued for the loop.
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // Polls without running frames. A frame here would deliver the end early, and the
            // reuse of the channel below would no longer be tested.
            while (mixer->isPlaying(first) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ASSERT_FALSE(mixer->isPlaying(first));
        }
        // Takes over the channel while the earlier sound still owes its callback: in one row that
        // sound has ended, in the other it is paused.
        EXPECT_EQ(mixer->play(tick), first);
        for (int i = 0; i < 5; ++i) t.frame();
        // Exactly one report: true for the sound that ran out, false for the one that was
        // displaced.
        EXPECT_EQ(ends, (std::vector<std::pair<int, bool>>{{first, c.completed}}));
        mixer->stop(0);
    }
}
