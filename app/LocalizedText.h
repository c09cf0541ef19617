#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace app {

// Sets a text widget to the text of its key in the current language, once, when it is created.
class LocalizedText : public engine::Behaviour {
  public:
    std::string keyValue;
    engine::Ref<engine::Text> text;  // the text widget of the same object when unset

    void LocalizeText(const std::string& keyValue);
    void awake() override;

    static void RegisterTemplateType();
};

}  // namespace app
