#pragma once
// Sets the surface manager up as the program does for a screen of one pixel format (0: DIB
// mode), for tests of the image classes.
#include "engine/direct_draw_manager.h"
#include "platform/surface.h"

class ScreenFormatEnv {
 public:
  explicit ScreenFormatEnv(u32 format)
      : m_screen(format == 0 ? plat::GetScreenPixelFormat() : format) {
    g_DirectDrawManager.Init(nullptr, 0, format == 0 ? 1 : 0);
    g_DirectDrawManager.SetPixelFormat(format);
    g_DirectDrawManager.SetArchive(nullptr);
  }
  ~ScreenFormatEnv() {
    g_DirectDrawManager.ClearSurfaces();
    g_DirectDrawManager.SetPixelFormat(0);
  }
  ScreenFormatEnv(const ScreenFormatEnv&) = delete;
  ScreenFormatEnv& operator=(const ScreenFormatEnv&) = delete;

 private:
  plat::ScopedScreenPixelFormat m_screen;
};
