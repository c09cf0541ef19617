#include "engagement/DialogSubscribeNews.h"

#include "engine/ui/ComponentTypes.h"

namespace engagement {

void DialogSubscribeNews::RegisterTemplateType() {
    engine::ComponentTypes::define<DialogSubscribeNews>("DialogSubscribeNews").inherits<BaseGameDialog>();
}

}  // namespace engagement
