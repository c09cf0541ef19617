#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/BaseGameDialog.h"
#include "engine/core/Ref.h"

namespace engagement {

// The characters a player may switch to: every entry of Chars but the one in play (the data: its index,
// half its code). A press closes the dialog and hands the character's code (2 x its index) on. The
// entries are the template's "Panel/Chars/Char0" to "Char3".
class DialogChooseCharacter : public app::BaseGameDialog {
  public:
    static constexpr int kCharacters = 4;
    std::function<void(int)> ChoosedCallBack;
    std::vector<engine::Ref<engine::SceneObject>> Chars;

    void awake() override;
    void OnLoaded(const std::string& data) override;
    void OnCharClick(int charpos);

    static void RegisterTemplateType();
};

}  // namespace engagement
