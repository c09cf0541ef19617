#include "toolkit/OstrineDebug.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace app {

void OstrineDebug::Initialise() {
    auto text = engine::World::current().resources().loadText("Configs/debugTags");
    if (!text) {
        engine::Log::warning("Configs/debugTags is missing: the log tag filter stays empty");
        return;
    }
    tagsList_ = *text;
}

}  // namespace app
