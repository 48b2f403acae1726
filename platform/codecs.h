#pragma once
// Sound files below the engine: the RIFF WAVE layout read in place, and the converter that turns
// compressed sound (MP3, MS ADPCM, IMA ADPCM, A-law, µ-law, GSM 6.10) into 16-bit PCM chunk by
// chunk, keeping its state from one chunk to the next.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio.h"

inline constexpr u16 WAVE_FORMAT_ADPCM = 0x0002;
inline constexpr u16 WAVE_FORMAT_ALAW = 0x0006;
inline constexpr u16 WAVE_FORMAT_MULAW = 0x0007;
inline constexpr u16 WAVE_FORMAT_IMA_ADPCM = 0x0011;
inline constexpr u16 WAVE_FORMAT_GSM610 = 0x0031;
inline constexpr u16 WAVE_FORMAT_MPEGLAYER3 = 0x0055;

namespace plat {

// A format with the cbSize bytes that follow it in a file.
struct WaveFormat {
  WAVEFORMATEX header{};
  std::vector<u8> extra;
};

enum class WaveParse { kOk, kNotOpened, kNotWave, kNoFormat, kNoData, kBadFormat };

// A WAVE image as it lies in memory. Chunk sizes are held to the image: a data chunk that claims
// more than the file holds gives what the file holds.
struct WaveImage {
  WaveFormat format;
  std::span<const u8> samples;
  u32 factFrames = 0;  // the fact chunk's sample count, 0 without one
  bool cut = false;    // the data chunk claims more bytes than the image holds
};

// kNotOpened for no image; kNotWave unless it is RIFF "WAVE"; kNoFormat without a whole "fmt "
// chunk of at least 16 bytes; kNoData without a "data" chunk; kBadFormat for a format that
// WaveFormatProblem refuses.
WaveParse ParseWave(std::span<const u8> image, WaveImage* out);
// Why a WAVE's format cannot be played, whatever decodes it: channels and rate the mixer cannot
// play, a block align of 0, and for PCM the bits and block align PcmFormatProblem refuses. Empty
// when it can.
std::string WaveFormatProblem(const WAVEFORMATEX& format);

class SoundConverter {
 public:
  virtual ~SoundConverter() = default;
  // The most PCM bytes `sourceBytes` more bytes of source can give.
  virtual u32 OutputBound(u32 sourceBytes) const = 0;
  // Converts `source` after everything given before. Writes at most dest.size() bytes and keeps
  // the rest for the next call. False when the decoder fails.
  virtual bool Convert(std::span<const u8> source, std::span<u8> dest, u32* produced) = 0;
  // Forgets every earlier chunk: the next one starts a new stream.
  virtual void Reset() = 0;
};

// The PCM format a source converts to: its own rate and channels, 16 bits. False when no
// converter takes the format.
bool SuggestPcmFormat(const WaveFormat& source, WAVEFORMATEX* pcm);

// A converter for the format; `totalFrames` (0: no limit) ends the output after that many
// frames, as a WAVE's fact chunk says. Null when the format is not supported.
std::unique_ptr<SoundConverter> OpenSoundConverter(const WaveFormat& source, u32 totalFrames);

}  // namespace plat
