/*
 * Registers the emulation host and the picture filter so that templates can use them.
 */
#include "emulation/EmulationTypes.h"

#include "emulation/GraphicFilter.h"
#include "emulation/OstrineManager.h"

namespace emulation {

void RegisterEmulationTypes() {
    OstrineManager::RegisterTemplateType();
    GraphicFilter::RegisterTemplateType();
}

}  // namespace emulation
