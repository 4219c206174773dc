// What the start-form tests share: the shell fixture with logging on, the service double on
// loopback, the error catalogue filled, and ways to type into a form's boxes and wait for the wire.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/device/Bridges.h"
#include "platform/net/Http.h"
#include "platform/store/Box.h"
#include "platform/widget/Button.h"
#include "service/ServiceURL.h"
#include "shell/Loader.h"
#include "shell/Sounds.h"
#include "shell/TextBoxesComponent.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/ServiceDouble.h"
#include "tests/support/TestServices.h"

namespace formstest {

using testing_support::Reply;

inline const std::string kLoginPath = "/Handlers/login.ashx";
inline const std::string kSignUpPath = "/Handlers/SignUp.ashx";
inline const std::string kRecoveryPath = "/AppPictowService.svc/PasswordRecovery";
inline const std::string kErrorsPath = "/AppPictowService.svc/GetErrorMessages";
inline const std::string kCountriesPath = "/AppService.svc/GetCountries";

// The catalogue's texts as the forms' tests expect them: the type's name in brackets.
inline rec::Json catalogue() {
    rec::Json j = rec::Json::object();
    for (const char* type : {"EmptyFirstName", "EmptyLastName", "EmptyEmail", "InvalidCharacters",
                             "EmptyPassword", "LessThan6Characters", "EmptyLocation"})
        j[type] = std::string("[") + type + "]";
    return j;
}

inline rec::Json handlerReply(bool ok, const std::string& message = "") {
    return {{"IsSuccess", ok}, {"Message", message}, {"Value", rec::Json::object()}};
}

class FormsTest : public ShellTest {
  public:
    bool tapName(const std::string& name) { return runtime.tapName(name); }

  protected:
    void SetUp() override {
        ShellTest::SetUp();
        G().DEBUG_MODE = DebugMode::Full;
        initLayoutGlobals();
        TextBoxesComponent::isEditing = false;
        // The keyboard facts come from the native UI, as on a desktop.
        platform::setImageHandler(nullptr);
        G().settings->set(service::SchemeSetting, platform::BoxValue("http://"));
        service::install();
        ASSERT_TRUE(service::setServiceHosts(service.hostPort()));
        G().ProfileErrorMessages = rec::Record(catalogue());
        platform::setLogSink([this](const std::string& line) { console.push_back(line); });
    }
    void TearDown() override {
        service.stop();
        runtime.runUntil([] { return platform::http::pending() == 0; }, 60000);
        platform::setLogSink(nullptr);
        ShellTest::TearDown();
        service::install();
        platform::closeAllBoxes();
    }

    // Opens box n (from 1) of a component and pastes the text into its field.
    void typeInto(TextBoxesComponent& boxes, int n, const std::string& text) {
        ASSERT_TRUE(runtime.tap(boxes.labelGroups.at(static_cast<size_t>(n - 1))->child(1)));
        ASSERT_TRUE(runtime.nativeUI().pasteText(text));
        // A box with scrolling on brings itself into view first.
        runtime.advance(500);
    }
    // Frames until the double has had n requests on the path, or a while passed.
    bool requestsReach(const std::string& path, size_t n) {
        return runtime.runUntil([&] { return service.count(path) >= n; }, 3000);
    }
    // Frames until no transfer is pending, then ms more.
    void settle(double ms = 0) {
        runtime.runUntil([] { return platform::http::pending() == 0; }, 5000);
        runtime.advance(ms + runtime.rt().frameInterval());
    }
    bool editing() { return runtime.nativeUI().keyboardFocus() != nullptr; }
    // The texts of the errors dialog showing, one per row in order; empty without one.
    std::vector<std::string> dialogTexts() {
        std::vector<std::string> out;
        auto rows = std::dynamic_pointer_cast<platform::Group>(runtime.findByName("errorRows"));
        if (!rows) return out;
        for (auto& row : rows->children()) {
            std::string text;
            for (auto& t : textsOf(*row)) text += t->text();
            out.push_back(text);
        }
        return out;
    }
    static std::vector<std::shared_ptr<platform::TextObject>> textsOf(platform::DisplayObject& o) {
        std::vector<std::shared_ptr<platform::TextObject>> out;
        auto* g = dynamic_cast<platform::Group*>(&o);
        if (!g) return out;
        for (auto& c : g->children()) {
            if (auto t = std::dynamic_pointer_cast<platform::TextObject>(c)) out.push_back(t);
            auto more = textsOf(*c);
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    }
    void dismissDialog() { ASSERT_TRUE(tapName("dismissButton")); }

    // Every file of the data folder that holds the text, and the log lines that do.
    std::vector<std::string> whereFound(const std::string& secret) const {
        std::vector<std::string> found;
        namespace fs = std::filesystem;
        for (auto& e : fs::recursive_directory_iterator(runtime.dataRoot())) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            if (bytes.find(secret) != std::string::npos) found.push_back(e.path().string());
        }
        for (auto& line : console)
            if (line.find(secret) != std::string::npos) found.push_back("log: " + line);
        return found;
    }
    std::optional<std::string> storedPassword() {
        std::optional<std::string> got;
        bool answered = false;
        testing_support::testServices().credentials->get("Password",
                                                         [&](const std::optional<std::string>& s) {
                                                             got = s;
                                                             answered = true;
                                                         });
        runtime.runUntil([&] { return answered; }, 1000);
        return got;
    }
    std::optional<platform::BoxValue> setting(const std::string& key) {
        return G().settings->get(key);
    }

    testing_support::ServiceDouble service;
};

}  // namespace formstest
