// mkdisc: builds the sample disc from its sources.
//   mkdisc SAMPLE_DIR OUT_DIR
// Each folder of SAMPLE_DIR named after one of the game's archives (Script, Pict, Pict2, Bgm, Se,
// Voice) becomes OUT_DIR/<name>.arc, scrambled with the game archive key. Text sources (.txt,
// .csv, .ini) are UTF-8 with LF and are stored as Shift-JIS with CR LF; other files as they are.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "adv/archive_key.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/sample_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kArchives[] = {"Script", "Pict", "Pict2", "Bgm", "Se", "Voice"};

bool PackFolder(const fs::path& folder, const fs::path& out) {
  std::vector<tools::ArcInput> entries;
  if (!tools::SampleFolderEntries(folder.string(), entries)) return false;
  if (!tools::WriteArc(out.string(), entries, kGameArchiveKey, true)) {
    std::fprintf(stderr, "mkdisc: cannot write %s\n", out.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: mkdisc SAMPLE_DIR OUT_DIR\n", stderr);
    return 2;
  }
  fs::path sample = argv[1], out = argv[2];
  std::error_code ec;
  fs::create_directories(out, ec);
  for (const char* name : kArchives) {
    fs::path folder = sample / name;
    if (!fs::is_directory(folder)) continue;
    if (!PackFolder(folder, out / (std::string(name) + ".arc"))) return 1;
  }
  return 0;
}
