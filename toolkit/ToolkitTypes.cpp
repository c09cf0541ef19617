#include "toolkit/ToolkitTypes.h"

#include "engine/ui/ComponentTypes.h"
#include "toolkit/MyPoolManager.h"
#include "toolkit/MyUIButton.h"
#include "toolkit/MyUIScrollView.h"

namespace MyClasses {

void RegisterToolkitTypes() {
    using engine::ComponentTypes;
    ComponentTypes::define<MyUIButton>("MyUIButton").inherits("Button");
    ComponentTypes::define<MyUIScrollView>("MyUIScrollView");
    ComponentTypes::defineEnum<EPoolType>({{"UI", EPoolType::UI},
                                           {"Particle", EPoolType::Particle},
                                           {"Audio", EPoolType::Audio},
                                           {"Character", EPoolType::Character}});
    ComponentTypes::define<MyPoolObject>("MyPoolObject")
        .field("mName", &MyPoolObject::mName)
        .field("mType", &MyPoolObject::mType);
}

}  // namespace MyClasses
