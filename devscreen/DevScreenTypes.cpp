#include "devscreen/DevScreenTypes.h"

#include "devscreen/Test.h"
#include "devscreen/TestCell.h"

namespace devscreen {

void RegisterDevScreenTypes() {
    Test::RegisterTemplateType();
    TestCell::RegisterTemplateType();
}

}  // namespace devscreen
