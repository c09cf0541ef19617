#pragma once

#include <string>

#include "app/BaseGameDialog.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace menus {

// The credits: the localisation's credits text with its four headings put in, in the headings' colour.
class DialogCredit : public app::BaseGameDialog {
  public:
    static constexpr const char* kHeadingColour = "#3FA3F8";

    engine::Ref<engine::Text> contentText;

    // The credits template with the four headings in place of {0} to {3}.
    static std::string CreditsText();

    void onEnable() override;

    static void RegisterTemplateType();
};

}  // namespace menus
