// Lines per second of the interpreter over a 50,000-line script of variable and flow commands.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "adv/script/archive_key.h"
#include "adv/script/game_data.h"
#include "engine/arc_file.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/script_fakes.h"
#include "tools/lib/table_writer.h"

namespace {

// Writes a generated script and its variable table to an archive in the temporary folder, then
// times how fast CGameData steps through it. Fixture does the writing and loading, and the
// benchmark calls NextLine on one GameState over and over, so the script must not run out.
constexpr int kVariables = 2000;
constexpr int kLines = 50000;

std::string Name(const char* prefix, int i) {
  std::string s = prefix;
  s += std::to_string(i);
  return s;
}

// Blocks of ten lines: arithmetic on variables spread over the whole table, a condition with
// groups, a jump forward to the next block's label, and a call and return.
std::string Script() {
  std::string s = "[top]\r\n";
  auto line = [&s](std::initializer_list<std::string_view> parts) {
    for (std::string_view p : parts) s.append(p);
    s.append("\r\n");
  };
  for (int b = 0; b < kLines / 10; ++b) {
    // The factors spread the names over the table: block 300 uses 2100 % 2000 = 100 and 3905 %
    // 2000 = 1905.
    std::string v1 = Name("変数", (b * 7) % kVariables),
                v2 = Name("変数", (b * 13 + 5) % kVariables);
    std::string n = std::to_string(b % 50), label = Name("b", b), callee = Name("f", b % 3);
    line({"<Mov ", v1, ",", n, ">"});
    line({"<Add ", v1, ",", v2, ">"});
    line({"<Mul ", v2, ",3>"});
    line({"<Div ", v2, ",2>"});
    line({"<Inc ", v1, ">"});
    line({"<Rnd ", v2, ",0,100>"});
    // Control reaches the block's label either way: by this jump, or through the call and the Jump
    // after it.
    line({"<If ", label, ",(", v1, ">1000),&,", v2, "<0,|,", v1, "=-5>"});
    line({"<JumpR ", callee, ">"});
    line({"<Jump ", label, ">"});
    line({"[", label, "]"});
    line({"<Sub ", v1, ",1>"});
  }
  // Goes back to the start, so there are lines for however many iterations the library asks for.
  line({"<Jump top>"});
  for (int f = 0; f < 3; ++f) line({"[", Name("f", f), "]\r\n<Return>"});
  return s;
}

struct Fixture {
  Fixture() : data(std::make_unique<CGameData>()) {
    std::vector<tools::VariableRow> vars;
    for (int i = 0; i < kVariables; ++i) vars.push_back({Name("変数", i), 0, -1000000, 1000000});
    path = (std::filesystem::temp_directory_path() / "zel_bench_interpreter.arc").string();
    tools::WriteArc(
        path,
        {{"num.csv", tools::Bytes(tools::NumCsv(vars))}, {"main.txt", tools::Bytes(Script())}},
        kGameArchiveKey, true);
    archive.SetKey(kGameArchiveKey);
    archive.Open(path.c_str());
    data->SetScriptArchive(&archive);
    data->SetScriptHost(&host);
    tools::BindSilentChannels(*data);
    data->LoadVariableCsv("num.csv");
    data->InitState(*data->GetSaveData().GetState());
    data->LoadScript(*data->GetSaveData().GetState(), "main.txt");
  }
  std::string path;
  CArcFile archive;
  tools::RecordingScriptHost host;
  // Declared last, so it is destroyed before the archive and host whose addresses it was given.
  std::unique_ptr<CGameData> data;
};

void BM_InterpreterLines(benchmark::State& state) {
  // Static because the library may call this function several times; each call carries on in the
  // script where the last one stopped.
  static Fixture f;
  GameState& s = *f.data->GetSaveData().GetState();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(f.data->NextLine(s));
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_InterpreterLines);

}  // namespace
