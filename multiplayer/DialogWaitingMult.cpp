/*
 * Turns a small JSON state document into what the waiting dialog shows and how its buttons act.
 * The static builders write such documents, OnLoaded hands them to load, and load picks the branch
 * for the state, setting the message, the visible parts, the done action and the retry and invite
 * flags. With a count-down, OnUpdateDialog rewrites the message from the start time until timeOut
 * closes the dialog. The button handlers act on what load left behind and report through the
 * callbacks. The quit paths take their callback out before closing, then call it.
 */
#include "multiplayer/DialogWaitingMult.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "app/AppServices.h"
#include "app/GameManager.h"
#include "app/IMenuNavigation.h"
#include "backend/OstrineSDK.h"
#include "engine/core/Clock.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"
#include "platform/share/ShareIntent.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/OstrineDebug.h"

namespace multiplayer {

namespace {

// Ends inside an open size tag on purpose: switchCountDownOn appends the number and the closing
// part, giving "<size=52> </size>" after the line break.
constexpr const char* kCountDownFormat = "<color=#3FA3F7FF>(-{0}s)</color>\n<size=";
constexpr int kCodeSize = 52;

// The capitals matter for the time-out flag, because load compares it with exactly "True"; a JSON
// true or a lower-case "true" leaves the count-down off.
std::string boolText(bool value) {
    return value ? "True" : "False";
}

// A member taken as text: a string as it is, anything else as its JSON form.
std::string textOf(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold.
std::string lowered(std::string text) {
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string localized(const char* key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

// Fills {0} with seconds and {1} with the room code in one pass: a code that holds "{0}" stays as it is.
std::string fill(const std::string& format, const std::string& seconds, const std::string& code) {
    std::string out;
    out.reserve(format.size() + code.size());
    for (size_t i = 0; i < format.size(); ++i) {
        // Near the end of the format compare sees fewer than three characters and so cannot match,
        // which makes a separate bounds check needless. After a match i moves on by 2 and the loop
        // adds the third step.
        if (format.compare(i, 3, "{0}") == 0) {
            out += seconds;
            i += 2;
        } else if (format.compare(i, 3, "{1}") == 0) {
            out += code;
            i += 2;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace

std::string DialogWaitingMult::PauseDocument(bool enableTimeOut, int timeoutInSeconds) {
    nlohmann::ordered_json document;
    document["state"] = "Pause";
    document["enabletimeout"] = boolText(enableTimeOut);
    document["timeout"] = timeoutInSeconds;
    return document.dump();
}

// The code is stored as given; encode only asks load to convert it to base 36 when the document is
// read.
std::string DialogWaitingMult::WaitingDocument(const std::string& roomCode, bool encode, bool enableTimeOut,
                                               int timeoutInSeconds) {
    nlohmann::ordered_json document;
    document["state"] = "Waiting";
    document["room-code"] = roomCode;
    document["encode"] = boolText(encode);
    document["enabletimeout"] = boolText(enableTimeOut);
    document["timeout"] = timeoutInSeconds;
    // A code that is not UTF-8 is written with replacement characters instead of failing.
    return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// These short documents carry no time-out flag, so load treats them as having no count-down. A
// value outside the enum gives an empty string, which OnLoaded does not pass to load.
std::string DialogWaitingMult::DataOf(DIALOGWAITINSTATE state) {
    switch (state) {
        case DIALOGWAITINSTATE::WAITING:
            return R"({"state":"Waiting"})";
        case DIALOGWAITINSTATE::PAUSE:
            return R"({"state":"Pause"})";
        case DIALOGWAITINSTATE::INTERRUPT:
            return R"({"state":"Interrupt"})";
        case DIALOGWAITINSTATE::WRONGROM:
            return R"({"state":"WrongRom"})";
    }
    return {};
}

// Takes the lowest digit first and puts each further one in front. For 71, 71 % 36 is 35, giving
// "z", then 71 / 36 is 1, giving "1z". The test comes after the insert, so 0 yields "0" and not an
// empty string.
std::string DialogWaitingMult::EncodeBase36(uint32_t value) {
    std::string digits;
    while (true) {
        digits.insert(digits.begin(), CharList[value % 36]);
        if (value < 36)
            break;
        value /= 36;
    }
    return digits;
}

// The backend client is optional here; OnInviteClick checks for it before building a link.
void DialogWaitingMult::inject(engine::Container& container) {
    BaseGameDialog::inject(container);
    if (auto* sdk = container.tryResolve<Brenwick::OstrineSDK>())
        Sdk = sdk;
}

void DialogWaitingMult::SetCurrentStateDialog(DIALOGWAITINSTATE state) {
    Statedialog = state;
    OnLoaded(DataOf(state));
}

// The state is set before loading, so it reads WAITING even when load rejects the document, for
// example for a code of "12x" with encode on.
void DialogWaitingMult::ChangetoWaitingDialog(const std::string& roomcode, bool encode, bool enabletimeout,
                                              int timeoutinsec) {
    Statedialog = DIALOGWAITINSTATE::WAITING;
    OnLoaded(WaitingDocument(roomcode, encode, enabletimeout, timeoutinsec));
}

void DialogWaitingMult::FinishWaiting() {
    OnCloseClicked(std::string(NO_SFX));
    OnQuitClickCB = nullptr;
}

// Errors from load are caught and logged here, so a bad document does not throw out to the caller.
// In that case the navigation is not told of a new state name.
void DialogWaitingMult::OnLoaded(const std::string& data) {
    SetCanBeClosedByPhysicalBackBtn(false);
    BaseGameDialog::OnLoaded(data);
    // Kept even when empty or invalid, so Data() returns the last input whether or not it could be
    // used.
    data_ = data;
    if (data.empty())
        return;
    try {
        load(data);
    } catch (const std::exception& e) {
        MyClasses::OstrineDebug::LogError("MULTIPLAYER", std::string("waiting dialog: ") + e.what());
        return;
    }
    if (auto* navigation = app::IMenuNavigation::Current())
        navigation->SetNewStateName(&object());
}

void DialogWaitingMult::load(const std::string& data) {
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // check turns into this class's own error text.
    auto document = nlohmann::json::parse(data, nullptr, false);
    if (document.is_discarded())
        throw std::runtime_error("the state document is not JSON");
    if (document.is_null())
        return;
    if (!document.is_object())
        throw std::runtime_error("the state document is not an object");
    // Retry and invite are switched off for every object document, and only the branches that
    // offer them switch them on again. A document without a known state therefore leaves both off.
    retryEnabled = false;
    inviteEnabled = false;
    show(btnInvite.get(), false);
    auto state = document.find("state");
    if (state == document.end() || !state->is_string())
        return;
    const auto name = state->get<std::string>();
    // A missing flag becomes a JSON null, which is not equal to "True", so it means no count-down.
    const bool countDown = document.value("enabletimeout", nlohmann::json()) == "True";
    if (name == "Pause") {
        show(IconLoading.get(), true);
        show(btnRetry.get(), false);
        if (countDown) {
            // Must run before the text is appended below, because it assigns the format anew and
            // would wipe anything added earlier.
            switchCountDownOn(document);
            startTime = world().clock().monotonicSeconds();
        } else {
            enableTimeOut = false;
        }
        formatWaitingClient += localized("_DIALOG_WAITING_MULTI_CONTENT_WAITING_1");
        // Shows the full time at once; OnUpdateDialog replaces it with the remaining seconds while
        // the count-down runs.
        setMessage(fill(formatWaitingClient, std::to_string(maxTimeWaiting), roomCode));
        doneAction = DoneAction::Quit;
        Statedialog = DIALOGWAITINSTATE::PAUSE;
    } else if (name == "Waiting") {
        show(IconLoading.get(), false);
        show(btnRetry.get(), false);
        if (countDown)
            switchCountDownOn(document);
        else
            enableTimeOut = false;
        formatWaitingClient += localized("_DIALOG_WAITING_MULTI_CONTENT_WAITING_3") +
                               "\n <size=" + std::to_string(kCodeSize) +
                               "><color=#FFE400FF>{1}</color></size>";
        if (auto code = document.find("room-code"); code != document.end()) {
            // A code given as a JSON number works as well, since textOf turns 36 into "36".
            std::string text = textOf(*code);
            auto encode = document.find("encode");
            if (encode != document.end() && lowered(textOf(*encode)) == "true") {
                uint32_t value = 0;
                // The whole text must be one decimal number that fits 32 bits. "36" is accepted
                // and becomes "10"; "12x" stops early, "-1" does not parse and 4294967296 is out
                // of range, so these three throw.
                auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
                if (error != std::errc() || end != text.data() + text.size() || text.empty())
                    throw std::runtime_error("a room code to encode that is no unsigned 32-bit number");
                text = EncodeBase36(value);
            }
            // From here on the member holds the code as displayed, already encoded where asked,
            // and the invitation link is built from the same text.
            roomCode = text;
        }
        startTime = world().clock().monotonicSeconds();
        setMessage(fill(formatWaitingClient, std::to_string(maxTimeWaiting), roomCode));
        doneAction = DoneAction::QuitServer;
        // Inviting is offered only in online mode; in other modes the button stays hidden and the
        // flag off, as set at the top.
        if (isOnline()) {
            show(btnInvite.get(), true);
            inviteEnabled = true;
        }
        Statedialog = DIALOGWAITINSTATE::WAITING;
    } else if (name == "Interrupt") {
        show(IconLoading.get(), false);
        show(btnRetry.get(), true);
        auto* manager = GameManager();
        // Without a manager the mode is None, and then neither text below applies and the label
        // keeps its former message.
        auto mode = manager ? manager->ModePlay() : app::PlayingMode::None;
        if (mode == app::PlayingMode::Multiplayer_Local)
            setMessage("\n" + localized("_DIALOG_WAITING_MULTI_CONTENT_DISCONNECT") + "\n");
        else if (mode == app::PlayingMode::Multiplayer_Online)
            setMessage("\n" + localized("_DIALOG_WAITING_MULTI_ONLINE_CONTENT_DISCONNECT") + "\n");
        doneAction = DoneAction::QuitServer;
        retryEnabled = true;
        Statedialog = DIALOGWAITINSTATE::INTERRUPT;
    } else if (name == "WrongRom") {
        show(IconLoading.get(), false);
        show(btnRetry.get(), false);
        setMessage("\n" + localized("_DIALOG_WAITING_MULTI_CONTENT_WRONGROM") + "\n");
        doneAction = DoneAction::Quit;
        Statedialog = DIALOGWAITINSTATE::WRONGROM;
    }
}

// Prepares the count-down's format and length but not its start time, which the caller sets. A
// missing time-out, 0 or a negative one falls back to 60 seconds, while a non-integer one throws
// before any member is changed.
void DialogWaitingMult::switchCountDownOn(const nlohmann::json& document) {
    int64_t seconds = kDefaultWaitingSeconds;
    if (auto timeout = document.find("timeout"); timeout != document.end()) {
        if (!timeout->is_number_integer())
            throw std::runtime_error("a time-out that is not an integer");
        seconds = timeout->get<int64_t>();
        if (seconds < 1)
            seconds = kDefaultWaitingSeconds;
    }
    enableTimeOut = true;
    formatWaitingClient = localized("_DIALOG_WAITING_MULTI_CONTENT_WAITING_2") + kCountDownFormat +
                          std::to_string(kCodeSize) + "> </size>";
    maxTimeWaiting = seconds;
    timeSpent = 0;
}

void DialogWaitingMult::OnUpdateDialog() {
    // The closing check keeps a dialog that is already going away from timing out and calling back
    // as well.
    if (!enableTimeOut || IsClosing())
        return;
    const double elapsed = world().clock().monotonicSeconds() - startTime;
    // Elapsed time is rounded down and never negative. With 60 seconds allowed and 12.7 elapsed,
    // 12 are spent and 48 are shown; 1 is shown until the full 60 have passed, and then the
    // time-out runs.
    timeSpent = static_cast<int64_t>(std::floor(std::max(0.0, elapsed)));
    const int64_t remaining = maxTimeWaiting - timeSpent;
    if (remaining > 0) {
        setMessage(fill(formatWaitingClient, std::to_string(remaining), roomCode));
        return;
    }
    timeOut();
}

// Reports a time-out with an empty string, unlike the "quit" and "serverquit" of the buttons. The
// plain quit callback is preferred and the server one is used only if the first is not set, so at
// most one is called.
void DialogWaitingMult::timeOut() {
    // Switched off first so that a later update cannot time out a second time.
    enableTimeOut = false;
    Callback callback = OnQuitClickCB ? OnQuitClickCB : OnQuitServerClickCB;
    OnQuitClickCB = nullptr;
    OnQuitServerClickCB = nullptr;
    OnCloseClicked(std::string(NO_SFX));
    if (callback)
        callback("");
}

// What the button does follows the last loaded state: Pause and WrongRom quit, while Waiting and
// Interrupt quit the server.
void DialogWaitingMult::OnDoneClick() {
    if (doneAction == DoneAction::Quit)
        OnQuitClick();
    else
        OnQuitSeverClick();
}

void DialogWaitingMult::OnQuitClick() {
    // The callback is taken out before closing, so a second press finds none. The explicit null is
    // needed because a moved-from std::function has an unspecified content.
    Callback callback = std::move(OnQuitClickCB);
    OnQuitClickCB = nullptr;
    OnCloseClicked(std::string(NO_SFX) + "," + CLOSE_PREVIOUS_DIALOGS);
    if (callback)
        callback("quit");
}

void DialogWaitingMult::OnQuitSeverClick() {
    Callback callback = std::move(OnQuitServerClickCB);
    OnQuitServerClickCB = nullptr;
    OnCloseClicked(std::string(NO_SFX));
    if (callback)
        callback("serverquit");
}

// Runs only in a state that offers retry, outside the lock time and with a callback set. Each
// accepted press locks the button for kRetryLockSeconds, after which the delayed action hides the
// loading image and allows the next press.
void DialogWaitingMult::OnRetryClick() {
    if (!retryEnabled || !isAllowRetry || !OnRetryClickCB)
        return;
    isAllowRetry = false;
    show(imgRetryLoading.get(), true);
    if (auto* retry = btnRetry.get())
        if (auto* button = retry->getComponent<engine::Button>())
            button->setInteractable(false);
    CallActionDelay(engine::bindRef(this,
                                    [](DialogWaitingMult& dialog) {
                                        dialog.show(dialog.imgRetryLoading.get(), false);
                                        if (auto* retry = dialog.btnRetry.get())
                                            if (auto* button = retry->getComponent<engine::Button>())
                                                button->setInteractable(true);
                                        dialog.isAllowRetry = true;
                                    }),
                    kRetryLockSeconds);
    // Copied, not moved, because a retry may be pressed again after the lock; the local copy also
    // stays valid if the callback replaces the member while running.
    Callback callback = OnRetryClickCB;
    callback("retry");
}

void DialogWaitingMult::OnInviteClick() {
    if (!inviteEnabled)
        return;
    auto* sdk = Sdk.get();
    if (!sdk) {
        MyClasses::OstrineDebug::LogError("MULTIPLAYER", "no backend client for the invitation");
        return;
    }
    platform::share::shareText(world(), sdk->GenerateLinkInviteToJoinRoom(roomCode));
}

std::string DialogWaitingMult::Message() const {
    auto* text = titleText.get();
    return text ? text->text() : std::string();
}

void DialogWaitingMult::setMessage(const std::string& text) {
    if (auto* label = titleText.get())
        label->setText(text);
}

void DialogWaitingMult::show(engine::SceneObject* part, bool visible) {
    if (part)
        part->setActive(visible);
}

// Falls back to the world's container when the dialog itself has no game manager; with neither,
// the match counts as not online.
bool DialogWaitingMult::isOnline() const {
    auto* manager = GameManager();
    if (!manager)
        manager = world().container().tryResolve<app::GameManager>();
    return manager && manager->ModePlay() == app::PlayingMode::Multiplayer_Online;
}

// load appends to this format and only a count-down assigns it anew, so text from an earlier use
// is dropped here.
void DialogWaitingMult::onEnable() {
    formatWaitingClient.clear();
}

void DialogWaitingMult::onDestroy() {
    OnRetryClickCB = nullptr;
}

// The strings are the names under which the fields and handlers are registered, so they must agree
// with the templates. The two quit handlers are not listed; the done button reaches them through
// OnDoneClick.
void DialogWaitingMult::RegisterTemplateType() {
    engine::ComponentTypes::define<DialogWaitingMult>("DialogWaitingMult")
        .inherits<app::BaseGameDialog>()
        .field("titleText", &DialogWaitingMult::titleText)
        .field("IconLoading", &DialogWaitingMult::IconLoading)
        .field("btnDone", &DialogWaitingMult::btnDone)
        .field("btnRetry", &DialogWaitingMult::btnRetry)
        .field("btnInvite", &DialogWaitingMult::btnInvite)
        .field("imgRetryLoading", &DialogWaitingMult::imgRetryLoading)
        .method("OnDoneClick", &DialogWaitingMult::OnDoneClick)
        .method("OnRetryClick", &DialogWaitingMult::OnRetryClick)
        .method("OnInviteClick", &DialogWaitingMult::OnInviteClick);
}

}  // namespace multiplayer
