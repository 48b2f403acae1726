#pragma once
// Test and sample sounds: tones, PCM WAVE images, and Ogg Vorbis through libvorbisenc.
#include <vector>

#include "platform/types.h"

namespace tools {

// `frames` frames of a sine tone, interleaved; the right channel of a stereo tone is at 1.5 times
// the frequency, so a swapped or dropped channel shows.
std::vector<i16> Tone(u32 rate, u16 channels, u32 frames, double frequency, double amplitude);

// A canonical RIFF WAVE (16-byte fmt chunk, data chunk) of PCM samples.
std::vector<u8> WavePcm16(const std::vector<i16>& samples, u16 channels, u32 rate);
// 8-bit PCM: the high byte of each sample, unsigned around 128.
std::vector<u8> WavePcm8(const std::vector<i16>& samples, u16 channels, u32 rate);
// A RIFF WAVE of any format: the fmt chunk is `format` (at least 16 bytes), then the data.
std::vector<u8> WaveImage(const std::vector<u8>& format, const std::vector<u8>& data);
// What comes before the data of such a WAVE (data of dataBytes bytes, padded to an even size).
std::vector<u8> WaveHeader(const std::vector<u8>& format, u32 dataBytes);
// The fmt chunk of a PCM format.
std::vector<u8> PcmFormatChunk(u16 channels, u32 rate, u16 bits);

// Ogg Vorbis at the given VBR quality (-0.1 to 1.0); empty when the encoder refuses the format.
std::vector<u8> OggVorbis(const std::vector<i16>& samples, u16 channels, u32 rate,
                          float quality = 0.4f);

}  // namespace tools
