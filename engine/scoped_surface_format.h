#pragma once
// The surface manager set up as the program sets it up for a screen of one pixel format (0: DIB
// mode), for the tools, tests and benchmarks that make surfaces without a window; undone, with
// the surface registry emptied, when it goes.
#include "platform/surface.h"
#include "platform/types.h"

class ScopedSurfaceFormat {
 public:
  explicit ScopedSurfaceFormat(u32 format);
  ~ScopedSurfaceFormat();
  ScopedSurfaceFormat(const ScopedSurfaceFormat&) = delete;
  ScopedSurfaceFormat& operator=(const ScopedSurfaceFormat&) = delete;

 private:
  plat::ScopedScreenPixelFormat m_screen;
};
