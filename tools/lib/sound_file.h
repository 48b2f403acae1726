#pragma once
// Sound files as the snd tool reads them: decoded by the game's own decoders a piece at a time,
// with the reason of a failure spelt out, described, and written out as 16-bit PCM WAVE.
#include <span>
#include <string>
#include <vector>

#include "engine/sound/static_sound.h"
#include "tools/lib/output_file.h"

namespace tools {

// Decodes a file image the way a static buffer loads it, handing the PCM to sink; the formats go
// to *sound (its pcm is left alone) and the count of PCM bytes to *pcmBytes. False with *reason
// set, or empty when the sink stopped.
bool DecodeSoundFile(std::span<const u8> image, StaticSound* sound, PcmSink& sink, u64* pcmBytes,
                     std::string* reason);
// Kind, rate, channels, bits and length, a line each.
std::string DescribeSound(const StaticSound& sound, u64 pcmBytes);

// Writes the PCM of a sound being decoded as a 16-bit PCM WAVE at its own rate and channel count
// (8-bit PCM widened as (x - 128) << 8), piece by piece; the header takes the data's size from
// Expect and is written again by Finish when the sound came out longer.
class WaveFileSink : public PcmSink {
 public:
  // `formats` is the sound whose format the decoding fills in before Expect.
  WaveFileSink(OutputFile& out, const StaticSound& formats) : m_out(out), m_formats(formats) {}
  void Expect(u32 bytes) override;
  bool Write(const u8* pcm, u32 bytes) override;
  bool Finish();

 private:
  std::vector<u8> Header(u64 pcmBytes) const;

  OutputFile& m_out;
  const StaticSound& m_formats;
  bool m_widen = false;
  bool m_ok = true;
  u32 m_expected = 0;
  u64 m_written = 0;
  std::vector<u8> m_piece;
};

}  // namespace tools
