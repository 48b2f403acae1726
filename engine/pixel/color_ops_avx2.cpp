// AVX2 paths of the colour kernels; the dispatcher calls them only when the processor has AVX2.
// Headers come before the target switch so that nothing outside this file is built for AVX2.
#include <immintrin.h>

#include <cstring>

#include "engine/pixel/color_ops_vector.h"
#include "platform/surface.h"

#pragma GCC push_options
#pragma GCC target("avx2")

#include "engine/pixel/color_ops_vector_impl.h"
#include "engine/pixel/simd_v256.h"

namespace {

using K = colorops::ColourKernels<V256>;

}  // namespace

namespace colorops::avx2 {
void InvAdd(const InvAddRow& r) { K::InvAdd(r); }
void Screen(const ScreenRow& r) { K::Screen(r); }
void Add(const AddRow& r) { K::Add(r); }
void Brighten(const BrightenRow& r) { K::Brighten(r); }
}  // namespace colorops::avx2

#pragma GCC pop_options
