#pragma once
// Where each 2 × 2 block of a whirl row reads the old picture: worked out for the whole row
// before any pixel moves, so the arithmetic runs eight blocks at a time and the copies that
// follow can fetch their scattered source rows ahead.
#include "platform/types.h"

namespace whirl {

struct Row {
  const i32* distance;  // the distance of each block's top-left pixel from the centre
  i32 blocks;           // blocks in the row
  u32 p;                // progress, 1024 a duration
  i32 cx;               // the first block's distance from the centre column
  i32 cy;               // the row's distance from the centre line
  i32 width, height;    // of the old picture
  i32 lastRow;          // the first row that wraps down
  i32 pitch, bytes;     // of the old picture
  const i32* sine;      // 1024 entries, × 1024
  const i32* cosine;
};

// Byte offsets into the old picture of the blocks' sources, `r.blocks` of them.
void SourceOffsets(const Row& r, i32* out);

namespace ref {
void SourceOffsets(const Row& r, i32* out);
}
namespace avx2 {
void SourceOffsets(const Row& r, i32* out);
}

}  // namespace whirl
