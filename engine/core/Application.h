#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Settings.h"

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// Application and device information. Defaults describe the phone the app ships for; the settings
// "app.*", "device.*", "screen.*" and "network" (none, carrier, wifi) override them.
struct DeviceInfo {
    std::string productName = "Ostrine";
    std::string identifier = "com.ostrine.classic";
    std::string version = "1.0.0";
    std::string companyName = "Ostrine";
    RuntimePlatform platform = RuntimePlatform::Android;
    std::string systemLanguage = "English";
    std::string deviceModel = "Desktop";
    std::string deviceUniqueIdentifier = "00000000-0000-0000-0000-000000000000";
    std::string operatingSystem = "Linux";
    int screenWidth = 1136;
    int screenHeight = 640;
    float dpi = 326;
    Rect safeArea{0, 0, 1136, 640};
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    NetworkReachability reachability = NetworkReachability::NotReachable;
};

class Application {
  public:
    DeviceInfo& info() { return info_; }
    const DeviceInfo& info() const { return info_; }
    // Applies the settings that describe the device (see DeviceInfo).
    // A screen size outside kMinScreenSize..kMaxScreenSize (or not a whole number) is refused: false
    // with the reason, the size unchanged.
    bool applySettings(const Settings& settings, std::string* error = nullptr);
    static constexpr int kMinScreenSize = 16;
    static constexpr int kMaxScreenSize = 16384;

    RuntimePlatform platform() const { return info_.platform; }
    NetworkReachability internetReachability() const { return info_.reachability; }
    void setInternetReachability(NetworkReachability r) { info_.reachability = r; }

    // The app's private storage, and the read-only assets shipped beside the resources.
    const std::filesystem::path& persistentDataPath() const { return persistentDataPath_; }
    void setPersistentDataPath(std::filesystem::path p) { persistentDataPath_ = std::move(p); }
    const std::filesystem::path& streamingAssetsPath() const { return streamingAssetsPath_; }
    void setStreamingAssetsPath(std::filesystem::path p) { streamingAssetsPath_ = std::move(p); }

    // Every address asked for is recorded. With the system opener on (the desktop window), http and
    // https addresses are handed to the desktop's opener as one argument, never through a shell.
    void openURL(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    void setUseSystemOpener(bool use) { useSystemOpener_ = use; }

    // The frame rate the app asks for; kPlatformFrameRate leaves it to the platform. Recorded: the headless
    // host steps 60 frames a second of virtual time and the window keeps its own schedule.
    static constexpr int kPlatformFrameRate = -1;
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // How long the screen stays lit without a touch, in seconds, or one of the two words below. Recorded
    // for the app to read back; no front dims its screen.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSleepSystemSetting = -2;
    int sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(int timeout) { sleepTimeout_ = timeout; }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Quits because the app cannot run; the host ends with this exit code.
    void quitWithError(int exitCode) {
        exitCode_ = exitCode;
        quitRequested_ = true;
    }
    int exitCode() const { return exitCode_; }

  private:
    DeviceInfo info_;
    std::filesystem::path persistentDataPath_;
    std::filesystem::path streamingAssetsPath_;
    std::vector<std::string> openedUrls_;
    bool useSystemOpener_ = false;
    int sleepTimeout_ = kSleepSystemSetting;
    int targetFrameRate_ = kPlatformFrameRate;
    bool quitRequested_ = false;
    int exitCode_ = 0;
};

}  // namespace engine
