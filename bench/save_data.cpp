// Saving a game (scene drawn, thumbnail, scramble, file written and renamed), loading it back,
// and building the read flags of a 5 MB script archive; beside memcpy of the same bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adv/script/archive_key.h"
#include "adv/script/game_data.h"
#include "engine/arc_file.h"
#include "engine/direct_draw_surface.h"
#include "engine/scoped_surface_format.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/table_writer.h"

namespace {

// Makes the folder on the first call and hands back the same path afterwards. The process id in
// its name keeps two runs at once from sharing files. ScriptArchive writes its archive here, and
// the game data takes it as base path.
const std::filesystem::path& Folder() {
  static const std::filesystem::path dir = [] {
    auto d =
        std::filesystem::temp_directory_path() / ("zel_bench_save_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// A script of about `bytes` in the shape of a scenario, with a key wait every few lines.
std::string Script(std::size_t bytes, int seed) {
  std::string utf8;
  // The length is tested on the UTF-8 text before the conversion and only between rounds, so the
  // result is near `bytes`, not equal to it.
  for (int i = 0; utf8.size() < bytes; ++i) {
    // Seed and round together keep labels distinct across the scripts of one archive: seed 3,
    // round 0 gives [label3_0].
    utf8 += "[label" + std::to_string(seed) + "_" + std::to_string(i) + "]\n";
    utf8 += "<BgSet bg_room.bmp,0,0>\n<UpDate Cross,500>\n【ルメイ】\n";
    utf8 += "「今日はいい天気ですね。散歩に出かけましょうか。」\n<KW>\n<WinClear>\n";
  }
  return tools::ToGameText(utf8);
}

// The game data over a script archive of `count` scripts of `bytes` each.
std::unique_ptr<CArcFile> ScriptArchive(int count, std::size_t bytes) {
  std::vector<tools::ArcInput> entries;
  for (int i = 0; i < count; ++i) {
    // Room for the longest name an int can give: "s", ten digits and ".txt" are 15 characters,
    // plus the terminator.
    char name[16];
    std::snprintf(name, sizeof(name), "s%d.txt", i);
    entries.push_back({name, tools::Bytes(Script(bytes, i))});
  }
  // The name is fixed, so a later call writes to the same file. Each benchmark therefore builds
  // its own archive before its loop.
  const std::string path = (Folder() / "Script.arc").string();
  tools::WriteArc(path, entries, kGameArchiveKey, true);
  auto arc = std::make_unique<CArcFile>();
  // The reader needs the key the archive was written with, and gets it before Open.
  arc->SetKey(kGameArchiveKey);
  arc->Open(path.c_str());
  return arc;
}

// The in-game screen's side of a save: a full-screen picture drawn as the scene.
struct BenchScene : ISaveScene {
  CDirectDrawSurface picture;
  BenchScene() {
    picture.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
    // The colour changes with each row and repeats after 256 rows: row 300 gives 300 & 255 = 44,
    // so 44, 128, 211.
    for (i32 y = 0; y < 600; ++y) picture.FillRect(0, y, 800, 1, y & 255, 128, 255 - (y & 255));
  }
  // The layer set is ignored: the scene is one full-screen copy, so the time of composing real
  // layers is not part of the save measured here.
  void ComposeSavedScene(CDirectDrawSurface& target, const LayerSet&) override {
    target.Blt(0, 0, 800, 600, &picture, 0, 0, 0);
  }
  void DrawSavedWindows(CDirectDrawSurface& target) override {
    // The band reaches the bottom edge: 429 + 171 = 600.
    target.FillRectAlpha(0, 429, 800, 171, 160, 0, 0, 0);
  }
  // The scene's remaining calls do no work, so a measured load holds none of the time a real
  // screen would spend on pictures.
  void StoreSlotRecords(GameState&) override {}
  void ClearAutoMode() override {}
  void ResetButtonState() override {}
  void Clear() override {}
  void LoadPartsImage(const char*) override {}
  void LoadFrameImage(const char*) override {}
  int RestoreScene(GameState&) override { return 1; }
};

struct SaveBench {
  SaveBench() : archive(ScriptArchive(1, 200000)), data(std::make_unique<CGameData>()) {
    scene = std::make_unique<BenchScene>();
    data->SetScriptArchive(archive.get());
    data->SetBasePath(Folder().string());
    data->GetSaveData().SetScene(scene.get());
    data->InitState(*data->GetSaveData().GetState());
    // The archive is built with one script, which ScriptArchive names s0.txt. It is loaded after
    // InitState has set up the state it goes into.
    data->LoadScript(*data->GetSaveData().GetState(), "s0.txt");
  }
  // Members are initialised in this order, so the surface format and the dialogs are in place
  // before the archive is opened and the scene's picture created. The archive outlives the game
  // data, which was given a plain pointer to it.
  ScopedSurfaceFormat surfaces{plat::kFormat8888};
  plat::ScopedHeadlessDialogs dialogs;
  std::unique_ptr<CArcFile> archive;
  std::unique_ptr<CGameData> data;
  std::unique_ptr<BenchScene> scene;
};

const std::string kSavePath = "save\\File1.sav";

void BM_SaveGame(benchmark::State& state) {
  SaveBench b;
  const std::string path = std::string(b.data->GetBasePath()) + kSavePath;
  for (auto _ : state) benchmark::DoNotOptimize(b.data->GetSaveData().SaveGame(path.c_str()));
  // The rate counts the file's bytes only, though the time also covers drawing the scene and
  // making the thumbnail.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSaveFileSize));
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state) {
  SaveBench b;
  const std::string path = std::string(b.data->GetBasePath()) + kSavePath;
  // Writes the file that the loop loads. It runs before the loop and so is not timed.
  b.data->GetSaveData().SaveGame(path.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(b.data->GetSaveData().LoadGame(path.c_str()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSaveFileSize));
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

// Read flags of a script archive of 5 MB: 50 scripts of 100 KB.
void BM_CreateReadFlags(benchmark::State& state) {
  plat::ScopedHeadlessDialogs dialogs;
  auto archive = ScriptArchive(50, 100000);
  CGameData data;
  data.SetScriptArchive(archive.get());
  data.SetBasePath(Folder().string());
  for (auto _ : state) benchmark::DoNotOptimize(data.GetSaveData().CreateReadFlags());
  // Counts the nominal 5,000,000 bytes per round, not the exact length of the converted scripts.
  state.SetBytesProcessed(state.iterations() * 50 * 100000);
}
BENCHMARK(BM_CreateReadFlags)->Unit(benchmark::kMillisecond);

void BM_MemcpyReference(benchmark::State& state) {
  std::vector<u8> from(kSaveFileSize, 1), to(kSaveFileSize);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    // Makes the compiler treat the copied bytes as read. Without it the memcpy could be dropped,
    // as nothing else uses `to`.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSaveFileSize));
}
// In microseconds, while the benchmarks above report milliseconds: convert before comparing times.
BENCHMARK(BM_MemcpyReference)->Unit(benchmark::kMicrosecond);

}  // namespace
