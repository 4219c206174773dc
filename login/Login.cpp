#include "login/Login.h"

namespace login {

platform::GroupPtr Login::GetScreen() {
    CreateBaseScreen();
    return mainGroupPtr();
}

}  // namespace login
