#pragma once
// The archives' LZSS: a 4096-byte ring that starts zeroed with its write position at 0xFEE, flag
// bytes read lowest bit first (1 = literal byte, 0 = 12-bit ring position and 4-bit length - 3).
#include "platform/types.h"

inline constexpr u32 kLzssRingSize = 4096;
inline constexpr u32 kLzssRingStart = 0xFEE;
inline constexpr u32 kLzssMinMatch = 3;
inline constexpr u32 kLzssMaxMatch = 18;
// A stream cannot write more than this many bytes per byte read: a 2-byte match writes at most
// 18, and flag bytes only lower the ratio.
inline constexpr u32 kLzssMaxExpansion = kLzssMaxMatch / 2;

// Decodes exactly unpackedSize bytes into dest, reading at most storedSize bytes of src. A match
// that would run past unpackedSize stops there. Returns false when the input runs out first.
bool DecodeLzss(const u8* src, u32 storedSize, u8* dest, u32 unpackedSize);
