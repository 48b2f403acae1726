// The snd tool's reader: a sound file decoded (a refusal always says why), described, and written
// out as the 16-bit PCM WAVE that decode makes.
#include <cstdlib>
#include <span>
#include <string>

#include "tests/fuzz/fuzz_file.h"
#include "tools/lib/sound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tools::OutputFile out((fuzz::TempFolder() / "out.wav").string());
  if (!out.Open()) std::abort();
  StaticSound sound;
  tools::WaveFileSink sink(out, sound);
  u64 bytes = 0;
  std::string reason;
  if (!tools::DecodeSoundFile(std::span(data, size), &sound, sink, &bytes, &reason)) {
    if (reason.empty()) std::abort();
    return 0;
  }
  if (tools::DescribeSound(sound, bytes).empty() || !sink.Finish() || !out.Commit()) std::abort();
  return 0;
}
