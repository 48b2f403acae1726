// Cutting a 2 MB script into entries, against memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "adv/script/script_index.h"
#include "tools/lib/table_writer.h"

namespace {

// A script of about 2 MB in the shape of a real scenario: comments, labels, speaker lines, text
// and command tags.
const std::string& Script() {
  static const std::string text = [] {
    std::string utf8;
    for (int i = 0; utf8.size() < 1800000; ++i) {
      utf8 += "// 場面 " + std::to_string(i) + "\n[label" + std::to_string(i) + "]\n";
      utf8 += "<BgSet bg_room.bmp,0,0>\n<UpDate Cross,500>\n【ルメイ】\n";
      utf8 += "「今日はいい天気ですね。散歩に出かけましょうか。」\n<KW>\n";
      utf8 += "<If next" + std::to_string(i) + ",好感度>=10,|,所持金<500>\n<WinClear>\n";
    }
    return tools::ToGameText(utf8);
  }();
  return text;
}

void BM_Build(benchmark::State& state) {
  const std::string& text = Script();
  CScriptIndex index;
  for (auto _ : state) {
    index.Build(text);
    benchmark::DoNotOptimize(index.GetCount());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["entries"] = index.GetCount();
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

void BM_MemcpyReference(benchmark::State& state) {
  const std::string& text = Script();
  std::vector<char> out(text.size());
  for (auto _ : state) {
    std::memcpy(out.data(), text.data(), text.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_MemcpyReference)->Unit(benchmark::kMillisecond);

}  // namespace
