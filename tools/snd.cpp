// snd: sound files through the game's own decoders.
//   snd info FILE          kind, rate, channels, bits and length
//   snd decode IN OUT.wav  the decoded sound as a 16-bit PCM WAVE at the input's own rate and
//                          channel count (8-bit PCM widened as (x - 128) << 8)
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/lib/cli.h"
#include "tools/lib/output_file.h"
#include "tools/lib/sound_file.h"

namespace {

const tools::Cli kCli(
    "snd",
    "usage: snd info FILE\n"
    "       snd decode IN OUT.wav\n"
    "Reads a PCM or compressed WAVE (MS ADPCM, IMA ADPCM, A-law, u-law, GSM 6.10), a raw MP3 or\n"
    "an Ogg Vorbis file the way the game loads a sound. decode writes it as 16-bit PCM WAVE.\n");

// Reads and decodes a file into sink; false with *reason set, or empty when the sink stopped. A
// file larger than a sound buffer holds is refused before it is read, as the game refuses it: a
// sparse file of gigabytes costs nothing to measure and gigabytes of memory to read.
bool Load(const std::string& path, StaticSound* sound, PcmSink& sink, u64* pcmBytes,
          std::string* reason) {
  std::error_code ec;
  if (const std::uintmax_t size = std::filesystem::file_size(path, ec);
      !ec && size > kMaxSoundBytes) {
    *reason = "sound too large: " + std::to_string(size) + " bytes, more than the " +
              std::to_string(kMaxSoundBytes) + " a sound may have";
    return false;
  }
  std::vector<u8> image;
  return tools::ReadWholeFile(path, image, reason) &&
         tools::DecodeSoundFile(image, sound, sink, pcmBytes, reason);
}

int Info(const std::string& path) {
  // The PCM is only counted.
  struct Nowhere : PcmSink {
    void Expect(u32) override {}
    bool Write(const u8*, u32) override { return true; }
  } nowhere;
  StaticSound s;
  u64 bytes = 0;
  std::string reason;
  if (!Load(path, &s, nowhere, &bytes, &reason)) return kCli.Fail(path, reason);
  std::fputs(tools::DescribeSound(s, bytes).c_str(), stdout);
  return kCli.Finish();
}

int Decode(const std::string& in, const std::string& out) {
  tools::OutputFile file(out);
  if (!file.Open()) return kCli.Fail(out, file.Error());
  StaticSound s;
  tools::WaveFileSink sink(file, s);
  u64 bytes = 0;
  std::string reason;
  if (!Load(in, &s, sink, &bytes, &reason)) {
    return reason.empty() ? kCli.Fail(out, file.Error()) : kCli.Fail(in, reason);
  }
  if (!sink.Finish() || !file.Commit()) return kCli.Fail(out, file.Error());
  return tools::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  if (tools::Cli::HelpAsked(argc, argv)) return kCli.Help();
  if (argc == 3 && std::strcmp(argv[1], "info") == 0) return Info(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "decode") == 0) return Decode(argv[2], argv[3]);
  return kCli.UsageError("");
}
