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
  // them, must stand just before out: matches read them. False when the input runs out first; the
  // code it ran out in is left unread, to be read whole after Feed.
  bool Next(u8* out, u32 count);
  // Goes on with the stream's next bytes, which must begin with the Unread() ones.
  void Feed(const u8* src, u32 size) {
    m_In = src;
    m_End = src + size;
  }
  // Bytes given and not yet decoded: at most a flag byte and the first byte of a match.
  u32 Unread() const { return static_cast<u32>(m_End - m_In); }
  const u8* UnreadBytes() const { return m_In; }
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

// Decodes a stream of storedSize bytes that read(u8* into, u32 count) hands on inPiece bytes at a
// time (it returns false when it cannot give them), into a buffer of the ring's size plus
// pieceSize, and hands each piece of output to write(const u8*, u32), which returns false to
// stop. Neither the stored nor the unpacked bytes are ever whole in memory. Truncated when the
// input runs out first (the pieces before it were written).
template <typename Read, typename Write>
LzssPieces DecodeLzssStream(Read&& read, u32 storedSize, u32 unpackedSize, u32 inPiece,
                            u32 pieceSize, Write&& write) {
  constexpr u32 kCarry = 2;  // what a stream can leave unread: a flag byte and half a match
  std::vector<u8> input(kCarry + inPiece);
  u32 unread = storedSize;
  CLzssStream stream(input.data(), 0, unpackedSize);
  std::vector<u8> buffer(kLzssRingSize + pieceSize);
  u8* const piece = buffer.data() + kLzssRingSize;
  while (stream.Done() < unpackedSize) {
    const u32 before = stream.Done();
    const bool whole = stream.Next(piece, pieceSize);
    const u32 made = stream.Done() - before;
    if (made && !write(static_cast<const u8*>(piece), made)) return LzssPieces::Stopped;
    if (!whole) {
      const u32 carried = stream.Unread();
      const u32 more = std::min(unread, inPiece);
      if (more == 0) return LzssPieces::Truncated;
      std::memmove(input.data(), stream.UnreadBytes(), carried);
      if (!read(input.data() + carried, more)) return LzssPieces::Truncated;
      unread -= more;
      stream.Feed(input.data(), carried + more);
    }
    // The last 4096 bytes of output go before the next piece, where its matches read them.
    const u32 kept = std::min(kLzssRingSize, before + made);
    std::memmove(piece - kept, piece + made - kept, kept);
  }
  return LzssPieces::Whole;
}
