// The window, and the picture's way into it: palette indices to colours,
// nearest-neighbour to a whole multiple, then one smooth step to the shown
// size (4:3 unless square pixels are asked for).
#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/Presentation.h"

namespace bw {

class SdlVideo {
public:
    // Creates the window hidden. Throws FatalError with SDL's message.
    explicit SdlVideo(const DisplayOptions& options);
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    void Show();
    void Hide();
    bool Visible() const { return visible_; }
    void ToggleFullscreen();
    void SetCursorVisible(bool visible);

    // Draws the 320 x 200 indices and shows them.
    void Present(const uint8_t* indices);
    // The renderer lost its textures (a device reset): make them again.
    void RecreateTextures();
    // The mouse driver's position for a window position.
    void WindowToRaw(int wx, int wy, int& rawX, int& rawY);

private:
    void FitToDesktop();
    bool PrepareUpscaled(int w, int h);
    void DestroyTextures();

    DisplayOptions options_;
    int logicalH_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;   // 320 x 200, streamed every change
    SDL_Texture* upscaled_ = nullptr;  // whole multiple of it, a render target
    int upscaledW_ = 0, upscaledH_ = 0;
    int maxTextureW_ = 0, maxTextureH_ = 0;
    int windowedW_ = 0, windowedH_ = 0;  // the size before going fullscreen
    bool smooth_ = false;
    bool visible_ = false;
    bool fitted_ = false;
    uint32_t colours_[256] = {};
};

}  // namespace bw
