/*
 * Hands the SSE2 entry point's whole row to ref::Blend unchanged.
 */
#include "engine/zoom_blit.h"
namespace zoom::sse2 {
void Blend(const Row& r) { ref::Blend(r); }
}
