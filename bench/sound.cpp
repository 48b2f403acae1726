// Sound decoding as a multiple of real time beside sox decoding the same file to 16-bit PCM in
// the same run; one refill of 14 streams; the mixer with 14 streams playing; loading a
// 60-second static sound.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/sound_buffer.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/static_sound.h"
#include "platform/backend/headless/headless_audio.h"
#include "platform/clock.h"
#include "tools/lib/sound_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr double kSeconds = 60.0;
const char* const kFiles[] = {"music.ogg", "music.mp3", "music_adpcm.wav"};

// A folder removed when the program ends.
struct TempFolder {
  fs::path path = fs::temp_directory_path() / ("zel_bench_sound_" + std::to_string(getpid()));
  ~TempFolder() { fs::remove_all(path); }
};

// 60 seconds of stereo music-like sound in each kind, made once.
const fs::path& Folder() {
  static const TempFolder folder;
  static const fs::path& dir = []() -> const fs::path& {
    const fs::path& d = folder.path;
    fs::create_directories(d);
    const std::string cd = "cd '" + d.string() + "' && ";
    const std::string make =
        cd + "sox -n -r 44100 -c 2 -b 16 music.wav synth 60 pluck 220 pluck 330 vol 0.5 && " +
        "oggenc -Q -q 4 music.wav -o music.ogg && lame --quiet -b 192 music.wav music.mp3 && " +
        "sox music.wav -e ms-adpcm music_adpcm.wav";
    if (std::system(make.c_str()) != 0) std::abort();
    return d;
  }();
  return dir;
}

std::vector<u8> Image(const char* name) {
  std::ifstream in(Folder() / name, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

void ReportRealTime(benchmark::State& state) {
  state.counters["x_realtime"] = benchmark::Counter(
      kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Decode(benchmark::State& state) {
  const std::vector<u8> image = Image(kFiles[state.range(0)]);
  for (auto _ : state) {
    StaticSound sound;
    if (DecodeStaticSound(image.data(), static_cast<u32>(image.size()), &sound) != 0) {
      state.SkipWithError("decode failed");
    }
    benchmark::DoNotOptimize(sound.pcm.data());
  }
  state.SetLabel(kFiles[state.range(0)]);
  ReportRealTime(state);
}
BENCHMARK(BM_Decode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: sox decoding the same file to raw 16-bit PCM (process start-up included).
void BM_DecodeSox(benchmark::State& state) {
  const std::string command =
      "sox '" + (Folder() / kFiles[state.range(0)]).string() + "' -t raw -e signed -b 16 /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("sox failed");
  }
  state.SetLabel(kFiles[state.range(0)]);
  ReportRealTime(state);
}
BENCHMARK(BM_DecodeSox)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sound on the headless card with hand-fired timers.
class HeadlessSound {
 public:
  HeadlessSound() {
    plat::SetAudioOutput(&card);
    plat::SetTimerService(&timers);
    plat::SetClock(&clock);
    manager.Init(nullptr);
  }
  ~HeadlessSound() {
    buffers.clear();
    plat::SetClock(nullptr);
    plat::SetTimerService(nullptr);
    plat::SetAudioOutput(nullptr);
  }
  void PlayStreams(const std::vector<u8>& image, int count) {
    for (int i = 0; i < count; ++i) {
      buffers.push_back(std::make_unique<CSoundBuffer>());
      manager.CreateSoundBuffer(buffers.back().get(), image.data(), static_cast<u32>(image.size()),
                                SOUND_BUFFER_STREAM);
      buffers.back()->Play(1);
    }
  }

  plat::HeadlessAudio card;
  plat::ManualTimers timers;
  plat::VirtualClock clock;
  CSoundManager manager;
  std::vector<std::unique_ptr<CSoundBuffer>> buffers;
};

// Half a second played by 14 streams, then the timer ticks that refill every ring: the time
// the refills hold their buffers' locks.
void BM_RefillFourteenStreams(benchmark::State& state) {
  HeadlessSound sound;
  sound.PlayStreams(Image(kFiles[state.range(0)]), 14);
  for (auto _ : state) {
    state.PauseTiming();
    sound.card.Advance(22050);
    state.ResumeTiming();
    sound.timers.FireAll();
  }
  state.SetLabel(kFiles[state.range(0)]);
}
BENCHMARK(BM_RefillFourteenStreams)->Arg(0)->Unit(benchmark::kMillisecond);

// Seconds, for timing one callback (<chrono> does not compile under the Shift-JIS charset).
double Now() {
  std::timespec ts;
  std::timespec_get(&ts, TIME_UTC);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One card callback of 1,024 frames mixing 14 streams; cpu_percent is the part of one core the
// mixer takes at 44,100 frames a second.
void BM_MixFourteenStreams(benchmark::State& state) {
  HeadlessSound sound;
  sound.PlayStreams(Image("music.ogg"), 14);
  double seconds = 0;
  for (auto _ : state) {
    const double start = Now();
    benchmark::DoNotOptimize(sound.card.Advance(1024).data());
    const double spent = Now() - start;
    seconds += spent;
    state.SetIterationTime(spent);
  }
  const double played = 1024.0 / 44100.0 * static_cast<double>(state.iterations());
  state.counters["cpu_percent"] = 100.0 * seconds / played;
}
BENCHMARK(BM_MixFourteenStreams)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_LoadStaticSixtySeconds(benchmark::State& state) {
  HeadlessSound sound;
  const std::vector<u8> image = Image(kFiles[state.range(0)]);
  CSoundBuffer buffer;
  for (auto _ : state) {
    if (sound.manager.CreateSoundBuffer(&buffer, image.data(), static_cast<u32>(image.size()),
                                        SOUND_BUFFER_STATIC) != 0) {
      state.SkipWithError("load failed");
    }
  }
  state.SetLabel(kFiles[state.range(0)]);
}
BENCHMARK(BM_LoadStaticSixtySeconds)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
