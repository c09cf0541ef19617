#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct SDL_Window;

namespace desktop_testing {

// Reads what an X server shows in a window (kept apart: the X headers' macros clash with other code).
class XPixels {
  public:
    explicit XPixels(const std::string& display);
    ~XPixels();
    XPixels(const XPixels&) = delete;
    XPixels& operator=(const XPixels&) = delete;

    bool connected() const { return display_ != nullptr; }
    // The pixel at (x, y) of the window, 0xRRGGBB; nothing outside the window.
    std::optional<uint32_t> pixel(unsigned long window, int x, int y) const;

    // The X window behind an SDL window.
    static unsigned long windowOf(SDL_Window* window);

  private:
    void* display_;
};

}  // namespace desktop_testing
