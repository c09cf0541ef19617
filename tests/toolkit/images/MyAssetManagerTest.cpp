/*
 * Checks what the asset manager hands out from its cache and what it does when a resource is
 * missing. The test world supplies the resources, and the log capture collects the errors that
 * failed loads write. The cache is reached through static calls and shared by the tests, so the
 * fixture empties it before and after each one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tests/support/TestWorld.h"
#include "toolkit/MyAssetManager.h"

using MyClasses::MyAssetManager;

namespace {

class Assets : public testing::Test {
  protected:
    void SetUp() override { MyAssetManager::ClearCache(); }
    void TearDown() override { MyAssetManager::ClearCache(); }
    testing_support::TestWorld t;
    testing_support::LogCapture log;
};

TEST_F(Assets, GreyScaleMaterialIsSharedAndGreys) {
    auto material = MyAssetManager::Get2DGrayScale();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->name(), "2DGrayScale");
    EXPECT_EQ(material->effect(), engine::ShaderEffect::Grayscale);
    EXPECT_EQ(MyAssetManager::Get2DGrayScale(), material);
    EXPECT_NE(MyAssetManager::LoadMaterial("2DGrayScale", false), material)
        << "without the cache, a fresh load";
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(Assets, MissingResourcesAnswerNoneAndReportEveryTime) {
    // Both rounds ask with the cache switched on, so a remembered failure would silence the second
    // one. Four errors, sprite before material in each round, show that a failed load is looked up
    // and reported again.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(MyAssetManager::LoadSprite("NoSuchSprite", true), nullptr);
        EXPECT_EQ(MyAssetManager::LoadMaterial("NoSuchMaterial", true), nullptr);
    }
    EXPECT_EQ(log.errors(),
              (std::vector<std::string>{
                  "[MyAssetManager] LoadSprite(): Could not find file \"Sprites/NoSuchSprite\"",
                  "[MyAssetManager] LoadMaterial(): Could not find file \"Materials/NoSuchMaterial\"",
                  "[MyAssetManager] LoadSprite(): Could not find file \"Sprites/NoSuchSprite\"",
                  "[MyAssetManager] LoadMaterial(): Could not find file \"Materials/NoSuchMaterial\"",
              }));
}

}  // namespace
