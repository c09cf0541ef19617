/*
 * Opens an SDL window with a renderer and draws one RGBA picture at a time into it. open hands
 * back either a complete window or nothing, so the other methods use the window and renderer
 * without null checks. present uploads the pixels to a streaming texture, which ensureTexture
 * keeps from frame to frame and remakes when the picture's size changes. Both present and
 * letterbox place the picture with Letterbox::fit, which keeps pointer positions in step with what
 * is drawn.
 */
#include "shell/desktop/DesktopWindow.h"

#include "engine/core/Log.h"

namespace shell::desktop {

// SDL reads the scaling hint when a texture is created, so it has to be set before the first
// ensureTexture.
std::unique_ptr<DesktopWindow> DesktopWindow::open(const Config& config, std::string& error) {
    // Smooth scaling: the picture is drawn at the screen's size and rarely matches the window.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* window =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                         config.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window) {
        error = std::string("the window could not be opened: ") + SDL_GetError();
        return nullptr;
    }
    // The loop keeps its own pace, so the renderer does not wait for the display's refresh.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        error = std::string("the window has no renderer: ") + SDL_GetError();
        // No DesktopWindow owns the window yet, so it has to be destroyed by hand on this path.
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(window, renderer));
}

DesktopWindow::~DesktopWindow() {
    // The texture goes first because destroying a renderer also frees its textures.
    if (texture_)
        SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

bool DesktopWindow::ensureTexture(int width, int height) {
    if (texture_ && width == textureWidth_ && height == textureHeight_)
        return true;
    if (texture_)
        SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) {
        engine::Log::error(std::string("[Desktop] no texture for the picture: ") + SDL_GetError());
        // With no texture and a size of 0 x 0, the next present tries to create one again.
        textureWidth_ = textureHeight_ = 0;
        return false;
    }
    textureWidth_ = width;
    textureHeight_ = height;
    return true;
}

void DesktopWindow::present(const uint8_t* rgba, int width, int height, size_t pitch, RowOrder order) {
    // Clearing to black paints the bars, and it also leaves a plain black window when there is no
    // picture to draw.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (rgba && width > 0 && height > 0 && ensureTexture(width, height)) {
        SDL_UpdateTexture(texture_, nullptr, rgba, static_cast<int>(pitch));
        int outputWidth = 0, outputHeight = 0;
        // Drawing is fitted to the renderer's output size, while letterbox uses the window size,
        // the units in which mouse positions arrive.
        SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
        Letterbox box = Letterbox::fit(outputWidth, outputHeight, width, height);
        SDL_Rect target{box.x, box.y, box.width, box.height};
        SDL_RenderCopyEx(renderer_, texture_, nullptr, &target, 0, nullptr,
                         order == RowOrder::BottomUp ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    }
    SDL_RenderPresent(renderer_);
}

Letterbox DesktopWindow::letterbox(int screenWidth, int screenHeight) const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return Letterbox::fit(width, height, screenWidth, screenHeight);
}

}  // namespace shell::desktop
