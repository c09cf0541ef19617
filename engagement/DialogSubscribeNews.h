#pragma once

#include <functional>
#include <string>

#include "app/BaseGameDialog.h"

namespace engagement {

// The newsletter sign-up dialog. The game manager's factory sets what its sign-up and close run; the
// sign-up form itself comes with the engagement subsystem.
class DialogSubscribeNews : public app::BaseGameDialog {
  public:
    std::function<void(const std::string&)> onSubscribe;

    static void RegisterTemplateType();
};

}  // namespace engagement
