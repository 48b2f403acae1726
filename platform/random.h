#pragma once
// The C runtime's rand as the system expects it: 15-bit results (0 to 32767) from a seedable
// linear congruential generator, the same on every host.
#include "platform/types.h"

namespace plat {

inline constexpr int kRandMax = 32767;

class RandomGenerator {
 public:
  explicit RandomGenerator(u32 seed = 1) : m_state(seed) {}
  void Seed(u32 seed) { m_state = seed; }
  int Next() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7FFF);
  }

 private:
  u32 m_state;
};

// The process-wide generator behind Srand and Rand (UI thread only).
void Srand(u32 seed);
int Rand();

}  // namespace plat
