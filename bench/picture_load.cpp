// A picture load as the game does one: a full-screen picture of the sample disc (24-bit, and
// 32-bit with its alpha) read from its archive into a surface of the screen format, against the
// reference of its archive entry's LZSS decode alone. The archive's cache of decoded entries is
// off on both sides, so that each load decodes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "adv/script/archive_key.h"
#include "engine/arc_file.h"
#include "engine/direct_draw_surface.h"
#include "engine/scoped_surface_format.h"

namespace {

constexpr const char* kPictures[] = {"bg_room.bmp", "base_pic.bmp"};  // 24-bit, 32-bit

bool OpenPict(CArcFile& pict, benchmark::State& state) {
  pict.SetKey(kGameArchiveKey);
  const std::string path = (std::filesystem::path(ZEL_DISC_DIR) / "Pict.arc").string();
  if (!pict.Open(path.c_str())) {
    state.SkipWithError("no sample disc");
    return false;
  }
  pict.GetCache().SetLimit(0);
  return true;
}

void Load(benchmark::State& state, u32 format) {
  ScopedSurfaceFormat scoped(format);
  CArcFile pict;
  if (!OpenPict(pict, state)) return;
  const char* name = kPictures[state.range(0)];
  for (auto _ : state) {
    CDirectDrawSurface s;
    if (s.Load(name, &pict) != 0) {
      state.SkipWithError("the picture does not load");
      return;
    }
    benchmark::DoNotOptimize(s.Lock());
    s.Unlock();
  }
}

void DecodeAlone(benchmark::State& state) {
  CArcFile pict;
  if (!OpenPict(pict, state)) return;
  const char* name = kPictures[state.range(0)];
  u32 size = 0;
  pict.GetFileSize(name, &size);
  std::vector<u8> out(size);
  for (auto _ : state) {
    if (!pict.ReadFile(name, out.data())) {
      state.SkipWithError("the entry does not read");
      return;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<i64>(size));
}

}  // namespace

BENCHMARK(DecodeAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Load, 8888, plat::kFormat8888)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Load, 565, plat::kFormat565)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
