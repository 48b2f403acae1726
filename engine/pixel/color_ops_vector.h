#pragma once
// The vector paths of the colour operations (see color_ops.h); only the dispatcher calls them.
#include "engine/pixel/color_ops.h"

namespace colorops::sse2 {
void InvAdd(const InvAddRow& r);
void Screen(const ScreenRow& r);  // 555, 565 and 8888
void Add(const AddRow& r);
void Brighten(const BrightenRow& r);
}  // namespace colorops::sse2

namespace colorops::avx2 {
void InvAdd(const InvAddRow& r);
void Screen(const ScreenRow& r);  // 555, 565 and 8888
void Add(const AddRow& r);
void Brighten(const BrightenRow& r);
}  // namespace colorops::avx2
