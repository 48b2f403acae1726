// SSE2 paths of the colour kernels (every x86-64 processor has SSE2).
#include "engine/pixel/color_ops_vector.h"
#include "engine/pixel/color_ops_vector_impl.h"
#include "engine/pixel/simd_v128.h"

namespace {

using K = colorops::ColourKernels<V128>;

}  // namespace

namespace colorops::sse2 {
void InvAdd(const InvAddRow& r) { K::InvAdd(r); }
void Screen(const ScreenRow& r) { K::Screen(r); }
void Add(const AddRow& r) { K::Add(r); }
void Brighten(const BrightenRow& r) { K::Brighten(r); }
}  // namespace colorops::sse2
