/*
 * Makes the account components known by name to the component registry and binds the managers into
 * the core's container, so that other code can ask for them by interface.
 */
#include "account/AccountTypes.h"

#include "account/AccountManager.h"
#include "account/CloudSaveManager.h"
#include "account/FacebookManager.h"
#include "account/ForcedUpdatePrompt.h"
#include "account/SaveManager.h"
#include "account/ServicesManager.h"
#include "app/AppServices.h"
#include "app/CoreBindings.h"
#include "consent/UserAge.h"
#include "engine/ui/ComponentTypes.h"
#include "input/mapping/ControllerConfigHolder.h"

namespace account {

void RegisterAccountTypes() {
    using engine::ComponentTypes;
    ComponentTypes::define<AccountManager>("AccountManager");
    // Defined here but not bound below: the account manager adds it to its own object and finds it
    // there.
    ComponentTypes::define<ServicesManager>("ServicesManager");
    ComponentTypes::define<SaveManager>("SaveManager");
    ComponentTypes::define<CloudSaveManager>("CloudSaveManager");
    ComponentTypes::define<FacebookManager>("FacebookManager");
    ComponentTypes::define<ForcedUpdatePrompt>("ForcedUpdatePrompt");
}

void BindAccountManagers(app::CoreBindings& bindings) {
    // The three interfaces are bound only when the manager itself was bound, so none of them can
    // point at a manager that is not there.
    if (bindings.bind<AccountManager>("AccountManager")) {
        bindings.bind<app::IAccountState, AccountManager>("AccountManager");
        bindings.bind<consent::IUserAge, AccountManager>("AccountManager");
        bindings.bind<input::IControllerConfigOwner, AccountManager>("AccountManager");
    }
    bindings.bind<SaveManager>("SaveManager");
    bindings.bind<CloudSaveManager>("CloudSaveManager");
    bindings.bind<FacebookManager>("FacebookManager");
    bindings.bind<app::IForcedUpdatePrompt, ForcedUpdatePrompt>("ForcedUpdatePrompt");
}

}  // namespace account
