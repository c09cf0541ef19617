/*
 * Registers the toolkit's components and enumerations with the engine's type registry, so that a
 * template can name a component, set its fields and write enum values as words. Fields are given
 * as a key and a member pointer. The animator's states need a reader of their own, which turns
 * each JSON entry into an engine::AnimatorState and hands it to the animator being built. Enum
 * words are registered ahead of the components that follow them.
 */
#include "toolkit/ToolkitTypes.h"

#include "engine/tween/Animator.h"
#include "engine/ui/ComponentTypes.h"
#include "toolkit/MyImageController.h"
#include "toolkit/MyImageLoader.h"
#include "toolkit/MyLocalization.h"
#include "toolkit/MyPoolManager.h"
#include "toolkit/ui/MyUIButton.h"
#include "toolkit/ui/MyUIManager.h"
#include "toolkit/ui/MyUIScrollView.h"

namespace MyClasses {

namespace {

// "states": [{"name", "length", "loop", "next", "alpha": [from, to]}]: the animator's named states, each
// optionally fading the object's alpha over its length.
void defineAnimator() {
    using engine::TemplateJson;
    // The speed is a plain member, while the states go through a callback because addState has to
    // be called once for each entry.
    engine::ComponentTypes::define<engine::Animator>("Animator")
        .field("speed", &engine::Animator::speed)
        .member("states", [](engine::Animator& animator, const TemplateJson& j, engine::TemplateContext& c) {
            // An empty list passes this check and simply adds no states.
            if (!j.is_array())
                c.fail("expected a list of states, not " + c.describe(j));
            for (const auto& s : j) {
                // The tests run left to right: contains is asked only of an object, and the name
                // is read only once its key is known to exist.
                if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
                    c.fail("a state needs a name: " + c.describe(s));
                // A fresh state for each entry, so a key that is left out keeps AnimatorState's
                // own default and not the value of the entry before.
                engine::AnimatorState state;
                state.name = s["name"].get<std::string>();
                if (s.contains("length"))
                    state.length = engine::TemplateValue<float>::read(s["length"], c);
                if (s.contains("loop"))
                    state.loop = engine::TemplateValue<bool>::read(s["loop"], c);
                // Kept as a bare name; this reader does not check it against the states in the
                // list.
                if (s.contains("next"))
                    state.next = engine::TemplateValue<std::string>::read(s["next"], c);
                if (s.contains("alpha")) {
                    // The Vector2 serves only as a pair of numbers: [0, 1] gives x = 0 and y = 1,
                    // so the track runs from {0, 0, 0} to {1, 0, 0}. Alpha sits in the first
                    // component and the other two stay zero.
                    auto alpha = engine::TemplateValue<engine::Vector2>::read(s["alpha"], c);
                    engine::AnimationTrack track;
                    track.property = engine::AnimationTrack::Property::Alpha;
                    track.from = {alpha.x, 0, 0};
                    track.to = {alpha.y, 0, 0};
                    state.tracks.push_back(track);
                }
                animator.addState(std::move(state));
            }
        });
}

}  // namespace

void RegisterToolkitTypes() {
    using engine::ComponentTypes;
    // Only this definition is guarded: an "Animator" that is already registered is kept as it is,
    // while the definitions below are made again on every call.
    if (!ComponentTypes::find("Animator"))
        defineAnimator();
    ComponentTypes::define<MyUIButton>("MyUIButton").inherits<engine::Button>();
    ComponentTypes::define<MyUIScrollView>("MyUIScrollView");
    ComponentTypes::defineEnum<EPoolType>({{"UI", EPoolType::UI},
                                           {"Particle", EPoolType::Particle},
                                           {"Audio", EPoolType::Audio},
                                           {"Character", EPoolType::Character}});
    ComponentTypes::define<MyPoolObject>("MyPoolObject")
        .field("mName", &MyPoolObject::mName)
        .field("mType", &MyPoolObject::mType);
    // These words match the table in SceneIDName, and the panel words below match the one in
    // PanelIDName. A new ID needs an entry in both places.
    ComponentTypes::defineEnum<ESceneID>({{"Empty", ESceneID::Empty},
                                          {"SplashScreen", ESceneID::SplashScreen},
                                          {"MainMenu", ESceneID::MainMenu},
                                          {"Gameplay", ESceneID::Gameplay}});
    ComponentTypes::defineEnum<EPanelID>({{"Empty", EPanelID::Empty},
                                          {"SplashPanel", EPanelID::SplashPanel},
                                          {"MainHUDPanel", EPanelID::MainHUDPanel},
                                          {"MainMenuPanel", EPanelID::MainMenuPanel},
                                          {"TimerPanel", EPanelID::TimerPanel},
                                          {"MacroPanel", EPanelID::MacroPanel},
                                          {"LocalizationPanel", EPanelID::LocalizationPanel},
                                          {"PoolPanel", EPanelID::PoolPanel},
                                          {"DrawPanel", EPanelID::DrawPanel}});
    // The quoted key is what a template writes and is independent of the C++ name, so renaming a
    // key also means changing the templates that use it.
    ComponentTypes::define<MyUIStart>("MyUIStart")
        .field("mDefaultScene", &MyUIStart::mDefaultScene)
        .field("mDefaultPanel", &MyUIStart::mDefaultPanel)
        .field("mDelayTime", &MyUIStart::mDelayTime);
    ComponentTypes::defineEnum<LoaderType>({{"SPRITE", LoaderType::SPRITE}, {"IMAGE", LoaderType::IMAGE}});
    ComponentTypes::define<MyImageLoader>("MyImageLoader")
        .field("m_Type", &MyImageLoader::m_Type)
        .field("m_Path", &MyImageLoader::m_Path)
        .field("m_NativeSize", &MyImageLoader::m_NativeSize)
        .field("m_NeedCall", &MyImageLoader::m_NeedCall)
        .field("m_IsSplash", &MyImageLoader::m_IsSplash)
        .field("image", &MyImageLoader::image)
        .field("spriteRenderer", &MyImageLoader::spriteRenderer);
    // Registered without fields: a template can name this component, but no key is defined for it
    // here.
    ComponentTypes::define<MyImageController>("MyImageController");
    ComponentTypes::define<MyLocalization>("MyLocalization")
        .field("mKey", &MyLocalization::mKey)
        .field("mPrefix", &MyLocalization::mPrefix)
        .field("mSuffix", &MyLocalization::mSuffix)
        .field("mText", &MyLocalization::mText);
}

}  // namespace MyClasses
