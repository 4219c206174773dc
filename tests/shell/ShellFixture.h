// A fresh runtime, fresh globals, an in-memory settings box and a captured console per test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/Box.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "tests/support/TestRuntime.h"

// Holds keys in memory: the tests here are about what the game keeps, not how boxes persist.
class MemoryBox : public platform::Box {
  public:
    // Box has a protected name; this one is called "settings" because the fixture installs it as
    // the settings box.
    MemoryBox() { name_ = "settings"; }
    std::optional<platform::BoxValue> get(const std::string& key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void set(const std::string& key, const std::optional<platform::BoxValue>& v) override {
        // Absent and JSON null are both stored as no entry, so get() answers nullopt for either
        // and keys() doesn't list the key.
        if (!v || v->is_null())
            values_.erase(key);
        else
            values_[key] = *v;
    }
    std::vector<std::string> keys() const override {
        std::vector<std::string> k;
        for (auto& [key, v] : values_) k.push_back(key);
        return k;
    }

  private:
    std::map<std::string, platform::BoxValue> values_;
};

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset leaves no settings box behind, so the fresh box has to be put in after it.
        resetGlobals();
        G().settings = std::make_shared<MemoryBox>();
        // The sink captures this and writes to console. TearDown has to unset it, or a line logged
        // after the test would go to a destroyed vector.
        Utils::setConsoleSink([this](const std::string& line) { console.push_back(line); });
    }
    void TearDown() override {
        Utils::setConsoleSink(nullptr);
        resetGlobals();
    }
    void setUserName(const std::optional<std::string>& name) {
        // No name removes the key; an empty string is kept as a value.
        G().settings->set(Utils::UserName,
                          name ? std::optional<platform::BoxValue>(*name) : std::nullopt);
    }
    void logIn(const char* recordJson) {
        G().CurUser = UserDashboardData(rec::Json::parse(recordJson));
    }
    int64_t now() { return runtime.rt().wallTime(); }

    testing_support::TestRuntime runtime;
    std::vector<std::string> console;
};
