#include "engine/zoom_blit.h"
namespace zoom::avx2 {
void Blend(const Row& r) { ref::Blend(r); }
}
