// mksounds: makes the sample disc's sounds.
//   mksounds SAMPLE_DIR
// Writes into SAMPLE_DIR/Bgm the music bgm_morning.ogg, bgm_calm.ogg, the title's 00.ogg and the
// extras screen's 20.ogg (stereo, 44,100 Hz, chords over four bars that loop without a seam) and
// the music room's short tracks track05.ogg to track27.ogg (four one-second bars each, in keys a
// semitone apart),
// into SAMPLE_DIR/Se the effects se_door.wav (16-bit PCM WAVE), se_chime.wav (8-bit PCM WAVE) and
// se-sample.ogg, and into SAMPLE_DIR/Voice rumei_001.ogg, voice-sample01.ogg to voice-sample09.ogg
// and the title's logo_se001.ogg to logo_se008.ogg and title_se001.ogg to title_se008.ogg, short
// rising and falling syllables. The build adds an MP3 and an ADPCM WAVE made from these by Debian's
// encoders.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/lib/sound_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr u32 kRate = 44100;
constexpr double kTau = 2.0 * std::numbers::pi;

double Clamp16(double v) { return v > 32767 ? 32767 : (v < -32768 ? -32768 : v); }

// Chords of a few partials with a soft attack per beat; an integral number of cycles of the
// bar length keeps the loop point seamless.
std::vector<i16> Music(const std::vector<std::vector<double>>& chords, double bar) {
  const u32 barFrames = static_cast<u32>(bar * kRate);
  std::vector<i16> out;
  for (const std::vector<double>& chord : chords) {
    for (u32 n = 0; n < barFrames; ++n) {
      const double t = static_cast<double>(n) / kRate;
      const double beat = std::fmod(t, bar / 4);
      const double envelope = std::min(1.0, beat * 40) * std::exp(-beat * 3);
      double left = 0, right = 0;
      for (std::size_t i = 0; i < chord.size(); ++i) {
        const double v = std::sin(kTau * chord[i] * t) + 0.3 * std::sin(kTau * 2 * chord[i] * t);
        (i % 2 ? right : left) += v;
        (i % 2 ? left : right) += 0.5 * v;
      }
      out.push_back(static_cast<i16>(Clamp16(3000 * envelope * left)));
      out.push_back(static_cast<i16>(Clamp16(3000 * envelope * right)));
    }
  }
  return out;
}

// A mono sound whose pitch glides from `from` to `to` Hz, faded in and out.
std::vector<i16> Glide(double seconds, double from, double to, double amplitude) {
  const u32 frames = static_cast<u32>(seconds * kRate);
  std::vector<i16> out;
  double phase = 0;
  for (u32 n = 0; n < frames; ++n) {
    const double x = static_cast<double>(n) / frames;
    phase += kTau * (from + (to - from) * x) / kRate;
    const double envelope = std::sin(std::numbers::pi * x);
    out.push_back(static_cast<i16>(
        Clamp16(amplitude * envelope * (std::sin(phase) + 0.4 * std::sin(3 * phase)))));
  }
  return out;
}

// Syllables of a voice: glides one after another.
std::vector<i16> Voice(int seed, int syllables) {
  std::vector<i16> out;
  for (int s = 0; s < syllables; ++s) {
    const double base = 180 + 40 * ((seed * 7 + s * 3) % 5);
    const std::vector<i16> one = Glide(0.18, base, base * (s % 2 ? 0.8 : 1.25), 9000);
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

bool Save(const fs::path& path, const std::vector<u8>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!bytes.empty() && out) return true;
  std::fprintf(stderr, "mksounds: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fputs("usage: mksounds SAMPLE_DIR\n", argc == 2 ? stdout : stderr);
    return argc == 2 ? 0 : 2;
  }
  const fs::path root = argv[1];
  std::error_code ec;
  for (const char* folder : {"Bgm", "Se", "Voice"}) fs::create_directories(root / folder, ec);
  const std::vector<std::vector<double>> morning = {
      {261.6, 329.6, 392.0}, {220.0, 261.6, 329.6}, {174.6, 220.0, 261.6}, {196.0, 246.9, 293.7}};
  const std::vector<std::vector<double>> calm = {
      {146.8, 220.0, 293.7}, {130.8, 196.0, 261.6}, {116.5, 174.6, 233.1}, {130.8, 196.0, 246.9}};
  const std::vector<std::vector<double>> title = {
      {196.0, 246.9, 293.7}, {164.8, 196.0, 246.9}, {220.0, 261.6, 329.6}, {146.8, 185.0, 220.0}};
  const std::vector<i16> door = Glide(0.4, 90, 60, 16000);
  const std::vector<i16> chime = Glide(0.6, 880, 1320, 12000);
  bool ok = Save(root / "Bgm/bgm_morning.ogg", tools::OggVorbis(Music(morning, 2.0), 2, kRate)) &&
            Save(root / "Bgm/bgm_calm.ogg", tools::OggVorbis(Music(calm, 2.5), 2, kRate)) &&
            Save(root / "Bgm/00.ogg", tools::OggVorbis(Music(title, 3.0), 2, kRate)) &&
            Save(root / "Bgm/20.ogg", tools::OggVorbis(Music(calm, 2.0), 2, kRate)) &&
            Save(root / "Se/se_door.wav", tools::WavePcm16(door, 1, kRate)) &&
            Save(root / "Se/se_chime.wav", tools::WavePcm8(chime, 1, kRate)) &&
            Save(root / "Se/se-sample.ogg", tools::OggVorbis(chime, 1, kRate)) &&
            Save(root / "Voice/rumei_001.ogg", tools::OggVorbis(Voice(1, 6), 1, kRate));
  // The music room's tracks after the four pieces above: the morning's chords a semitone higher
  // each time.
  for (int n = 5; ok && n <= 27; ++n) {
    std::vector<std::vector<double>> chords = morning;
    for (std::vector<double>& chord : chords) {
      for (double& f : chord) f *= std::pow(2.0, (n - 16) / 12.0);
    }
    char name[32];
    std::snprintf(name, sizeof(name), "Bgm/track%02d.ogg", n);
    ok = Save(root / name, tools::OggVorbis(Music(chords, 1.0), 2, kRate));
  }
  for (int i = 1; ok && i <= 9; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "Voice/voice-sample%02d.ogg", i);
    ok = Save(root / name, tools::OggVorbis(Voice(i, 2 + i % 3), 1, kRate));
  }
  for (int i = 1; ok && i <= 8; ++i) {
    for (const char* prefix : {"logo_se", "title_se"}) {
      char name[64];
      std::snprintf(name, sizeof(name), "Voice/%s%03d.ogg", prefix, i);
      ok = ok && Save(root / name, tools::OggVorbis(Voice(10 + i, 2 + i % 2), 1, kRate));
    }
  }
  return ok ? 0 : 1;
}
