#include "platform/random.h"

namespace plat {

namespace {
RandomGenerator g_random;
}

void Srand(u32 seed) { g_random.Seed(seed); }
int Rand() { return g_random.Next(); }

}  // namespace plat
