#pragma once
// Pixel memory for the image classes: the stand-ins for DirectDraw (a display object, off-screen
// and primary surfaces with Lock/Unlock, loss and Restore), for GDI's DIB sections and memory
// device contexts, and for the BitBlt/StretchBlt that copy between them across pixel formats.
//
// Every block of pixels is laid out the same way: rows top-down, `pitch` bytes apart, the first
// byte on a 32-byte boundary, followed by two spare rows that belong to no row of the picture
// (sampling kernels may read them). A new block is all zero, padding and spare rows included,
// but for the rows its maker writes whole at once (PixelMemory::Allocate's `rowsWritten`).
#include <cstddef>
#include <memory>

#include "platform/types.h"

namespace plat {

// Pixel-format codes. 0 is a plain 24-bit DIB (bytes B, G, R), laid out like 888.
inline constexpr u32 kFormatDib = 0;
inline constexpr u32 kFormat555 = 555;
inline constexpr u32 kFormat565 = 565;
inline constexpr u32 kFormat888 = 888;
inline constexpr u32 kFormat8888 = 8888;

// 3 for 0 and 888, 2 for 555 and 565, 4 for 8888, 0 for an unknown code.
int BytesPerPixel(u32 format);

// The screen's pixel format: what the display object reports and every off-screen surface takes.
// 8888 unless the environment variable ZEL_SCREEN_FORMAT names another code (555, 565, 888) when
// it is first asked, or a caller sets it.
u32 GetScreenPixelFormat();
void SetScreenPixelFormat(u32 format);

class ScopedScreenPixelFormat {
 public:
  explicit ScopedScreenPixelFormat(u32 format) : m_old(GetScreenPixelFormat()) {
    SetScreenPixelFormat(format);
  }
  ~ScopedScreenPixelFormat() { SetScreenPixelFormat(m_old); }
  ScopedScreenPixelFormat(const ScopedScreenPixelFormat&) = delete;
  ScopedScreenPixelFormat& operator=(const ScopedScreenPixelFormat&) = delete;

 private:
  u32 m_old;
};

// Processor features the pixel kernels choose their paths by.
bool CpuHasMMX();
bool CpuHasAVX2();

// A view of pixels in one format: what a device context has selected, or a locked surface.
struct PixelMap {
  u8* bits = nullptr;
  i32 width = 0;
  i32 height = 0;
  i32 pitch = 0;
  u32 format = kFormatDib;
  u8* Row(i32 y) const { return bits + static_cast<std::ptrdiff_t>(y) * pitch; }
};

// A block freed as it was had: `mapped` bytes of pages, or from the heap (calloc or malloc) when 0.
struct ZeroedFree {
  std::size_t mapped = 0;
  void operator()(u8* p) const;
};
using ZeroedBytes = std::unique_ptr<u8[], ZeroedFree>;
// From calloc, which takes a large block as fresh zero pages while the heap has none to reuse.
// Null when the memory cannot be had.
ZeroedBytes AllocateZeroed(std::size_t bytes);
// Always fresh zero pages of the system's, for a block that mostly stays zero (the alpha plane of
// a picture without alpha): no page of it is touched or kept before it is written, and it goes
// back to the system when freed. Null when the memory cannot be had.
ZeroedBytes AllocateZeroPages(std::size_t bytes);
// From malloc and not zeroed, for a block whose every byte the caller writes at once: a freed
// block of the heap is reused without clearing it first or faulting fresh pages in. Null when
// the memory cannot be had.
ZeroedBytes AllocateUnzeroed(std::size_t bytes);

// An owned block of pixels (see the layout at the top).
class PixelMemory {
 public:
  // height picture rows plus two spare rows; pitch = width × bytes per pixel rounded up to
  // `rowAlign` bytes. False (and nothing held) for a non-positive size, an unknown format or a
  // block that cannot be allocated. The first rowsWritten rows' pixels (not their padding) are
  // left unzeroed, for a caller that writes them whole at once.
  bool Allocate(i32 width, i32 height, u32 format, i32 rowAlign, i32 rowsWritten = 0);
  void Free();
  bool Empty() const { return m_map.bits == nullptr; }
  const PixelMap& Map() const { return m_map; }
  std::size_t SizeBytes() const { return m_size; }

 private:
  ZeroedBytes m_block;
  std::size_t m_size = 0;
  PixelMap m_map;
};

// --- GDI stand-ins -------------------------------------------------------------------------

// A memory device context: the picture selected into it.
struct DeviceContext {
  PixelMap map;
};

// A DIB section: a 24-bit top-down block whose rows are 3 × width rounded up to 4 bytes.
// Null for a non-positive size or one whose block cannot be allocated.
std::unique_ptr<PixelMemory> CreateDibSection(i32 width, i32 height);

// Copies a w × h rectangle from (sx, sy) of src to (x, y) of dst, clipped to both pictures,
// converting the pixel format (see ConvertPixel). False when either context has no picture.
bool BitBlt(const DeviceContext& dst, i32 x, i32 y, i32 w, i32 h, const DeviceContext& src, i32 sx,
            i32 sy);
// Nearest-pixel scaling of the source rectangle into the destination rectangle, clipped to the
// destination; source pixels outside the source picture are not read.
bool StretchBlt(const DeviceContext& dst, i32 x, i32 y, i32 w, i32 h, const DeviceContext& src,
                i32 sx, i32 sy, i32 sw, i32 sh);

// The one place where pixels change format. Colours travel as 8-bit B, G, R:
// into 555/565 each channel is truncated (>> 3, the 6-bit green of 565 >> 2); out of them it is
// widened without filling the low bits (555: red (p >> 7) & 0xF8, green (p >> 2) & 0xF8, blue
// (p & 0x1F) << 3; 565: red (p >> 8) & 0xF8, green (p >> 3) & 0xFC, blue (p & 0x1F) << 3);
// 888 and 0 are the bytes; 8888 is read from its low three bytes and written with a fourth 0.
struct Bgr {
  u8 b, g, r;
};
Bgr ReadPixel(const u8* p, u32 format);
void WritePixel(u8* p, u32 format, Bgr c);

// --- DirectDraw stand-ins ------------------------------------------------------------------

// Result codes, as the display API numbers them.
inline constexpr u32 DD_OK = 0;
inline constexpr u32 DDERR_GENERIC = 0x80004005;
inline constexpr u32 DDERR_UNSUPPORTED = 0x80004001;
inline constexpr u32 DDERR_OUTOFMEMORY = 0x8007000E;
inline constexpr u32 DDERR_INVALIDPARAMS = 0x80070057;
inline constexpr u32 DDERR_INVALIDOBJECT = 0x88760082;
inline constexpr u32 DDERR_INVALIDRECT = 0x88760096;
inline constexpr u32 DDERR_NOEXCLUSIVEMODE = 0x887600E1;
inline constexpr u32 DDERR_OUTOFVIDEOMEMORY = 0x8876017C;
inline constexpr u32 DDERR_SURFACELOST = 0x887601C2;
inline constexpr u32 DDERR_INVALIDDIRECTDRAWGUID = 0x88760231;
inline constexpr u32 DDERR_DIRECTDRAWALREADYCREATED = 0x88760232;
inline constexpr u32 DDERR_NODIRECTDRAWHW = 0x88760233;
inline constexpr u32 DDERR_WRONGMODE = 0x8876024B;
inline constexpr u32 DDERR_IMPLICITLYCREATED = 0x8876024C;
// The name of one of the result codes above ("DDERR_GENERIC"); null for DD_OK and other codes.
const char* SurfaceErrorName(u32 code);

inline constexpr u32 DDSD_CAPS = 0x1;
inline constexpr u32 DDSD_HEIGHT = 0x2;
inline constexpr u32 DDSD_WIDTH = 0x4;
inline constexpr u32 DDSCAPS_OFFSCREENPLAIN = 0x40;
inline constexpr u32 DDSCAPS_PRIMARYSURFACE = 0x200;
inline constexpr u32 DDSCAPS_SYSTEMMEMORY = 0x800;
inline constexpr u32 DDSCAPS_VIDEOMEMORY = 0x4000;
inline constexpr u32 DDSCL_NORMAL = 0x8;

// A display pixel format: bit count and the three colour masks.
struct DDPIXELFORMAT {
  u32 dwRGBBitCount = 0;
  u32 dwRBitMask = 0;
  u32 dwGBitMask = 0;
  u32 dwBBitMask = 0;
};
// The masks of a pixel-format code (all zero for 0 and unknown codes).
DDPIXELFORMAT PixelFormatOf(u32 format);

struct DDSURFACEDESC {
  u32 dwFlags = 0;
  i32 dwHeight = 0;
  i32 dwWidth = 0;
  i32 lPitch = 0;
  u32 ddsCaps = 0;
  DDPIXELFORMAT ddpfPixelFormat;
  u8* lpSurface = nullptr;
  // Our own: the first rowsWritten rows, whose pixels the caller writes whole before anything
  // reads them, are left as the heap gives them (a reused block is not cleared only to be
  // overwritten); everything else is zero as usual.
  i32 rowsWritten = 0;
};

class DirectDrawDevice;

// One surface: pixels in the display's format, made with the height it was asked for (the
// image classes ask for two rows more than the picture). System-memory surfaces never get lost.
class DirectDrawSurface {
 public:
  ~DirectDrawSurface();
  DirectDrawSurface(const DirectDrawSurface&) = delete;
  DirectDrawSurface& operator=(const DirectDrawSurface&) = delete;

  // DDERR_SURFACELOST while lost; else the description with lpSurface.
  u32 Lock(DDSURFACEDESC* desc);
  u32 Unlock();
  u32 GetSurfaceDesc(DDSURFACEDESC* desc) const;
  u32 GetPixelFormat(DDPIXELFORMAT* pf) const;
  // Brings a lost surface back (its pixels zeroed) unless a test made restoring fail.
  u32 Restore();
  // The device context's view of the pixels; DDERR_SURFACELOST while lost.
  u32 GetDC(DeviceContext* dc);
  u32 ReleaseDC(const DeviceContext& dc);
  u32 GetCaps() const { return m_caps; }

  // Test hooks: what a display-mode switch does to video memory.
  void SetLost(bool lost) { m_lost = lost; }
  void FailRestore(u32 result) { m_restoreFailure = result; }

 private:
  friend class DirectDraw;
  DirectDrawSurface(std::shared_ptr<DirectDrawDevice> device, u32 caps);

  std::shared_ptr<DirectDrawDevice> m_device;
  PixelMemory m_pixels;
  u32 m_caps = 0;
  bool m_lost = false;
  u32 m_restoreFailure = DD_OK;
};

// The display object.
class DirectDraw {
 public:
  // The display object of the screen's pixel format; fails with the injected code when a test
  // asked for that (FailCreate).
  static u32 Create(std::unique_ptr<DirectDraw>* out);
  ~DirectDraw();

  u32 SetCooperativeLevel(void* window, u32 flags);
  // An off-screen surface (desc: DDSD_WIDTH | DDSD_HEIGHT | DDSD_CAPS) or, with
  // DDSCAPS_PRIMARYSURFACE, the primary of the display size.
  u32 CreateSurface(const DDSURFACEDESC& desc, std::unique_ptr<DirectDrawSurface>* out);
  u32 GetDisplayPixelFormat(DDPIXELFORMAT* pf) const;

  // Test hooks. The display size is the primary's; surfaces are lost as on a display switch;
  // the next `count` CreateSurface calls whose caps include `caps` fail with `result`.
  void SetDisplaySize(i32 width, i32 height);
  void LoseAllSurfaces();
  void FailCreateSurface(u32 caps, u32 result, int count);
  static void FailCreate(u32 result);

 private:
  DirectDraw();
  std::shared_ptr<DirectDrawDevice> m_device;
};

}  // namespace plat
