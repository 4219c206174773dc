// The e-mail log-in form, with its password-recovery pane.
#pragma once

#include <functional>
#include <memory>

#include "shell/NavigationView.h"

namespace login {

class Login : public NavigationView {
  public:
    static std::shared_ptr<Login> New(platform::Group* parent = nullptr) {
        return Screen::make<Login>(parent);
    }
    platform::GroupPtr GetScreen() override;
    // Set by the opener after GetScreen: runs after a successful log-in.
    std::function<void(bool)> loginSucceed;

  protected:
    Login() = default;
};

}  // namespace login
