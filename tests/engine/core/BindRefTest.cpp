/*
 * Exercises engine::bindRef, which turns a raw pointer plus a member function or a lambda into a
 * callback that does nothing once its target is gone. Two lifetimes are covered: a component that
 * goes with its scene object at the end of a frame, and an object owned by a shared_ptr. Where
 * scene objects are created, a TestWorld is declared first, because SceneObject::create is given
 * no world.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

namespace {

struct Listener : engine::Behaviour {
    std::string heard;
    void Hear(const std::string& word) { heard += word; }
};

// Not a scene object: shared by its owners only.
struct Flow : std::enable_shared_from_this<Flow> {
    int calls = 0;
};

TEST(BindRef, CallsAMemberOrACallableWithTheTargetFirstWhileItExists) {
    testing_support::TestWorld t;
    auto& listener = engine::SceneObject::create("listener").addComponent<Listener>();
    std::function<void(const std::string&)> member = engine::bindRef(&listener, &Listener::Hear);
    std::function<void(const std::string&)> callable =
        engine::bindRef(&listener, [](Listener& l, const std::string& word) { l.heard += "[" + word + "]"; });
    member("a");
    callable("b");
    EXPECT_EQ(listener.heard, "a[b]");
}

TEST(BindRef, DropsTheCallOnceTheComponentIsDestroyed) {
    testing_support::TestWorld t;
    auto& object = engine::SceneObject::create("listener");
    auto& listener = object.addComponent<Listener>();
    // The Ref is the witness for the component's end; listener is a plain reference and must not
    // be read after t.frame().
    engine::Ref<Listener> ref(listener);
    auto callback = engine::bindRef(&listener, &Listener::Hear);
    engine::destroy(object);
    callback("before the end of the frame");
    EXPECT_EQ(listener.heard, "before the end of the frame") << "destruction takes effect at the frame's end";
    t.frame();
    ASSERT_FALSE(ref);
    callback("after");  // must not touch the destroyed listener
}

TEST(BindRef, DropsTheCallOnceASharedObjectIsReleasedAndHoldsItDuringTheCall) {
    auto flow = std::make_shared<Flow>();
    std::weak_ptr<Flow> watch = flow;
    std::function<void()> release = [&flow] { flow.reset(); };
    // Only a raw pointer is passed, so the shared ownership has to be found through the
    // enable_shared_from_this base.
    auto callback = engine::bindRef(flow.get(), [&](Flow& f) {
        release();  // its owner lets it go inside its own callback
        ++f.calls;  // still alive until the call returns
        EXPECT_FALSE(watch.expired());
    });
    callback();
    // flow was the only strong owner, so the hold taken for the call must have ended with it.
    EXPECT_TRUE(watch.expired());
    callback();  // dropped
}

TEST(BindRef, ANullTargetNeverCalls) {
    bool called = false;
    auto callback = engine::bindRef(static_cast<Listener*>(nullptr), [&](Listener&) { called = true; });
    callback();
    EXPECT_FALSE(called);
}

}  // namespace
