/*
 * Tests the making of scene objects from JSON template files. A test writes its files below a
 * temporary resource root, asks the world's Templates for a copy by path, then checks the tree,
 * component settings, references and listeners, or the error given instead. SetUp must register
 * Scoreboard and set the resource root before a template loads, because the JSON names the
 * component by its registered name and the files are looked up below that root. The tables of bad
 * templates also compare the active scene's root count, so a refused template has to leave no
 * object behind.
 */
#include <gmock/gmock.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Templates.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using engine::SceneObject;
using engine::TemplateError;
using engine::Templates;

namespace {

// Bound into the world's container by the injection test, which checks that a copy receives the
// address of that very object.
struct Counter {
    int value = 0;
};

// A behaviour a template names by its registered type: settings, references to parts of the tree,
// methods for listeners, and an injected service.
class Scoreboard : public engine::Behaviour {
  public:
    std::string title;
    int start = 0;
    // The template gives a path to an object, here "Panel/Label", and the reference ends up
    // holding the Text on that object, while panel below holds the object itself.
    engine::Ref<engine::Text> label;
    engine::Ref<SceneObject> panel;
    // Stays null until inject runs, which is how a test tells a copy made without injection from
    // one made with it.
    Counter* counter = nullptr;
    std::vector<std::string> heard;
    // Recorded inside awake because a check made after instantiate returns could not tell whether
    // the references were there in time.
    bool sawLabelAtAwake = false;

    void inject(engine::Container& c) override { counter = c.tryResolve<Counter>(); }
    // The && chain stops at an empty reference, so findChild is not reached through a null panel.
    // Finding "Deep/Leaf" also proves that objects two levels below the panel exist by now.
    void awake() override { sawLabelAtAwake = label && panel && panel->findChild("Deep/Leaf"); }
    void add() { heard.push_back("add"); }
    void say(const std::string& word) { heard.push_back(word); }
    // The cast drops the fraction, so 4.0 is recorded as "4" and not as "4.000000".
    void value(float v) { heard.push_back(std::to_string(static_cast<int>(v))); }
};

// Gives each test its own resource directory, a registered Scoreboard and a captured log.
class TemplateFiles : public UiFixture {
  protected:
    void SetUp() override {
        // The strings are the names that templates use as JSON members and listener methods, so
        // renaming one means changing the JSON in the tests too. SetUp runs for each test, so one
        // process may define the same type many times.
        engine::ComponentTypes::define<Scoreboard>("Scoreboard")
            .field("title", &Scoreboard::title)
            .field("start", &Scoreboard::start)
            .field("label", &Scoreboard::label)
            .field("panel", &Scoreboard::panel)
            .method("Add", &Scoreboard::add)
            .method("Say", &Scoreboard::say)
            .method("Value", &Scoreboard::value);
        resources = testing_support::makeTempDir("ostrine-templates");
        // Resource paths such as "Templates/Board" are relative to this root, which is why write
        // puts its files in a Templates directory below it.
        world().resources().setRoot(resources);
        engine::Log::startCapture();
    }
    void TearDown() override {
        engine::Log::stopCapture();
        // Deletes the directory kept in the member, not whatever root the world uses by now: the
        // last test points the world at the source resources, and those must survive.
        std::filesystem::remove_all(resources);
    }
    // Has to return void, because ASSERT_TRUE leaves the enclosing function with a plain return.
    // The name is given without its extension.
    void write(const std::string& name, const std::string& json) {
        ASSERT_TRUE(engine::files::writeAtomic(resources / "Templates" / (name + ".json"), json));
    }
    // The error a template gives, as "file: member: reason".
    std::string errorOf(const std::string& name) {
        // Catches only TemplateError, so an exception of another type escapes and fails the test
        // instead of being compared as text.
        try {
            Templates::of(world()).instantiateOrThrow("Templates/" + name);
        } catch (const TemplateError& e) {
            return e.what();
        }
        // Matches none of the expected messages, so a bad template that is accepted shows up as a
        // failed comparison.
        return "no error";
    }
    std::filesystem::path resources;
};

// The root's Scoreboard refers to objects that appear later in the file, so its references can be
// filled only after the children are known. The first two listeners on Add give no target and
// reach the Scoreboard on the root; the third names a path from the root and switches on Leaf,
// which starts inactive.
constexpr const char* kBoard = R"({
  "name": "Board",
  "rect": {"sizeDelta": [300, 200]},
  "components": [
    {"type": "Scoreboard", "title": "High", "start": 7, "label": "Panel/Label", "panel": "Panel"}
  ],
  "children": [
    {"name": "Panel", "rect": {"stretch": true}, "children": [
      {"name": "Label", "components": [{"type": "Text", "text": "0", "alignment": "MiddleCenter", "fontSize": 20}]},
      {"name": "Deep", "children": [{"name": "Leaf", "active": false}]},
      {"name": "Add", "components": [
        {"type": "Image"},
        {"type": "Button", "onClick": [
          {"component": "Scoreboard", "method": "Add"},
          {"component": "Scoreboard", "method": "Say", "argument": "hello"},
          {"target": "Panel/Deep/Leaf", "component": "GameObject", "method": "SetActive", "argument": true}
        ]}
      ]},
      {"name": "Volume", "components": [
        {"type": "Slider", "maxValue": 10, "wholeNumbers": true,
         "onValueChanged": [{"component": "Scoreboard", "method": "Value"}]}
      ]}
    ]}
  ]
})";

TEST_F(TemplateFiles, ACopyHasTheTreeTheSettingsAndTheReferencesBeforeAwake) {
    write("Board", kBoard);
    auto& parent = canvas("Canvas");
    SceneObject* board = Templates::of(world()).instantiate("Templates/Board", &parent);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->name(), "Board(Clone)");
    EXPECT_EQ(board->parent(), &parent);
    auto* s = board->getComponent<Scoreboard>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->title, "High");
    EXPECT_EQ(s->start, 7);
    EXPECT_EQ(s->label.get(), board->findChild("Panel/Label")->getComponent<engine::Text>());
    EXPECT_TRUE(s->sawLabelAtAwake) << "awake runs once the whole tree and its references exist";
    EXPECT_EQ(s->counter, nullptr) << "no injection unless asked";
    EXPECT_FALSE(board->findChild("Panel/Deep/Leaf")->activeSelf());
    EXPECT_EQ(engine::RectTransform::of(*board).size(), (engine::Vector2{300, 200}));
    // Panel gives no size of its own: "stretch" makes it fill its parent, so it takes the root's
    // 300 x 200.
    EXPECT_EQ(engine::RectTransform::of(*board->findChild("Panel")).size(), (engine::Vector2{300, 200}));
}

TEST_F(TemplateFiles, ListenersFromTheTemplateCallRegisteredMethodsAndStayThroughRemoveAll) {
    write("Board", kBoard);
    SceneObject* board = Templates::of(world()).instantiate("Templates/Board", &canvas("Canvas"));
    ASSERT_NE(board, nullptr);
    auto* button = board->findChild("Panel/Add")->getComponent<engine::Button>();
    auto* s = board->getComponent<Scoreboard>();
    int byCode = 0;
    // A listener added in code, kept apart from the template's three: it can be removed by its
    // token or by removeAllListeners, and persistentListenerCount below leaves it out.
    auto token = button->onClick.addListener([&] { ++byCode; });
    button->press();
    EXPECT_THAT(s->heard, testing::ElementsAre("add", "hello"));
    EXPECT_TRUE(board->findChild("Panel/Deep/Leaf")->activeSelf());
    EXPECT_EQ(byCode, 1);
    EXPECT_EQ(button->onClick.persistentListenerCount(), 3u);

    EXPECT_TRUE(button->onClick.removeListener(token));
    button->press();
    EXPECT_EQ(byCode, 1);
    // Adds a code listener again so that removeAllListeners has one to remove; byCode staying at 1
    // shows that it went.
    button->onClick.addListener([&] { ++byCode; });
    button->onClick.removeAllListeners();
    button->press();
    EXPECT_EQ(byCode, 1);
    // Each press records "add" and "hello", and the button was pressed three times, so 3 x 2 = 6
    // entries. Losing the template's listeners in removeAllListeners would leave 4.
    EXPECT_EQ(s->heard.size(), 6u) << "the template's listeners stay";

    // The template sets wholeNumbers, and its listener gives no argument, so Value receives the
    // slider's own new value.
    board->findChild("Panel/Volume")->getComponent<engine::Slider>()->setValue(4.4f);
    EXPECT_EQ(s->heard.back(), "4") << "a listener without an argument takes the event's value";
}

TEST_F(TemplateFiles, InjectionFillsTheCopysReferencesFromTheContainerWhenAsked) {
    write("Board", kBoard);
    Counter counter;
    // Must come before instantiate, since the copy's components ask the container for their
    // services while the copy is being made.
    world().container().bind(counter);
    engine::InstantiateOptions options;
    options.inject = true;
    // With no parent given, the copy becomes a root object of the active scene, as the last two
    // checks confirm.
    SceneObject* board = Templates::of(world()).instantiate("Templates/Board", nullptr, options);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getComponent<Scoreboard>()->counter, &counter);
    EXPECT_EQ(board->parent(), nullptr);
    EXPECT_EQ(board->scene(), world().activeScene());
}

TEST_F(TemplateFiles, ACopyOfAnotherTemplateTakesItsOwnPlacement) {
    write("Button", R"({"name": "Button", "rect": {"sizeDelta": [80, 30]},
                        "components": [{"type": "Image"}, {"type": "Button"}],
                        "children": [{"name": "Text", "components": [{"type": "Text", "text": "Go"}]}]})");
    // Bar copies one file twice under two names. Members beside "template" apply to that copy
    // alone, so BtnLeft is moved and BtnRight is switched off. A nested copy is found under the
    // name given here, without the "(Clone)" that the outermost root gets.
    write(
        "Bar",
        R"({"children": [{"template": "Templates/Button", "name": "BtnLeft", "rect": {"anchoredPosition": [-50, 0]}},
                                  {"template": "Templates/Button", "name": "BtnRight", "active": false}]})");
    SceneObject* bar = Templates::of(world()).instantiate("Templates/Bar", &canvas("Canvas"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->name(), "Bar(Clone)") << "the root's name defaults to the file's";
    SceneObject* left = bar->findChild("BtnLeft");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(engine::RectTransform::of(*left).anchoredPosition(), (engine::Vector2{-50, 0}));
    EXPECT_EQ(left->findChild("Text")->getComponent<engine::Text>()->text(), "Go");
    EXPECT_FALSE(bar->findChild("BtnRight")->activeSelf());
}

// The image is green so that a test can tell an overriding colour from the original one.
constexpr const char* kLabelButton = R"({"name": "Button", "rect": {"sizeDelta": [80, 30]},
    "components": [{"type": "Image", "color": "#00FF00"}, {"type": "Button"}],
    "children": [{"name": "Text", "components": [{"type": "Text", "text": "Go"}]}]})";

// Board copies Frame as Panel and, inside that, Button as Add. Paths and listener targets written
// in Board's file must resolve from Board's root even when they sit on a part that came from
// another file.
TEST_F(TemplateFiles, ACopyChangesItsPartsAndItsChangesSpeakOfTheOuterTemplate) {
    write("Button", kLabelButton);
    write("Frame", R"({"name": "Frame", "children": [{"name": "Title", "components": [{"type": "Text"}]}]})");
    // The "children" beside a "template" join those of the copied file, so Panel holds both
    // Frame's Title and the new Add. Keys in "overrides" are paths inside the copy, and "." is the
    // copy's own root, which gets its Slider that way.
    write("Board", R"({
      "components": [{"type": "Scoreboard", "label": "Panel/Title", "panel": "Panel/Add"}],
      "children": [{"template": "Templates/Frame", "name": "Panel",
        "overrides": {"Title": {"components": [{"type": "Text", "text": "Score"}]}},
        "children": [{"template": "Templates/Button", "name": "Add",
          "components": [{"type": "Image", "color": "#FF0000"},
                         {"type": "Button", "onClick": [{"component": "Scoreboard", "method": "Say", "argument": "hi"}]}],
          "overrides": {"Text": {"components": [{"type": "Text", "text": "Add"}], "active": false},
                        ".": {"components": [{"type": "Slider"}]}}}]}]})");
    SceneObject* board = Templates::of(world()).instantiate("Templates/Board", &canvas("Canvas"));
    ASSERT_NE(board, nullptr);
    auto& score = *board->getComponent<Scoreboard>();
    ASSERT_TRUE(score.label);
    EXPECT_EQ(score.label->text(), "Score") << "the outer reference finds the part the copy made";
    SceneObject* add = board->findChild("Panel/Add");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(score.panel.get(), add);
    EXPECT_EQ(add->getComponents<engine::Image>().size(), 1u)
        << "a listed type the part has is changed, not added";
    // "#FF0000" has no alpha digits and comes out opaque: red 1, green 0, blue 0, alpha 1.
    EXPECT_EQ(add->getComponent<engine::Image>()->color, (engine::Color{1, 0, 0, 1}));
    EXPECT_NE(add->getComponent<engine::Slider>(), nullptr) << "a type the part lacks is added";
    EXPECT_EQ(add->findChild("Text")->getComponent<engine::Text>()->text(), "Add");
    EXPECT_FALSE(add->findChild("Text")->activeSelf());
    add->getComponent<engine::Button>()->onClick.invoke();
    EXPECT_THAT(score.heard, testing::ElementsAre("hi")) << "the listener's target is the outer root";
}

TEST_F(TemplateFiles, CompositionErrorsNameTheFileAndThePart) {
    write("Button", kLabelButton);
    struct Case {
        const char* json;
        const char* message;
    };
    // The errors name the outer file and the copy, B, since the mistakes are in what Bad.json says
    // about the copy. The fourth case uses "overrides" on an object without a "template", where it
    // is an unknown member. In the last, the listener looks for a Scoreboard on the outer root,
    // not on B.
    const Case cases[] = {
        {R"({"children": [{"template": "Templates/Button", "name": "B", "overrides": {"Nowhere": {"active": false}}}]})",
         "Templates/Bad.json: B: overrides.Nowhere: no object 'Nowhere' in the copy of Templates/Button"},
        {R"({"children": [{"template": "Templates/Button", "name": "B", "overrides": {"Text": {"name": "T"}}}]})",
         "Templates/Bad.json: B: overrides.Text: unknown member 'name'"},
        {R"({"children": [{"template": "Templates/Button", "name": "B", "overrides": []}]})",
         "Templates/Bad.json: B: overrides: expected {"},
        {R"({"children": [{"name": "A", "overrides": {}}]})",
         "Templates/Bad.json: A: unknown member 'overrides'"},
        {R"({"children": [{"template": "Templates/Button", "name": "B",
             "components": [{"type": "Button", "onClick": [{"component": "Scoreboard", "method": "Add"}]}]}]})",
         "Templates/Bad.json: B: Button.onClick[0]: the object '' has no Scoreboard"},
    };
    for (const Case& c : cases) {
        write("Bad", c.json);
        // Each case rewrites Bad.json under the same name, so a template cached from an earlier
        // case must not be used in its place.
        Templates::of(world()).clearCache();
        // errorOf gives no parent, so a half-built tree left by a failed copy would show up as one
        // more root in the active scene.
        size_t rootsBefore = world().activeScene()->rootCount();
        EXPECT_THAT(errorOf("Bad"), testing::HasSubstr(c.message)) << c.json;
        EXPECT_EQ(world().activeScene()->rootCount(), rootsBefore) << c.json;
    }
}

// Objects nested thousands deep, in one file or through copies, are refused with an error naming the file
// (not a stack overflow).
TEST_F(TemplateFiles, NestingIsBoundedInOneFileAndThroughCopies) {
    // Wraps leaf in depth objects named N below an unnamed root. A depth of 2 gives root, N, N,
    // leaf, so a chain is depth + 2 levels deep.
    auto chain = [](int depth, const std::string& leaf) {
        std::string json;
        for (int i = 0; i < depth; ++i)
            json += R"({"name": "N", "children": [)";
        json += leaf;
        for (int i = 0; i < depth; ++i)
            json += "]}";
        return R"({"children": [)" + json + "]}";
    };
    write("Deep", chain(3000, R"({"name": "Leaf"})"));
    EXPECT_THAT(errorOf("Deep"), testing::HasSubstr("Templates/Deep.json: N/N/N"));
    EXPECT_THAT(errorOf("Deep"), testing::HasSubstr("objects nest deeper than 100 levels"));

    write("Half", chain(60, R"({"name": "Leaf"})"));
    // Half alone is 62 levels deep. Here a root and 60 objects stand above Inner, which is Half's
    // root and so level 62; its 60 objects and the leaf bring the total to 123. The limit is
    // passed while inside Half, which is why the error names that file.
    write("Outer", chain(60, R"({"template": "Templates/Half", "name": "Inner"})"));
    EXPECT_THAT(errorOf("Outer"), testing::HasSubstr("objects nest deeper than 100 levels"));
    EXPECT_THAT(errorOf("Outer"), testing::HasSubstr("Templates/Half.json"));
    EXPECT_NE(Templates::of(world()).instantiate("Templates/Half"), nullptr) << "each part alone is fine";
}

struct BigScoreboard : Scoreboard {};
// Must stay out of ComponentTypes, because the test below needs a base that was not registered.
struct Unregistered : engine::Behaviour {};
struct Orphan : Unregistered {};

TEST_F(TemplateFiles, ABaseIsNamedByItsClassAndMustBeRegistered) {
    engine::ComponentTypes::define<BigScoreboard>("BigScoreboard").inherits<Scoreboard>();
    const auto* big = engine::ComponentTypes::find("BigScoreboard");
    ASSERT_NE(big, nullptr);
    // The definition of BigScoreboard lists no members or methods itself, so finding these shows
    // that inherits brought over those of Scoreboard.
    EXPECT_TRUE(big->members.count("title"));
    EXPECT_TRUE(big->methods.count("Say"));
    // The mistake is reported when the type is defined, as a std::logic_error and not a
    // TemplateError, since no template is involved yet.
    EXPECT_THROW(engine::ComponentTypes::define<Orphan>("Orphan").inherits<Unregistered>(), std::logic_error);
}

TEST_F(TemplateFiles, ErrorsNameTheFileAndTheBadMemberAndLeaveNothingBehind) {
    struct Case {
        const char* json;
        const char* message;
    };
    // An error's path is built from names: an object in a child counts as "A/B", and the root adds
    // nothing. Where no name is available the index stands in, as in "children[0]" for a nameless
    // object or "components[0]" for an unknown type. Only a part of each message is compared, so
    // the list of alignments can stop after its first entry.
    const Case cases[] = {
        {"{ not json", "Templates/Bad.json: not valid JSON"},
        {R"({"colour": 1})", "Templates/Bad.json: unknown member 'colour'"},
        {R"({"children": [{"components": []}]})", "Templates/Bad.json: children[0]: an object needs a name"},
        {R"({"children": [{"name": "A", "components": [{"type": "Sparkle"}]}]})",
         "Templates/Bad.json: A: components[0]: unknown component type 'Sparkle'"},
        {R"({"children": [{"name": "A", "components": [{"type": "Image", "colr": "#FFF"}]}]})",
         "Templates/Bad.json: A: Image.colr: unknown member of Image"},
        {R"({"children": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Image", "color": "red"}]}]}]})",
         "Templates/Bad.json: A/B: Image.color: expected a colour"},
        {R"({"components": [{"type": "Text", "fontSize": 12.5}]})",
         "Templates/Bad.json: Text.fontSize: expected a whole number"},
        {R"({"components": [{"type": "Text", "alignment": "Middle"}]})",
         "Templates/Bad.json: Text.alignment: expected one of UpperLeft, "},
        {R"({"components": [{"type": "Scoreboard", "label": "Nowhere"}]})",
         "Templates/Bad.json: Scoreboard.label: no object 'Nowhere' in the template"},
        {R"({"components": [{"type": "Button", "onClick": [{"component": "Scoreboard", "method": "Add"}]}]})",
         "Templates/Bad.json: Button.onClick[0]: the object '' has no Scoreboard"},
        {R"({"components": [{"type": "Scoreboard"}, {"type": "Button", "onClick": [{"component": "Scoreboard", "method": "Jump"}]}]})",
         "Templates/Bad.json: Button.onClick[0]: Scoreboard has no method 'Jump'"},
        {R"({"components": [{"type": "Image", "sprite": "Textures/Missing"}]})",
         "Templates/Bad.json: Image.sprite: no resource Textures/Missing"},
        {R"({"children": [{"template": "Templates/Bad"}]})", "the template Templates/Bad contains itself"},
    };
    for (const Case& c : cases) {
        write("Bad", c.json);
        Templates::of(world()).clearCache();
        size_t rootsBefore = world().activeScene()->rootCount();
        EXPECT_THAT(errorOf("Bad"), testing::HasSubstr(c.message)) << c.json;
        EXPECT_EQ(world().activeScene()->rootCount(), rootsBefore) << c.json;
    }
    // No file of this name was written; the message gives the resource path without ".json".
    EXPECT_THAT(errorOf("Absent"), testing::HasSubstr("Templates/Absent: no such template"));
}

TEST_F(TemplateFiles, TheNonThrowingFormLogsTheErrorAndAnswersNull) {
    // A string where a number belongs gives the same message as the fraction 12.5 in the table
    // above.
    write("Bad", R"({"components": [{"type": "Text", "fontSize": "big"}]})");
    EXPECT_EQ(Templates::of(world()).instantiate("Templates/Bad"), nullptr);
    // Readable only because SetUp started the log capture before the copy was tried.
    EXPECT_TRUE(engine::Log::capturedContains("Templates/Bad.json: Text.fontSize: expected a whole number"));
}

TEST_F(TemplateFiles, TheShippedExampleTemplateIsValid) {
    // Replaces the temporary root, so the template comes from the project's own resources and not
    // from a file written by the test.
    world().resources().setRoot(testing_support::TestWorld::sourceResources());
    EXPECT_NO_THROW(Templates::of(world()).load("Templates/Examples/ExampleDialog"));
}

}  // namespace
