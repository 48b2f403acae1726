// Building the maths tables for the game's 800 x 600 screen: computed, and read from cr.dat,
// against a memcpy of cr.dat's bytes.
#include "engine/math_tables.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "tools/lib/crdat_writer.h"

namespace fs = std::filesystem;

namespace {

// Runs in a folder of its own so that cr.dat is there only when the benchmark puts it there.
fs::path Folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "zel_bench_math";
    fs::create_directories(d);
    fs::current_path(d);
    return d;
  }();
  return dir;
}

void BM_BuildComputed(benchmark::State& state) {
  fs::remove(Folder() / "cr.dat");
  for (auto _ : state) {
    CMathTables tables;  // a fresh object: a second Build of the same size keeps its tables
    tables.Build(800, 600);
    benchmark::DoNotOptimize(tables.T1());
  }
  state.SetBytesProcessed(state.iterations() * CMathTables::CrDatSize(800, 600));
}
BENCHMARK(BM_BuildComputed)->Unit(benchmark::kMillisecond);

void BM_BuildFromCrDat(benchmark::State& state) {
  CMathTables computed;
  fs::remove(Folder() / "cr.dat");
  computed.Build(800, 600);
  tools::WriteCrDat((Folder() / "cr.dat").string(), computed);
  CMathTables tables;
  for (auto _ : state) {
    tables.Build(800, 600);
    benchmark::DoNotOptimize(tables.T1());
  }
  fs::remove(Folder() / "cr.dat");
  state.SetBytesProcessed(state.iterations() * CMathTables::CrDatSize(800, 600));
}
BENCHMARK(BM_BuildFromCrDat)->Unit(benchmark::kMillisecond);

void BM_MemcpyCrDatBytes(benchmark::State& state) {
  std::size_t size = CMathTables::CrDatSize(800, 600);
  std::vector<u8> src(size, 1), dst(size);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), size);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_MemcpyCrDatBytes)->Unit(benchmark::kMillisecond);

}  // namespace
