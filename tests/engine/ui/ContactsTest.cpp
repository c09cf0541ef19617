/*
 * Steps colliders through frames of a test world and checks what the contact callbacks report.
 * Each test moves, scales or destroys objects, runs a frame, then reads the lines ContactLog has
 * gathered. A changed position or scale reaches the log with the next frame, so the frame calls
 * between the steps matter.
 */
#include <gmock/gmock.h>

#include "engine/ui/Collider2D.h"
#include "tests/support/TestWorld.h"

using engine::SceneObject;

namespace {

// Writes one line a callback, so a comparison covers the order of events and the other side's name
// together.
class ContactLog : public engine::Behaviour, public engine::ContactHandler2D {
  public:
    std::vector<std::string> log;
    void onContactEnter2D(engine::Collider2D& other) override {
        log.push_back("enter " + other.object().name());
    }
    void onContactStay2D(engine::Collider2D& other) override {
        log.push_back("stay " + other.object().name());
    }
    void onContactExit2D(engine::Collider2D& other) override {
        log.push_back("exit " + other.object().name());
    }
};

TEST(Contacts2D, BothSidesHearEnterStayAndExit) {
    testing_support::TestWorld t;
    auto& a = SceneObject::create("A");
    auto& b = SceneObject::create("B");
    b.setTag("acs_button");
    a.addComponent<engine::CircleCollider2D>().radius = 1;
    b.addComponent<engine::BoxCollider2D>().size = {2, 2};
    auto& logA = a.addComponent<ContactLog>();
    auto& logB = b.addComponent<ContactLog>();
    b.localPosition = {5, 0, 0};
    t.frame();
    EXPECT_TRUE(logA.log.empty());
    b.localPosition = {1.9f, 0, 0};  // box edge at 0.9, inside the circle
    // The first frame gives the enter and the second the stay; no stay comes along with the enter.
    t.frames(2);
    EXPECT_THAT(logA.log, testing::ElementsAre("enter B", "stay B"));
    EXPECT_THAT(logB.log, testing::ElementsAre("enter A", "stay A"));
    // The box reaches 1 to each side, so its edge is now at 1.1, outside the radius of 1.
    b.localPosition = {2.1f, 0, 0};
    t.frame();
    EXPECT_EQ(logA.log.back(), "exit B");
    EXPECT_EQ(logB.log.back(), "exit A");
}

TEST(Contacts2D, ScaleGrowsTheShapeAndADestroyedColliderEndsItsContacts) {
    testing_support::TestWorld t;
    auto& a = SceneObject::create("A");
    auto& b = SceneObject::create("B");
    a.addComponent<engine::CircleCollider2D>().radius = 0.5f;
    b.addComponent<engine::CircleCollider2D>().radius = 0.5f;
    auto& logA = a.addComponent<ContactLog>();
    b.localPosition = {1.5f, 0, 0};
    t.frame();
    EXPECT_TRUE(logA.log.empty());
    // The centres are 1.5 apart: 0.5 + 0.5 does not reach, 1.1 + 0.5 does.
    a.localScale = {2.2f, 2.2f, 1};  // radius 1.1
    t.frame();
    EXPECT_THAT(logA.log, testing::ElementsAre("enter B"));
    // The exit line is built from the other object's name, so B's name must still be readable when
    // the exit is delivered.
    t.world().destroy(b);
    t.frame();
    EXPECT_EQ(logA.log.back(), "exit B");
    EXPECT_EQ(engine::Physics2D::of(t.world()).overlapPoint({0, 0}), a.getComponent<engine::Collider2D>());
}

}  // namespace
