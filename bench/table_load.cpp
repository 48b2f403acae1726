// Loading the data tables from a script archive: num.csv with 2,000 variables, then lookups.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "adv/script/archive_key.h"
#include "adv/script/game_data.h"
#include "engine/arc_file.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/table_writer.h"

namespace {

// Times the loading of two tables and the lookup of a variable. Disc writes num.csv and an
// iconlist.csv of 255 icons to an archive in the temporary folder and opens it with the key it was
// written with. The benchmarks share that one Disc through GetDisc, and each points its own
// CGameData at the archive. Two of them load a table again in each iteration, while the last loads
// once beforehand and times the lookup alone.
struct Disc {
  Disc() {
    std::vector<tools::VariableRow> vars;
    for (int i = 0; i < 2000; ++i) {
      std::string name = "変数";
      name += std::to_string(i);
      vars.push_back({name, i, -100000, 100000});
    }
    std::vector<tools::IconRow> icons;
    for (int i = 0; i < 255; ++i) icons.push_back({"icon" + std::to_string(i), "i.bmp"});
    path = (std::filesystem::temp_directory_path() / "zel_bench_tables.arc").string();
    tools::WriteArc(path,
                    {{"num.csv", tools::Bytes(tools::NumCsv(vars))},
                     {"iconlist.csv", tools::Bytes(tools::IconListCsv(icons))}},
                    kGameArchiveKey, true);
    archive.SetKey(kGameArchiveKey);
    archive.Open(path.c_str());
  }
  std::string path;
  CArcFile archive;
};

Disc& GetDisc() {
  // Built at the first call, which the benchmarks make before their timing loops, so writing the
  // archive is not timed.
  static Disc disc;
  return disc;
}

void BM_LoadVariableCsv(benchmark::State& state) {
  auto data = std::make_unique<CGameData>();
  data->SetScriptArchive(&GetDisc().archive);
  for (auto _ : state) {
    data->LoadVariableCsv("num.csv");
    // The last of the 2,000 rows, numbered from 0.
    benchmark::DoNotOptimize(data->GetVariables().Get("変数1999"));
  }
}
BENCHMARK(BM_LoadVariableCsv)->Unit(benchmark::kMicrosecond);

void BM_LoadIconList(benchmark::State& state) {
  auto data = std::make_unique<CGameData>();
  data->SetScriptArchive(&GetDisc().archive);
  for (auto _ : state) benchmark::DoNotOptimize(data->LoadIconList("iconlist.csv"));
}
BENCHMARK(BM_LoadIconList)->Unit(benchmark::kMicrosecond);

void BM_EvalValueOfVariable(benchmark::State& state) {
  auto data = std::make_unique<CGameData>();
  data->SetScriptArchive(&GetDisc().archive);
  data->LoadVariableCsv("num.csv");
  for (auto _ : state) benchmark::DoNotOptimize(data->EvalValue("変数1234"));
}
BENCHMARK(BM_EvalValueOfVariable);

}  // namespace
