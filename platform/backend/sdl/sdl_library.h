#pragma once
// SDL's functions, taken from its shared library when the first window, dialog or sound device
// opens. SDL and the display, sound and system libraries it links are about fifty libraries;
// loading them at every start cost a run without a display (setup's scripted install, the game's
// headless runs, the tools) more than its own work. The files of the SDL backend call SDL through
// sdl_calls.h.
#include <SDL.h>

#include <string>

#include "platform/backend/sdl/sdl_wayland.h"

// Every SDL function the backend (and Dear ImGui's SDL renderer) calls.
#define ZEL_SDL_FUNCTIONS(X)            \
  X(SDL_CloseAudioDevice)               \
  X(SDL_ConvertPixels)                  \
  X(SDL_CreateRGBSurfaceWithFormatFrom) \
  X(SDL_CreateRenderer)                 \
  X(SDL_CreateTexture)                  \
  X(SDL_CreateWindow)                   \
  X(SDL_DestroyRenderer)                \
  X(SDL_DestroyTexture)                 \
  X(SDL_DestroyWindow)                  \
  X(SDL_FreeSurface)                    \
  X(SDL_GetClipboardText)               \
  X(SDL_GetCurrentAudioDriver)          \
  X(SDL_GetCurrentVideoDriver)          \
  X(SDL_GetDesktopDisplayMode)          \
  X(SDL_GetAudioDeviceStatus)           \
  X(SDL_GetError)                       \
  X(SDL_GetKeyFromScancode)             \
  X(SDL_GetKeyboardState)               \
  X(SDL_GetTicks)                       \
  X(SDL_GetWindowFlags)                 \
  X(SDL_GetWindowID)                    \
  X(SDL_GetWindowSize)                  \
  X(SDL_HideWindow)                     \
  X(SDL_InitSubSystem)                  \
  X(SDL_Log)                            \
  X(SDL_MinimizeWindow)                 \
  X(SDL_OpenAudioDevice)                \
  X(SDL_PauseAudioDevice)               \
  X(SDL_PollEvent)                      \
  X(SDL_QuitSubSystem)                  \
  X(SDL_RaiseWindow)                    \
  X(SDL_RenderClear)                    \
  X(SDL_RenderCopy)                     \
  X(SDL_RenderGeometryRaw)              \
  X(SDL_RenderGetClipRect)              \
  X(SDL_RenderGetScale)                 \
  X(SDL_RenderGetViewport)              \
  X(SDL_RenderIsClipEnabled)            \
  X(SDL_RenderPresent)                  \
  X(SDL_RenderSetClipRect)              \
  X(SDL_RenderSetLogicalSize)           \
  X(SDL_RenderSetViewport)              \
  X(SDL_RestoreWindow)                  \
  X(SDL_SetClipboardText)               \
  X(SDL_SetError)                       \
  X(SDL_SetHint)                        \
  X(SDL_SetRenderDrawColor)             \
  X(SDL_SetTextureBlendMode)            \
  X(SDL_SetWindowAlwaysOnTop)           \
  X(SDL_SetWindowBordered)              \
  X(SDL_SetWindowFullscreen)            \
  X(SDL_SetWindowIcon)                  \
  X(SDL_SetWindowInputFocus)            \
  X(SDL_SetWindowModalFor)              \
  X(SDL_SetWindowPosition)              \
  X(SDL_SetWindowSize)                  \
  X(SDL_SetWindowTitle)                 \
  X(SDL_ShowCursor)                     \
  X(SDL_ShowWindow)                     \
  X(SDL_TLSCleanup)                     \
  X(SDL_UpdateTexture)                  \
  X(SDL_WaitEventTimeout)               \
  X(SDL_WarpMouseInWindow)              \
  X(SDL_free)                           \
  X(SDL_getenv)                         \
  X(SDL_setenv)                         \
  X(SDL_strcmp)

namespace plat {

// An SDL function as the backend calls it: each call is marked as one into SDL (InsideSdl).
template <typename Pointer>
class SdlFunctionPointer {
 public:
  SdlFunctionPointer& operator=(Pointer function) {
    m_function = function;
    return *this;
  }
  explicit operator bool() const { return m_function != nullptr; }

 protected:
  Pointer m_function = nullptr;
};

template <typename Pointer>
class SdlFunction;

template <typename R, typename... Args>
class SdlFunction<R (*)(Args...)> : public SdlFunctionPointer<R (*)(Args...)> {
 public:
  using SdlFunctionPointer<R (*)(Args...)>::operator=;
  R operator()(Args... args) const {
    const InsideSdl inside;
    return this->m_function(args...);
  }
};

// SDL_Log and SDL_SetError: a format and its values.
template <typename R, typename... Args>
class SdlFunction<R (*)(Args..., ...)> : public SdlFunctionPointer<R (*)(Args..., ...)> {
 public:
  using SdlFunctionPointer<R (*)(Args..., ...)>::operator=;
  template <typename... Values>
  R operator()(Args... args, Values... values) const {
    const InsideSdl inside;
    return this->m_function(args..., values...);
  }
};

// A function's pointer type without the attributes of its declaration (printf's format).
template <typename R, typename... Args>
auto PlainPointer(R (*)(Args...)) -> R (*)(Args...);
template <typename R, typename... Args>
auto PlainPointer(R (*)(Args..., ...)) -> R (*)(Args..., ...);

struct SdlLibrary {
#define ZEL_SDL_FIELD(name) SdlFunction<decltype(PlainPointer(&::name))> name;
  ZEL_SDL_FUNCTIONS(ZEL_SDL_FIELD)
#undef ZEL_SDL_FIELD
};

// Loads the library on the first call: true, or false with the reason (the library or a function
// is missing).
bool LoadSdl(std::string* why);
// The functions; loaded here when no LoadSdl did, the program ending with the reason when they
// cannot be.
const SdlLibrary& Sdl();

// A function of a library that SDL links and the backend calls beside it (X11, ALSA), from the
// copy SDL loaded; null when SDL or the function is missing.
void* SdlCompanionFunction(const char* soname, const char* name);

}  // namespace plat
