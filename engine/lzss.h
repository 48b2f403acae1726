#pragma once
// The archives' LZSS: a 4096-byte ring that starts zeroed with its write position at 0xFEE, flag
// bytes read lowest bit first (1 = literal byte, 0 = 12-bit ring position and 4-bit length - 3).
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/types.h"

inline constexpr u32 kLzssRingSize = 4096;
inline constexpr u32 kLzssRingStart = 0xFEE;
inline constexpr u32 kLzssMinMatch = 3;
inline constexpr u32 kLzssMaxMatch = 18;
// A stream cannot write more than this many bytes per byte read: a 2-byte match writes at most
// 18, and flag bytes only lower the ratio.
inline constexpr u32 kLzssMaxExpansion = kLzssMaxMatch / 2;

// Decodes a stream of unpackedSize bytes piece by piece, so that a large entry can be written out
// without ever being whole in memory. A match that would run past unpackedSize stops there.
class CLzssStream {
 public:
  CLzssStream(const u8* src, u32 storedSize, u32 unpackedSize)
      : m_In(src), m_End(src + storedSize), m_Unpacked(unpackedSize) {}
  // Writes the next min(count, what is left) bytes to out. The bytes decoded before, up to 4096 of
  // them, must stand just before out: matches read them. False when the input runs out first.
  bool Next(u8* out, u32 count);
  // How many bytes have been written.
  u32 Done() const { return m_Done; }

 private:
  const u8* m_In;
  const u8* m_End;
  u32 m_Unpacked;
  u32 m_Done = 0;
  u32 m_Flags = 0;
  // A match cut at the end of a piece: how far back it reads and how much of it is left.
  u32 m_MatchBack = 0;
  u32 m_MatchLeft = 0;
};

// Decodes exactly unpackedSize bytes into dest, reading at most storedSize bytes of src. Returns
// false when the input runs out first.
inline bool DecodeLzss(const u8* src, u32 storedSize, u8* dest, u32 unpackedSize) {
  return CLzssStream(src, storedSize, unpackedSize).Next(dest, unpackedSize);
}

enum class LzssPieces { Whole, Truncated, Stopped };

// Decodes the stream into a buffer of the ring's size plus pieceSize and hands each piece of
// output to write(const u8*, u32), which returns false to stop. Truncated when the input runs out
// first (the pieces before it were written).
template <typename Write>
LzssPieces DecodeLzssPieces(const u8* src, u32 storedSize, u32 unpackedSize, u32 pieceSize,
                            Write&& write) {
  CLzssStream stream(src, storedSize, unpackedSize);
  std::vector<u8> buffer(kLzssRingSize + pieceSize);
  u8* const piece = buffer.data() + kLzssRingSize;
  while (stream.Done() < unpackedSize) {
    const u32 before = stream.Done();
    const bool whole = stream.Next(piece, pieceSize);
    const u32 made = stream.Done() - before;
    if (made && !write(static_cast<const u8*>(piece), made)) return LzssPieces::Stopped;
    if (!whole) return LzssPieces::Truncated;
    // The last 4096 bytes of output go before the next piece, where its matches read them.
    const u32 kept = std::min(kLzssRingSize, before + made);
    std::memmove(piece - kept, piece + made - kept, kept);
  }
  return LzssPieces::Whole;
}
