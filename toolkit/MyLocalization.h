#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace MyClasses {

// A text widget whose text is a localisation key: while enabled it shows prefix + the key's text + suffix,
// while disabled the key itself.
class MyLocalization : public engine::Behaviour {
  public:
    std::string mSuffix;
    std::string mPrefix;
    engine::Ref<engine::Text> mText;
    std::string mKey;

    void Localize();
    // Sets the key only; the text changes at the next Localize.
    void SetKey(const std::string& key) { mKey = key; }

    void onEnable() override;
    void start() override;
    void onDisable() override;
};

}  // namespace MyClasses
