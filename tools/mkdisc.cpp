// mkdisc: builds the sample disc from its sources.
//   mkdisc SAMPLE_DIR OUT_DIR [GENERATED_DIR...]
// Each folder of SAMPLE_DIR (and of each GENERATED_DIR, where the build puts the pictures it
// draws) named after one of the game's archives (Script, Pict, Pict2, Bgm, Se, Voice) becomes
// OUT_DIR/<name>.arc, scrambled with the game archive key; an archive without sources is empty. Text sources (.txt, .csv, .ini) are
// UTF-8 with LF and are stored as Shift-JIS with CR LF; other files as they are.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "adv/script/archive_key.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/sample_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kArchives[] = {"Script", "Pict", "Pict2", "Bgm", "Se", "Voice"};

bool PackFolders(const std::vector<fs::path>& folders, const fs::path& out) {
  std::vector<tools::ArcInput> entries;
  for (const fs::path& folder : folders) {
    if (!tools::SampleFolderEntries(folder.string(), entries)) return false;
  }
  if (!tools::WriteArc(out.string(), entries, kGameArchiveKey, true)) {
    std::fprintf(stderr, "mkdisc: cannot write %s\n", out.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: mkdisc SAMPLE_DIR OUT_DIR [GENERATED_DIR...]\n", stderr);
    return 2;
  }
  std::vector<fs::path> sources = {argv[1]};
  for (int i = 3; i < argc; ++i) sources.push_back(argv[i]);
  const fs::path out = argv[2];
  std::error_code ec;
  fs::create_directories(out, ec);
  for (const char* name : kArchives) {
    std::vector<fs::path> folders;
    for (const fs::path& source : sources) {
      if (fs::is_directory(source / name)) folders.push_back(source / name);
    }
    // The game opens all six archives at start and refuses to run without one: an archive the
    // sample has no sources for is written empty.
    if (!PackFolders(folders, out / (std::string(name) + ".arc"))) return 1;
  }
  return 0;
}
