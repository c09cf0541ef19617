#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace play {

// One slot of the save/load dialog: its title ("GAME k + 1"), its save date in the device's local time,
// and one of three faces: a new save (a slot to save into), a usable slot, or an unusable one.
class ButtonSaveSlot : public engine::Behaviour {
  public:
    static constexpr const char* kDateFormat = "dd/MM/yyyy HH:mm:ss";

    engine::Ref<engine::Button> mBtnButton;
    engine::Ref<engine::SceneObject> mObjNew;
    engine::Ref<engine::SceneObject> mObjEnable;
    engine::Ref<engine::SceneObject> mObjDisable;
    engine::Ref<engine::SceneObject> mObjContent;
    engine::Ref<engine::SceneObject> mObjCheck;
    engine::Ref<engine::SceneObject> mObjIcon;
    engine::Ref<engine::Text> mTxtGame;
    engine::Ref<engine::Text> mTxtDate;
    engine::Ref<engine::Text> mTxtLanguage;
    engine::Ref<engine::Text> mTxtCheat;

    // saveTime: milliseconds since 1970 UTC. The language and cheat labels stay hidden.
    void SetData(int place, int64_t saveTime, const std::string& language, bool cheat);
    void SetNew();
    void SetEnable();
    void SetEmpty();
    // The slot's content on a usable (true) or unusable face; the texts fade to half when unusable.
    void SetInteractable(bool interactable);
    void SetCheck(bool check);
    bool IsCheck() const;
    engine::Button* Button() const { return mBtnButton.get(); }

    // The save time as the device's local wall clock, in kDateFormat, with the zone offset of that date.
    static std::string LocalDate(int64_t saveTime);

    static void RegisterTemplateType();
};

}  // namespace play
