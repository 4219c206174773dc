// The screen that asks an e-mail player to link the account to the social network.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/kit/NavigationView.h"

namespace login {

class ConnectToFB : public NavigationView {
  public:
    static std::shared_ptr<ConnectToFB> New(platform::Group* parent = nullptr) {
        return Screen::make<ConnectToFB>(parent);
    }
    platform::GroupPtr GetScreen() override { return GetScreen(std::nullopt); }
    // text: the caller's reason, shown under the title; nothing shows for none or "".
    platform::GroupPtr GetScreen(const std::optional<std::string>& text);

    // The base screen's close, kept before the screen put its own into backFunc.
    std::function<void()> origBackFunc;

  protected:
    ConnectToFB() = default;

  private:
    bool armed_ = true;
};

}  // namespace login
