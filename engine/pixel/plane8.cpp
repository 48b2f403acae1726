/*
 * Builds, fills, copies and adds 8-bit planes whose rows lie one after another in a single block.
 * The creating methods all go through Allocate, which sets the block, the pixel pointer, the row
 * table and the size together, and Free clears them together, so a plane has either all of them or
 * none. A plane that has pixels must be freed before it can be created again. Rectangle work is
 * clipped first and then done row by row through the row table, while whole-plane fills and copies
 * treat the pixels as one run.
 */
#include "engine/pixel/plane8.h"

#include <cstring>
#include <new>

#include "engine/dib.h"

CPlane8::~CPlane8() { Free(); }

u32 CPlane8::Create(i32 width, i32 height) { return Allocate(width, height, false); }

u32 CPlane8::CreateToFill(i32 width, i32 height) { return Allocate(width, height, true); }

u32 CPlane8::Allocate(i32 width, i32 height, bool toFill) {
  if (m_pPixels) return 1;
  if (width <= 0 || height <= 0) return 2;
  // The extra 8 bytes leave room for the alignment, which moves the start by 1 to 8 bytes. A 10 x
  // 4 plane takes 10 * 6 + 8 = 68 bytes.
  const u64 bytes = static_cast<u64>(width) * (static_cast<u64>(height) + 2) + 8;
  if (bytes > (u64{1} << 34)) return 2;
  plat::ZeroedBytes block = toFill ? plat::AllocateUnzeroed(bytes) : plat::AllocateZeroPages(bytes);
  if (!block) return 2;
  try {
    // The row table is sized before any other member changes, so a failure here leaves the plane
    // empty.
    m_ppRows.resize(height);
  } catch (const std::bad_alloc&) {
    return 2;
  }
  // Pixels start on an 8-byte boundary so that word-wide kernels read them aligned.
  const auto base = reinterpret_cast<std::uintptr_t>(block.get());
  m_pPixels = reinterpret_cast<u8*>((base & ~std::uintptr_t{7}) + 8);
  if (toFill) {
    u8* const rowsEnd = m_pPixels + static_cast<std::size_t>(width) * height;
    std::memset(rowsEnd, 0, block.get() + bytes - rowsEnd);
  }
  m_pAllocation = std::move(block);
  m_nWidth = width;
  m_nHeight = height;
  for (i32 y = 0; y < height; ++y) m_ppRows[y] = m_pPixels + static_cast<std::size_t>(y) * width;
  return 0;
}

u32 CPlane8::CreateFromBottomUp(i32 width, i32 height, const u8* rows) {
  const u32 r = CreateToFill(width, height);
  if (r != 0) return r;
  for (i32 y = 0; y < height; ++y) {
    std::memcpy(m_ppRows[y], rows + static_cast<std::size_t>(height - 1 - y) * width, width);
  }
  return 0;
}

u32 CPlane8::CreateFromRGB24(const u8* rgb, i32 width, i32 height) {
  const u32 r = Create(width, height);
  if (r != 0) return r;
  for (i32 y = 0; y < height; ++y) {
    const u8* src = rgb + static_cast<std::size_t>(y) * 3 * width;
    for (i32 x = 0; x < width; ++x) m_ppRows[y][x] = src[3 * x];
  }
  return 0;
}

u32 CPlane8::LoadFromFile(const std::string& name, CArcFile* archive) {
  CDIB picture;
  if (picture.Read(name.c_str(), archive) != 0) return 1;
  const u32 r = Create(picture.GetWidth(), picture.GetHeight());
  if (r != 0) return r;
  for (i32 y = 0; y < m_nHeight; ++y) {
    const u8* src = picture.GetRow(y);
    for (i32 x = 0; x < m_nWidth; ++x) m_ppRows[y][x] = src[3 * x];
  }
  return 0;
}

u32 CPlane8::CopyFrom(const u8* src, u32 size) {
  if (!m_pPixels) return 1;
  if (static_cast<u64>(size) != static_cast<u64>(m_nWidth) * m_nHeight) return 2;
  std::memcpy(m_pPixels, src, size);
  return 0;
}

u32 CPlane8::Fill(u8 value) {
  if (m_pPixels) std::memset(m_pPixels, value, static_cast<std::size_t>(m_nWidth) * m_nHeight);
  return 0;
}

u32 CPlane8::SafeFill(u8 value) {
  if (!m_pPixels) return 1;
  return Fill(value);
}

u32 CPlane8::FillRect(i32 x, i32 y, i32 w, i32 h, u8 value) {
  BltClip c = MakeBltClip(x, y, w, h, m_nWidth, m_nHeight, 0, 0, w, h);
  if (!m_pPixels || !ClipPlaneBlt(c)) return 1;
  for (i32 j = 0; j < c.outHeight; ++j) {
    std::memset(m_ppRows[c.outDstY + j] + c.outDstX, value, c.outWidth);
  }
  return 0;
}

void SaturatingAddBytes(u8* dst, const u8* src, i32 n) {
  i32 i = 0;
  for (; i + 4 <= n; i += 4) {
    u32 a, b;
    std::memcpy(&a, dst + i, 4);
    std::memcpy(&b, src + i, 4);
    // Each byte of the sum before the shift is the rounded-down mean of the two bytes, which
    // cannot spill into its neighbour; its top bit is set when they add up to 256 or more. 200 and
    // 100 have the mean 150, so their carry is 1.
    const u32 carry = ((((a ^ b) >> 1) & 0x7F7F7F7F) + (a & b)) >> 7 & 0x01010101;
    const u32 mask = (carry + 0x7F7F7F7F) ^ 0x7F7F7F7F;
    // For 200 + 100 the mask byte is 255: 300 - 255 = 45 fits the byte, so nothing carries into
    // the next one, and the OR lifts it to 255.
    const u32 sum = (a + b - mask) | mask;
    std::memcpy(dst + i, &sum, 4);
  }
  for (; i < n; ++i) {
    const int s = dst[i] + src[i];
    dst[i] = static_cast<u8>(s > 255 ? 255 : s);
  }
}

u32 CPlane8::Blt(i32 dx, i32 dy, i32 w, i32 h, CPlane8* src, i32 sx, i32 sy, i32 mode) {
  if (!m_pPixels) return 2;
  if (!src || !src->m_pPixels) return 3;
  BltClip c = MakeBltClip(dx, dy, w, h, m_nWidth, m_nHeight, sx, sy, src->m_nWidth, src->m_nHeight);
  if (!ClipPlaneBlt(c)) return 4;
  if (mode != 0 && mode != 1) return 1;
  // A plane copied onto itself may overlap: walk the rows away from the overlap.
  const bool upward = src == this && c.outDstY > c.outSrcY;
  for (i32 k = 0; k < c.outHeight; ++k) {
    const i32 j = upward ? c.outHeight - 1 - k : k;
    u8* d = m_ppRows[c.outDstY + j] + c.outDstX;
    const u8* s = src->m_ppRows[c.outSrcY + j] + c.outSrcX;
    if (mode == 0) {
      std::memmove(d, s, c.outWidth);
    } else if (d == s || d + c.outWidth <= s || s + c.outWidth <= d) {
      SaturatingAddBytes(d, s, c.outWidth);
    } else {
      // Partly overlapping runs add from a copy of the source row, as sums already written would
      // otherwise be read back as source.
      std::vector<u8> row(s, s + c.outWidth);
      SaturatingAddBytes(d, row.data(), c.outWidth);
    }
  }
  return 0;
}

u32 CPlane8::Free() {
  m_ppRows.clear();
  m_ppRows.shrink_to_fit();
  m_pAllocation.reset();
  m_pPixels = nullptr;
  m_nWidth = m_nHeight = 0;
  return 0;
}
