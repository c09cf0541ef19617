/*
 * Registers the template types of the menu scene and the other menu classes through one call,
 * RegisterMenusTypes, which keeps no state and leaves the work to each class's own
 * RegisterTemplateType.
 */
#include "menus/MenusTypes.h"

#include "menus/CanvasSafeArea.h"
#include "menus/CreditAutoScroll.h"
#include "menus/DialogCredit.h"
#include "menus/DialogGraphicsSettings.h"
#include "menus/DialogInformation.h"
#include "menus/DialogSendMessage.h"
#include "menus/DialogSettings.h"
#include "menus/DialogStartGame.h"
#include "menus/MainMenuScene.h"

namespace menus {

// Types are not discovered here: a class added to this group needs its own line.
void RegisterMenusTypes() {
    MainMenuScene::RegisterTemplateType();
    DialogSettings::RegisterTemplateType();
    DialogStartGame::RegisterTemplateType();
    DialogGraphicsSettings::RegisterTemplateType();
    DialogInformation::RegisterTemplateType();
    DialogCredit::RegisterTemplateType();
    CreditAutoScroll::RegisterTemplateType();
    DialogSendMessage::RegisterTemplateType();
    CanvasSafeArea::RegisterTemplateType();
}

}  // namespace menus
