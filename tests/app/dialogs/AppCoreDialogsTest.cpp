// The interface sounds of the stack and the dialogs, and the prompts the base scene opens through the game
// manager's factory: with the app core's game manager and audio controller.
#include <gmock/gmock.h>

#include "app/AudioController.h"
#include "app/Dialog2Buttons.h"
#include "app/DialogConfirmation.h"
#include "app/DialogLoading.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "engine/ui/Text.h"
#include "tests/app/dialogs/DialogFixture.h"
#include "toolkit/MyLocalizationManager.h"

namespace {

using app::SFX_ID;
using testing::ElementsAre;

constexpr const char* kYesNo = "Templates/Dialogs/Dialog2Buttons";
constexpr const char* kConfirm = "Templates/Dialogs/DialogConfirmation";
constexpr const char* kLoading = "Templates/Dialogs/DialogLoading";

class AppCoreDialogsTest : public DialogFixture {
  public:
    // The game manager is added before the load, so it is already there when the scene loads.
    AppCoreDialogsTest() {
        addGameManager();
        load();
    }

    // Opens a JournalDialog without a template, so its links to the scene controller, game manager
    // and audio controller are set by hand. They must be set before OnOpen, because the open sound
    // is already played during that call.
    JournalDialog& openWithSound(const std::string& name, const std::string& data = "") {
        auto& object = engine::SceneObject::create(name);
        auto& dialog = object.addComponent<JournalDialog>();
        dialog.journal = &journal;
        dialog.SetSceneController(controller);
        dialog.SetGameManager(manager);
        dialog.SetAudioController(audio);
        dialog.OnOpen(data);
        return dialog;
    }

    template <class T>
    T* openTemplate(const char* path, const std::string& data = "") {
        // Answers null if the opener gives no dialog or one of another class. The table entries
        // below use the result without a check, so a wrong template path would crash the test
        // there.
        return dynamic_cast<T*>(opener->OpenDialog(path, data));
    }

    // The interface sounds that are playing.
    std::vector<SFX_ID> playing() const {
        // Finds each sound by comparing clip pointers, and the index of the clip is the id. The
        // result is in the order of the element pool, which need not be the order in which the
        // sounds were started.
        std::vector<SFX_ID> ids;
        for (const auto& element : audio->elements) {
            // An element stays busy for the length of its clip, so a sound started earlier is
            // listed too until its time has passed.
            if (!element || !element->IsPlaying())
                continue;
            for (size_t i = 0; i < audio->sfxClip.size(); ++i)
                if (element->audioSource->clip == audio->sfxClip[i])
                    ids.push_back(static_cast<SFX_ID>(i));
        }
        return ids;
    }

    // Lets every sound end.
    void quiet() { t.seconds(2); }
};

TEST_F(AppCoreDialogsTest, TheStackAndTheDialogsPlayTheirSoundsUnlessTold) {
    // The action gets the fixture as a parameter, so the lambdas need no capture. The list must
    // match the playing sounds exactly, and an empty list means silence.
    struct Case {
        std::string name;
        std::function<void(AppCoreDialogsTest&)> act;
        std::vector<SFX_ID> sounds;
    };
    // Most entries open their dialog with NO_SFX, so that the open sound doesn't mix with the
    // sound of the action under test. The entry with "x,NO_SFX" shows that the word also counts as
    // one part of a comma-separated text.
    const Case cases[] = {
        {"open", [](AppCoreDialogsTest& f) { f.openWithSound("A"); }, {SFX_ID::OPEN}},
        {"open silently", [](AppCoreDialogsTest& f) { f.openWithSound("A", "x,NO_SFX"); }, {}},
        {"close with the close word",
         [](AppCoreDialogsTest& f) {
             // The CLOSE sound depends on the close word in the data. With "x" in its place, in a
             // later entry, the same call is silent.
             f.openWithSound("A", "NO_SFX").OnCloseClicked(std::string("BUTTON_ACTION_CLOSE"));
         },
         {SFX_ID::CLOSE}},
        {"close with the close word, silently",
         [](AppCoreDialogsTest& f) {
             f.openWithSound("A", "NO_SFX").OnCloseClicked(std::string("BUTTON_ACTION_CLOSE,NO_SFX"));
         },
         {}},
        {"close without the close word",
         [](AppCoreDialogsTest& f) { f.openWithSound("A", "NO_SFX").OnCloseClicked(std::string("x")); },
         {}},
        {"a close-all plays the close sound before its tests",
         [](AppCoreDialogsTest& f) {
             // The dialog named in the call lies under B and is not the top one, and the CLOSE
             // sound is still heard.
             auto& below = f.openWithSound("A", "NO_SFX");
             f.openWithSound("B", "NO_SFX");
             f.scene->CloseAllDialog(&below, "");
         },
         {SFX_ID::CLOSE}},
        {"the scene's close-all is silent",
         [](AppCoreDialogsTest& f) {
             f.openWithSound("A", "NO_SFX");
             // The overload that takes just a text, without a dialog, plays nothing. That is why
             // the loop below can use it to clear up.
             f.scene->CloseAllDialog(std::string("clear"));
         },
         {}},
        {"done",
         [](AppCoreDialogsTest& f) { f.openWithSound("A", "NO_SFX").OnDoneClicked(""); },
         {SFX_ID::SELECT}},
        {"yes",
         [](AppCoreDialogsTest& f) {
             f.openTemplate<app::Dialog2Buttons>(kYesNo, "NO_SFX")->OnButtonYesClicked();
         },
         {SFX_ID::SELECT}},
        {"no",
         [](AppCoreDialogsTest& f) {
             f.openTemplate<app::Dialog2Buttons>(kYesNo, "NO_SFX")->OnButtonNoClicked();
         },
         {SFX_ID::CANCEL}},
        {"close button closing all",
         [](AppCoreDialogsTest& f) {
             f.openTemplate<app::Dialog2Buttons>(kYesNo, "NO_SFX")->OnCloseAllDialog();
         },
         {SFX_ID::CLOSE}},
        {"close button closing itself",
         [](AppCoreDialogsTest& f) {
             auto* d = f.openTemplate<app::Dialog2Buttons>(kYesNo, "NO_SFX");
             // The flag picks the sound as well as the reach: the entry before leaves it as the
             // template has it and hears CLOSE, this one clears it and hears CANCEL.
             d->forceCloseAllDialogsWhenClose = false;
             d->OnCloseAllDialog();
         },
         {SFX_ID::CANCEL}},
        {"ok",
         [](AppCoreDialogsTest& f) {
             f.openTemplate<app::DialogConfirmation>(kConfirm, "NO_SFX")->OnButtonClicked();
         },
         {SFX_ID::SELECT}},
        {"loading cancel",
         [](AppCoreDialogsTest& f) {
             f.openTemplate<app::DialogLoading>(kLoading, "NO_SFX")->OnButtonClicked();
         },
         {}},
        {"sound off",
         [](AppCoreDialogsTest& f) {
             // The setting belongs to the manager that the whole table shares, so it is switched
             // back on for whatever runs next. The sounds are checked after that, so this also
             // shows that switching on doesn't start the skipped ones.
             f.manager->SaveSoundSetting(false);
             f.openWithSound("A").OnCloseClicked(std::string("BUTTON_ACTION_CLOSE"));
             f.manager->SaveSoundSetting(true);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two seconds outlast the interface clips, so sounds of the case before have ended and
        // playing() shows those of this case alone.
        quiet();
        c.act(*this);
        EXPECT_EQ(playing(), c.sounds);
        // Empties the stack, so the next case doesn't open its dialog on top of this one.
        scene->CloseAllDialog(std::string());
    }
}

TEST_F(AppCoreDialogsTest, TheFactoryDialogsCallBackAroundTheirClose) {
    struct Case {
        std::string name;
        // Opens the dialog through the factory with a recording callback; answers the dialog.
        std::function<app::BaseGameDialog*(app::GameManager&, app::GameManager::TextAction)> create;
        // Presses one of its buttons.
        std::function<void(app::BaseGameDialog&)> press;
        // The text the callback must receive. It is often the data the dialog was created with,
        // but not in every case: the loading dialog is created with "wait" and answers "cancel -
        // ".
        std::string calledWith;
        // True if the stack must already be empty when the callback runs, false if the dialog must
        // still be on it. A callback that opens another dialog meets a different stack in the two
        // cases.
        bool callbackAfterClose = true;
        // The expected answer of CanBeClosedByPhysicalBackBtn, read before a button is pressed.
        bool backKey = false;
    };
    const Case cases[] = {
        {"yes/no, positive",
         [](app::GameManager& m, auto cb) {
             // The callback goes to the positive button here. The true near the end allows the
             // back key; the other yes/no entries pass false there and expect false.
             return m.CreateYesNoDialog("data", "T", "C", "Yes", "No", cb, nullptr, false, true, nullptr);
         },
         [](app::BaseGameDialog& d) { dynamic_cast<app::Dialog2Buttons&>(d).OnButtonYesClicked(); }, "data",
         true, true},
        {"yes/no, negative",
         [](app::GameManager& m, auto cb) {
             return m.CreateYesNoDialog("data", "T", "C", "Yes", "No", nullptr, cb, false, false, nullptr);
         },
         [](app::BaseGameDialog& d) { dynamic_cast<app::Dialog2Buttons&>(d).OnButtonNoClicked(); }, "data"},
        {"yes/no, close button",
         [](app::GameManager& m, auto cb) {
             // The recorder is the last argument, the callback of the close button, and both
             // button callbacks are null. A call that arrives can therefore not come from yes or
             // no.
             return m.CreateYesNoDialog("data", "T", "C", "Yes", "No", nullptr, nullptr, true, false, cb);
         },
         [](app::BaseGameDialog& d) { dynamic_cast<app::Dialog2Buttons&>(d).OnCloseAllDialog(); }, "data"},
        {"two options",
         [](app::GameManager& m, auto cb) {
             // The data selects a variant with two options, which is still a Dialog2Buttons, and
             // is handed to the callback unchanged.
             return m.CreateYesNoDialog("usedialog2options", "T", "C", "A", "B", cb, nullptr, false, false,
                                        nullptr);
         },
         [](app::BaseGameDialog& d) { dynamic_cast<app::Dialog2Buttons&>(d).OnButtonYesClicked(); },
         "usedialog2options"},
        {"no internet, close button runs the negative callback",
         [](app::GameManager& m, auto cb) { return m.CreateNoInternetDialog("net", nullptr, cb, false); },
         [](app::BaseGameDialog& d) { dynamic_cast<app::Dialog2Buttons&>(d).OnCloseAllDialog(); }, "net"},
        {"no internet, one button", [](app::GameManager& m, auto cb) { return m.CreateNoInternetDialog(cb); },
         [](app::BaseGameDialog& d) { dynamic_cast<app::DialogConfirmation&>(d).OnButtonClicked(); }, "",
         true, true},
        {"confirmation",
         [](app::GameManager& m, auto cb) {
             return m.CreateConfirmationDialog("", "T", "C", cb, engine::TextAnchor::MiddleLeft);
         },
         [](app::BaseGameDialog& d) { dynamic_cast<app::DialogConfirmation&>(d).OnButtonClicked(); }, "",
         true, true},
        {"confirmation with a close button",
         [](app::GameManager& m, auto cb) {
             // The callback for the button is null and the one for closing is the recorder. It
             // receives the close word given to OnCloseClicked, not the data of the dialog.
             return m.CreateConfirmationDialogWithCloseButton("", "T", "C", nullptr, cb);
         },
         // The close word's action runs inside the close, while the stack takes the dialog off.
         [](app::BaseGameDialog& d) { d.OnCloseClicked(std::string("BUTTON_ACTION_CLOSE")); },
         "BUTTON_ACTION_CLOSE", false, true},
        {"loading, cancel",
         [](app::GameManager& m, auto cb) { return m.CreateLoadingDialog("wait", "T", cb); },
         [](app::BaseGameDialog& d) { dynamic_cast<app::DialogLoading&>(d).OnButtonClicked(); }, "cancel - ",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty stack; a dialog left over would make closedFirst false
        // for the wrong reason.
        scene->CloseAllDialog(std::string());
        std::vector<std::string> calls;
        bool closedFirst = false;
        // The callback records the state of the stack at the moment it runs, since afterwards the
        // stack is empty either way. It holds references to calls and closedFirst, so it must not
        // run after this pass of the loop.
        app::BaseGameDialog* dialog = c.create(*manager, [&](const std::string& data) {
            calls.push_back(data);
            closedFirst = scene->DialogStack().empty();
        });
        // The factory can answer null, and the lines below dereference the result.
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->CanBeClosedByPhysicalBackBtn(), c.backKey);
        // The press functions cast to a reference, so a dialog of the wrong class throws
        // std::bad_cast here and doesn't pass unnoticed.
        c.press(*dialog);
        // Exactly one call: a callback that runs twice, or not at all, fails as well as one with
        // the wrong text.
        EXPECT_THAT(calls, ElementsAre(c.calledWith));
        EXPECT_EQ(closedFirst, c.callbackAfterClose);
        EXPECT_TRUE(scene->DialogStack().empty());
    }
}

TEST_F(AppCoreDialogsTest, TheFactoryAnswersNoneWhileTheSceneLoads) {
    scene->CloseAllDialog(std::string());
    // This scene becomes the current one without a load, which is the state in which the factory
    // has to refuse.
    auto& later = engine::SceneObject::create("Later").addComponent<app::BaseGameScene>();
    controller->current = &later;
    EXPECT_EQ(manager->CreateConfirmationDialog("", "C", true, nullptr), nullptr);
    EXPECT_EQ(manager->CreateLoadingDialog("", "T", nullptr), nullptr);
    t.frame();
    // No dialog object is left in the world, so a null answer doesn't mean that the dialog waits
    // for the load, as dialogs opened directly on an unloaded scene do.
    EXPECT_TRUE(world().findObjectsOfType<app::BaseGameDialog>(true).empty());
}

}  // namespace
