/*
 * Checks the LZSS decoder, both in one shot and in pieces, against a plain ring-buffer decoder and
 * against the encoder from the tools. Hand-made streams pin down the format's corner cases, and
 * random bytes are useful as input because any byte sequence decodes until it runs out. A decode
 * counts as successful only if it yields the full unpacked size, so the reference shows truncation
 * by returning fewer bytes than asked for.
 */
#include "engine/lzss.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tools/lib/lzss_encoder.h"

namespace {

// The decoder exactly as the format describes it, with its 4096-byte ring, as a reference.
std::vector<u8> RingDecode(const std::vector<u8>& src, u32 unpacked) {
  std::array<u8, 4096> ring{};
  // Writing starts 18 bytes, the longest match, before the end of the ring. Match positions are
  // absolute ring addresses, so a different start would shift what they refer to.
  u32 r = 0xFEE, flags = 0;
  std::size_t in = 0;
  std::vector<u8> out;
  while (out.size() < unpacked) {
    flags >>= 1;
    if (!(flags & 0x100)) {
      if (in >= src.size()) break;
      // The ones above the flag byte count its bits. Bit 8 stays set through seven shifts and is
      // clear after the eighth, which is when the next flag byte is due.
      flags = src[in++] | 0xFF00;
    }
    if (flags & 1) {
      if (in >= src.size()) break;
      out.push_back(src[in]);
      ring[r] = src[in++];
      r = (r + 1) & 0xFFF;
    } else {
      if (in + 2 > src.size()) break;
      // Twelve bits of position and four of length, stored less 3, so matches run from 3 to 18
      // bytes. The bytes EE F2 give position 0xEE | 0xF00 = 0xFEE and length 2 + 3 = 5.
      u32 p = src[in] | ((src[in + 1] & 0xF0) << 4);
      u32 len = (src[in + 1] & 0x0F) + 3;
      in += 2;
      // Copies byte by byte, since a match may read what it has just written. After a literal 'a'
      // at 0xFEE, a match of 5 from 0xFEE repeats it into "aaaaaa". The size check cuts a match
      // that would go past the end.
      for (u32 k = 0; k < len && out.size() < unpacked; ++k) {
        u8 c = ring[p & 0xFFF];
        out.push_back(c);
        ring[r] = c;
        r = (r + 1) & 0xFFF;
        ++p;
      }
    }
  }
  return out;
}

std::vector<u8> Decode(const std::vector<u8>& src, u32 unpacked, bool* ok = nullptr) {
  // The filler makes bytes the decoder never wrote stand out from decoded zeros.
  std::vector<u8> out(unpacked, 0xCC);
  bool result = DecodeLzss(src.data(), static_cast<u32>(src.size()), out.data(), unpacked);
  if (ok) *ok = result;
  return out;
}

TEST(Lzss, HandMadeStreams) {
  struct Case {
    const char* what;
    std::vector<u8> stream;
    std::string expect;
  } cases[] = {
      {"literals", {0xFF, 'a', 'b', 'c'}, "abc"},
      {"match at start reads the zeroed ring", {0x00, 0x00, 0x00}, std::string(3, '\0')},
      {"match at the write position reads zeros", {0x00, 0xEE, 0xF2}, std::string(5, '\0')},
      {"overlapping match repeats", {0x01, 'a', 0xEE, 0xF2}, "aaaaaa"},
      {"match reaching back before the start",
       {0x03, 'a', 'b', 0xEC, 0xF1},
       std::string("ab\0\0ab", 6)},
  };
  // In the last case the match starts at 0xFEC, two places before the first literal: it reads two
  // zeros from the untouched ring, then 'a' and 'b'.
  for (const auto& c : cases) {
    bool ok = false;
    std::vector<u8> out = Decode(c.stream, static_cast<u32>(c.expect.size()), &ok);
    EXPECT_TRUE(ok) << c.what;
    EXPECT_EQ(std::string(out.begin(), out.end()), c.expect) << c.what;
  }
}

TEST(Lzss, MatchStopsAtUnpackedSize) {
  // 'a' then a match of 18: only 4 bytes are wanted and nothing past them is written.
  std::vector<u8> out(8, 0xCC);
  // EE FF encodes position 0xFEE and length 15 + 3 = 18, of which only three bytes fit after the
  // literal.
  const u8 stream[] = {0x01, 'a', 0xEE, 0xFF};
  ASSERT_TRUE(DecodeLzss(stream, sizeof(stream), out.data(), 4));
  EXPECT_EQ(out, std::vector<u8>({'a', 'a', 'a', 'a', 0xCC, 0xCC, 0xCC, 0xCC}));
}

TEST(Lzss, FailsWhenInputRunsOut) {
  // With two bytes wanted, these end before the flag byte, before a literal, after the first of
  // two literals and in the middle of a match code.
  const std::vector<std::vector<u8>> streams = {
      {},
      {0xFF},
      {0xFF, 'a'},
      {0x00, 0xEE},
  };
  for (const auto& s : streams) {
    bool ok = true;
    Decode(s, 2, &ok);
    EXPECT_FALSE(ok) << s.size();
  }
}

TEST(Lzss, AgreesWithRingDecoderOnRandomStreams) {
  std::mt19937 rng(7);
  for (int iter = 0; iter < 200; ++iter) {
    std::vector<u8> stream(1 + rng() % 3000);
    for (u8& b : stream) b = static_cast<u8>(rng());
    u32 unpacked = rng() % 9000;
    std::vector<u8> ref = RingDecode(stream, unpacked);
    bool ok = false;
    std::vector<u8> out = Decode(stream, unpacked, &ok);
    ASSERT_EQ(ok, ref.size() == unpacked) << iter;
    // After a failure only the result is compared here; the test in pieces also compares the bytes
    // decoded before the input ran out.
    if (ok) {
      ASSERT_EQ(out, ref) << iter;
    }
  }
}

// Reads a stream held in memory the way a file is read, count bytes at a time.
auto MemoryReader(const std::vector<u8>& stream) {
  // Holds a bare pointer into the stream, so the vector must outlive the reader. Nothing checks
  // the end: the decoder may ask for no more than the stored size it was given.
  return [at = stream.data()](u8* into, u32 count) mutable {
    std::memcpy(into, at, count);
    at += count;
    return true;
  };
}

// In pieces of any size in and out, a match or a code that spans pieces included, the output is
// the one-shot decode's, and a stream that runs out gives the same bytes before it fails.
TEST(Lzss, PiecesAgreeWithTheRingDecoder) {
  std::mt19937 rng(11);
  for (int iter = 0; iter < 400; ++iter) {
    std::vector<u8> stream(1 + rng() % 3000);
    for (u8& b : stream) b = static_cast<u8>(rng());
    // Odd passes decode real encoder output, even ones raw noise. As the stream stems from at most
    // 3000 bytes, a larger unpacked size makes the odd passes run out of input too.
    if (iter % 2) stream = tools::EncodeLzss(stream);
    const u32 unpacked = rng() % 20000;
    const u32 pieceSize = std::array<u32, 5>{1, 7, 18, 4096, 5000}[iter % 5];
    // The cycles of 2, 5 and 7 share no factor, so every mix of stream kind, output piece and
    // input piece comes up within 70 passes.
    const u32 inPiece = std::array<u32, 7>{1, 2, 3, 9, 10, 4096, 70000}[iter % 7];
    std::vector<u8> out;
    const LzssPieces result =
        DecodeLzssStream(MemoryReader(stream), static_cast<u32>(stream.size()), unpacked, inPiece,
                         pieceSize, [&](const u8* bytes, u32 size) {
                           EXPECT_LE(size, pieceSize);
                           out.insert(out.end(), bytes, bytes + size);
                           return true;
                         });
    const std::vector<u8> ref = RingDecode(stream, unpacked);
    ASSERT_EQ(result == LzssPieces::Whole, ref.size() == unpacked) << iter;
    // Compared for truncated streams as well: whatever was decoded before the end must have
    // reached the callback.
    ASSERT_EQ(out, ref) << iter << " in " << inPiece << " out " << pieceSize;
  }
}

TEST(Lzss, AWriteOrAReadThatFailsStopsThePieces) {
  const std::vector<u8> stream = tools::EncodeLzss(std::vector<u8>(10000, 'a'));
  const u32 stored = static_cast<u32>(stream.size());
  int calls = 0;
  // The third call refuses its piece. The count must stay at 3, which shows that nothing is handed
  // over after a refusal, though 10000 bytes would fill 100 pieces.
  EXPECT_EQ(DecodeLzssStream(MemoryReader(stream), stored, 10000, 16, 100,
                             [&](const u8*, u32) { return ++calls < 3; }),
            LzssPieces::Stopped);
  EXPECT_EQ(calls, 3);
  auto fails = [](u8*, u32) { return false; };
  // A read that fails is reported like a stream that ended early, not like a refusal by the
  // receiver.
  EXPECT_EQ(DecodeLzssStream(fails, stored, 10000, 16, 100, [](const u8*, u32) { return true; }),
            LzssPieces::Truncated);
}

// Pictures pack to runs of one byte, of one 24-bit colour and of rows seen before, in matches of
// every distance; with pieces of output of any size each decodes to the picture's bytes.
TEST(Lzss, PictureLikeDataDecodesInPiecesOfAnySize) {
  std::mt19937 rng(5);
  std::vector<u8> picture;
  while (picture.size() < 60000) {
    const u32 run = 1 + rng() % 60;
    switch (rng() % 6) {
      case 0:  // one byte
        picture.insert(picture.end(), run, static_cast<u8>(rng()));
        break;
      case 1:  // a colour
      case 2: {
        const u8 colour[3] = {static_cast<u8>(rng()), static_cast<u8>(rng()),
                              static_cast<u8>(rng())};
        for (u32 i = 0; i < run * 3; ++i) picture.push_back(colour[i % 3]);
        break;
      }
      case 3: {  // a unit of 2 to 7 bytes
        const u32 unit = 2 + rng() % 6;
        const std::size_t from = picture.size();
        for (u32 i = 0; i < unit; ++i) picture.push_back(static_cast<u8>(rng()));
        for (u32 i = 0; i < run; ++i) picture.push_back(picture[from + i % unit]);
        break;
      }
      case 4:  // bytes from up to a ring behind
        // The source lies 1 to 4095 bytes back, so the picture must be longer than that. When run
        // exceeds the distance, the loop reads bytes it has just appended, as an overlapping match
        // does.
        if (picture.size() > 4096) {
          const std::size_t from = picture.size() - 1 - rng() % 4095;
          for (u32 i = 0; i < run; ++i) picture.push_back(picture[from + i]);
        }
        break;
      default:
        // Adds up to four random bytes, which break up the repeats with literals.
        for (u32 i = 0; i < run % 5; ++i) picture.push_back(static_cast<u8>(rng()));
    }
  }
  const std::vector<u8> packed = tools::EncodeLzss(picture);
  const u32 size = static_cast<u32>(picture.size());
  EXPECT_EQ(Decode(packed, size), picture);
  for (const u32 pieceSize : {1u, 17u, 150u, 151u, 4096u}) {
    std::vector<u8> out;
    ASSERT_EQ(DecodeLzssStream(MemoryReader(packed), static_cast<u32>(packed.size()), size, 4096,
                               pieceSize,
                               [&](const u8* bytes, u32 n) {
                                 out.insert(out.end(), bytes, bytes + n);
                                 return true;
                               }),
              LzssPieces::Whole);
    EXPECT_EQ(out, picture) << pieceSize;
  }
}

TEST(Lzss, EncoderRoundTrips) {
  std::mt19937 rng(3);
  // Starts with the edge cases: no input, a single byte, and one long run of zeros.
  std::vector<std::vector<u8>> inputs = {{}, {1}, std::vector<u8>(10000, 0)};
  std::vector<u8> text;
  for (int i = 0; i < 20000; ++i) text.push_back(static_cast<u8>("abcab\r\n"[rng() % 7]));
  inputs.push_back(text);
  std::vector<u8> noise(5000);
  for (u8& b : noise) b = static_cast<u8>(rng());
  inputs.push_back(noise);
  for (const auto& in : inputs) {
    std::vector<u8> packed = tools::EncodeLzss(in);
    bool ok = false;
    EXPECT_EQ(Decode(packed, static_cast<u32>(in.size()), &ok), in);
    EXPECT_TRUE(ok);
    // Decoding with the reference as well catches an error that the encoder and the real decoder
    // might share.
    EXPECT_EQ(RingDecode(packed, static_cast<u32>(in.size())), in);
  }
  // Only the repetitive text has to shrink. Noise finds few matches, and each literal costs a flag
  // bit on top of its byte.
  EXPECT_LT(tools::EncodeLzss(text).size(), text.size() / 2);
}

}  // namespace
