#pragma once
// Pixel pointers of a surface taken with Lock and given back with Unlock on every path, and the
// addressing of a rectangle inside them, for the colour, line and geometric operations.
#include <cstddef>

#include "engine/pixel/blit_kernels.h"
#include "engine/direct_draw_surface.h"

class ScopedSurfaceLock {
 public:
  explicit ScopedSurfaceLock(CDirectDrawSurface* s)
      : m_surface(s), m_bits(s ? s->Lock() : nullptr) {}
  ~ScopedSurfaceLock() {
    if (m_surface) m_surface->Unlock();
  }
  ScopedSurfaceLock(const ScopedSurfaceLock&) = delete;
  ScopedSurfaceLock& operator=(const ScopedSurfaceLock&) = delete;
  u8* Bits() const { return m_bits; }

 private:
  CDirectDrawSurface* m_surface;
  u8* m_bits;
};

// The pixels of a picture in one format: what every operation works on after locking.
struct PixelView {
  u8* bits = nullptr;
  i32 width = 0, height = 0, pitch = 0;
  u32 format = 0;
  int bpp = 0;
  u8* Row(i32 y) const { return bits + static_cast<std::ptrdiff_t>(y) * pitch; }
  u8* At(i32 x, i32 y) const { return Row(y) + static_cast<std::ptrdiff_t>(x) * bpp; }
  blit::Plane PlaneAt(i32 x, i32 y) const { return blit::Plane{At(x, y), pitch}; }
};

// A locked surface seen in its own pixel format.
inline PixelView ViewOf(const CDirectDrawSurface& s, u8* bits) {
  const u32 f = s.GetPixelFormat();
  return PixelView{bits, s.GetWidth(), s.GetHeight(), s.GetPitch(), f, blit::KernelBytes(f)};
}
// A DIB's own 24-bit pixels.
inline PixelView ViewOf(const CDIB& d) {
  return PixelView{d.GetBits(), d.GetWidth(), d.GetHeight(), d.GetStride(), 0, 3};
}
