/*
 * Registers the screen type and its row type in one call.
 */
#include "devscreen/DevScreenTypes.h"

#include "devscreen/BackendScreen.h"
#include "devscreen/BackendScreenCell.h"

namespace devscreen {

void RegisterDevScreenTypes() {
    Test::RegisterTemplateType();
    TestCell::RegisterTemplateType();
}

}  // namespace devscreen
