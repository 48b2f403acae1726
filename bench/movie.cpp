// The off-screen movie player's work per frame at 800 × 600: the frame converted into the frame
// surface and copied into the window (8888 and 565), beside the same conversion by swscale alone
// and beside memcpy of the window's bytes; and a movie frame decoded, converted and copied as the
// clock moves on.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/movie.h"
#include "tools/lib/movie_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr i32 kW = 800, kH = 600;

// An 800 × 600 movie of four seconds, written once for the run.
const std::string& MoviePath() {
  struct File {
    std::string path =
        (fs::temp_directory_path() / ("zel_bench_movie_" + std::to_string(getpid()) + ".mpg"))
            .string();
    File() {
      std::string why;
      tools::WriteMovie(path, {kW, kH, 25, 4, false}, &why);
    }
    ~File() { std::remove(path.c_str()); }
  };
  static const File file;
  return file.path;
}

struct Pictures {
  plat::PixelMemory frame, window;
  explicit Pictures(u32 format) {
    frame.Allocate(kW, kH, format, 4);
    window.Allocate(kW, kH, format, 4);
  }
  void Show() {
    plat::BitBlt(plat::DeviceContext{window.Map()}, 0, 0, kW, kH, plat::DeviceContext{frame.Map()},
                 0, 0);
  }
};

// One frame as the player shows it: converted into the frame surface, copied into the window.
void ShowFrame(benchmark::State& state, u32 format) {
  plat::VirtualClock clock;
  plat::ScopedClock scoped(&clock);
  std::string why;
  auto movie = plat::MovieFile::Open(MoviePath(), &why);
  if (!movie) return state.SkipWithError(why.c_str());
  Pictures p(format);
  movie->Render(p.frame.Map());
  for (auto _ : state) {
    movie->Repaint();
    movie->Render(p.frame.Map());
    p.Show();
    benchmark::DoNotOptimize(p.window.Map().bits);
  }
  state.SetBytesProcessed(state.iterations() * kW * kH * plat::BytesPerPixel(format));
}
void BM_MovieShowFrame8888(benchmark::State& s) { ShowFrame(s, plat::kFormat8888); }
void BM_MovieShowFrame565(benchmark::State& s) { ShowFrame(s, plat::kFormat565); }

// The reference: swscale's conversion of a 4:2:0 picture alone, into the same format.
void Swscale(benchmark::State& state, AVPixelFormat to, int bytesPerPixel) {
  AVFrame* in = av_frame_alloc();
  in->format = AV_PIX_FMT_YUV420P;
  in->width = kW;
  in->height = kH;
  av_frame_get_buffer(in, 0);
  for (int plane = 0; plane < 3; ++plane) {
    std::memset(in->data[plane], 90 + 30 * plane, in->linesize[plane] * (plane ? kH / 2 : kH));
  }
  SwsContext* sws =
      sws_getContext(kW, kH, AV_PIX_FMT_YUV420P, kW, kH, to, SWS_POINT, nullptr, nullptr, nullptr);
  std::vector<u8> out(static_cast<std::size_t>(kW) * kH * bytesPerPixel);
  u8* planes[4] = {out.data()};
  int pitches[4] = {kW * bytesPerPixel};
  for (auto _ : state) {
    sws_scale(sws, in->data, in->linesize, 0, kH, planes, pitches);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * kW * kH * bytesPerPixel);
  sws_freeContext(sws);
  av_frame_free(&in);
}
void BM_SwscaleOnly8888(benchmark::State& s) { Swscale(s, AV_PIX_FMT_BGR0, 4); }
void BM_SwscaleOnly565(benchmark::State& s) { Swscale(s, AV_PIX_FMT_RGB565LE, 2); }

// The reference: memcpy of the window's bytes, row by row.
void Memcpy(benchmark::State& state, int bytesPerPixel) {
  const std::size_t row = kW * static_cast<std::size_t>(bytesPerPixel);
  std::vector<u8> src(row * kH, 7), dst(row * kH);
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y) std::memcpy(dst.data() + y * row, src.data() + y * row, row);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(state.iterations() * kW * kH * bytesPerPixel);
}
void BM_Memcpy8888(benchmark::State& s) { Memcpy(s, 4); }
void BM_Memcpy565(benchmark::State& s) { Memcpy(s, 2); }

// The clock moves a frame on each time: decode, convert and copy, back to the start at the end.
void BM_MoviePlayFrame8888(benchmark::State& state) {
  plat::VirtualClock clock;
  plat::ScopedClock scoped(&clock);
  std::string why;
  auto movie = plat::MovieFile::Open(MoviePath(), &why);
  if (!movie) return state.SkipWithError(why.c_str());
  Pictures p(plat::kFormat8888);
  movie->Run();
  for (auto _ : state) {
    clock.Advance(40);
    if (movie->Time() >= movie->Duration()) movie->Seek(0);
    movie->Render(p.frame.Map());
    p.Show();
  }
  state.SetBytesProcessed(state.iterations() * kW * kH * 4);
}

BENCHMARK(BM_MovieShowFrame8888);
BENCHMARK(BM_SwscaleOnly8888);
BENCHMARK(BM_Memcpy8888);
BENCHMARK(BM_MovieShowFrame565);
BENCHMARK(BM_SwscaleOnly565);
BENCHMARK(BM_Memcpy565);
BENCHMARK(BM_MoviePlayFrame8888);

}  // namespace
