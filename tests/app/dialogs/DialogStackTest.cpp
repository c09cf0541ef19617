// The rules of a scene's dialog stack, as a table of scenarios.
#include <functional>

#include "engine/ui/Image.h"
#include "tests/app/dialogs/DialogFixture.h"

namespace {

// Runs a table of scenarios against a scene's dialog stack. Each StackCase lists the dialogs to
// open, one action on the scene or on a dialog, and the stack and journal expected afterwards. The
// one parameterised test opens the row's dialogs, points their callbacks at the fixture's journal
// and runs the action. It then checks what must hold after every row: who is in front and shown,
// where the overlay lies, and that closed dialogs go after half a second while the kept ones stay.
struct Opened {
    std::string name;
    bool indirect = true;  // CanBeClosedIndirectly
    bool backKey = true;   // CanBeClosedByPhysicalBackBtn
};

struct StackCase {
    std::string name;
    // The names are keys of the map given to act, so they must differ within a row.
    std::vector<Opened> dialogs;  // opened in this order, the last on top
    // The action, given the dialogs by name.
    std::function<void(app::BaseGameScene&, std::map<std::string, JournalDialog*>&)> act;
    // Also decides, by name, which dialogs the test expects to be closing and then destroyed.
    std::vector<std::string> stackAfter;  // bottom first
    std::vector<std::string> journal;     // what the dialogs saw, in order
};

// Lets GoogleTest print a failing row by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const StackCase& c) {
    return out << c.name;
}

const std::vector<StackCase>& cases() {
    using Dialogs = std::map<std::string, JournalDialog*>;
    // Built on the first call, so it is ready when the suite below is instantiated during static
    // initialisation. Flags follow a dialog's name in the order of Opened: {"A", false} may not be
    // closed indirectly, and {"B", true, false} ignores the back key.
    static const std::vector<StackCase> table = {
        {"a close of a dialog below the top is ignored",
         {{"A"}, {"B"}},
         [](app::BaseGameScene& s, Dialogs& d) { s.CloseDialog(d["A"], "x"); },
         {"A", "B"},
         {}},
        {"the top dialog closes",
         {{"A"}, {"B"}},
         [](app::BaseGameScene& s, Dialogs& d) { s.CloseDialog(d["B"], "x"); },
         {"A"},
         {"close B:x"}},
        {"a close on the dialog itself goes through the stack",
         {{"A"}, {"B"}},
         [](app::BaseGameScene&, Dialogs& d) { d["B"]->OnCloseClicked(std::string("x")); },
         {"A"},
         {"close B:x"}},
        {"a dialog below the top cannot close itself",
         {{"A"}, {"B"}},
         [](app::BaseGameScene&, Dialogs& d) { d["A"]->OnCloseClicked(std::string("x")); },
         {"A", "B"},
         {}},
        {"the back key closes the top dialog, its pop action first",
         {{"A"}, {"B"}},
         [](app::BaseGameScene& s, Dialogs&) { s.CloseCurrentDialog("BUTTON_ACTION_CLOSE"); },
         {"A"},
         {"pop B", "close B:BUTTON_ACTION_CLOSE", "closeAction B:BUTTON_ACTION_CLOSE"}},
        {"the back key does nothing when the top dialog does not allow it",
         {{"A"}, {"B", true, false}},
         [](app::BaseGameScene& s, Dialogs&) { s.CloseCurrentDialog("BUTTON_ACTION_CLOSE"); },
         {"A", "B"},
         {}},
        {"the back key closes the top only, whatever the dialog below allows",
         {{"A", true, false}, {"B"}},
         [](app::BaseGameScene& s, Dialogs&) { s.CloseCurrentDialog("BUTTON_ACTION_CLOSE"); },
         {"A"},
         {"pop B", "close B:BUTTON_ACTION_CLOSE", "closeAction B:BUTTON_ACTION_CLOSE"}},
        {"a close-all keeps the dialog that may not be closed indirectly",
         {{"A", false}, {"B"}, {"C"}},
         [](app::BaseGameScene& s, Dialogs& d) { s.CloseAllDialog(d["C"], "all"); },
         {"A"},
         {"close C:all", "close B:all"}},
        {"a close-all keeps several such dialogs in their order",
         {{"A", false}, {"B"}, {"C", false}, {"D"}},
         [](app::BaseGameScene& s, Dialogs& d) { s.CloseAllDialog(d["D"], "all"); },
         {"A", "C"},
         {"close D:all", "close B:all"}},
        {"a close-all closes the dialog that started it even when it may not be closed indirectly",
         {{"A"}, {"B", false}},
         [](app::BaseGameScene& s, Dialogs& d) { s.CloseAllDialog(d["B"], "all"); },
         {},
         {"close B:all", "close A:all"}},
        {"a close-all where every dialog allows it empties the stack",
         {{"A"}, {"B"}, {"C"}},
         [](app::BaseGameScene& s, Dialogs& d) { s.CloseAllDialog(d["C"], "all"); },
         {},
         {"close C:all", "close B:all", "close A:all"}},
        {"a close-all from a dialog below the top is ignored",
         {{"A"}, {"B"}},
         [](app::BaseGameScene& s, Dialogs& d) { s.CloseAllDialog(d["A"], "all"); },
         {"A", "B"},
         {}},
        {"the scene's close-all closes every dialog whatever it allows",
         {{"A", false, false}, {"B", false}, {"C"}},
         [](app::BaseGameScene& s, Dialogs&) { s.CloseAllDialog(std::string("clear")); },
         {},
         {"close C:clear", "close B:clear", "close A:clear"}},
        {"the close word CLOSE_PREVIOUS_DIALOGS makes a close a close-all",
         {{"A", false}, {"B"}, {"C"}},
         [](app::BaseGameScene&, Dialogs& d) {
             // The word is found among others after a comma, and each dialog that closes gets the
             // whole string. "A" stays, because a close-all started this way still respects its
             // flag.
             d["C"]->OnCloseClicked(std::string("x,CLOSE_PREVIOUS_DIALOGS"));
         },
         {"A"},
         {"close C:x,CLOSE_PREVIOUS_DIALOGS", "close B:x,CLOSE_PREVIOUS_DIALOGS"}},
        {"ClosePreviousDialogs makes every close a close-all",
         {{"A"}, {"B"}},
         [](app::BaseGameScene&, Dialogs& d) {
             // The flag on the dialog has the same effect as the close word, but the data passed
             // along stays a plain "x".
             d["B"]->ClosePreviousDialogs = true;
             d["B"]->OnCloseClicked(std::string("x"));
         },
         {},
         {"close B:x", "close A:x"}},
        {"the words of a close array are joined by a comma; neither runs the close action",
         {{"A"}},
         [](app::BaseGameScene&, Dialogs& d) {
             // In the back key rows BUTTON_ACTION_CLOSE makes closeAction run; with these two
             // words the journal holds only the close.
             d["A"]->OnCloseClicked(std::vector<std::string>{"NO_SFX", "BUTTON_ACTION_POSITIVE"});
         },
         {},
         {"close A:NO_SFX,BUTTON_ACTION_POSITIVE"}},
        {"done closes the top dialog",
         {{"A"}, {"B"}},
         [](app::BaseGameScene&, Dialogs& d) { d["B"]->OnDoneClicked("ok"); },
         {"A"},
         {"close B:ok"}},
    };
    return table;
}

class DialogStackRules : public DialogFixture, public testing::WithParamInterface<StackCase> {};

TEST_P(DialogStackRules, Scenario) {
    const StackCase& c = GetParam();
    load();
    std::map<std::string, JournalDialog*> dialogs;
    for (const auto& opened : c.dialogs) {
        JournalDialog& d = open(opened.name);
        // open() has already put the dialog on the stack; setting the flags afterwards is enough,
        // since they are consulted when something closes.
        d.SetCanBeClosedIndirectly(opened.indirect);
        d.SetCanBeClosedByPhysicalBackBtn(opened.backKey);
        std::string name = opened.name;
        // The pop action is handed the scene's object, not the dialog's. It writes to the same
        // journal as OnClose and closeAction, so the row's expected list fixes the order of all
        // three.
        d.onClosePopDialogAction = [this, name](engine::SceneObject& sceneObject) {
            EXPECT_EQ(&sceneObject, &scene->object());
            journal.push_back("pop " + name);
        };
        d.closeAction = [this, name](const std::string& data) {
            journal.push_back("closeAction " + name + ":" + data);
        };
        dialogs[opened.name] = &d;
    }

    c.act(*scene, dialogs);

    EXPECT_EQ(stackNames(), c.stackAfter);
    EXPECT_EQ(journal, c.journal);

    // Whatever the scenario: the top dialog (or the scene when none is left) is the one in front and
    // shown; every dialog below it is behind and hidden; the overlay lies just below the top.
    app::BaseGameDialog* top = scene->TopDialog();
    EXPECT_EQ(scene->IsForeground(), top == nullptr);
    // Menu navigation must follow the stack: it works on the top dialog, or on the scene's own
    // object when the stack is empty.
    EXPECT_EQ(navigation->currentState(), top ? &top->object() : &scene->object());
    for (const auto& d : scene->DialogStack()) {
        bool isTop = d.get() == top;
        EXPECT_EQ(d->IsForeground(), isTop) << d->object().name();
        EXPECT_EQ(d->object().activeSelf(), isTop) << d->object().name();
        EXPECT_FALSE(d->IsClosing()) << d->object().name();
    }
    // The overlay lies below the top dialog, with only dialogs that are going between them.
    if (top) {
        // Closed dialogs remain children of the canvas until they are destroyed, so right after
        // the action they may still sit between the overlay and the top.
        for (int i = indexOf(*scene->Overlay()) + 1; i < indexOf(top->object()); ++i) {
            auto* between =
                canvas->object().child(static_cast<size_t>(i))->getComponent<app::BaseGameDialog>();
            EXPECT_TRUE(between && between->IsClosing());
        }
        EXPECT_TRUE(scene->OverlayImage()->raycastTarget);
    } else {
        // With no dialog left, the overlay must let touches through to the scene.
        EXPECT_FALSE(scene->OverlayImage()->raycastTarget);
    }

    // Closed dialogs take no more input and are gone half a second later; the kept ones stay.
    std::vector<engine::Ref<JournalDialog>> closed;
    // Closed dialogs are moved into engine::Ref, which reads as null once its object is destroyed.
    // The raw pointers in the map would dangle after the wait below.
    for (auto& [name, d] : dialogs) {
        bool kept = std::find(c.stackAfter.begin(), c.stackAfter.end(), name) != c.stackAfter.end();
        EXPECT_EQ(d->IsClosing(), !kept) << name;
        if (!kept)
            closed.emplace_back(d);
    }
    // The two waits bracket the half second: at 0.45 s the closed dialogs must still exist, and at
    // 0.45 + 0.1 = 0.55 s they must be gone.
    t.seconds(0.45);
    for (auto& d : closed)
        EXPECT_TRUE(d) << "destroyed too early";
    t.seconds(0.1);
    for (auto& d : closed)
        EXPECT_FALSE(d) << "still there after half a second";
    EXPECT_EQ(stackNames(), c.stackAfter);
    if (top) {
        // With the closing dialogs gone, nothing may be left between them, so the overlay is the
        // sibling directly before the top dialog.
        EXPECT_EQ(indexOf(*scene->Overlay()) + 1, indexOf(top->object()));
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, DialogStackRules, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<StackCase>& info) {
                             // GoogleTest names allow letters, digits and underscores, so "done
                             // closes the top dialog" becomes "done_closes_the_top_dialog". Two
                             // rows must not differ in punctuation alone, or their names would
                             // clash.
                             std::string name;
                             for (char ch : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

}  // namespace
