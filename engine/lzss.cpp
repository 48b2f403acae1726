#include "engine/lzss.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Copies len bytes of a match that reads `back` bytes behind output position o, which out points
// at. The ring only ever holds the last 4096 bytes of output (or its initial zeros), so a match is
// read from the output itself, and a byte before the start of the output is a zero.
inline void CopyMatch(u8* out, u32 o, u32 back, u32 len) {
  if (back > o) {
    // Part or all of the match lies in the ring's initial zeros.
    for (u32 k = 0; k < len; ++k) {
      out[k] = (o + k >= back) ? out[std::ptrdiff_t(k) - std::ptrdiff_t(back)] : 0;
    }
  } else if (back >= len) {
    std::memcpy(out, out - back, len);
  } else {
    const u8* from = out - back;
    for (u32 k = 0; k < len; ++k) out[k] = from[k];
  }
}

// Output room for a whole flag group decoded without checks: seven matches of the longest length,
// then one that writes 24 bytes (see CopyGroupMatch).
constexpr u32 kGroupRoom = 8 * kLzssMaxMatch + 6;

inline void Put8(u8* out, u64 v) { std::memcpy(out, &v, 8); }

// Three bytes a, b, c repeated through a word: a b c a b c a b.
inline u64 Repeat3(u64 a, u64 b, u64 c) {
  const u64 t = a | b << 8 | c << 16;
  return t | t << 24 | t << 48;
}

// A match of at most 18 bytes, all inside the output, written as 24 bytes; those past its end
// are overwritten later. Pictures are mostly runs of one byte or of one 24-bit colour: the
// nearest matches are built in registers from their few bytes, since reading bytes just written
// in words that span several writes waits for those writes to land.
inline void CopyGroupMatch(u8* out, u32 o, u32 back, u32 len) {
  if (back > o) {
    CopyMatch(out, o, back, len);
  } else if (back == 1) {
    const u64 v = out[-1] * 0x0101010101010101ull;
    Put8(out, v), Put8(out + 8, v), Put8(out + 16, v);
  } else if (back == 3) {
    const u64 a = out[-3], b = out[-2], c = out[-1];
    // The words start 0, 8 and 16 bytes on: at a, at c and at b of the repeat.
    Put8(out, Repeat3(a, b, c)), Put8(out + 8, Repeat3(c, a, b)), Put8(out + 16, Repeat3(b, c, a));
  } else if (back >= 24) {
    for (u32 k = 0; k < 24; k += 8) std::memcpy(out + k, out + k - back, 8);
  } else {
    CopyMatch(out, o, back, len);
  }
}

struct Match {
  u32 back, len;
};

// The two bytes of a match code read at output position o. Ring position p seen from o is the
// byte written (0xFEE + o - p) mod 4096 bytes back (4096 when that is 0).
inline Match ReadMatch(const u8* code, u32 o) {
  const u32 p = code[0] | ((code[1] & 0xF0u) << 4);
  const u32 back = (kLzssRingStart + o - p) & (kLzssRingSize - 1);
  return {back == 0 ? kLzssRingSize : back, (code[1] & 0x0Fu) + kLzssMinMatch};
}

}  // namespace

bool CLzssStream::Next(u8* out, u32 count) {
  // Members in locals: the output bytes could alias them, which would reload them every byte.
  const u32 done = m_Done, unpacked = m_Unpacked;
  count = std::min(count, unpacked - done);
  u32 back = m_MatchBack, left = m_MatchLeft;
  u32 k = 0;
  if (left) {
    k = std::min(left, count);
    CopyMatch(out, done, back, k);
    left -= k;
  }
  const u8* in = m_In;
  const u8* const end = m_End;
  u32 flags = m_Flags;
  bool whole = true;
  while (k < count) {
    // A whole flag group when the input holds it and the output has room for its longest
    // result: no check per code.
    if (((flags >> 1) & 0x100) == 0 && end - in > 16 && count - k >= kGroupRoom) {
      const u32 group = *in++;
      for (u32 bit = 1; bit < 0x100; bit <<= 1) {
        if (group & bit) {
          out[k++] = *in++;
          continue;
        }
        const u32 o = done + k;
        const Match m = ReadMatch(in, o);
        in += 2;
        back = m.back;
        const u32 len = m.len;
        CopyGroupMatch(out + k, o, back, len);
        k += len;
      }
      flags = 0;
      continue;
    }
    // Where the code starts: a stream that runs out inside it reads it again after Feed.
    const u8* const code = in;
    const u32 codeFlags = flags;
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (in == end) {
        flags = codeFlags;
        whole = false;
        break;
      }
      const u8 group = *in++;
      if (group == 0xFF && end - in >= 8 && count - k >= 8) {
        // Eight literals in a row, the common case in pictures: one copy.
        std::memcpy(out + k, in, 8);
        in += 8;
        k += 8;
        flags = 0;
        continue;
      }
      flags = group | 0xFF00u;
    }
    if (flags & 1) {
      if (in == end) {
        in = code;
        flags = codeFlags;
        whole = false;
        break;
      }
      out[k++] = *in++;
      continue;
    }
    if (end - in < 2) {
      in = code;
      flags = codeFlags;
      whole = false;
      break;
    }
    const u32 o = done + k;
    const Match m = ReadMatch(in, o);
    in += 2;
    back = m.back;
    const u32 len = m.len;
    // The piece ends no later than the output does.
    const u32 here = std::min(len, count - k);
    CopyMatch(out + k, o, back, here);
    k += here;
    if (here < len) left = std::min(len, unpacked - o) - here;
  }
  m_In = in;
  m_Flags = flags;
  m_MatchBack = back;
  m_MatchLeft = left;
  m_Done = done + k;
  return whole;
}
