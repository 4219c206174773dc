// The e-mail log-in form, with its password-recovery pane, and what the two start forms share.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/widget/Button.h"
#include "service/ServiceRecords.h"
#include "shell/kit/Loader.h"
#include "shell/kit/NavigationView.h"
#include "shell/kit/TextBoxesComponent.h"

namespace login {

// ---- What the log-in and sign-up forms share ----
namespace form {

// A picture button with a label that disarms itself for 2000 ms after each tap, so a double tap
// starts its action once. The re-arm belongs to the button.
platform::widget::ButtonPtr actionButton(platform::Group* parent, double left, double top,
                                         double width, double height, const std::string& file,
                                         const std::string& label, double fontSize,
                                         std::function<void()> onTap);
// A plain label button (the pop-ups' "No", "OK"): no disarming.
platform::widget::ButtonPtr labelButton(platform::Group* parent, double left, double top,
                                        double width, double height, const std::string& file,
                                        const std::string& label, double fontSize,
                                        platform::Color labelColour, std::function<void()> onTap);
// A line under a text, 2 units above its bottom and as wide as the text less `shorten`.
void underline(platform::Group* parent, const platform::TextObject& text, platform::Color colour,
               double shorten = 0);

// An e-mail account's credentials after the service accepted them: the kind and the address in
// the settings store, the password in the secure credential store only.
void storeCredentials(const std::string& email, const std::string& password);

// The catalogue's texts for these error types, in order; types without a text are left out.
std::vector<std::string> errorTexts(const std::vector<std::string>& types);
// The failure's text to show, or nothing (no failure value, no text, an empty text).
std::optional<std::string> failureText(const service::ServiceError* error);

// The form's part of a screen: every way back ends editing first (the arrow, the logo, the back
// key), and a touch or tap on the scroller ends editing. `endEditing` runs while the screen shows.
void wrapBackFunc(NavigationView& screen, std::function<void()> endEditing,
                  std::function<void()>& backFunc2);
void endEditingOnScroller(NavigationView& screen, std::function<void()> endEditing);

// Fetches the error catalogue under the modal loader while it is absent; either reply stops the
// loader. onFailure runs while the screen shows.
void fetchErrorTexts(NavigationView& screen, Loader::OverlayPtr& loaderAnim,
                     std::function<void(const service::ServiceError*)> onFailure);

// The errors dialog placed inside the screen; null, and nothing shown, for no texts.
platform::GroupPtr showErrors(NavigationView& screen, const std::vector<std::string>& texts);

}  // namespace form

// The pane's white cover and where it stands while it hides the pane.
class PaneCover : public platform::RectObject {
  public:
    PaneCover(double w, double h) : platform::RectObject(w, h) {}
    double origY = 0;
};

class ForgotPassPane : public platform::Group {
  public:
    std::shared_ptr<PaneCover> controlsGroupForeground;
};

class Login : public NavigationView {
  public:
    static std::shared_ptr<Login> New(platform::Group* parent = nullptr) {
        return Screen::make<Login>(parent);
    }
    platform::GroupPtr GetScreen() override;
    // Set by the opener after GetScreen: runs after a successful log-in.
    std::function<void(bool)> loginSucceed;

    std::shared_ptr<TextBoxesComponent> TextBoxesInst;  // e-mail and password
    std::shared_ptr<TextBoxesComponent> TextBoxInst;    // the pane's e-mail box
    std::shared_ptr<ForgotPassPane> forgotPassPane;
    std::weak_ptr<platform::Group> messageGroup;
    Loader::OverlayPtr loaderAnim;
    std::function<void()> backFunc2;

    void toggleForgotPassPane();
    void submitLogin();
    void sendPasswordRecovery();
    // False, with the errors dialog, when no address stands in the value.
    bool validateEmail(const std::string& value);
    // The recovery pop-up; rows after the seventh are not drawn.
    platform::GroupPtr showRecoveryReply(const service::Value& reply);

  protected:
    Login() = default;

  private:
    // The panel's bottom, in scroller units.
    double createLoginForm();
    void createForgotPassPane(double top);
    void endEditing();
};

}  // namespace login
