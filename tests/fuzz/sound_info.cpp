// The snd tool's reader: a sound file decoded (a refusal always says why), described, and written
// out as the 16-bit PCM WAVE that decode makes.
#include <cstdlib>
#include <span>
#include <string>

#include "tests/fuzz/fuzz_file.h"
#include "tools/lib/sound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StaticSound sound;
  std::string reason;
  if (!tools::DecodeSoundFile(std::span(data, size), &sound, &reason)) {
    if (reason.empty()) std::abort();
    return 0;
  }
  if (tools::DescribeSound(sound).empty()) std::abort();
  tools::OutputFile out((fuzz::TempFolder() / "out.wav").string());
  if (!out.Open() || !tools::WriteWavePcm16(sound, out) || !out.Commit()) std::abort();
  return 0;
}
