/*
 * Checks a camera that follows a target in two dimensions, by moving the target and running
 * frames. Without a target the camera stays put; with one it eases towards the target's x and y
 * and keeps its own z. With bounds switched on, its position stays inside a box.
 */
#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"
#include "toolkit/MyCameraFollow2D.h"

using engine::SceneObject;
using MyClasses::MyCameraFollow2D;

namespace {

class CameraFollow : public testing::Test {
  protected:
    void SetUp() override {
        camera = &SceneObject::create("camera");
        camera->localPosition = {0, 0, -10};
        follow = &camera->addComponent<MyCameraFollow2D>();
        target = &SceneObject::create("target");
    }
    testing_support::TestWorld t;
    SceneObject* camera = nullptr;
    SceneObject* target = nullptr;
    MyCameraFollow2D* follow = nullptr;
};

TEST_F(CameraFollow, StaysWithoutATarget) {
    target->localPosition = {5, 5, 0};
    t.frames(30);
    EXPECT_EQ(camera->position(), (engine::Vector3{0, 0, -10}));
}

TEST_F(CameraFollow, ApproachesTheTargetSmoothlyAndKeepsItsDepth) {
    follow->mTarget = target;
    // The target's z of 3 differs from the camera's -10, so a follow that copied depth would be
    // caught below.
    target->localPosition = {4, -2, 3};
    t.frame();
    auto afterOne = camera->position();
    EXPECT_GT(afterOne.x, 0);
    EXPECT_LT(afterOne.x, 4) << "smoothing, not a jump";
    t.seconds(1);
    EXPECT_NEAR(camera->position().x, 4, 1e-3);
    EXPECT_NEAR(camera->position().y, -2, 1e-3);
    EXPECT_EQ(camera->position().z, -10);
}

TEST_F(CameraFollow, BoundsHoldWhereverTheTargetGoes) {
    follow->mTarget = target;
    follow->mIsBound = true;
    // The goals push past each side of the box in turn: right with 100, left and top with -50 and
    // 30, bottom with -80. The limits are the component's own, as the test sets none. The position
    // is checked after each frame because smoothing could leave the box on the way and still end
    // inside it.
    for (auto goal : {engine::Vector3{100, 0, 0}, engine::Vector3{-50, 30, 0}, engine::Vector3{0, -80, 0}}) {
        target->localPosition = goal;
        for (int i = 0; i < 60; ++i) {
            t.frame();
            auto p = camera->position();
            ASSERT_GE(p.x, -10);
            ASSERT_LE(p.x, 10);
            ASSERT_GE(p.y, -5);
            ASSERT_LE(p.y, 5);
        }
    }
}

}  // namespace
