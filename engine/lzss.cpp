#include "engine/lzss.h"

#include <algorithm>
#include <cstring>

// The ring only ever holds the last 4096 bytes of output (or its initial zeros), so a match is
// read from the output itself: ring position p seen from output position o is the byte written
// D = (0xFEE + o - p) mod 4096 bytes back (4096 when that is 0), and a zero before the start.
bool DecodeLzss(const u8* src, u32 storedSize, u8* dest, u32 unpackedSize) {
  const u8* in = src;
  const u8* const end = src + storedSize;
  u32 o = 0;
  u32 flags = 0;
  while (o < unpackedSize) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (in == end) return false;
      u8 group = *in++;
      if (group == 0xFF && end - in >= 8 && unpackedSize - o >= 8) {
        // Eight literals in a row, the common case in pictures: one copy.
        std::memcpy(dest + o, in, 8);
        in += 8;
        o += 8;
        flags = 0;
        continue;
      }
      flags = group | 0xFF00u;
    }
    if (flags & 1) {
      if (in == end) return false;
      dest[o++] = *in++;
      continue;
    }
    if (end - in < 2) return false;
    u32 p = in[0] | ((in[1] & 0xF0u) << 4);
    u32 len = std::min((in[1] & 0x0Fu) + kLzssMinMatch, unpackedSize - o);
    in += 2;
    u32 back = (kLzssRingStart + o - p) & (kLzssRingSize - 1);
    if (back == 0) back = kLzssRingSize;
    u8* out = dest + o;
    if (back > o) {
      // Part or all of the match lies in the ring's initial zeros.
      for (u32 k = 0; k < len; ++k) out[k] = (o + k >= back) ? dest[o + k - back] : 0;
    } else if (back >= len) {
      std::memcpy(out, out - back, len);
    } else {
      const u8* from = out - back;
      for (u32 k = 0; k < len; ++k) out[k] = from[k];
    }
    o += len;
  }
  return true;
}
