/*
 * Sets up the global surface manager within the lifetime of m_screen, which is constructed before
 * the constructor body runs and destroyed after the destructor body.
 */
#include "engine/scoped_surface_format.h"

#include "engine/direct_draw_manager.h"

ScopedSurfaceFormat::ScopedSurfaceFormat(u32 format)
    : m_screen(format == plat::kFormatDib ? plat::GetScreenPixelFormat() : format) {
  g_DirectDrawManager.Init(nullptr, 0, format == plat::kFormatDib ? 1 : 0);
  g_DirectDrawManager.SetPixelFormat(format);
  g_DirectDrawManager.SetArchive(nullptr);
}

ScopedSurfaceFormat::~ScopedSurfaceFormat() {
  g_DirectDrawManager.ClearSurfaces();
  g_DirectDrawManager.SetPixelFormat(0);
}
