/*
 * Checks which sounds reach the audio device, using a recording double that lists the files
 * played. The stored volume setting is read by load() into isOn, and that switch then decides
 * whether the play calls get through. Further tests cover sound handles that outlive their files
 * and the choice of a channel once all have been paused.
 */
#include "platform/device/Audio.h"
#include "platform/store/Files.h"
#include "shell/kit/Sounds.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TestServices.h"

using platform::Folder;

namespace {

const std::string kClick = "Sound/new/Play_Standard_Click.mp3";

class SoundsTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        setVolume(true);
    }
    // The state in Sounds is static and outlives the fixture. load() has to run after the base has
    // dropped the settings, or it would read the test's own value again.
    void TearDown() override {
        ShellTest::TearDown();
        Sounds::load();  // no settings now: off, nothing held
    }
    // Storing alone changes nothing; the load right after it brings the switch in line.
    void setVolume(const std::optional<platform::BoxValue>& v) {
        G().settings->set(SettingKeys::Volume, v);
        Sounds::load();
    }
    platform::RecordingAudio& audio() { return *testing_support::testServices().audio; }
    const std::vector<std::string>& plays() { return audio().plays; }
    static void cacheSound(const std::string& name) {
        ASSERT_TRUE(platform::files::writeText(name, Folder::Caches, std::string(400, 'x')));
    }
};

TEST_F(SoundsTest, OnlyAStoredTruePlays) {
    cacheSound("cat7.mp3");
    // Only the boolean true switches sound on. The text "true" and the number 1 count as off, just
    // like an absent setting.
    const std::pair<std::optional<platform::BoxValue>, bool> cases[] = {
        {platform::BoxValue(false), false},  {std::nullopt, false},
        {platform::BoxValue("true"), false}, {platform::BoxValue(1), false},
        {platform::BoxValue(true), true},
    };
    for (const auto& [stored, on] : cases) {
        SCOPED_TRACE(stored ? stored->dump() : "absent");
        audio().plays.clear();
        setVolume(stored);
        EXPECT_EQ(Sounds::isOn, on);
        Sounds::play("new/Cat_Option2.mp3");
        Sounds::playFromCache("cat7.mp3");
        Sounds::onClick();
        if (on)
            EXPECT_EQ(plays(),
                      (std::vector<std::string>{"Sound/new/Cat_Option2.mp3", "cat7.mp3", kClick}));
        else
            EXPECT_TRUE(plays().empty());
    }
}

TEST_F(SoundsTest, TheSwitchTakesEffectAtOnceAndTheSettingIsReadOnlyAtLoad) {
    setVolume(platform::BoxValue(false));
    Sounds::onClick();
    EXPECT_TRUE(plays().empty());
    Sounds::isOn = true;
    Sounds::onClick();
    EXPECT_EQ(plays(), std::vector<std::string>{kClick});

    // The stored value is not looked at again until the next load.
    G().settings->set(SettingKeys::Volume, platform::BoxValue(false));
    Sounds::onClick();
    EXPECT_EQ(plays().size(), 2u);
}

TEST_F(SoundsTest, AHandleIsKeptAfterItsFileIsGoneAndAFailedLoadIsTriedAgain) {
    cacheSound("cat3.mp3");
    Sounds::playFromCache("cat3.mp3");
    ASSERT_TRUE(platform::files::remove("cat3.mp3", Folder::Caches));
    Sounds::playFromCache("cat3.mp3");
    EXPECT_EQ(plays(), (std::vector<std::string>{"cat3.mp3", "cat3.mp3"}));

    // Neither file exists, so nothing is added to the two plays. The failure must not be
    // remembered, since the same name has to play once its file is there.
    Sounds::playFromCache("cat4.mp3");
    Sounds::play("new/not-shipped.mp3");
    EXPECT_EQ(plays().size(), 2u);
    cacheSound("cat4.mp3");
    Sounds::playFromCache("cat4.mp3");
    EXPECT_EQ(plays().back(), "cat4.mp3");
}

TEST_F(SoundsTest, StopAllPausesEveryChannelAndLaterSoundsStillGetOne) {
    // One click per channel fills them all, so the sound after stopAll finds none that was never
    // used.
    for (int i = 0; i < platform::Audio::kChannels; ++i) Sounds::onClick();
    ASSERT_EQ(plays().size(), size_t(platform::Audio::kChannels));
    Sounds::stopAll();
    for (int ch = 1; ch <= platform::Audio::kChannels; ++ch) {
        EXPECT_TRUE(audio().isPaused(ch)) << ch;
        EXPECT_FALSE(audio().isPlaying(ch)) << ch;
    }
    // Every channel is paused; the next sound takes the oldest paused one.
    Sounds::play("new/ShortSlideUpArrow.mp3");
    EXPECT_EQ(plays().back(), "Sound/new/ShortSlideUpArrow.mp3");
    // Channel 1 was the first to start, which makes it the oldest of the paused ones.
    EXPECT_TRUE(audio().isPlaying(1));
}

}  // namespace
