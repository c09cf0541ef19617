#pragma once

#include "app/BaseGameDialog.h"

namespace play {

// The dialog for a slot whose save differs here and in the cloud. It has no behaviour beyond the base
// dialog's, and nothing opens it.
class DialogSaveConflict : public app::BaseGameDialog {
  public:
    static void RegisterTemplateType();
};

}  // namespace play
