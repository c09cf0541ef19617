/*
 * Drives the app from a text script: parse turns the text into steps, and run carries them out one
 * by one until one fails or the app quits. A script is checked whole before its first step runs,
 * so names of keys, buttons and verbs fail early, while object paths are looked up when their step
 * comes. Input steps feed the input system and then run frames through the advance function the
 * host gave; expect steps run none and judge the world as the step before left it. Failures go to
 * the report stream with the script's line.
 */
#include "shell/ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RichText.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenRenderer.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRuntime.h"
#include "shell/CommandLine.h"
#include "shell/MatchStandIns.h"
#include "shell/OutputTarget.h"

namespace shell {

namespace {

// The length each call of advance_ is taken to last; the host must step its world by the same
// amount, or secondsRun and the waits drift from virtual time.
constexpr double kFrame = 1.0 / 60.0;
using Kind = ScriptStep::Kind;

// The position in this table is the button number the input system gets, so the order matters, and
// there must be an entry for each of the kPadButtons numbers.
const char* const kPadNames[] = {"A",     "B",  "X",  "Y",  "L1",   "R1",   "L2",    "R2",  "SELECT",
                                 "START", "L3", "R3", "UP", "DOWN", "LEFT", "RIGHT", "HOME"};

std::string upper(std::string s) {
    // toupper is undefined for negative values, which a plain char can hold for bytes outside
    // ASCII; hence the cast to unsigned char.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Accepts a name in either case or the bare number: "start" and "9" both give 9.
std::optional<int> padButton(const std::string& name) {
    for (int i = 0; i < ScriptRunner::kPadButtons; ++i)
        if (upper(name) == kPadNames[i])
            return i;
    // A second name for SELECT, entry 8 of the table.
    if (upper(name) == "BACK")
        return 8;
    char* end = nullptr;
    long n = std::strtol(name.c_str(), &end, 10);
    // The end check refuses "3x"; the empty text needs its own check, since strtol would leave end
    // on its closing zero and answer 0.
    if (!name.empty() && *end == '\0' && n >= 0 && n < ScriptRunner::kPadButtons)
        return static_cast<int>(n);
    return std::nullopt;
}

// Splits a line into words; a word in double quotes may hold spaces (and \" or \\).
bool words(const std::string& line, std::vector<std::string>& out, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        std::string word;
        // A quote has this meaning only where a word begins; inside a bare word it is an ordinary
        // character. So tap "Main Menu/Play" is two words, and "" gives an empty word, which a
        // bare word can never be.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size()) {
                    char next = line[i++];
                    // \n stands for a line break, which a script of one step a line could not hold
                    // otherwise; any other escaped character stands for itself.
                    word.push_back(next == 'n' ? '\n' : next);
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word.push_back(c);
                }
            }
            if (!closed) {
                error = "a quoted text is not closed";
                return false;
            }
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                word.push_back(line[i++]);
        }
        out.push_back(std::move(word));
    }
    return true;
}

// Turns one line's words into a step; w must not be empty, which parse sees to. On failure the
// reason is in error, without the line number, which parse puts in front.
std::optional<ScriptStep> parseLine(const std::vector<std::string>& w, std::string& error) {
    ScriptStep s{Kind::Wait};
    auto need = [&](size_t n, const char* form) {
        // The count includes the verb, so a path or text with spaces must be quoted to pass as one
        // word.
        if (w.size() == n)
            return true;
        error = std::string("expected: ") + form;
        return false;
    };
    const std::string& verb = w[0];
    if (verb == "wait") {
        if (!need(2, "wait SECONDS"))
            return std::nullopt;
        char* end = nullptr;
        s.seconds = std::strtod(w[1].c_str(), &end);
        // The ranges are written as negated tests so that "nan", which strtod accepts, is refused
        // as well. The upper limit also keeps the later frame count within an int: 86400 seconds
        // are 5184000 frames.
        if (*end != '\0' || !(s.seconds >= 0) || !(s.seconds <= kMaxSeconds)) {
            error = "'" + w[1] + "' is not a number of seconds from 0 to " + std::to_string(int(kMaxSeconds));
            return std::nullopt;
        }
        return s;
    }
    if (verb == "tap") {
        if (!need(2, "tap PATH"))
            return std::nullopt;
        s.kind = Kind::Tap;
        s.path = w[1];
        return s;
    }
    if (verb == "touch") {
        if (!need(3, "touch down|up PATH"))
            return std::nullopt;
        if (w[1] != "down" && w[1] != "up") {
            error = "touch takes down or up, not '" + w[1] + "'";
            return std::nullopt;
        }
        s.kind = w[1] == "down" ? Kind::TouchDown : Kind::TouchUp;
        s.path = w[2];
        return s;
    }
    // Both verbs share one form; they differ in the step kinds and in how the last word becomes a
    // code.
    if (verb == "key" || verb == "pad") {
        if (!need(3, verb == "key" ? "key down|up|press NAME" : "pad down|up|press BUTTON"))
            return std::nullopt;
        bool key = verb == "key";
        const std::string& how = w[1];
        if (how == "down")
            s.kind = key ? Kind::KeyDown : Kind::PadDown;
        else if (how == "up")
            s.kind = key ? Kind::KeyUp : Kind::PadUp;
        else if (how == "press")
            s.kind = key ? Kind::KeyPress : Kind::PadPress;
        else {
            error = "'" + how + "' is not down, up or press";
            return std::nullopt;
        }
        if (key) {
            // Looked up while parsing, so a misspelt key stops the script before it has touched
            // the app.
            auto code = engine::keyCodeFromName(w[2]);
            if (!code) {
                error = "no key named '" + w[2] + "'";
                return std::nullopt;
            }
            s.code = static_cast<int>(*code);
        } else {
            auto button = padButton(w[2]);
            if (!button) {
                error = "no pad button '" + w[2] + "'";
                return std::nullopt;
            }
            // The same field holds a key code or a pad button number; the step's kind tells which.
            s.code = *button;
        }
        return s;
    }
    if (verb == "type") {
        if (!need(2, "type \"TEXT\""))
            return std::nullopt;
        s.kind = Kind::Type;
        s.text = w[1];
        return s;
    }
    if (verb == "expect") {
        if (w.size() >= 2 && w[1] == "scene") {
            if (!need(3, "expect scene NAME"))
                return std::nullopt;
            s.kind = Kind::ExpectScene;
            s.text = w[2];
            return s;
        }
        if (w.size() >= 2 && w[1] == "active") {
            if (!need(3, "expect active PATH"))
                return std::nullopt;
            s.kind = Kind::ExpectActive;
            s.path = w[2];
            return s;
        }
        if (w.size() >= 2 && w[1] == "inactive") {
            if (!need(3, "expect inactive PATH"))
                return std::nullopt;
            s.kind = Kind::ExpectInactive;
            s.path = w[2];
            return s;
        }
        if (w.size() >= 2 && w[1] == "interactable") {
            if (!need(3, "expect interactable PATH"))
                return std::nullopt;
            s.kind = Kind::ExpectInteractable;
            s.path = w[2];
            return s;
        }
        if (w.size() >= 2 && w[1] == "text") {
            if (!need(4, "expect text PATH \"TEXT\""))
                return std::nullopt;
            s.kind = Kind::ExpectText;
            s.path = w[2];
            s.text = w[3];
            return s;
        }
        error = "expected: expect scene|active|text ...";
        return std::nullopt;
    }
    if (verb == "screenshot") {
        if (!need(2, "screenshot FILE.png"))
            return std::nullopt;
        s.kind = Kind::Screenshot;
        s.path = w[1];
        return s;
    }
    if (verb == "link") {
        if (!need(2, "link URL"))
            return std::nullopt;
        // Refused here with a line number; postLink makes the same check again when the step runs.
        if (auto problem = linkProblem(w[1])) {
            error = *problem;
            return std::nullopt;
        }
        s.kind = Kind::Link;
        s.text = w[1];
        return s;
    }
    if (verb == "record") {
        if (w.size() < 2 || w[1] != "states" || !need(3, "record states FILE")) {
            // need is reached only after "record states" and leaves its own message; for the
            // earlier tests error is still empty and is filled here. This relies on the caller
            // passing an empty error for each line.
            if (error.empty())
                error = "expected: record states FILE";
            return std::nullopt;
        }
        s.kind = Kind::RecordStates;
        s.path = w[2];
        return s;
    }
    error = "unknown step '" + verb + "'";
    return std::nullopt;
}

// What an object shows as text, if anything.
std::optional<std::string> shownText(engine::SceneObject& o, std::string& visible) {
    // The object's own Text comes first, then an input field's content, then a Text below it, so a
    // script can name a button and mean its label. The raw text is returned and the visible one
    // goes into the out parameter; for an input field they are the same.
    engine::Text* text = o.getComponent<engine::Text>();
    if (!text) {
        if (auto* field = o.getComponent<engine::InputField>()) {
            visible = field->text();
            return field->text();
        }
        text = o.getComponentInChildren<engine::Text>(true);
    }
    if (!text)
        return std::nullopt;
    visible = text->visibleText();
    return text->text();
}

// Writes a text with the escapes words() reads, so what a failure shows has the form an expect
// text step takes: a line break comes out as \n.
std::string quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out.push_back(c);
    }
    return out + "\"";
}

}  // namespace

std::optional<std::vector<ScriptStep>> ScriptRunner::parse(const std::string& script, std::string& error) {
    std::vector<ScriptStep> steps;
    std::istringstream in(script);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines and comments count too, so the number is the one an editor shows.
        ++number;
        // getline leaves the \r of a CRLF file on the line; it would otherwise end up in the
        // source that reports print.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> w;
        std::string why;
        if (!words(line, w, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        // A comment takes a whole line. In "wait 1 # x" the # is just another word, and the step
        // is refused for having four words instead of two.
        if (w.empty() || w[0].starts_with("#"))
            continue;
        auto step = parseLine(w, why);
        if (!step) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        // Kept for fail(), which reports the line as it was written.
        step->line = number;
        step->source = line;
        steps.push_back(std::move(*step));
    }
    return steps;
}

ScriptRunner::ScriptRunner(engine::World& world, std::function<void()> advance, std::ostream& report)
    : world_(world), advance_(std::move(advance)), report_(report) {}

bool ScriptRunner::run(const std::vector<ScriptStep>& steps) {
    for (const ScriptStep& s : steps) {
        // Asked before each step, so a quit during the last step is a success, while steps left
        // over after a quit are a failure.
        if (world_.hasQuit()) {
            report_ << "script line " << s.line << ": the app has quit\n";
            return false;
        }
        if (!step(s))
            return false;
    }
    return true;
}

void ScriptRunner::frames(int count) {
    // A quit cuts the count short, and seconds_ grows only by frames that ran, so the host can
    // subtract the script's true length from the time asked for.
    for (int i = 0; i < count && !world_.hasQuit(); ++i) {
        advance_();
        seconds_ += kFrame;
    }
}

// Returns false in all cases, so a step can report and end in one statement.
bool ScriptRunner::fail(const ScriptStep& s, const std::string& found) {
    report_ << "script line " << s.line << ": " << engine::Log::printable(s.source)
            << "\n  found: " << engine::Log::printable(found, 400) << "\n";
    return false;
}

// The first part of the path must be a root object's name and the rest goes to findChild:
// "/Canvas/Menu/Play" looks for "Menu/Play" under each root called "Canvas". The leading slash is
// optional.
engine::SceneObject* ScriptRunner::lookUp(const std::string& path) const {
    std::string p = path.starts_with("/") ? path.substr(1) : path;
    size_t slash = p.find('/');
    std::string first = p.substr(0, slash);
    std::string rest = slash == std::string::npos ? "" : p.substr(slash + 1);
    for (engine::Scene* scene : world_.loadedScenes())
        for (engine::SceneObject* root : scene->rootObjects()) {
            if (root->name() != first)
                continue;
            engine::SceneObject* found = rest.empty() ? root : root->findChild(rest);
            // Roots may share a name, so a miss under one of them goes on to the next instead of
            // giving up.
            if (found)
                return found;
        }
    return nullptr;
}

bool ScriptRunner::tap(const ScriptStep& s) {
    engine::Vector2 at;
    if (!centreOf(s, at))
        return false;
    auto& input = engine::InputSystem::of(world_);
    // Taps go round the numbers 50 to 59, below the 70 where held fingers start, so a tap never
    // takes the number of a finger that is still down.
    int finger = 50 + (nextFinger_++ % 10);
    input.beginTouch(finger, at);
    input.endTouch(finger, at);
    // The touch has begun and ended before a frame runs; the app then gets two frames to act on it
    // before the next step.
    frames(2);
    return true;
}

// held_ links each path to its finger and the point it went down on, so a later "touch up" with
// the same path finds it.
bool ScriptRunner::touch(const ScriptStep& s) {
    auto& input = engine::InputSystem::of(world_);
    if (s.kind == ScriptStep::Kind::TouchUp) {
        auto found = held_.find(s.path);
        if (found == held_.end())
            return fail(s, "no finger is down on " + s.path);
        // Ends where the finger went down without looking the object up again, so it works even if
        // the object has since moved, been hidden or gone.
        input.endTouch(found->second.first, found->second.second);
        held_.erase(found);
        frames(1);
        return true;
    }
    if (held_.count(s.path))
        return fail(s, "a finger is down on " + s.path + " already");
    engine::Vector2 at;
    if (!centreOf(s, at))
        return false;
    // Fingers that stay down take numbers of their own, apart from the taps'.
    int finger = 70 + static_cast<int>(held_.size());
    // The map's size alone can hit a number in use: after fingers 70 and 71 go down and 70 is
    // lifted, the size is 1 and suggests 71, which is taken, so the new finger becomes 72.
    while (
        std::any_of(held_.begin(), held_.end(), [finger](const auto& h) { return h.second.first == finger; }))
        ++finger;
    input.beginTouch(finger, at);
    held_[s.path] = {finger, at};
    frames(1);
    return true;
}

// Finds the screen point a touch on the object should land on, or reports why there is none. An
// inactive object is refused, so a script cannot press what is not on show.
bool ScriptRunner::centreOf(const ScriptStep& s, engine::Vector2& at) {
    engine::SceneObject* target = lookUp(s.path);
    if (!target)
        return fail(s, "no object at " + s.path);
    if (!target->activeInHierarchy())
        return fail(s, s.path + " is inactive");
    // Without drawing, the rectangles may date from before the last changes, so they are brought
    // up to date before being measured.
    engine::UIRuntime::of(world_).refreshLayout();
    engine::Canvas* canvas = nullptr;
    // Walks up from the object itself to the nearest enabled canvas, passing over disabled ones.
    for (engine::SceneObject* o = target; o && !canvas; o = o->parent())
        if (auto* c = o->getComponent<engine::Canvas>(); c && c->enabled())
            canvas = c;
    auto* rect = engine::RectTransform::find(*target);
    if (canvas && rect) {
        // An object in a canvas is hit at the middle of its rectangle: x 100 and width 40 give
        // 120. Anything else goes by its position as the main camera sees it.
        engine::Rect r = canvas->worldToScreen(rect->worldRect());
        at = {r.x + r.width / 2, r.y + r.height / 2};
    } else if (engine::Camera* camera = engine::Camera::main(world_)) {
        engine::Vector3 p = camera->worldToScreen(target->position());
        at = {p.x, p.y};
    } else {
        return fail(s, s.path + " is neither in a canvas nor seen by a camera");
    }
    return true;
}

void ScriptRunner::typeText(const std::string& text) {
    // One text event a character, as a fast typist's keyboard gives them.
    auto& input = engine::InputSystem::of(world_);
    // Split by code point, not by byte, so a character of several bytes arrives whole.
    for (char32_t c : engine::decodeUtf8(text))
        input.typeText(engine::encodeUtf8(std::u32string(1, c)));
}

void ScriptRunner::pad(int button, bool pressed) {
    // Headless nothing draws between steps: the selection moves over the rectangles the screen shows.
    engine::UIRuntime::of(world_).refreshLayout();
    auto& input = engine::InputSystem::of(world_);
    // The pad is plugged in by the first pad step and stays connected, so a script without such
    // steps runs with no script pad attached.
    if (!padConnected_) {
        input.connectController(kPadDevice, "Script Pad", kPadButtons, kPadAxes);
        padConnected_ = true;
    }
    input.setControllerButton(kPadDevice, button, pressed);
}

bool ScriptRunner::step(const ScriptStep& s) {
    auto& input = engine::InputSystem::of(world_);
    // Cast for each step but used by the key kinds alone; for pad steps code is a button number.
    auto key = static_cast<engine::KeyCode>(s.code);
    switch (s.kind) {
        case Kind::Wait:
            // Rounds up, so a wait is never shorter than asked: 0.02 seconds are 1.2 frames and
            // become 2. The small amount taken off keeps a rounding error on a whole count, such
            // as 30.000000000000004, from adding a frame; a wait of 0 runs none.
            frames(static_cast<int>(std::ceil(s.seconds / kFrame - 1e-6)));
            return true;
        case Kind::Tap:
            return tap(s);
        case Kind::TouchDown:
        case Kind::TouchUp:
            return touch(s);
        case Kind::KeyDown:
            input.pressKey(key);
            // A frame runs before the next step, so the app has seen the key down by the time it
            // is released.
            frames(1);
            return true;
        case Kind::KeyUp:
            input.releaseKey(key);
            frames(1);
            return true;
        case Kind::KeyPress:
            input.tapKey(key);
            frames(2);
            return true;
        case Kind::Type:
            typeText(s.text);
            frames(1);
            return true;
        case Kind::PadDown:
        case Kind::PadUp:
            pad(s.code, s.kind == Kind::PadDown);
            frames(1);
            return true;
        case Kind::PadPress:
            // Both changes are made before a frame runs, and two frames follow, as for a tap or a
            // key press.
            pad(s.code, true);
            pad(s.code, false);
            frames(2);
            return true;
        case Kind::ExpectScene: {
            engine::Scene* active = world_.activeScene();
            // No active scene compares as an empty name, so the step fails with "" as what was
            // found instead of reading a null pointer.
            std::string name = active ? active->name() : "";
            return name == s.text ? true : fail(s, "the active scene is " + quote(name));
        }
        case Kind::ExpectActive: {
            engine::SceneObject* o = lookUp(s.path);
            if (!o)
                return fail(s, "no object at " + s.path);
            return o->activeInHierarchy() ? true : fail(s, s.path + " is inactive");
        }
        case Kind::ExpectInactive: {
            // A path that leads nowhere is a mistake in the script, not an inactive object.
            engine::SceneObject* o = lookUp(s.path);
            if (!o)
                return fail(s, "no object at " + s.path);
            return !o->activeInHierarchy() ? true : fail(s, s.path + " is active");
        }
        case Kind::ExpectInteractable: {
            engine::SceneObject* o = lookUp(s.path);
            if (!o)
                return fail(s, "no object at " + s.path);
            // The checks go from the path to the component to its state, so the report names the
            // first thing that is wrong.
            auto* selectable = o->getComponent<engine::Selectable>();
            if (!selectable)
                return fail(s, s.path + " is not a button or another selectable");
            if (!o->activeInHierarchy())
                return fail(s, s.path + " is inactive");
            return selectable->isInteractable() && selectable->enabled()
                       ? true
                       : fail(s, s.path + " is not interactable");
        }
        case Kind::ExpectText: {
            engine::SceneObject* o = lookUp(s.path);
            if (!o)
                return fail(s, "no object at " + s.path);
            std::string visible;
            auto raw = shownText(*o, visible);
            if (!raw)
                return fail(s, s.path + " shows no text");
            // Either form will do, so a script may give the text as stored or as shown; a mismatch
            // reports the visible one.
            if (*raw == s.text || visible == s.text)
                return true;
            return fail(s, quote(visible));
        }
        case Kind::Screenshot: {
            if (auto problem = outputTargetProblem(s.path)) {
                // Lets the host tell a refused path, exit code 2, from a step that failed, exit
                // code 1.
                refusedOutput_ = true;
                return fail(s, *problem);
            }
            std::string error;
            if (!engine::ScreenRenderer::of(world_).writeScreenshot(s.path, &error))
                return fail(s, error);
            return true;
        }
        case Kind::Link: {
            std::string error;
            if (!postLink(world_, s.text, error))
                return fail(s, error);
            // The link is only a posted message until a frame delivers it, so one runs before the
            // next step looks at the result.
            frames(1);
            return true;
        }
        case Kind::RecordStates: {
            if (auto problem = outputTargetProblem(s.path)) {
                refusedOutput_ = true;
                return fail(s, *problem);
            }
            std::string error;
            // Runs no frame itself: recording covers the frames that later steps, or the host
            // after the script, let pass.
            if (!recordStates(world_, s.path, error))
                return fail(s, error);
            return true;
        }
    }
    return true;
}

}  // namespace shell
