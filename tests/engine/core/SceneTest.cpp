/*
 * Covers scene loading, object lookup, messages from other threads and dependency injection on a
 * test world. The fixture registers three scenes whose builder functions run only on loading;
 * loads and destructions are requested first and checked after a frame has run. Small behaviours
 * record what reached them, such as the thread a message arrived on or the service present in
 * awake, so the tests can tell not only that something happened but when.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/World.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/TestWorld.h"

using engine::LoadSceneMode;
using engine::SceneObject;
using testing::ElementsAre;

namespace {

struct Marker : engine::Behaviour {};

class Scenes : public testing::Test {
  protected:
    void SetUp() override {
        // The order matters: Game is registered second and the replacement test expects build
        // index 1 for it.
        for (std::string name : {"Menu", "Game", "Extra"}) {
            // The name is captured by value because the builder runs at load time, long after the
            // loop variable is gone.
            t.world().registerScene(name, [name](engine::Scene&) {
                auto& canvas = SceneObject::create(name + "Canvas");
                canvas.setTag("Canvas");
                SceneObject::create("Button", &canvas).addComponent<Marker>();
            });
        }
    }
    testing_support::TestWorld t;
};

TEST_F(Scenes, BackgroundLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    auto op = t.world().loadSceneAsync("Game");
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 5; ++i) {
        t.frame();
        // Rounded to one decimal so the values can be compared exactly with the expected floats.
        progress.push_back(std::round(op->progress() * 10) / 10);
    }
    EXPECT_THAT(progress, ElementsAre(0.3f, 0.6f, 0.9f, 0.9f, 0.9f));
    EXPECT_FALSE(op->isDone());
    // Held at 0.9, the scene is not yet visible to lookups; it appears in the frame after
    // activation is allowed.
    EXPECT_EQ(t.world().sceneByName("Game"), nullptr);
    op->allowSceneActivation = true;
    t.frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(t.world().activeScene()->name(), "Game");
}

TEST_F(Scenes, AdditiveLoadKeepsTheActiveSceneAndSingleReplacesAllButKeptObjects) {
    std::vector<std::string> journal;
    auto& kept = SceneObject::create("Core");
    // Updates are left out so the journal holds only the calls that mark creation and destruction.
    kept.addComponent<Recorder>(journal).recordUpdates = false;
    engine::dontDestroyOnLoad(kept);
    t.world().loadScene("Menu");
    t.frame();
    t.world().loadScene("Extra", LoadSceneMode::Additive);
    t.frame();
    EXPECT_EQ(t.world().activeScene()->name(), "Menu");
    EXPECT_NE(t.world().find("ExtraCanvas/Button"), nullptr);
    // One Marker from Menu and one from Extra, so both scenes are loaded at once.
    EXPECT_EQ(t.world().findObjectsOfType<Marker>().size(), 2u);

    t.world().loadScene("Game");
    t.frame();
    EXPECT_EQ(t.world().find("MenuCanvas"), nullptr);
    EXPECT_EQ(t.world().find("ExtraCanvas"), nullptr);
    EXPECT_EQ(t.world().find("Core"), &kept);
    EXPECT_EQ(t.world().activeScene()->rootObjects().front()->name(), "GameCanvas");
    EXPECT_EQ(t.world().activeScene()->buildIndex(), 1);
    // No onDisable or onDestroy entry, and no second awake: the kept object lived through both
    // single loads untouched.
    EXPECT_THAT(journal, ElementsAre("Core.awake", "Core.onEnable", "Core.start"));
}

TEST_F(Scenes, FindByNamePathTagAndType) {
    t.world().loadScene("Menu");
    t.frame();
    auto* canvas = t.world().findWithTag("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->name(), "MenuCanvas");
    // A bare name matches at any depth, while a leading slash restricts the search to root
    // objects.
    EXPECT_EQ(t.world().find("Button"), canvas->child(0));
    EXPECT_EQ(t.world().find("/Button"), nullptr) << "not a root";
    canvas->child(0)->setActive(false);
    EXPECT_EQ(t.world().find("MenuCanvas/Button"), nullptr) << "inactive objects are not found";
    EXPECT_EQ(t.world().findObjectOfType<Marker>(), nullptr);
    EXPECT_NE(t.world().findObjectOfType<Marker>(true), nullptr);
}

TEST_F(Scenes, UnknownSceneIsRefusedWithoutChangingAnything) {
    t.world().loadScene("Menu");
    t.frame();
    t.world().loadScene("Nowhere");
    // The refused load still returns an operation, already done, so a caller polling isDone() does
    // not wait for ever.
    EXPECT_TRUE(t.world().loadSceneAsync("Nowhere")->isDone());
    t.frame();
    EXPECT_EQ(t.world().activeScene()->name(), "Menu");
}

struct Listener : engine::Behaviour {
    std::vector<std::string> received;
    std::thread::id thread;
    void awake() override {
        // The handler is registered in awake, so it is in place before the test posts anything.
        onMessage("OnAnswer", [this](const std::string& arg) {
            received.push_back(arg);
            thread = std::this_thread::get_id();
        });
    }
};

TEST_F(Scenes, MessagesFromAnyThreadArriveOnTheMainThreadInOrder) {
    auto& listener = SceneObject::create("NativeBridge").addComponent<Listener>();
    std::thread plugin([&] {
        t.world().postMessage("NativeBridge", "OnAnswer", "one");
        t.world().postMessage("NativeBridge", "OnAnswer", "two");
    });
    plugin.join();
    // The thread has been joined, so both messages are already posted; an empty list shows that
    // delivery waits for the frame.
    EXPECT_TRUE(listener.received.empty());
    t.frame();
    EXPECT_THAT(listener.received, ElementsAre("one", "two"));
    EXPECT_EQ(listener.thread, std::this_thread::get_id());
}

struct Service {
    int value = 42;
};
struct Client : engine::Behaviour {
    Service* service = nullptr;
    int seenInAwake = 0;
    void inject(engine::Container& c) override { service = c.tryResolve<Service>(); }
    // Stores -1 when nothing was injected, which differs from the initial 0 that would mean awake
    // never ran.
    void awake() override { seenInAwake = service ? service->value : -1; }
};

TEST_F(Scenes, SceneObjectsAreInjectedBeforeAwakeAndTheInstallerRunsOnce) {
    Service service;
    int installs = 0;
    t.world().container().setInstaller([&](engine::Container& c) {
        ++installs;
        c.bind(service);
    });
    t.world().registerScene("Injected",
                            [](engine::Scene&) { SceneObject::create("client").addComponent<Client>(); });
    t.world().loadScene("Injected");
    t.frame();
    // The second load builds a new client, which needs the binding again; the installer count must
    // still be 1.
    t.world().loadScene("Injected");
    t.frame();
    EXPECT_EQ(t.world().findObjectOfType<Client>()->seenInAwake, 42);
    EXPECT_EQ(installs, 1);
    auto& plain = SceneObject::create("plain").addComponent<Client>();
    EXPECT_EQ(plain.service, nullptr) << "objects made by code are not injected";
}

}  // namespace

namespace {

struct Interface {
    virtual ~Interface() = default;
    virtual int answer() const = 0;
};
struct Manager : engine::Behaviour, Interface {
    int answer() const override { return 7; }
};

// A binding ends with its object: a destroyed manager (its object, or it alone) reads as absent.
TEST_F(Scenes, BindingsOfDestroyedObjectsReadAsAbsent) {
    // Destroying the whole object and destroying the component alone both have to end the binding.
    for (bool wholeObject : {true, false}) {
        SCOPED_TRACE(wholeObject ? "object destroyed" : "component destroyed");
        auto& container = t.world().container();
        auto& object = SceneObject::create("core");
        auto& manager = object.addComponent<Manager>();
        container.bind<Manager>(manager);
        // Interface does not derive from Behaviour, so this checks that the binding follows the
        // manager's lifetime even when it is looked up by a plain interface type.
        container.bind<Interface>(manager);
        ASSERT_EQ(container.tryResolve<Manager>(), &manager);
        EXPECT_EQ(container.tryResolve<Interface>()->answer(), 7);
        if (wholeObject)
            t.world().destroy(object);
        else
            t.world().destroy(manager);
        t.frame();
        EXPECT_EQ(container.tryResolve<Manager>(), nullptr);
        EXPECT_EQ(container.tryResolve<Interface>(), nullptr);
        // tryResolve reports a missing binding as null, whereas resolve throws.
        EXPECT_THROW(container.resolve<Interface>(), std::logic_error);
        // Drops the dead bindings so the second pass starts from an empty container.
        container.clear();
    }
}

}  // namespace
