#include "tools/lib/lzss_encoder.h"

#include <algorithm>
#include <limits>

#include "engine/lzss.h"

namespace tools {

namespace {

constexpr u32 kWindow = kLzssRingSize - 1;
constexpr u32 kHashBits = 14;
constexpr u32 kMaxChain = 64;
// Positions are 32-bit (an entry's size is a 32-bit field): the hash heads stay a 64 KiB table.
constexpr u32 kNone = std::numeric_limits<u32>::max();

u32 Hash3(const u8* p) { return ((p[0] << 10) ^ (p[1] << 5) ^ p[2]) & ((1u << kHashBits) - 1); }

class Writer {
 public:
  void Literal(u8 b) {
    Flag(true);
    m_out.push_back(b);
  }
  void Match(u32 back, u32 pos, u32 len) {
    Flag(false);
    // The ring slot of output position s is (0xFEE + s) mod 4096.
    u32 p = (kLzssRingStart + pos - back) & (kLzssRingSize - 1);
    m_out.push_back(static_cast<u8>(p & 0xFF));
    m_out.push_back(static_cast<u8>(((p >> 4) & 0xF0) | (len - kLzssMinMatch)));
  }
  std::vector<u8> Take() { return std::move(m_out); }

 private:
  void Flag(bool literal) {
    if (m_bit == 8) {
      m_flagPos = m_out.size();
      m_out.push_back(0);
      m_bit = 0;
    }
    if (literal) m_out[m_flagPos] |= static_cast<u8>(1u << m_bit);
    ++m_bit;
  }
  std::vector<u8> m_out;
  std::size_t m_flagPos = 0;
  u32 m_bit = 8;
};

}  // namespace

std::vector<u8> EncodeLzss(std::span<const u8> data) {
  const u32 n = static_cast<u32>(data.size());
  // Kept per thread: an archive of many small entries reuses one table instead of allocating one
  // an entry.
  thread_local std::vector<u32> head;
  head.assign(1u << kHashBits, kNone);
  std::vector<u32> prev(n, kNone);
  auto insert = [&](u32 i) {
    if (i + kLzssMinMatch > n) return;
    u32 h = Hash3(&data[i]);
    prev[i] = head[h];
    head[h] = i;
  };
  Writer w;
  u32 i = 0;
  while (i < n) {
    u32 bestLen = 0, bestBack = 0;
    if (i + kLzssMinMatch <= n) {
      u32 limit = std::min(kLzssMaxMatch, n - i);
      u32 cand = head[Hash3(&data[i])];
      for (u32 chain = 0; cand != kNone && i - cand <= kWindow && chain < kMaxChain; ++chain) {
        u32 len = 0;
        while (len < limit && data[cand + len] == data[i + len]) ++len;
        if (len > bestLen) {
          bestLen = len;
          bestBack = i - cand;
          if (len == limit) break;
        }
        cand = prev[cand];
      }
    }
    if (bestLen >= kLzssMinMatch) {
      w.Match(bestBack, i, bestLen);
      for (u32 k = 0; k < bestLen; ++k) insert(i + k);
      i += bestLen;
    } else {
      w.Literal(data[i]);
      insert(i);
      ++i;
    }
  }
  return w.Take();
}

}  // namespace tools
