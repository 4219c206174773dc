// What the dialog and list tests share: the shell fixture with sound on, logging on, and helpers
// to find objects of the dialogs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/testing/RecordingAudio.h"
#include "shell/kit/Sounds.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/Leftovers.h"
#include "tests/support/TestServices.h"

// The texts of a group in drawing order, deep.
inline std::vector<std::shared_ptr<platform::TextObject>> textsOf(const platform::Group& g) {
    std::vector<std::shared_ptr<platform::TextObject>> out;
    for (auto& c : g.children()) {
        if (auto t = std::dynamic_pointer_cast<platform::TextObject>(c)) out.push_back(t);
        if (auto sub = std::dynamic_pointer_cast<platform::Group>(c)) {
            auto more = textsOf(*sub);
            out.insert(out.end(), more.begin(), more.end());
        }
    }
    return out;
}

class KitTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        G().DEBUG_MODE = DebugMode::Full;
        G().settings->set(SettingKeys::Volume, platform::BoxValue(true));
        Sounds::load();
    }
    void TearDown() override {
        ShellTest::TearDown();
        Sounds::load();
    }
    std::vector<std::string>& plays() { return testing_support::testServices().audio->plays; }
    size_t playsOf(const std::string& sound) {
        size_t n = 0;
        for (auto& p : plays()) n += p == "Sound/" + sound;
        return n;
    }
    bool consoleHas(const std::string& line) const {
        for (auto& l : console)
            if (l == line) return true;
        return false;
    }
    static const std::string kClick;
};

inline const std::string KitTest::kClick = "new/Play_Standard_Click.mp3";
