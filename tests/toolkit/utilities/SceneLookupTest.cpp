/*
 * Builds a small object tree in a test world and checks how the lookup helpers walk it. Two
 * objects share the name "target" at different depths, so the result shows whether a search went
 * deep or stayed among the direct children. The inactive child separates lookups by name, which
 * still find it, from the one that lists active children.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/support/TestWorld.h"
#include "toolkit/MyUtilities.h"

using engine::SceneObject;
using MyClasses::MyUtilities;

namespace {

// canvas
//   first
//     inner
//       target      (grandchild of the first child)
//   target          (second child)
//   hidden (inactive)
class SceneLookup : public testing::Test {
  protected:
    // Children are created in the order the searches should meet them: first comes before second,
    // so its subtree is visited earlier.
    void SetUp() override {
        canvas = &SceneObject::create("canvas");
        first = &SceneObject::create("first", canvas);
        auto& inner = SceneObject::create("inner", first);
        deep = &SceneObject::create("target", &inner);
        second = &SceneObject::create("target", canvas);
        hidden = &SceneObject::create("hidden", canvas);
        // Clears the object's own flag; its parent stays active.
        hidden->setActive(false);
    }

    testing_support::TestWorld t;
    SceneObject* canvas = nullptr;
    SceneObject* first = nullptr;
    SceneObject* deep = nullptr;
    SceneObject* second = nullptr;
    SceneObject* hidden = nullptr;
};

TEST_F(SceneLookup, FindObjectSearchesEachChildsSubtreeBeforeTheNextSibling) {
    // The walk goes canvas, first, inner, target and stops there, although the other "target" is
    // nearer to the root.
    EXPECT_EQ(MyUtilities::FindObject(canvas, "target"), deep);
    EXPECT_EQ(MyUtilities::FindObject(canvas, "canvas"), nullptr) << "the root's own name is not compared";
    EXPECT_EQ(MyUtilities::FindObject(nullptr, "target"), nullptr);
}

TEST_F(SceneLookup, FindChildObjectLooksOnlyAtDirectChildren) {
    EXPECT_EQ(MyUtilities::FindChildObject(canvas, "target"), second);
    // "inner" is a grandchild of canvas, so it is out of reach here, while FindObject would
    // descend to it.
    EXPECT_EQ(MyUtilities::FindChildObject(canvas, "inner"), nullptr);
    // Being inactive does not hide a child from a lookup by name.
    EXPECT_EQ(MyUtilities::FindChildObject(canvas, "hidden"), hidden);
    EXPECT_EQ(MyUtilities::FindChildObject(nullptr, "first"), nullptr);
}

TEST_F(SceneLookup, FindRootObjectFindsOnlyRootsOfTheActiveSceneByExactName) {
    EXPECT_EQ(MyUtilities::FindRootObject("canvas"), canvas);
    EXPECT_EQ(MyUtilities::FindRootObject("first"), nullptr);
    // Differs from the existing root in the case of one letter, which is enough for no match.
    EXPECT_EQ(MyUtilities::FindRootObject("Canvas"), nullptr);
}

TEST_F(SceneLookup, ActiveChildrenFollowTheirOwnFlagEvenUnderAnInactiveRoot) {
    // With the root off, nothing below it is active in the scene. first and second are still
    // listed because their own flags are set; hidden is left out because its flag is not.
    canvas->setActive(false);
    auto active = MyUtilities::FindActiveChildObjects(canvas);
    EXPECT_EQ(active, (std::vector<SceneObject*>{first, second}));
    // A null root gives an empty list, just as the lookups for a single object give null.
    EXPECT_TRUE(MyUtilities::FindActiveChildObjects(nullptr).empty());
}

}  // namespace
