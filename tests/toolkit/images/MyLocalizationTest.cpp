/*
 * Checks labels that replace a key with its localised text between a prefix and a suffix, and the
 * manager's register of them. Enabling a label localises it and disabling it puts the key back.
 * Refresh redoes the registered, active labels after a language change, so a test must run a frame
 * first to get them registered.
 */
#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"
#include "toolkit/MyLocalization.h"
#include "toolkit/MyLocalizationManager.h"

using engine::SceneObject;
using MyClasses::MyLocalization;
using MyClasses::MyLocalizationManager;

namespace {

class LocalizedText : public testing::Test {
  protected:
    MyLocalization& widget(const std::string& key) {
        auto& object = SceneObject::create("label");
        engine::World::BuildScope batch(t.world(), false);
        // The label takes its key from the text already in the widget, so the text is set before
        // the scope closes.
        object.addComponent<engine::Text>().setText(key);
        auto& l = object.addComponent<MyLocalization>();
        l.mPrefix = "> ";
        l.mSuffix = " <";
        return l;
    }
    testing_support::TestWorld t;
};

TEST_F(LocalizedText, EnabledShowsTheTextDisabledShowsTheKey) {
    auto& label = widget("_BOOT_NO_INTERNET_TITLE");
    EXPECT_EQ(label.mText->text(), "> No internet connection <");
    label.setEnabled(false);
    EXPECT_EQ(label.mText->text(), "_BOOT_NO_INTERNET_TITLE");
    label.SetKey("_UNKNOWN");
    EXPECT_EQ(label.mText->text(), "_BOOT_NO_INTERNET_TITLE") << "a new key shows at the next Localize";
    label.setEnabled(true);
    // An unknown key is shown as itself, still wrapped in prefix and suffix.
    EXPECT_EQ(label.mText->text(), "> _UNKNOWN <");
}

TEST_F(LocalizedText, RefreshRelocalisesActiveWidgetsAndForgetsDestroyedOnes) {
    auto& shown = widget("_BOOT_NO_INTERNET_TITLE");
    auto& hidden = widget("_BOOT_NO_INTERNET_TITLE");
    auto& gone = widget("_BOOT_NO_INTERNET_TITLE");
    t.frame();  // they register in their first frame
    hidden.object().setActive(false);
    engine::destroy(gone.object());
    t.frame();
    MyLocalizationManager::LoadLanguage(MyLocalizationManager::ELanguage::German,
                                        MyLocalizationManager::EFormat::CSV);
    MyLocalizationManager::Refresh();
    EXPECT_EQ(shown.mText->text(), "> Keine Internetverbindung <");
    EXPECT_EQ(hidden.mText->text(), "_BOOT_NO_INTERNET_TITLE");
    // Loading French below changes the table but no label by itself. Only Refresh rewrites them,
    // and this label is now out of its reach, so it stays German.
    MyLocalizationManager::Unregister(shown);
    MyLocalizationManager::LoadLanguage(MyLocalizationManager::ELanguage::French,
                                        MyLocalizationManager::EFormat::CSV);
    MyLocalizationManager::Refresh();
    EXPECT_EQ(shown.mText->text(), "> Keine Internetverbindung <") << "no longer registered";
}

}  // namespace
