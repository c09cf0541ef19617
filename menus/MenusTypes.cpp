#include "menus/MenusTypes.h"

#include "menus/MainMenuScene.h"

namespace menus {

void RegisterMenusTypes() {
    MainMenuScene::RegisterTemplateType();
}

}  // namespace menus
