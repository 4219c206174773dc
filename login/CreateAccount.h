// The sign-up form and its photo.
#pragma once

#include <functional>
#include <memory>

#include "shell/NavigationView.h"

namespace login {

class CreateAccount : public NavigationView {
  public:
    static std::shared_ptr<CreateAccount> New(platform::Group* parent = nullptr) {
        return Screen::make<CreateAccount>(parent);
    }
    platform::GroupPtr GetScreen() override;
    // Set by the opener after GetScreen: runs once the confirmation is closed.
    std::function<void()> onSuccessSignup;

  protected:
    CreateAccount() = default;
};

}  // namespace login
