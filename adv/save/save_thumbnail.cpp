/*
 * Shrinks a surface into the header's small picture and draws such a picture back onto a surface.
 * Shrinking goes through two bitmaps kept between calls: a copy of the surface, and that copy
 * stretched to five times the thumbnail's size.
 */
#include "adv/save/save_thumbnail.h"

#include <cstring>

#include "engine/direct_draw_surface.h"

namespace {

constexpr int kBlock = 5;
constexpr int kStretchW = kThumbnailWidth * kBlock;
constexpr int kStretchH = kThumbnailHeight * kBlock;

// A 24-bit bitmap of the size, kept when it has it already; false when it cannot be made.
bool Sized(CDIB& dib, i32 w, i32 h) {
  if (dib.IsCreated() && dib.GetWidth() == w && dib.GetHeight() == h) return true;
  dib.Destroy();
  return dib.CreateBlank(w, h, 1, 24) == 0;
}

}  // namespace

int CSaveThumbnail::Make(SaveHeader& header, CDirectDrawSurface& image) {
  // Cleared first, so when a bitmap step fails the thumbnail is black and the result is still 1.
  std::memset(header.thumbnail, 0, sizeof(header.thumbnail));
  CDIB& copy = m_Copy;
  CDIB& stretched = m_Stretched;
  if (!Sized(copy, image.GetWidth(), image.GetHeight()) || copy.CopyFromSurface(&image) != 0 ||
      !Sized(stretched, kStretchW, kStretchH)) {
    return 1;
  }
  stretched.StretchBlt(0, 0, kStretchW, kStretchH, &copy, 0, 0, copy.GetWidth(), copy.GetHeight());
  u8* out = header.thumbnail;
  for (int ty = 0; ty < kThumbnailHeight; ++ty) {
    for (int tx = 0; tx < kThumbnailWidth; ++tx) {
      u32 sum[3] = {0, 0, 0};
      for (int by = 0; by < kBlock; ++by) {
        const u8* p = stretched.GetRow(ty * kBlock + by) + tx * kBlock * 3;
        // bx % 3 picks the colour channel. Each sum takes 25 bytes, at most 6375, and dividing by
        // 25 gives the block's average.
        for (int bx = 0; bx < kBlock * 3; ++bx) sum[bx % 3] += p[bx];
      }
      for (u32 s : sum) *out++ = static_cast<u8>(s / (kBlock * kBlock));
    }
  }
  return 1;
}

int DrawSaveThumbnail(const SaveHeader& header, CDirectDrawSurface& image) {
  CDIB dib;
  if (dib.CreateBlank(kThumbnailWidth, kThumbnailHeight, 1, 24) != 0) return 0;
  for (int y = 0; y < kThumbnailHeight; ++y) {
    // Copied row by row, because the header's rows are packed at 300 bytes while a bitmap's may be
    // padded.
    std::memcpy(dib.GetRow(y), header.thumbnail + y * kThumbnailWidth * 3, kThumbnailWidth * 3);
  }
  return image.CopyFromDIB(&dib) == 0 ? 1 : 0;
}
