#pragma once
// The vector paths of the blit kernels (see blit_kernels.h); only the dispatcher calls them.
#include "engine/pixel/blit_kernels.h"

namespace blit::sse2 {
void MixBytes(const ByteRow& r);
void Mix16(const Row16& r);
void KeyCopy(const KeyRow& r);  // 555, 565 and 8888
void SpreadWeights4(u8* dst, const u8* w, i32 pixels);
// The first pixel at or after `from` of a 3-byte row that is the transparent colour, or n.
i32 NextKey24(const u8* src, i32 from, i32 n);
}  // namespace blit::sse2

namespace blit::avx2 {
void MixBytes(const ByteRow& r);
void Mix16(const Row16& r);
void SpreadWeights3(u8* dst, const u8* w, i32 pixels);
}  // namespace blit::avx2
