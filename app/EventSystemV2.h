#pragma once

#include "app/RunInstance.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"

namespace app {

// The app's UI event system, reachable through one shared handle; the controller navigation of the menus
// reads and sets the selected button through it.
class EventSystemV2 : public engine::EventSystem {
  public:
    static EventSystemV2* ESV2() { return RunInstance<EventSystemV2>::get(); }

    void awake() override;

  private:
};

}  // namespace app
