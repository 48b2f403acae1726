// SSE2 path of the zoomed alpha blit (every x86-64 processor has SSE2).
#include "engine/pixel/simd_v128.h"
#include "engine/pixel/zoom_blit.h"
#include "engine/pixel/zoom_blit_vector_impl.h"

namespace zoom::sse2 {
void Blend(const Row& r) { ZoomKernels<V128>::Blend(r); }
}  // namespace zoom::sse2
