/*
 * Builds RIFF WAVE images in memory from 16-bit samples. Tone makes interleaved samples; WavePcm16
 * and WavePcm8 turn samples into bytes and pass them to WaveImage with a chunk from
 * PcmFormatChunk. WaveImage puts WaveHeader in front of the data, and Put writes the numbers low
 * byte first, as RIFF wants.
 */
#include "tools/lib/sound_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace tools {

namespace {

void Put(std::vector<u8>& out, u32 value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<u8>(value >> (8 * i)));
}

void PutTag(std::vector<u8>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(tag[i]));
}

}  // namespace

std::vector<i16> Tone(u32 rate, u16 channels, u32 frames, double frequency, double amplitude) {
  std::vector<i16> out;
  out.reserve(static_cast<std::size_t>(frames) * channels);
  for (u32 n = 0; n < frames; ++n) {
    for (u16 c = 0; c < channels; ++c) {
      // Channel 0 keeps the given frequency and later ones get 1.5 times it: 440 gives 440 and
      // 660.
      const double f = frequency * (c == 0 ? 1.0 : 1.5);
      const double v = amplitude * std::sin(2.0 * std::numbers::pi * f * n / rate);
      // The cast does not clamp, so amplitude has to stay within 32767.
      out.push_back(static_cast<i16>(std::lround(v)));
    }
  }
  return out;
}

std::vector<u8> PcmFormatChunk(u16 channels, u32 rate, u16 bits) {
  std::vector<u8> f;
  // Bytes in one frame: 2 channels of 16 bits give 4, so a rate of 44100 makes 176400 bytes a
  // second.
  const u32 align = channels * bits / 8u;
  Put(f, 1, 2);
  Put(f, channels, 2);
  Put(f, rate, 4);
  Put(f, rate * align, 4);
  Put(f, align, 2);
  Put(f, bits, 2);
  return f;
}

std::vector<u8> WaveHeader(const std::vector<u8>& format, u32 dataBytes) {
  std::vector<u8> out;
  const u32 fmtPadded = static_cast<u32>(format.size() + (format.size() & 1));
  const u32 dataPadded = dataBytes + (dataBytes & 1);
  PutTag(out, "RIFF");
  // Counts what follows this field: "WAVE", two 8-byte chunk headers and both padded bodies. A
  // 16-byte format with 5 data bytes gives 4 + 8 + 16 + 8 + 6 = 42.
  Put(out, 4 + 8 + fmtPadded + 8 + dataPadded, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put(out, static_cast<u32>(format.size()), 4);
  out.insert(out.end(), format.begin(), format.end());
  if (format.size() & 1) out.push_back(0);
  PutTag(out, "data");
  // The unpadded size; whoever appends the data adds the pad byte, as WaveImage does.
  Put(out, dataBytes, 4);
  return out;
}

std::vector<u8> WaveImage(const std::vector<u8>& format, const std::vector<u8>& data) {
  std::vector<u8> out = WaveHeader(format, static_cast<u32>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
  return out;
}

std::vector<u8> WavePcm16(const std::vector<i16>& samples, u16 channels, u32 rate) {
  std::vector<u8> data;
  data.reserve(samples.size() * 2);
  for (i16 s : samples) Put(data, static_cast<u16>(s), 2);
  return WaveImage(PcmFormatChunk(channels, rate, 16), data);
}

std::vector<u8> WavePcm8(const std::vector<i16>& samples, u16 channels, u32 rate) {
  std::vector<u8> data;
  data.reserve(samples.size());
  // The shift rounds down, so -32768 becomes 0, -1 becomes 127, 0 becomes 128 and 32767 becomes
  // 255.
  for (i16 s : samples) data.push_back(static_cast<u8>((s >> 8) + 128));
  return WaveImage(PcmFormatChunk(channels, rate, 8), data);
}

}  // namespace tools
