#pragma once

namespace app {
class CoreBindings;
}

namespace account {

void RegisterAccountTypes();
// The account manager (also as the frame's IAccountState) and the save and networking-site managers.
void BindAccountManagers(app::CoreBindings& bindings);

}  // namespace account
