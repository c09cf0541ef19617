#include "menus/MenusTypes.h"

#include "menus/DialogSettings.h"
#include "menus/DialogStartGame.h"
#include "menus/MainMenuScene.h"

namespace menus {

void RegisterMenusTypes() {
    MainMenuScene::RegisterTemplateType();
    DialogSettings::RegisterTemplateType();
    DialogStartGame::RegisterTemplateType();
}

}  // namespace menus
