// mkdisc: builds a disc's archives from folders of sources.
// Each folder of SOURCE_DIR (and of each EXTRA_DIR, where the build puts the pictures it draws)
// named after one of the game's archives (Script, Pict, Pict2, Bgm, Se, Voice) becomes
// OUT_DIR/<name>.arc, scrambled with the game archive key; an archive without sources is empty.
// With --install, the folders Install instead become the setup program's instdata.arc, with the
// setup archive key, each install description's required space written from the files it lists
// on the disc in OUT_DIR (so this runs once the rest of the disc is there).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "adv/script/archive_key.h"
#include "platform/file.h"
#include "setup/setup_program.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/cli.h"
#include "tools/lib/install_sizes.h"
#include "tools/lib/sample_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string kUsage =
    std::string(
        "usage: mkdisc SOURCE_DIR OUT_DIR [EXTRA_DIR...] [--utf8] [--install]\n"
        "Packs the folders Script, Pict, Pict2, Bgm, Se and Voice of SOURCE_DIR and of each\n"
        "EXTRA_DIR into OUT_DIR/<folder>.arc, every file under its file name (UTF-8 on disk);\n"
        "an archive without a folder is written empty, as the game needs all six.\n") +
    tools::kUtf8OptionHelp +
    "  --install  packs only the folders Install, into OUT_DIR/instdata.arc (the setup\n"
    "             program's archive), writing into each install description (.txt) the space\n"
    "             its listed files take in OUT_DIR\n";
const tools::Cli kCli("mkdisc", kUsage.c_str());

struct DiscArchive {
  const char* folder;
  std::string file;
  const char* key;
};
const DiscArchive kGameArchives[] = {
    {"Script", "Script.arc", kGameArchiveKey}, {"Pict", "Pict.arc", kGameArchiveKey},
    {"Pict2", "Pict2.arc", kGameArchiveKey},   {"Bgm", "Bgm.arc", kGameArchiveKey},
    {"Se", "Se.arc", kGameArchiveKey},         {"Voice", "Voice.arc", kGameArchiveKey}};
const DiscArchive kInstallArchive = {"Install", kSetupArchiveName, kSetupArchiveKey};

// The entries of one archive from its folders; false with a message.
bool Gather(const std::vector<fs::path>& folders, tools::TextSources text, const fs::path& arc,
            std::vector<tools::ArcInput>& entries) {
  std::string error;
  for (const fs::path& folder : folders) {
    if (!tools::SampleFolderEntries(folder.string(), text, entries, &error)) {
      std::fprintf(stderr, "mkdisc: %s\n", error.c_str());
      return false;
    }
  }
  if (std::string problem = tools::CheckArcEntries(entries); !problem.empty()) {
    kCli.Fail(arc.string(), problem);
    return false;
  }
  return true;
}

// Each install description among `entries` gets its required space from the disc in `out`, with
// the archive that holds them counted at the size it will have. The archive is built twice: the
// second time with the size the first gave, which the descriptions' new numbers barely change.
bool SizeDescriptions(std::vector<tools::ArcInput>& entries, const fs::path& out) {
  u64 selfSize = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (tools::ArcInput& e : entries) {
      if (!e.name.ends_with(".txt")) continue;
      std::string error;
      if (!tools::WriteRequiredSpace(e.data, out, kSetupArchiveName, selfSize, &error)) {
        kCli.Fail(tools::Quoted(e.name), error);
        return false;
      }
    }
    selfSize = tools::BuildArc(entries, kInstallArchive.key, true).size();
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  if (tools::Cli::HelpAsked(argc, argv)) return kCli.Help();
  tools::TextSources text = tools::TextSources::kAsIs;
  bool install = false;
  std::vector<fs::path> folders;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--utf8") {
      text = tools::TextSources::kUtf8;
    } else if (a == "--install") {
      install = true;
    } else if (a.rfind("--", 0) == 0) {
      return kCli.UsageError("unknown option " + a);
    } else {
      folders.push_back(a);
    }
  }
  if (folders.size() < 2) return kCli.UsageError("a source and an output folder are needed");
  const fs::path out = folders[1];
  folders.erase(folders.begin() + 1);
  for (const fs::path& source : folders) {
    if (!fs::is_directory(source)) return kCli.Fail(source.string(), "not a folder");
  }
  // Every archive is gathered and checked before the first is written.
  std::vector<DiscArchive> wanted(std::begin(kGameArchives), std::end(kGameArchives));
  if (install) wanted = {kInstallArchive};
  std::vector<std::pair<fs::path, std::vector<tools::ArcInput>>> archives;
  for (const DiscArchive& a : wanted) {
    std::vector<fs::path> found;
    for (const fs::path& source : folders) {
      if (fs::is_directory(source / a.folder)) found.push_back(source / a.folder);
    }
    // The game opens all six archives at start and refuses to run without one: an archive the
    // sources have no folder for is written empty.
    archives.emplace_back(out / a.file, std::vector<tools::ArcInput>());
    if (!Gather(found, text, archives.back().first, archives.back().second)) {
      return tools::kExitFailure;
    }
  }
  if (install && !SizeDescriptions(archives.back().second, out)) return tools::kExitFailure;
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) return kCli.Fail(out.string(), "cannot create: " + ec.message());
  for (std::size_t i = 0; i < archives.size(); ++i) {
    const auto& [arc, entries] = archives[i];
    std::string error;
    if (!tools::WriteArc(arc.string(), entries, wanted[i].key, true, &error)) {
      return kCli.Fail(arc.string(), error);
    }
  }
  return tools::kExitOk;
}
