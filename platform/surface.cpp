/*
 * Owns pixel memory, copies and stretches pictures between pixel formats, and imitates the
 * DirectDraw calls on plain memory. A DirectDraw takes the screen format when it is constructed
 * and keeps it in a DirectDrawDevice, which it shares with the surfaces it creates. Each surface
 * holds its pixels in a PixelMemory and lends them out through Lock or GetDC; the blits then work
 * on the lent PixelMap. A surface marked lost refuses both calls until Restore has cleared it.
 * Failures can be ordered in advance, for creating the DirectDraw or its surfaces.
 */
#include "platform/surface.h"

#include <cpuid.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/pixel_convert.h"

namespace plat {

// The 0 for an unknown format doubles as the validity test in FormatFromEnvironment, Allocate and
// Usable, so a new format must be added here before they accept it.
int BytesPerPixel(u32 format) {
  switch (format) {
    case kFormatDib:
    case kFormat888:
      return 3;
    case kFormat555:
    case kFormat565:
      return 2;
    case kFormat8888:
      return 4;
    default:
      return 0;
  }
}

namespace {

u32 FormatFromEnvironment() {
  const char* v = std::getenv("ZEL_SCREEN_FORMAT");
  if (!v) return kFormat8888;
  // Text that is not a number parses as 0, which ends at the 8888 fallback below like any other
  // unsupported code.
  const u32 code = static_cast<u32>(std::strtoul(v, nullptr, 10));
  return (code != kFormatDib && BytesPerPixel(code) != 0) ? code : kFormat8888;
}

// The environment is read once, on first use; from then on SetScreenPixelFormat alone changes the
// value.
std::atomic<u32>& ScreenFormat() {
  static std::atomic<u32> format{FormatFromEnvironment()};
  return format;
}

}  // namespace

u32 GetScreenPixelFormat() { return ScreenFormat().load(); }
// Reaches only DirectDraw objects created afterwards, since each copies the format in its
// constructor.
void SetScreenPixelFormat(u32 format) { ScreenFormat().store(format); }

bool CpuHasMMX() {
  unsigned a, b, c, d;
  // CPUID leaf 1 reports MMX in bit 23 of EDX; a processor without that leaf counts as having
  // none.
  return __get_cpuid(1, &a, &b, &c, &d) && (d & (1u << 23));
}

bool CpuHasAVX2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

// --- Pixel memory --------------------------------------------------------------------------

namespace {
// The first pixel row starts on a multiple of this, so Allocate asks for this many bytes extra to
// have room for the shift.
constexpr std::size_t kBlockAlign = 32;
// Rows kept below each picture; they are part of the block but not of the map's height.
constexpr i32 kSpareRows = 2;
}  // namespace

void ZeroedFree::operator()(u8* p) const {
  // A block from mmap carries its byte count here, one from the heap carries 0; the wrong release
  // call would corrupt memory.
  if (mapped) {
    munmap(p, mapped);
  } else {
    std::free(p);
  }
}

ZeroedBytes AllocateZeroed(std::size_t bytes) {
  return ZeroedBytes(static_cast<u8*>(std::calloc(bytes, 1)));
}

ZeroedBytes AllocateZeroPages(std::size_t bytes) {
  // mmap refuses a length of zero, so that case goes to the heap.
  if (bytes == 0) return AllocateZeroed(bytes);
  void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return nullptr;
  return ZeroedBytes(static_cast<u8*>(map), ZeroedFree{bytes});
}

// The contents are indeterminate: whoever calls this must write or clear each byte before it is
// read.
ZeroedBytes AllocateUnzeroed(std::size_t bytes) {
  return ZeroedBytes(static_cast<u8*>(std::malloc(bytes)));
}

// Frees the old block first, so a failed call leaves the object empty. A positive rowsWritten is
// the caller's promise to fill that many rows from the top; just the bytes outside those pixels
// are then cleared.
bool PixelMemory::Allocate(i32 width, i32 height, u32 format, i32 rowAlign, i32 rowsWritten) {
  Free();
  const int bpp = BytesPerPixel(format);
  if (width <= 0 || height <= 0 || bpp == 0 || rowAlign <= 0) return false;
  const u64 rowBytes = static_cast<u64>(width) * bpp;
  // Rounds up by division, so rowAlign need not be a power of two: 5 pixels of 3 bytes are 15
  // bytes, and with rowAlign 4 the pitch is 18 / 4 * 4 = 16.
  const u64 pitch = (rowBytes + rowAlign - 1) / rowAlign * rowAlign;
  const u64 total = pitch * (static_cast<u64>(height) + kSpareRows) + kBlockAlign;
  // The pitch must fit the map's i32. Once it does, the 64-bit total cannot have wrapped, so the
  // second test is reliable.
  if (pitch > 0x7FFFFFFF || total > (u64{1} << 34)) return false;
  const i32 written = std::clamp(rowsWritten, 0, height);
  m_block = written ? AllocateUnzeroed(static_cast<std::size_t>(total))
                    : AllocateZeroed(static_cast<std::size_t>(total));
  if (!m_block) return false;
  m_size = static_cast<std::size_t>(total);
  const auto base = reinterpret_cast<std::uintptr_t>(m_block.get());
  // A base 16 past a multiple of 32 is moved by 16; an aligned one gives 32 % 32 = 0 and stays.
  const std::size_t skew = (kBlockAlign - base % kBlockAlign) % kBlockAlign;
  m_map = PixelMap{m_block.get() + skew, width, height, static_cast<i32>(pitch), format};
  if (written) {
    std::memset(m_block.get(), 0, skew);
    // Clears the padding between the end of each promised row's pixels and the next row.
    for (i32 y = 0; y < written; ++y) std::memset(m_map.Row(y) + rowBytes, 0, pitch - rowBytes);
    // From the first unpromised row to the end of the block: remaining rows, spare rows and the
    // bytes left over from alignment.
    u8* const rest = m_map.Row(written);
    std::memset(rest, 0, m_block.get() + m_size - rest);
  }
  return true;
}

void PixelMemory::Free() {
  m_block.reset();
  m_size = 0;
  // The map points into the block just released, so it must be reset with it.
  m_map = PixelMap{};
}

std::unique_ptr<PixelMemory> CreateDibSection(i32 width, i32 height) {
  auto dib = std::make_unique<PixelMemory>();
  // Rows are padded to 4 bytes, as in a Windows DIB.
  if (!dib->Allocate(width, height, kFormatDib, 4)) return nullptr;
  return dib;
}

// --- Format conversion and GDI copies ------------------------------------------------------

namespace {

// Clips (x, y, w, h) at (sx, sy) of the source to both pictures.
bool ClipCopy(const PixelMap& dst, i32& x, i32& y, i32& w, i32& h, const PixelMap& src, i32& sx,
              i32& sy) {
  // Cuts one axis. With d = -3, s = 0, n = 10 and limits 100 and 8, the shift is 3, giving d = 0,
  // s = 3, n = 7, and the source's end then leaves 5.
  auto clipAxis = [](i32& d, i32& s, i32& n, i32 dLimit, i32 sLimit) {
    const i32 shift = std::max({0, -d, -s});
    d += shift;
    s += shift;
    n -= shift;
    n = std::min({n, dLimit - d, sLimit - s});
    return n > 0;
  };
  return clipAxis(x, sx, w, dst.width, src.width) && clipAxis(y, sy, h, dst.height, src.height);
}

bool Usable(const PixelMap& m) { return m.bits && BytesPerPixel(m.format) != 0; }

}  // namespace

bool BitBlt(const DeviceContext& dstDc, i32 x, i32 y, i32 w, i32 h, const DeviceContext& srcDc,
            i32 sx, i32 sy) {
  const PixelMap& dst = dstDc.map;
  const PixelMap& src = srcDc.map;
  if (!Usable(dst) || !Usable(src)) return false;
  // A copy clipped away entirely is a success with nothing drawn; false is kept for unusable
  // pictures.
  if (!ClipCopy(dst, x, y, w, h, src, sx, sy)) return true;
  const int db = BytesPerPixel(dst.format);
  const int sb = BytesPerPixel(src.format);
  const bool sameLayout =
      dst.format == src.format || (db == 3 && sb == 3);  // 0 and 888 are the same bytes
  for (i32 j = 0; j < h; ++j) {
    u8* d = dst.Row(y + j) + x * db;
    const u8* s = src.Row(sy + j) + sx * sb;
    if (sameLayout) {
      // The two row pieces may overlap when both contexts show the same picture, which memcpy does
      // not allow.
      std::memmove(d, s, static_cast<std::size_t>(w) * db);
      continue;
    }
    ConvertRow(d, dst.format, s, src.format, w);
  }
  return true;
}

bool StretchBlt(const DeviceContext& dstDc, i32 x, i32 y, i32 w, i32 h, const DeviceContext& srcDc,
                i32 sx, i32 sy, i32 sw, i32 sh) {
  const PixelMap& dst = dstDc.map;
  const PixelMap& src = srcDc.map;
  if (!Usable(dst) || !Usable(src)) return false;
  // Empty or negative sizes draw nothing and succeed; there is no mirroring, and the divisions
  // below rely on w and h being positive.
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return true;
  const int db = BytesPerPixel(dst.format);
  // The source column of each destination column, worked out once for every row. Columns rise
  // with i, so those that fall inside the source are one run, from destination column `first`.
  std::vector<i32> columns;
  columns.reserve(static_cast<std::size_t>(std::min(w, dst.width)));
  i32 first = 0;
  for (i32 i = std::max(0, -x); i < w && x + i < dst.width; ++i) {
    // Widened to 64 bits before multiplying so that large sizes cannot overflow. Stretching 2
    // columns to 4 picks 0, 0, 1, 1.
    const i64 u = sx + static_cast<i64>(i) * sw / w;
    if (u < 0 || u >= src.width) continue;
    if (columns.empty()) first = x + i;
    columns.push_back(static_cast<i32>(u));
  }
  if (columns.empty()) return true;
  const std::size_t runBytes = columns.size() * db;
  // A row drawn from the same source row as the one before is a copy of it, unless drawing
  // could have changed the source (the two pictures share memory).
  const bool shared = dst.bits < src.Row(src.height) && src.bits < dst.Row(dst.height);
  const u8* previous = nullptr;
  // No valid source row is -1, so the first drawn row is always converted and `previous` is not
  // read while null.
  i64 previousV = -1;
  for (i32 j = std::max(0, -y); j < h && y + j < dst.height; ++j) {
    const i64 v = sy + static_cast<i64>(j) * sh / h;
    if (v < 0 || v >= src.height) continue;
    u8* d = dst.Row(y + j) + static_cast<std::ptrdiff_t>(first) * db;
    if (v == previousV && !shared) {
      std::memcpy(d, previous, runBytes);
    } else {
      ConvertColumns(d, dst.format, src.Row(static_cast<i32>(v)), src.format, columns);
    }
    previous = d;
    previousV = v;
  }
  return true;
}

// --- DirectDraw stand-ins ------------------------------------------------------------------

const char* SurfaceErrorName(u32 code) {
  static constexpr struct {
    u32 code;
    const char* name;
  } kNames[] = {
      {DDERR_GENERIC, "DDERR_GENERIC"},
      {DDERR_UNSUPPORTED, "DDERR_UNSUPPORTED"},
      {DDERR_OUTOFMEMORY, "DDERR_OUTOFMEMORY"},
      {DDERR_INVALIDPARAMS, "DDERR_INVALIDPARAMS"},
      {DDERR_INVALIDOBJECT, "DDERR_INVALIDOBJECT"},
      {DDERR_INVALIDRECT, "DDERR_INVALIDRECT"},
      {DDERR_NOEXCLUSIVEMODE, "DDERR_NOEXCLUSIVEMODE"},
      {DDERR_OUTOFVIDEOMEMORY, "DDERR_OUTOFVIDEOMEMORY"},
      {DDERR_SURFACELOST, "DDERR_SURFACELOST"},
      {DDERR_INVALIDDIRECTDRAWGUID, "DDERR_INVALIDDIRECTDRAWGUID"},
      {DDERR_DIRECTDRAWALREADYCREATED, "DDERR_DIRECTDRAWALREADYCREATED"},
      {DDERR_NODIRECTDRAWHW, "DDERR_NODIRECTDRAWHW"},
      {DDERR_WRONGMODE, "DDERR_WRONGMODE"},
      {DDERR_IMPLICITLYCREATED, "DDERR_IMPLICITLYCREATED"},
  };
  for (const auto& n : kNames) {
    if (n.code == code) return n.name;
  }
  // Codes missing from the table, DD_OK among them, have no name, so callers must handle null.
  return nullptr;
}

// Bits per pixel, then the red, green and blue masks. kFormatDib has no entry and gets the empty
// description.
DDPIXELFORMAT PixelFormatOf(u32 format) {
  switch (format) {
    case kFormat555:
      return {16, 0x7C00, 0x3E0, 0x1F};
    case kFormat565:
      return {16, 0xF800, 0x7E0, 0x1F};
    case kFormat888:
      return {24, 0xFF0000, 0xFF00, 0xFF};
    case kFormat8888:
      return {32, 0xFF0000, 0xFF00, 0xFF};
    default:
      return {};
  }
}

// Held by shared pointer from the DirectDraw and each surface, so it lives until the last of them
// is gone. The surface list does not own its entries, and nothing here locks it.
class DirectDrawDevice {
 public:
  u32 format = kFormat8888;
  i32 displayWidth = 800;
  i32 displayHeight = 600;
  std::vector<DirectDrawSurface*> surfaces;
  u32 failCaps = 0;
  u32 failResult = DD_OK;
  int failCount = 0;
};

namespace {
// Global because it must be set before any device exists.
std::atomic<u32> g_createFailure{DD_OK};
}  // namespace

DirectDrawSurface::DirectDrawSurface(std::shared_ptr<DirectDrawDevice> device, u32 caps)
    : m_device(std::move(device)), m_caps(caps) {
  // The device keeps this raw address until the destructor removes it, so a surface must stay
  // where it was constructed.
  m_device->surfaces.push_back(this);
}

DirectDrawSurface::~DirectDrawSurface() {
  auto& list = m_device->surfaces;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Answers for a lost surface too, and leaves lpSurface unset; Lock adds the pointer.
u32 DirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC* desc) const {
  const PixelMap& m = m_pixels.Map();
  *desc = DDSURFACEDESC{};
  desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc->dwWidth = m.width;
  desc->dwHeight = m.height;
  desc->lPitch = m.pitch;
  desc->ddsCaps = m_caps;
  desc->ddpfPixelFormat = PixelFormatOf(m.format);
  return DD_OK;
}

u32 DirectDrawSurface::Lock(DDSURFACEDESC* desc) {
  if (m_lost) return DDERR_SURFACELOST;
  GetSurfaceDesc(desc);
  desc->lpSurface = m_pixels.Map().bits;
  return DD_OK;
}

u32 DirectDrawSurface::Unlock() { return m_lost ? DDERR_SURFACELOST : DD_OK; }

u32 DirectDrawSurface::GetPixelFormat(DDPIXELFORMAT* pf) const {
  *pf = PixelFormatOf(m_pixels.Map().format);
  return DD_OK;
}

u32 DirectDrawSurface::Restore() {
  if (!m_lost) return DD_OK;
  if (m_restoreFailure != DD_OK) return m_restoreFailure;
  const PixelMap& m = m_pixels.Map();
  // Counts from the aligned first row through the spare rows. The old picture is gone afterwards,
  // so the caller has to draw it again.
  std::memset(m.bits, 0, static_cast<std::size_t>(m.pitch) * (m.height + kSpareRows));
  m_lost = false;
  return DD_OK;
}

u32 DirectDrawSurface::GetDC(DeviceContext* dc) {
  if (m_lost) return DDERR_SURFACELOST;
  // The context refers to the surface's own pixels, so drawing through it needs no copy back, and
  // ReleaseDC has nothing to do.
  dc->map = m_pixels.Map();
  return DD_OK;
}

u32 DirectDrawSurface::ReleaseDC(const DeviceContext&) { return DD_OK; }

DirectDraw::DirectDraw() : m_device(std::make_shared<DirectDrawDevice>()) {
  m_device->format = GetScreenPixelFormat();
}

DirectDraw::~DirectDraw() = default;

u32 DirectDraw::Create(std::unique_ptr<DirectDraw>* out) {
  // Takes the ordered failure and clears it in one step, so one FailCreate spoils a single Create.
  const u32 failure = g_createFailure.exchange(DD_OK);
  if (failure != DD_OK) return failure;
  out->reset(new DirectDraw());
  return DD_OK;
}

void DirectDraw::FailCreate(u32 result) { g_createFailure.store(result); }

u32 DirectDraw::SetCooperativeLevel(void*, u32) { return DD_OK; }

u32 DirectDraw::GetDisplayPixelFormat(DDPIXELFORMAT* pf) const {
  *pf = PixelFormatOf(m_device->format);
  return DD_OK;
}

u32 DirectDraw::CreateSurface(const DDSURFACEDESC& desc, std::unique_ptr<DirectDrawSurface>* out) {
  DirectDrawDevice& dev = *m_device;
  // All bits of failCaps must be present in the request; a failCaps of 0 matches every surface.
  // This comes before the argument checks, so even an invalid request uses up a count.
  if (dev.failCount > 0 && (desc.ddsCaps & dev.failCaps) == dev.failCaps) {
    --dev.failCount;
    return dev.failResult;
  }
  const bool primary = (desc.ddsCaps & DDSCAPS_PRIMARYSURFACE) != 0;
  // A primary surface takes the display's size and ignores the one in desc.
  const i32 width = primary ? dev.displayWidth : desc.dwWidth;
  const i32 height = primary ? dev.displayHeight : desc.dwHeight;
  if (!primary && (desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) {
    return DDERR_INVALIDPARAMS;
  }
  std::unique_ptr<DirectDrawSurface> s(new DirectDrawSurface(m_device, desc.ddsCaps));
  // The picture rows are what was asked for; the two spare rows of every block come on top,
  // unused here because the image classes already ask for two more.
  if (!s->m_pixels.Allocate(width, height, dev.format, 16, primary ? 0 : desc.rowsWritten)) {
    // Allocate reports just false, so the size is looked at again to choose the code. The
    // unfinished surface leaves the device's list as it is destroyed here.
    return width <= 0 || height <= 0 ? DDERR_INVALIDPARAMS : DDERR_OUTOFMEMORY;
  }
  *out = std::move(s);
  return DD_OK;
}

// Existing primary surfaces keep their size; the next one created uses the new values.
void DirectDraw::SetDisplaySize(i32 width, i32 height) {
  m_device->displayWidth = width;
  m_device->displayHeight = height;
}

void DirectDraw::LoseAllSurfaces() {
  for (DirectDrawSurface* s : m_device->surfaces) {
    // Surfaces in system memory survive. The others are only flagged: their pixels stay allocated
    // until Restore clears them.
    if (!(s->GetCaps() & DDSCAPS_SYSTEMMEMORY)) s->SetLost(true);
  }
}

// Replaces any earlier order; a count of 0 cancels it.
void DirectDraw::FailCreateSurface(u32 caps, u32 result, int count) {
  m_device->failCaps = caps;
  m_device->failResult = result;
  m_device->failCount = count;
}

}  // namespace plat
