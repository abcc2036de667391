/*
 * Owns an SDL window, its renderer and two textures, and turns frames of palette indices into a
 * scaled picture on screen. The constructor builds everything hidden, and the first Show also
 * corrects the window size. Each Present fills picture_, enlarges it into upscaled_ where
 * smoothing is possible, and copies the result to the window. WindowToRaw uses the same placement
 * calculation as Present, so the pointer agrees with what is drawn. After a device reset,
 * RecreateTextures must run before the next Present.
 */
#include "platform/SdlVideo.h"

#include "platform/Fatal.h"
#include "platform/Platform.h"

namespace bw {
namespace {

[[noreturn]] void FailWithSdl() { throw FatalError(SDL_GetError()); }

// The usable part of the desktop the window is (or will be) on.
SDL_Rect UsableBounds(int display) {
    SDL_Rect r{0, 0, 0, 0};
    // A call that succeeds but reports an empty area counts as a failure too, so callers get a
    // rectangle with positive sides.
    if (SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) {
        if (SDL_GetDisplayBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) r = {0, 0, 640, 480};
    }
    return r;
}

}  // namespace

SdlVideo::SdlVideo(const DisplayOptions& options)
    : options_(options), logicalH_(LogicalHeight(options.squarePixels)) {
    const SDL_Rect usable = UsableBounds(0);
    // A scale of 0 in the options means none was chosen, so one is worked out from the desktop.
    int scale = options_.scale ? options_.scale : FitScale(usable.w, usable.h, kScreenWidth, logicalH_);
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("brasswhirl v1", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kScreenWidth * scale, logicalH_ * scale, flags);
    if (!window_) FailWithSdl();
    SDL_SetWindowMinimumSize(window_, kScreenWidth, logicalH_);

    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    // Any renderer will do as a second choice; smooth_ below then depends on whether it can draw
    // into textures.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
        // The destructor does not run when a constructor throws, so what exists so far is released
        // by hand here and after the texture check.
        SDL_DestroyWindow(window_);
        FailWithSdl();
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        maxTextureW_ = info.max_texture_width;
        maxTextureH_ = info.max_texture_height;
    }
    // The renderer may report no limit. With 4096 the largest whole factors in PrepareUpscaled are
    // 4096 / 320 = 12 across and 4096 / 200 = 20 down.
    if (maxTextureW_ <= 0) maxTextureW_ = 4096;
    if (maxTextureH_ <= 0) maxTextureH_ = 4096;
    smooth_ = !options_.nearest && SDL_RenderTargetSupported(renderer_);

    const auto& palette = VgaPalette();
    for (int i = 0; i < 256; ++i) {
        const auto& c = palette[static_cast<size_t>(i)];
        // Packed to match ARGB8888 with full alpha: 255, 128, 0 becomes 0xFFFF8000.
        colours_[i] = 0xFF000000u | (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | uint32_t{c[2]};
    }
    RecreateTextures();
    if (!picture_) {
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        FailWithSdl();
    }
    SDL_ShowCursor(SDL_DISABLE);
}

SdlVideo::~SdlVideo() {
    DestroyTextures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void SdlVideo::DestroyTextures() {
    if (upscaled_) SDL_DestroyTexture(upscaled_);
    if (picture_) SDL_DestroyTexture(picture_);
    // Cleared pointers and sizes make a second call harmless and force PrepareUpscaled to build a
    // new texture.
    upscaled_ = picture_ = nullptr;
    upscaledW_ = upscaledH_ = 0;
}

void SdlVideo::RecreateTextures() {
    DestroyTextures();
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
    if (picture_) SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
}

void SdlVideo::Show() {
    SDL_ShowWindow(window_);
    visible_ = true;
    // Done on the first Show only, so a size the user picks later survives Hide and Show.
    if (!fitted_) {
        fitted_ = true;
        FitToDesktop();
    }
}

void SdlVideo::Hide() {
    SDL_HideWindow(window_);
    visible_ = false;
}

// The start size fits the usable desktop, but the window manager's frame is
// known only once the window is on screen: shrink by a step if it would
// stick out.
void SdlVideo::FitToDesktop() {
    if (options_.scale || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return;
    int display = SDL_GetWindowDisplayIndex(window_);
    const SDL_Rect usable = UsableBounds(display < 0 ? 0 : display);
    int scale = FitScale(usable.w - left - right, usable.h - top - bottom, kScreenWidth, logicalH_);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // Only ever shrinks: a window 960 wide (scale 3) goes to 640 when the frame leaves room for
    // scale 2, and otherwise stays as it is.
    if (kScreenWidth * scale < w) {
        SDL_SetWindowSize(window_, kScreenWidth * scale, logicalH_ * scale);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
}

void SdlVideo::ToggleFullscreen() {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
        SDL_SetWindowFullscreen(window_, 0);
        // Window managers put the old size back themselves; without one the
        // window would keep the desktop's size on paper only.
        if (windowedW_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
    } else {
        // Saved before the switch, while the window still has its own size. A program started in
        // fullscreen has saved nothing, so windowedW_ is 0 and no size is forced on the way back.
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

void SdlVideo::SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

bool SdlVideo::PrepareUpscaled(int w, int h) {
    int fx = UpscaleFactor(w, kScreenWidth, maxTextureW_ / kScreenWidth);
    int fy = UpscaleFactor(h, kScreenHeight, maxTextureH_ / kScreenHeight);
    int uw = kScreenWidth * fx, uh = kScreenHeight * fy;
    // The factors change only in whole steps, so many window sizes share one texture and it is not
    // rebuilt every frame.
    if (upscaled_ && uw == upscaledW_ && uh == upscaledH_) return true;
    if (upscaled_) SDL_DestroyTexture(upscaled_);
    upscaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, uw, uh);
    if (!upscaled_) {
        // Present then falls back to drawing picture_ straight to the window.
        upscaledW_ = upscaledH_ = 0;
        return false;
    }
    SDL_SetTextureScaleMode(upscaled_, SDL_ScaleModeLinear);
    upscaledW_ = uw;
    upscaledH_ = uh;
    return true;
}

void SdlVideo::Present(const uint8_t* indices) {
    if (!picture_) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < kScreenHeight; ++y) {
        // The pitch is in bytes and may exceed 320 * 4 = 1280, so the row is found in bytes before
        // the cast to pixels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        const uint8_t* from = indices + y * kScreenWidth;
        for (int x = 0; x < kScreenWidth; ++x) row[x] = colours_[from[x]];
    }
    SDL_UnlockTexture(picture_);

    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const PictureRect r = FitPicture(outW, outH, kScreenWidth, logicalH_);
    const SDL_Rect target{r.x, r.y, r.w, r.h};

    // The order matters: the render target is switched only once upscaled_ exists in the right
    // size.
    bool twoSteps = smooth_ && PrepareUpscaled(r.w, r.h) && SDL_SetRenderTarget(renderer_, upscaled_) == 0;
    if (twoSteps) {
        SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
        // Back to the window before clearing, or the clear would wipe the enlarged picture.
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Blackens the borders around the picture, which the copy does not cover.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, twoSteps ? upscaled_ : picture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

void SdlVideo::WindowToRaw(int wx, int wy, int& rawX, int& rawY) {
    int winW = 0, winH = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    // Window positions are in points; the picture is placed in pixels.
    int px = winW > 0 ? static_cast<int>(static_cast<long>(wx) * outW / winW) : wx;
    // With a window 600 high and an output of 1200, a wy of 100 becomes 200. A height of 0 skips
    // the division.
    int py = winH > 0 ? static_cast<int>(static_cast<long>(wy) * outH / winH) : wy;
    PointerToRaw(FitPicture(outW, outH, kScreenWidth, logicalH_), px, py, rawX, rawY);
}

}  // namespace bw
