#pragma once
// The vector paths of the blit kernels (see blit_kernels.h); only the dispatcher calls them.
#include "engine/blit_kernels.h"

namespace blit::sse2 {
void MixBytes(const ByteRow& r);
void Mix16(const Row16& r);
void KeyCopy(const KeyRow& r);  // 555, 565 and 8888
void SpreadWeights4(u8* dst, const u8* w, i32 pixels);
}  // namespace blit::sse2

namespace blit::avx2 {
void MixBytes(const ByteRow& r);
void Mix16(const Row16& r);
void SpreadWeights3(u8* dst, const u8* w, i32 pixels);
}  // namespace blit::avx2
