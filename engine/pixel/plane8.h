#pragma once
// An 8-bit single-channel image: the alpha plane of every picture, and a mask on its own.
// Rows are top-down and exactly width bytes; two more rows follow the last inside the block.
#include <memory>
#include <string>
#include <vector>

#include "engine/pixel/clip.h"
#include "platform/surface.h"
#include "platform/types.h"

class CArcFile;

class CPlane8 {
 public:
  CPlane8() = default;
  virtual ~CPlane8();
  CPlane8(const CPlane8&) = delete;
  CPlane8& operator=(const CPlane8&) = delete;

  // 1 when the plane already has pixels, 2 when the size is not positive or the block cannot be
  // allocated, 0 done (zero-filled).
  u32 Create(i32 width, i32 height);
  // As Create, for a plane whose every row the caller writes next: the block comes from the heap,
  // where it is reused without faulting pages in, and only what follows the rows is zeroed.
  u32 CreateToFill(i32 width, i32 height);
  // As Create; row y receives source row height - 1 - y (rows of exactly width bytes).
  u32 CreateFromBottomUp(i32 width, i32 height, const u8* rows);
  // As Create; byte (x, y) = the blue byte of pixel x of row y of a 24-bit top-down picture
  // whose rows are 3 × width bytes.
  u32 CreateFromRGB24(const u8* rgb, i32 width, i32 height);
  // The blue bytes of a picture read with CDIB::Read; 1 when it cannot be read.
  u32 LoadFromFile(const std::string& name, CArcFile* archive);
  // 1 without pixels, 2 when size is not width × height, 0 copied.
  u32 CopyFrom(const u8* src, u32 size);
  u32 Fill(u8 value);
  u32 SafeFill(u8 value);
  u32 FillRect(i32 x, i32 y, i32 w, i32 h, u8 value);
  // Mode 0 copies, mode 1 adds with saturation. 2 no pixels here, 3 none in src, 4 nothing left
  // after clipping, 1 unknown mode, 0 done.
  u32 Blt(i32 dx, i32 dy, i32 w, i32 h, CPlane8* src, i32 sx, i32 sy, i32 mode);
  // Every byte from the rotated and zoomed source (see rotate_blit.cpp); 1 when the scale is not
  // above 0, else 0.
  u32 RotateBlt(i32 ox, i32 oy, i32 cx, i32 cy, CPlane8* src, u32 angle, float scale);
  u32 Free();
  u8* GetRow(i32 y) const { return m_ppRows.empty() ? nullptr : m_ppRows[y]; }

  u8* GetPixels() const { return m_pPixels; }
  i32 GetWidth() const { return m_nWidth; }
  i32 GetHeight() const { return m_nHeight; }

  static u32 ClipPlaneBlt(BltClip& c) { return ClipBltRecord(c); }

 private:
  u32 Allocate(i32 width, i32 height, bool toFill);

  u8* m_pPixels = nullptr;
  std::vector<u8*> m_ppRows;
  plat::ZeroedBytes m_pAllocation;
  i32 m_nHeight = 0;
  i32 m_nWidth = 0;
};

// Byte-wise saturating sum of n bytes: whole 32-bit words first, then the rest one by one.
void SaturatingAddBytes(u8* dst, const u8* src, i32 n);
