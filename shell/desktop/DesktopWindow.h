#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "shell/desktop/Letterbox.h"

namespace shell::desktop {

enum class RowOrder { TopDown, BottomUp };

// The app's resizable window. It shows the app's picture (RGBA, one byte a channel) scaled to fit with
// black bars, without distortion. Needs SDL's video subsystem.
class DesktopWindow {
  public:
    static constexpr int kDefaultWidth = 1136;
    static constexpr int kDefaultHeight = 640;

    struct Config {
        std::string title = "Ostrine";
        int width = kDefaultWidth;
        int height = kDefaultHeight;
    };

    // Nothing (and the reason in error) when the window or its renderer cannot be made.
    static std::unique_ptr<DesktopWindow> open(const Config& config, std::string& error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Shows a picture of width x height pixels, rows pitch bytes apart, letterboxed.
    void present(const uint8_t* rgba, int width, int height, size_t pitch, RowOrder order);
    // Where a picture of the screen's size lies, in the window coordinates of pointer events.
    Letterbox letterbox(int screenWidth, int screenHeight) const;

    uint32_t id() const { return SDL_GetWindowID(window_); }
    SDL_Window* handle() const { return window_; }

  private:
    DesktopWindow(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
    bool ensureTexture(int width, int height);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
};

}  // namespace shell::desktop
