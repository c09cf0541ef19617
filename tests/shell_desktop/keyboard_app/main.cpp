// The app itself in its window, with a probe that writes what a test of the window needs to see (the
// scene, the device in use, the screen in front and its selected button, the pause menu, where player 1
// stands, player 1's keys, the remapped A) to the file that OSTRINE_PROBE names, ten times a second, so that
// a test driving the window with xdotool can wait for each step instead of guessing how long it takes. Kept
// out of the product.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "app/EventSystemV2.h"
#include "composition/AppSetup.h"
#include "emulation/QuorinLibrary.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Files.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "input/runtime/ActiveController.h"
#include "input/runtime/ControlNavigationHandler.h"
#include "input/runtime/GameInputController.h"
#include "platform/controls/Controls.h"
#include "shell/CommandLine.h"
#include "shell/desktop/DesktopHost.h"

namespace {

constexpr uint32_t kPlayerOneX = 0xFF0010, kPlayerOneY = 0xFF0012;  // the gem hunt's work memory

class Probe : public engine::Behaviour {
  public:
    std::string file;

    void update() override {
        if (++frames_ % 6 != 0)
            return;
        std::ostringstream out;
        engine::Scene* scene = world().activeScene();
        out << "scene=" << (scene ? scene->name() : "") << "\n";
        out << "device=" << controls::Controls::of(world()).ActiveDeviceName() << "\n";
        engine::SceneObject* pause = world().find("Canvas/DialogPause(Clone)");
        out << "pause=" << (pause && pause->activeInHierarchy() ? 1 : 0) << "\n";
        if (scene && scene->name() == "Game")
            out << "x=" << value(kPlayerOneX) << "\ny=" << value(kPlayerOneY) << "\n";
        if (auto* names = input::ActiveController::mappingOf("BTN_A"); names && !names->empty())
            out << "btnA=" << names->front() << "\n";
        auto* events = app::EventSystemV2::ESV2();
        engine::SceneObject* selected = events ? events->currentSelectedGameObject() : nullptr;
        out << "selected=" << (selected ? selected->name() : "") << "\n";
        auto* navigation = input::ControlNavigationHandler::Instance();
        engine::SceneObject* front = navigation ? navigation->currentState() : nullptr;
        out << "front=" << (front ? front->name() : "") << "\n";
        if (engine::SceneObject* age = world().find("Canvas/DialogAgeGate(Clone)/Panel/InputBox/Input"))
            if (auto* text = age->getComponent<engine::Text>())
                out << "age=" << text->text() << "\n";
        out << "keys=";
        for (uint8_t key : input::GameInputController::PlayerKeys()[0])
            out << int(key);
        out << "\n";
        engine::files::writeAtomic(file, out.str());
    }

  private:
    static int value(uint32_t address) {
        using GetValueAt = int32_t (*)(uint32_t, int32_t, int32_t);
        auto module = emulation::QuorinLibrary::sharedModule();
        auto* get = module ? reinterpret_cast<GetValueAt>(module->resolve("GetValueAtQuorin")) : nullptr;
        return get ? get(address, 1, 0) : -1;
    }
    long frames_ = 0;
};

void setUp(engine::World& world) {
    composition::setUp(world);
    const char* file = std::getenv("OSTRINE_PROBE");
    if (!file || !*file)
        return;
    auto& object = engine::SceneObject::create("KeyboardProbe");
    engine::dontDestroyOnLoad(object);
    object.addComponent<Probe>().file = file;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = shell::parseCommandLine(args, error);
    if (!options) {
        std::cerr << "ostrine: " << error << "\n" << shell::usage();
        return 2;
    }
    return shell::desktop::run(*options, setUp);
}
