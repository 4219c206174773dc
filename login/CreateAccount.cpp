#include "login/CreateAccount.h"

namespace login {

platform::GroupPtr CreateAccount::GetScreen() {
    CreateBaseScreen();
    return mainGroupPtr();
}

}  // namespace login
