// LZSS decoding against zlib's inflate of the same payloads, opening a large archive, and reading
// one through the decompressed-entry cache.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/arc_file.h"
#include "engine/lzss.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/lzss_encoder.h"

namespace {

// An 800x600 24-bit picture of the kind the game shows: gradients, shapes and a little grain.
std::vector<u8> Picture() {
  std::vector<u8> px;
  // Three bytes a pixel make 1,440,000 bytes, reserved at once so that the pushes never
  // reallocate.
  px.reserve(800 * 600 * 3);
  u32 seed = 1;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      // The fixed seed and the wrapping u32 arithmetic give the same grain on every run, so the
      // packed size and the printed ratio can be compared between runs. Bits 16 and 17 make a
      // grain of 0 to 3.
      seed = seed * 1103515245 + 12345;
      int grain = (seed >> 16) & 3;
      bool disc = (x - 400) * (x - 400) + (y - 300) * (y - 300) < 150 * 150;
      int stripe = ((x / 40) + (y / 40)) & 1;
      // The grain is added to the first byte outside the disc but to the second inside it, so
      // neither area is plain runs. At (400, 0) the bytes are 127 + grain, 0 and 140 + grain.
      px.push_back(static_cast<u8>(disc ? 220 : (x * 255 / 800) + grain));
      px.push_back(static_cast<u8>(disc ? 180 + grain : (y * 255 / 600)));
      px.push_back(static_cast<u8>(stripe ? 90 : 140 + grain));
    }
  }
  return px;
}

// Four lines are repeated 4000 times with only their numbers changing, which gives both packers
// long matches, unlike the grainy picture.
std::vector<u8> Script() {
  std::string s;
  for (int i = 0; i < 4000; ++i) {
    s += "*label" + std::to_string(i) + "\r\n";
    s += "【ユナ】「今日もいい天気ですね。" + std::to_string(i % 7) + "」\r\n";
    s += "[BgSet bg" + std::to_string(i % 12) + "][ChrSet 1 chr" + std::to_string(i % 5) +
         " 0][UpDate cross 500]\r\n";
    // The modulo keeps each jump on a label that exists: the last block, 3999, jumps to label 2.
    s += "[Add A_体力 " + std::to_string(i % 9) + "][If A_体力 > 30 *label" +
         std::to_string((i + 3) % 4000) + "]\r\n";
  }
  return {s.begin(), s.end()};
}

// Both payloads are built on the first call, which the benchmarks make before their timed loops,
// and then live until the program ends. The two codecs thus decode the very same bytes.
const std::vector<u8>& Payload(int which) {
  static const std::vector<u8> picture = Picture();
  static const std::vector<u8> script = Script();
  return which == 0 ? picture : script;
}

void BM_DecodeLzss(benchmark::State& state) {
  const std::vector<u8>& data = Payload(static_cast<int>(state.range(0)));
  std::vector<u8> packed = tools::EncodeLzss(data);
  std::vector<u8> out(data.size());
  for (auto _ : state) {
    DecodeLzss(packed.data(), static_cast<u32>(packed.size()), out.data(),
               static_cast<u32>(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  // Decoded bytes are counted, not packed ones, so the rates of the two codecs compare directly
  // although their packed sizes differ.
  state.SetBytesProcessed(state.iterations() * data.size());
  // The ratio is packed size over decoded size, so smaller is better; five characters keep three
  // decimals, 0.123456 becoming 0.123.
  state.SetLabel(std::string(state.range(0) ? "script" : "picture") + " ratio " +
                 std::to_string(double(packed.size()) / data.size()).substr(0, 5));
}
BENCHMARK(BM_DecodeLzss)->Arg(0)->Arg(1);

void BM_ZlibInflate(benchmark::State& state) {
  const std::vector<u8>& data = Payload(static_cast<int>(state.range(0)));
  uLongf packedSize = compressBound(data.size());
  std::vector<u8> packed(packedSize);
  // packedSize goes in as the buffer's capacity and comes back as the packed length, which the
  // inflate and the ratio below use.
  compress2(packed.data(), &packedSize, data.data(), data.size(), 6);
  std::vector<u8> out(data.size());
  for (auto _ : state) {
    // uncompress overwrites this with the length it produced, so the capacity is set again before
    // each call.
    uLongf outSize = out.size();
    uncompress(out.data(), &outSize, packed.data(), packedSize);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * data.size());
  state.SetLabel(std::string(state.range(0) ? "script" : "picture") + " ratio " +
                 std::to_string(double(packedSize) / data.size()).substr(0, 5));
}
BENCHMARK(BM_ZlibInflate)->Arg(0)->Arg(1);

void BM_OpenArchive4000(benchmark::State& state) {
  std::vector<tools::ArcInput> entries;
  for (int i = 0; i < 4000; ++i) {
    entries.push_back({"voice" + std::to_string(i) + ".OGG", std::vector<u8>(16, u8(i))});
  }
  std::string path = (std::filesystem::temp_directory_path() / "zel_bench_4000.arc").string();
  tools::WriteArc(path, entries, "bench12", false);
  for (auto _ : state) {
    // A new object each time makes every iteration a full open; its construction and destruction
    // are timed too.
    CArcFile arc;
    arc.SetKey("bench12");
    benchmark::DoNotOptimize(arc.Open(path.c_str()));
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_OpenArchive4000)->Unit(benchmark::kMicrosecond);

// Every entry of a compressed archive read twice with the cache on: the first read adds a record,
// the second copies it out. The cost per read must stay flat as the archive grows.
void BM_ReadThroughCache(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<tools::ArcInput> entries;
  for (int i = 0; i < count; ++i) {
    entries.push_back({"se" + std::to_string(i) + ".wav", std::vector<u8>(32, u8(i))});
  }
  // The count is part of the name, so each archive size has a file of its own.
  std::string path = (std::filesystem::temp_directory_path() /
                      ("zel_bench_cache_" + std::to_string(count) + ".arc"))
                         .string();
  tools::WriteArc(path, entries, "bench12", true);
  // ReadFile is given no buffer size, so this must hold the largest entry; all entries are 32
  // bytes.
  std::vector<u8> out(32);
  for (auto _ : state) {
    // The cache must start empty in each iteration, or the first pass would add no records. The
    // open is therefore timed along with the reads.
    CArcFile arc;
    arc.SetKey("bench12");
    arc.Open(path.c_str());
    for (int pass = 0; pass < 2; ++pass) {
      for (const tools::ArcInput& e : entries) arc.ReadFile(e.name.c_str(), out.data());
    }
    benchmark::DoNotOptimize(out.data());
  }
  // Two passes over 250 entries count as 500 items. A flat cost per read shows as an equal item
  // rate at all the archive sizes.
  state.SetItemsProcessed(state.iterations() * 2 * count);
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadThroughCache)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
