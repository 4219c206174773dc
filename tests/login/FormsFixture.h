// What the start-form tests share: the shell fixture with logging on, the service double on
// loopback, the error catalogue filled, and ways to type into a form's boxes and wait for the wire.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "login/CreateAccount.h"
#include "platform/core/Log.h"
#include "platform/device/Bridges.h"
#include "platform/net/Http.h"
#include "platform/store/Box.h"
#include "platform/widget/Button.h"
#include "service/ServiceURL.h"
#include "shell/kit/Loader.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/TextBoxesComponent.h"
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
    // Removes everything the case left on the stage, and lets its stray timers go by.
    void clearStage() {
        auto kids = runtime.rt().topLevel().children();
        for (auto& k : kids)
            if (k) k->removeSelf();
        runtime.advance(1000);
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

inline const std::string kName20 = "Twenty bytes long 20";   // exactly 20 bytes
inline const std::string kName21 = "Twenty-one bytes long";  // 21 bytes
inline const std::string kFields[] = {"first_name", "last_name", "device_id", "appversion", "os",
                                      "gender",     "email",     "password",  "countryId"};

// The sign-up form opened on three countries, and ways to fill it.
class SignUpFormTest : public FormsTest {
  protected:
    void SetUp() override {
        FormsTest::SetUp();
        G().Countries = rec::Record(Json::array({{{"Id", 972}, {"Name", "Israel"}},
                                                 {{"Id", 2}, {"Name", kName20}},
                                                 {{"Id", "3"}, {"Name", kName21}}}));
    }
    void open() {
        form = login::CreateAccount::New();
        ASSERT_EQ(form->GetScreen(), form);
        form->onSuccessSignup = [this] {
            ++signedUp;
            shownAtCall = !form->exited;
        };
    }
    struct Values {
        std::string first, last, email, pass;
        int country = 0;  // 0: none chosen
    };
    void fill(const Values& v) {
        const std::string texts[] = {v.first, v.last, v.email, v.pass};
        for (int i = 0; i < 4; ++i)
            if (!texts[i].empty()) typeInto(*form->TextBoxesInst, i + 1, texts[i]);
        if (v.country) pickCountry(v.country);
    }
    // The picker starts at the chosen row; a release on its catcher picks the row showing.
    void pickCountry(int index) {
        form->locationId = index;
        ASSERT_TRUE(tapName("locationBox"));
        ASSERT_TRUE(runtime.findByName("picker"));
        runtime.tapAt(160, 100);
        runtime.advance(600);
    }
    const Values good{"Dana", "Levi", "dana@example.com", "secret1", 1};
    // The boxes that carry a mark, by their order in the panel (1 to 5).
    std::set<int> marked() const {
        std::set<int> out;
        const login::FormField* fields[] = {
            &form->controlsGroup->fNameField, &form->controlsGroup->lNameField,
            &form->controlsGroup->emailField, &form->controlsGroup->passwordField,
            &form->controlsGroup->locationField};
        for (int i = 0; i < 5; ++i)
            if (fields[i]->invalidIcon && !fields[i]->invalidIcon->isRemoved()) out.insert(i + 1);
        return out;
    }
    // Through "Sign up" and "Yes" to the request.
    void sendGood(const Values& v) {
        fill(v);
        ASSERT_TRUE(tapName("signUpButton"));
        ASSERT_TRUE(runtime.findByName("emailQuestion"));
        ASSERT_TRUE(tapName("yesButton"));
        ASSERT_TRUE(requestsReach(kSignUpPath, 1));
        settle();
    }
    std::shared_ptr<login::CreateAccount> form;
    int signedUp = 0;
    bool shownAtCall = false;
};

}  // namespace formstest
