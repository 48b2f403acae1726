// The setup program's copy of the sample disc (8 KB blocks, the progress shown and one event
// looked at per block, each file written beside its place and renamed) against the C++ library's
// file copy of the same files, which is what cp does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_dialog_host.h"
#include "setup/setup_dialogs.h"
#include "setup/setup_program.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> DiscFiles() {
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(ZEL_DISC_DIR)) {
    if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
  }
  return files;
}

fs::path Target() {
  fs::path target = fs::temp_directory_path() / "zel_bench_setup_copy";
  fs::remove_all(target);
  fs::create_directories(target);
  return target;
}

void SetBytes(benchmark::State& state, const std::vector<fs::path>& files) {
  u64 bytes = 0;
  for (const fs::path& f : files) bytes += fs::file_size(f);
  state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}

void BM_SetupCopy(benchmark::State& state) {
  const std::vector<fs::path> files = DiscFiles();
  const fs::path target = Target();
  plat::HeadlessDialogHost host({});
  SetupProgram s;
  s.host = &host;
  s.Dialog(IDD_PROGRESS) = MakeSetupDialog(IDD_PROGRESS);
  s.created[IDD_PROGRESS - kFirstDialog] = true;
  (*s.records)[0].nRequiredMB = 6;
  for (auto _ : state) {
    for (const fs::path& f : files) {
      std::string why;
      if (CopyFileWithProgress(s, f.string(), (target / f.filename()).string(), why) !=
          CopyResult::kCopied) {
        state.SkipWithError("copy failed");
        return;
      }
    }
  }
  SetBytes(state, files);
  fs::remove_all(target);
}
BENCHMARK(BM_SetupCopy)->Unit(benchmark::kMillisecond);

void BM_LibraryCopy(benchmark::State& state) {
  const std::vector<fs::path> files = DiscFiles();
  const fs::path target = Target();
  for (auto _ : state) {
    for (const fs::path& f : files) {
      fs::copy_file(f, target / f.filename(), fs::copy_options::overwrite_existing);
    }
  }
  SetBytes(state, files);
  fs::remove_all(target);
}
BENCHMARK(BM_LibraryCopy)->Unit(benchmark::kMillisecond);

}  // namespace
