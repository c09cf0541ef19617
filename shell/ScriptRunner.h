#pragma once

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace shell {

// One step of an input script.
struct ScriptStep {
    enum class Kind {
        Wait,
        Tap,
        TouchDown,
        TouchUp,
        KeyDown,
        KeyUp,
        KeyPress,
        Type,
        PadDown,
        PadUp,
        PadPress,
        ExpectScene,
        ExpectActive,
        ExpectInactive,
        ExpectInteractable,
        ExpectText,
        Screenshot,
        Link,
        RecordStates
    };
    Kind kind;
    int line = 0;
    std::string source;  // the line as written
    double seconds = 0;  // Wait
    std::string path;    // Tap, Expect*, Screenshot and RecordStates (the file)
    std::string text;    // ExpectScene (the name), ExpectText, Type, Link
    int code = 0;        // a key code or a pad button
};

// Drives a headless run from a script, one step a line:
//   wait S                       run S seconds of virtual time
//   tap PATH                     a finger down and up on the object at PATH ("Canvas/BtnStart", from a root)
//   touch down|up PATH           a finger put down on the object at PATH and held, or lifted again
//   key down|up|press NAME       a keyboard key by name ("Escape", "Return", "A", "UpArrow")
//   type "TEXT"                  the characters typed, all in one frame, as a window's text input gives
//                                them (any UTF-8; \" and \\ for a quote and a backslash)
//   pad down|up|press BUTTON     a button of the script's own controller, in the standard gamepad layout
//                                (A B X Y L1 R1 L2 R2 SELECT START L3 R3 UP DOWN LEFT RIGHT HOME) or by
//                                number
//   expect scene NAME            the active scene
//   expect active PATH           the object exists and is active in the hierarchy
//   expect text PATH "TEXT"      the object's text (a Text on it, else an input field's, else the first Text
//                                below it) reads TEXT, markup left out or not
//   screenshot FILE.png          the picture at this moment (a FILE that exists and is not a regular file is
//                                left alone and stops the run)
//   link URL                     the app is opened with a link, as the phone hands it over (web or vantor://)
//   record states FILE           from now on, each frame: the machine's frame counter and its state's CRC-32
// Blank lines and lines starting with '#' are skipped. A tap or a press takes two frames, a down, an up or
// a type one, so that the next step sees its effect.
class ScriptRunner {
  public:
    static constexpr int kPadDevice = 900;
    static constexpr int kPadButtons = 17;
    static constexpr int kPadAxes = 4;

    // Nothing (and the line's problem in error) when a line is not a step.
    static std::optional<std::vector<ScriptStep>> parse(const std::string& script, std::string& error);

    // advance runs one frame of 1/60 s.
    ScriptRunner(engine::World& world, std::function<void()> advance, std::ostream& report);

    // Runs the steps in order. False at the first expectation (or tap) that fails, after printing what
    // was expected and what was found.
    bool run(const std::vector<ScriptStep>& steps);
    double secondsRun() const { return seconds_; }
    // True when the run stopped at a screenshot whose path exists and is not a regular file (left as it
    // is): an input the run cannot honour rather than an expectation that failed.
    bool refusedOutput() const { return refusedOutput_; }

  private:
    bool step(const ScriptStep& s);
    void frames(int count);
    bool fail(const ScriptStep& s, const std::string& found);
    // The object at a path from a root, inactive ones included.
    engine::SceneObject* lookUp(const std::string& path) const;
    bool tap(const ScriptStep& s);
    bool touch(const ScriptStep& s);
    // The screen point at the centre of the object at the step's path; false (reported) when none.
    bool centreOf(const ScriptStep& s, engine::Vector2& at);
    void pad(int button, bool pressed);
    void typeText(const std::string& text);

    engine::World& world_;
    std::function<void()> advance_;
    std::ostream& report_;
    double seconds_ = 0;
    bool padConnected_ = false;
    bool refusedOutput_ = false;
    int nextFinger_ = 0;
    std::map<std::string, std::pair<int, engine::Vector2>> held_;  // path -> finger and where it is down
};

}  // namespace shell
