#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class HorizontalLayoutGroup;
}

namespace app {

// Holds a layout reference that nothing reads.
class WidthCheat : public engine::Behaviour {
  public:
    engine::Ref<engine::HorizontalLayoutGroup> horizontalLayoutGroup;
};

}  // namespace app
