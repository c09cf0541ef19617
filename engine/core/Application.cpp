/*
 * Applies settings to the device information and opens addresses. applySettings overwrites the
 * fields of info_ one after another, with small parsers turning text into enums and rectangles; a
 * refused value leaves its field alone or at a default, and the remaining settings are still
 * applied. openURL records each address and, when the system opener is on, starts xdg-open for web
 * addresses and waits for it.
 */
#include "engine/core/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <optional>

#include "engine/core/Log.h"

// POSIX leaves it to the program to declare this; the opener inherits the environment through it.
extern char** environ;

namespace engine {

namespace {
bool isWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// The caller passes the current value as fallback, so an unknown word logs a warning and changes
// nothing. Unlike a bad screen setting, it does not make applySettings return false.
NetworkReachability parseReachability(const std::string& text, NetworkReachability fallback) {
    if (text == "none")
        return NetworkReachability::NotReachable;
    if (text == "carrier")
        return NetworkReachability::ReachableViaCarrierDataNetwork;
    if (text == "wifi")
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    Log::warning("setting network=" + text + " is not none, carrier or wifi; ignored");
    return fallback;
}

RuntimePlatform parsePlatform(const std::string& text, RuntimePlatform fallback) {
    if (text == "android")
        return RuntimePlatform::Android;
    if (text == "iphone")
        return RuntimePlatform::IPhonePlayer;
    if (text == "linux")
        return RuntimePlatform::LinuxPlayer;
    Log::warning("setting device.platform=" + text + " is not android, iphone or linux; ignored");
    return fallback;
}

// "x,y,width,height" in pixels; nullopt for anything else.
std::optional<Rect> parseRect(const std::string& text) {
    float v[4];
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        size_t end = text.find(',', at);
        // A comma must follow each of the first three numbers and none may follow the fourth.
        // "1,2,3" fails at the third number, "1,2,3,4,5" at the fourth.
        if ((end == std::string::npos) != (i == 3))
            return std::nullopt;
        std::string part = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Digits only, so signs, spaces and decimal points are refused. At most five digits keeps
        // std::stoi within int, where it would otherwise throw.
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos || part.size() > 5)
            return std::nullopt;
        v[i] = static_cast<float>(std::stoi(part));
        at = end + 1;
    }
    return Rect{v[0], v[1], v[2], v[3]};
}

std::optional<ScreenOrientation> parseOrientation(const std::string& text) {
    if (text == "portrait")
        return ScreenOrientation::Portrait;
    if (text == "portraitUpsideDown")
        return ScreenOrientation::PortraitUpsideDown;
    if (text == "landscapeLeft")
        return ScreenOrientation::LandscapeLeft;
    if (text == "landscapeRight")
        return ScreenOrientation::LandscapeRight;
    return std::nullopt;
}
}  // namespace

bool Application::applySettings(const Settings& s, std::string* error) {
    bool ok = true;
    auto screenSize = [&](const char* key, int current) {
        auto text = s.get(key);
        if (!text)
            return current;
        // The fallback, 15, lies just below the accepted range, so a fallback result is refused
        // like any other wrong size.
        int value = s.getInt(key, kMinScreenSize - 1);
        if (value >= kMinScreenSize && value <= kMaxScreenSize)
            return value;
        // Only the first refusal writes *error, because ok is still true then; later ones leave
        // that reason in place.
        if (error && ok)
            *error = std::string(key) + " takes a whole number from " + std::to_string(kMinScreenSize) +
                     " to " + std::to_string(kMaxScreenSize) + ", not '" + Log::printable(*text, 40) + "'";
        ok = false;
        return current;
    };
    info_.productName = s.get("app.productName", info_.productName);
    info_.identifier = s.get("app.identifier", info_.identifier);
    info_.version = s.get("app.version", info_.version);
    info_.systemLanguage = s.get("device.language", info_.systemLanguage);
    info_.deviceModel = s.get("device.model", info_.deviceModel);
    if (auto p = s.get("device.platform"))
        info_.platform = parsePlatform(*p, info_.platform);
    info_.screenWidth = screenSize("screen.width", info_.screenWidth);
    info_.screenHeight = screenSize("screen.height", info_.screenHeight);
    info_.dpi = static_cast<float>(s.getInt("screen.dpi", static_cast<int>(info_.dpi)));
    // Must come after both screen sizes, which it is built from. Each call starts again from the
    // whole screen, and that is what remains when the setting is absent or refused.
    info_.safeArea = {0, 0, static_cast<float>(info_.screenWidth), static_cast<float>(info_.screenHeight)};
    if (auto text = s.get("screen.safeArea")) {
        auto area = parseRect(*text);
        // On a 1136 by 640 screen, "100,0,1000,640" ends at 1100 and is taken; "200,0,1000,640"
        // would end at 1200 and is refused.
        if (area && area->x + area->width <= info_.screenWidth &&
            area->y + area->height <= info_.screenHeight) {
            info_.safeArea = *area;
        } else {
            if (error && ok)
                *error = "screen.safeArea takes x,y,width,height in pixels inside the screen, not '" +
                         Log::printable(*text, 40) + "'";
            ok = false;
        }
    }
    if (auto text = s.get("screen.orientation")) {
        if (auto orientation = parseOrientation(*text)) {
            info_.orientation = *orientation;
        } else {
            if (error && ok)
                *error =
                    "screen.orientation takes portrait, portraitUpsideDown, landscapeLeft or landscapeRight, "
                    "not '" +
                    Log::printable(*text, 40) + "'";
            ok = false;
        }
    }
    if (auto n = s.get("network"))
        info_.reachability = parseReachability(*n, info_.reachability);
    return ok;
}

void Application::openURL(const std::string& url) {
    // Recorded before the checks below, so openedUrls() also holds addresses that are not opened.
    openedUrls_.push_back(url);
    Log::info("open url " + url);
    if (!useSystemOpener_)
        return;
    // Since the address starts with http, xdg-open cannot take it for an option or a local path.
    if (!isWebAddress(url)) {
        Log::warning("not opening " + url + ": only http and https addresses go to the system opener");
        return;
    }
    // The list must end with a null pointer. The strings belong to url and to literals, and url
    // outlives the call; the cast is there because posix_spawnp takes non-const char pointers.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number instead of setting errno. On failure
    // there is no child to wait for, hence the return before waitpid.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        Log::warning("no system opener for " + url);
        return;
    }
    // The opener returns at once; reap it so that it leaves no zombie behind.
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace engine
