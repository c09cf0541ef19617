// The base scene's location flow over the permission bridge and the device plug-in's stand-in: the
// notice, the request, the answer a frame later, and answers that nobody waits for.
#include <gtest/gtest.h>

#include "app/AudioController.h"
#include "app/DialogConfirmation.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "consent/AndroidPermissionGranter.h"
#include "consent/CountryDetectorAndroid.h"
#include "consent/LocationAccessFlow.h"
#include "engine/core/Container.h"
#include "engine/ui/Text.h"
#include "tests/app/dialogs/DialogFixture.h"
#include "toolkit/MyLocalizationManager.h"

namespace {

using consent::AndroidPermissionGranter;

// Builds the scene with what the location flow needs. An answer travels from the plug-in as a
// message to a named object, from there to the attached callbacks, and ends as a stored preference
// that the tests read through askAgain().
class LocationFlowTest : public DialogFixture {
  public:
    LocationFlowTest() {
        auto& core = controller->object();
        // Messages from the plug-in are addressed by object name. Without this name the answers
        // would not reach the granter component added below.
        core.setName(AndroidPermissionGranter::PERMISSION_GRANTER_GAMEOBJECT_NAME);
        manager = &core.addComponent<app::GameManager>();
        core.addComponent<app::AudioController>();
        granter = &core.addComponent<AndroidPermissionGranter>();
        scene->SetGameManager(manager);
        auto& opener = engine::SceneObject::create("DialogOpener").addComponent<app::DialogOpener>();
        opener.sceneController = controller;
        opener.gameManager = manager;
        // Bound before load(), so that the flow is already in the container when the scene is
        // loaded.
        world().container().bind<app::ILocationAccessFlow>(flow);
        load();
    }

    // Returns 1 to ask again, 0 not to ask again, and -1 when nothing has been stored.
    int askAgain() {
        return world().prefs().getInt(app::GameConfigs::KEY_SHOULD_ASK_FOR_LOCATION_PERMISSION, -1);
    }

    consent::LocationAccessFlow flow;
    app::GameManager* manager = nullptr;
    AndroidPermissionGranter* granter = nullptr;
};

TEST_F(LocationFlowTest, TheNoticeHasNoHeaderIgnoresTheBackKeyAndItsOkAsksThePlugIn) {
    // Fixes the plug-in's answer in advance, before the notice is shown and the request goes out.
    world().settings().set("device.locationAnswer", "PERMISSION_DENIED");
    scene->startRoutine(scene->ShowDialogLocationAccessDeclaration());
    EXPECT_TRUE(scene->isCallingLocationDeclaration);
    auto* notice = scene->dialogLocationDeclaration.get();
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->header->activeSelf());
    EXPECT_FALSE(notice->CanBeClosedByPhysicalBackBtn());
    EXPECT_EQ(notice->txtPositiveButton->text(),
              MyClasses::MyLocalizationManager::LoadKey("_DIALOG_BUTTON_OK"));
    // OK closes the notice and sends the request in the same call. One callback is attached at
    // once, but the preference is written only when the next frame delivers the answer.
    notice->OnButtonClicked();
    EXPECT_TRUE(scene->DialogStack().empty());
    EXPECT_EQ(AndroidPermissionGranter::PermissionRequestCallback().count(), 1u);
    EXPECT_EQ(askAgain(), -1) << "the answer comes a frame later";
    t.frame();
    // A plain denial stores 1, so the player may be asked again later.
    EXPECT_EQ(askAgain(), 1);
    EXPECT_TRUE(AndroidPermissionGranter::PermissionRequestCallback().empty()) << "the answer detaches it";
}

TEST_F(LocationFlowTest, EachAnswerStoresWhetherToAskAgain) {
    struct Case {
        std::string location;  // device.location
        std::string answer;    // device.locationAnswer ("" follows the location)
        int stored;            // -1: nothing stored
    };
    // An explicit answer wins over the location setting: "granted" with PERMISSION_DENIED stores
    // 1. A grant and a refusal with never-ask-again both store 0, since neither leaves a reason to
    // ask. An unknown answer stores nothing but still detaches the callback.
    for (const Case& c : {Case{"granted", "", 0}, Case{"", "", 1}, Case{"", "PERMISSION_GRANTED", 0},
                          Case{"granted", "PERMISSION_DENIED", 1},
                          Case{"", "PERMISSION_DENIED_NEVER_ASK_AGAIN", 0}, Case{"", "SOMETHING_ELSE", -1}}) {
        SCOPED_TRACE(c.location + "/" + c.answer);
        // The cases share one world, so the value of the case before has to go. Otherwise the last
        // case would find the 0 stored just before it instead of -1.
        world().prefs().deleteKey(app::GameConfigs::KEY_SHOULD_ASK_FOR_LOCATION_PERMISSION);
        world().settings().set("device.location", c.location);
        world().settings().set("device.locationAnswer", c.answer);
        scene->ShowNativeRequestLocationDialog("");
        t.frame();
        EXPECT_EQ(askAgain(), c.stored);
        EXPECT_TRUE(AndroidPermissionGranter::PermissionRequestCallback().empty());
    }
}

TEST_F(LocationFlowTest, AnAnswerWithNoListenerIsDroppedAndOnlyTheCoarseLocationCanBeGranted) {
    world().settings().set("device.location", "granted");
    EXPECT_TRUE(AndroidPermissionGranter::IsPermissionGranted(
        AndroidPermissionGranter::Permission::ACCESS_COARSE_LOCATION));
    EXPECT_FALSE(AndroidPermissionGranter::IsPermissionGranted(
        AndroidPermissionGranter::Permission::WRITE_EXTERNAL_STORAGE));
    EXPECT_TRUE(CountryDetectorAndroid::IsCoarseLocationGranted());

    // Straight from the plug-in, with nothing attached: nothing happens, nothing stored.
    world().postMessage(AndroidPermissionGranter::PERMISSION_GRANTER_GAMEOBJECT_NAME,
                        AndroidPermissionGranter::kCallbackMethod, "PERMISSION_GRANTED");
    t.frame();
    EXPECT_EQ(askAgain(), -1);

    std::vector<std::string> heard;
    // This listener is the test's own and takes the place of the flow's, so the raw answer can be
    // seen and no preference is involved.
    auto token = AndroidPermissionGranter::PermissionRequestCallback().add(
        [&](const std::string& answer) { heard.push_back(answer); });
    // The location setting is still "granted" here, yet the answer is a denial, because that
    // setting covers the coarse location only.
    AndroidPermissionGranter::GrantPermission(AndroidPermissionGranter::Permission::WRITE_EXTERNAL_STORAGE);
    t.frame();
    EXPECT_EQ(heard, std::vector<std::string>{"PERMISSION_DENIED"});
    // The callback list is static and the lambda holds a reference to the local vector. It has to
    // be removed before the test ends, or a later answer would write to a vector that no longer
    // exists.
    AndroidPermissionGranter::PermissionRequestCallback().remove(token);
    EXPECT_TRUE(AndroidPermissionGranter::initialized());
}

// The code is handed on with its case unchanged, "GB" staying "GB", and is empty while the device
// gives none. The iOS detector returns an empty code even with the country set.
TEST_F(LocationFlowTest, TheDetectorPassesTheCountryOnAsTheDeviceGivesIt) {
    EXPECT_EQ(CountryDetectorAndroid::GetCountryCode(), "");
    world().settings().set("device.country", "GB");
    world().settings().set("device.language", "en");
    EXPECT_EQ(CountryDetectorAndroid::GetCountryCode(), "GB");
    EXPECT_EQ(CountryDetectorAndroid::GetLanguage(), "en");
    EXPECT_EQ(CountryDetectoriOS::GetCountryCode(), "");
}

}  // namespace
