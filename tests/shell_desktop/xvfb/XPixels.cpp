/*
 * Reads single pixels back over an X connection of its own, separate from the one SDL uses, with
 * the window id from SDL as the link between the two.
 */
#include "tests/shell_desktop/xvfb/XPixels.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace desktop_testing {

XPixels::XPixels(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

XPixels::~XPixels() {
    if (display_)
        XCloseDisplay(static_cast<Display*>(display_));
}

unsigned long XPixels::windowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the struct, so it has to be set ahead of the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

std::optional<uint32_t> XPixels::pixel(unsigned long window, int x, int y) const {
    auto* display = static_cast<Display*>(display_);
    if (!display)
        return std::nullopt;
    XSync(display, False);
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    // Keeps the low 24 bits alone: 0xff00ff00 would read as 0x00ff00.
    auto value = static_cast<uint32_t>(XGetPixel(image, 0, 0) & 0xffffff);
    XDestroyImage(image);
    return value;
}

}  // namespace desktop_testing
