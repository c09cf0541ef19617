/*
 * Follows pooled objects as they are handed out, returned and reused by MyPoolManager. The fixture
 * writes one template, ui_1, into a temporary resource folder and drops the current manager
 * instance before and after each test. Tests call Use and Return, then look at the holder objects
 * under the manager, the pool's counts and the log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/World.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestWorld.h"
#include "toolkit/MyPoolManager.h"
#include "toolkit/MyUtilities.h"

using engine::SceneObject;
using MyClasses::EPoolType;
using MyClasses::MyPoolManager;
using MyClasses::MyPoolObject;
using MyClasses::MyUtilities;
using testing::ElementsAre;

namespace {

class Pools : public testing::Test {
  protected:
    void SetUp() override {
        root = testing_support::makeTempDir("ostrine-pools");
        std::filesystem::create_directories(root / "Templates/UI");
        std::ofstream(root / "Templates/UI/ui_1.json") << R"({"name": "ui_1"})";
        t.world().resources().setRoot(root);
        // The instance is static, so one left by an earlier test would bring its pools along.
        MyPoolManager::DestroyInstance();
    }
    void TearDown() override {
        MyPoolManager::DestroyInstance();
        std::filesystem::remove_all(root);
    }
    // Finds a holder such as UI/ui_1_Free by its path below the manager's object, or null if there
    // is none. It goes through Instance(), which creates a manager when none is current.
    SceneObject* holder(const std::string& path) {
        return MyPoolManager::Instance()->object().findChild(path);
    }

    testing_support::TestWorld t;
    std::filesystem::path root;
    testing_support::LogCapture log;
};

TEST_F(Pools, HandOutReturnAndReuseInTheOrderOfReturn) {
    auto* manager = MyPoolManager::Instance();
    EXPECT_EQ(manager->object().name(), "PoolManager");
    EXPECT_EQ(MyPoolManager::Instance(), manager);

    SceneObject* a = manager->Use("ui_1", EPoolType::UI);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "ui_1");
    // Objects are handed out inactive; switching them on is left to the caller.
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->parent(), holder("UI/ui_1_Occupied"));
    ASSERT_NE(holder("UI/ui_1_Free"), nullptr);
    ASSERT_NE(a->getComponent<MyPoolObject>(), nullptr);
    EXPECT_EQ(a->getComponent<MyPoolObject>()->Name(), "ui_1");
    EXPECT_EQ(a->getComponent<MyPoolObject>()->Type(), EPoolType::UI);

    // While A is out a second object is made.
    SceneObject* b = manager->Use("ui_1", EPoolType::UI);
    EXPECT_NE(b, a);
    auto* pool = manager->FindPooler("ui_1");
    EXPECT_EQ(pool->OccupiedCount(), 2u);

    // Returned A then B (B twice): A comes back first, and B is listed once.
    manager->Return(a);
    manager->Return(b);
    // The second return of B must not add another entry, or the same object could later be handed
    // to two users.
    manager->Return(b);
    EXPECT_EQ(pool->FreeCount(), 2u);
    EXPECT_EQ(pool->OccupiedCount(), 0u);
    EXPECT_EQ(a->parent(), holder("UI/ui_1_Free"));
    EXPECT_EQ(manager->Use("ui_1", EPoolType::UI), a);

    // A forced creation ignores the waiting B.
    SceneObject* c = manager->Use("ui_1", EPoolType::UI, true);
    EXPECT_NE(c, b);
    EXPECT_NE(c, a);
    EXPECT_EQ(pool->FreeCount(), 1u);

    // B activated again by somebody is skipped until it is inactive.
    b->setActive(true);
    // B is the only free object and it is active, so a new one has to be made.
    SceneObject* d = manager->Use("ui_1", EPoolType::UI);
    EXPECT_NE(d, b);
    b->setActive(false);
    EXPECT_EQ(manager->Use("ui_1", EPoolType::UI), b);

    // The type of a later call is not looked at: the pool keeps UI.
    EXPECT_EQ(manager->Use("ui_1", EPoolType::Audio)->getComponent<MyPoolObject>()->Type(), EPoolType::UI);
    // Had the later call's type been used, a holder for Audio would have appeared.
    EXPECT_EQ(holder("Audio"), nullptr);
    EXPECT_TRUE(log.texts().empty());
}

TEST_F(Pools, ObjectsOfNoPoolOfThisManagerStayWhereTheyAre) {
    auto* manager = MyPoolManager::Instance();
    auto& loose = SceneObject::create("loose");
    // This object has no MyPoolObject, so nothing tells which pool it belongs to.
    manager->Return(&loose);
    auto& stranger = SceneObject::create("stranger");
    // This one names a pool, but the manager has none called other_pool.
    stranger.addComponent<MyPoolObject>().SetData("other_pool", EPoolType::UI);
    manager->Return(&stranger);
    manager->Return(nullptr);
    EXPECT_EQ(loose.parent(), nullptr);
    EXPECT_EQ(stranger.parent(), nullptr);
}

TEST_F(Pools, AMissingTemplateYieldsNoneWithItsLineAndIsTriedAgain) {
    auto* manager = MyPoolManager::Instance();
    EXPECT_EQ(manager->Use("fx_1", EPoolType::Particle), nullptr);
    EXPECT_THAT(log.texts(),
                ElementsAre("[MyPooler] Create() - could not find file \"Templates/Particle/fx_1\""));
    // The holders are made even though the template was missing, and no half-made object is left
    // in them.
    ASSERT_NE(holder("Particle/fx_1_Occupied"), nullptr);
    EXPECT_EQ(holder("Particle/fx_1_Occupied")->childCount(), 0u);

    // Supplying the template now shows that the failure was not remembered, and the log must not
    // grow on success.
    std::filesystem::create_directories(root / "Templates/Particle");
    std::ofstream(root / "Templates/Particle/fx_1.json") << R"({"name": "fx_1"})";
    EXPECT_NE(manager->Use("fx_1", EPoolType::Particle), nullptr);
    EXPECT_EQ(log.texts().size(), 1u);
}

TEST_F(Pools, ANewManagerStartsAfterTheOldOneWasDestroyedOrForgotten) {
    auto* first = MyPoolManager::Instance();
    first->Use("ui_1", EPoolType::UI);
    // Only the static reference is dropped. The old manager's object lives on, but its pools are
    // not passed to the next instance.
    MyPoolManager::DestroyInstance();
    auto* second = MyPoolManager::Instance();
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->isDestroyed()) << "forgetting destroys nothing";
    EXPECT_EQ(second->FindPooler("ui_1"), nullptr);

    // The opposite case: the object is really destroyed while the static reference still points at
    // it, so Instance() has to notice and make a new one.
    engine::destroy(second->object());
    t.frame();
    auto* third = MyPoolManager::Instance();
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, second);
}

}  // namespace
