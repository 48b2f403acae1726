// arc: builds, lists and extracts .arc archives.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/arc_file.h"
#include "platform/file.h"
#include "platform/sjis.h"
#include "tools/lib/arc_reader.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/cli.h"
#include "tools/lib/output_file.h"
#include "tools/lib/table_writer.h"

namespace {

// Packs files into an archive, lists an archive's entries or copies one entry to standard output.
// main answers a request for help, has ParseArgs sort the words after the command into Args, and
// hands them to Pack, List or Cat, whose result is the exit status. Names and keys are turned into
// Shift-JIS before they reach the archive code, and List turns names back for the terminal. Bad
// arguments end in UsageError, bad files in Fail.
const tools::Cli kCli(
    "arc",
    "usage: arc pack OUT.arc [--key KEY] [--stored] FILE...\n"
    "       arc list IN.arc [--key KEY]\n"
    "       arc cat IN.arc NAME [--key KEY]\n"
    "pack stores each FILE byte for byte (scripts and tables as the game reads\n"
    "them: Shift-JIS with CR LF) under its file name, LZSS-compressed unless\n"
    "--stored. File names, NAME and KEY are UTF-8 here and Shift-JIS inside the\n"
    "archive; a name may have up to 31 bytes in Shift-JIS, and names that differ\n"
    "only in the case of their letters count as one. cat writes the entry's\n"
    "bytes to standard output; NAME is found regardless of case.\n"
    "KEY scrambles the index: the game's six archives use the game's key\n"
    "(adv/script/archive_key.h), instdata.arc uses setup's (setup/setup_program.h);\n"
    "a wrong key reads as a damaged index.\n");

// One set of options serves the three commands. `stored` is read by Pack alone; list and cat
// accept the option without effect.
struct Args {
  std::string key;  // Shift-JIS
  bool stored = false;
  std::vector<std::string> positional;
};

// An empty string, or why the arguments are not usable.
std::string ParseArgs(int argc, char** argv, Args& args) {
  // argv[1] is the command, so the arguments start at 2.
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--key") {
      // Checked before ++i, which would otherwise step onto the null pointer that ends argv. The
      // next word is taken as the key whatever it looks like, even if it begins with "--".
      if (i + 1 == argc) return "--key needs a value";
      if (!tools::ShiftJisFromUtf8(argv[++i], &args.key)) return "the key has no Shift-JIS form";
    } else if (a == "--stored") {
      args.stored = true;
    } else if (a.rfind("--", 0) == 0) {
      // A word that begins with "--" is never taken as a file; a file with such a name can be
      // given as ./--name.
      return "unknown option " + a;
    } else {
      args.positional.push_back(a);
    }
  }
  return {};
}

// The inputs are read into memory and checked before WriteArc is called, so an unreadable file or
// an unusable name ends the run before the archive is written.
int Pack(const Args& args) {
  if (args.positional.size() < 2) return kCli.UsageError("pack needs an archive and files");
  const std::string& out = args.positional[0];
  std::vector<tools::ArcInput> inputs;
  for (std::size_t i = 1; i < args.positional.size(); ++i) {
    const std::string& file = args.positional[i];
    tools::ArcInput in;
    // Folders are dropped: a/x.txt and b/x.txt both become x.txt, and CheckArcEntries then sees
    // two entries of the same name.
    if (!tools::ShiftJisFromUtf8(std::filesystem::path(file).filename().string(), &in.name)) {
      return kCli.Fail(file, "the file name is not UTF-8 or has no Shift-JIS form");
    }
    std::string error;
    if (!tools::ReadWholeFile(file, in.data, &error)) return kCli.Fail(file, error);
    inputs.push_back(std::move(in));
  }
  if (std::string problem = tools::CheckArcEntries(inputs); !problem.empty()) {
    return kCli.Fail(out, problem);
  }
  std::string error;
  if (!tools::WriteArc(out, inputs, args.key, !args.stored, &error)) return kCli.Fail(out, error);
  return tools::kExitOk;
}

int List(const Args& args) {
  if (args.positional.size() != 1) return kCli.UsageError("list needs one archive");
  tools::ArcReader reader;
  if (!reader.Open(args.positional[0], args.key)) {
    return kCli.Fail(args.positional[0], reader.Error());
  }
  std::vector<const CArcFile::IndexedEntry*> order;
  for (const auto& [name, entry] : reader.Archive().Entries()) order.push_back(&entry);
  // Sorting by ordinal makes the listing independent of the order in which the container holds its
  // entries.
  std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->ordinal < b->ordinal; });
  for (const auto* e : order) {
    // The columns are name, unpacked size, stored size and offset.
    std::printf("%s %u %u %u\n",
                sjis::ToTerminal(sjis::FieldText(e->entry.name, kArcNameSize)).c_str(),
                e->entry.unpackedSize, e->entry.storedSize, e->entry.offset);
  }
  return kCli.Finish();
}

int Cat(const Args& args) {
  if (args.positional.size() != 2) return kCli.UsageError("cat needs an archive and a name");
  const std::string& path = args.positional[0];
  tools::ArcReader reader;
  std::string name;
  if (!reader.Open(path, args.key)) return kCli.Fail(path, reader.Error());
  // A name without a Shift-JIS form cannot be in the archive, so it is reported as a missing entry
  // and not as wrong usage.
  if (!tools::ShiftJisFromUtf8(args.positional[1], &name)) {
    return kCli.Fail(path, "no entry \"" + args.positional[1] + "\"");
  }
  // The entry goes out piece by piece, so damage found late can leave its first part already
  // written; the exit status tells the caller. A short fwrite returns false and leaves the
  // reader's error empty, which sets it apart from a damaged entry.
  const bool read = reader.ReadPieces(
      name, [](const u8* bytes, u32 size) { return std::fwrite(bytes, 1, size, stdout) == size; });
  // A write that failed stops the reading; Finish names the error.
  if (!read && !reader.Error().empty()) return kCli.Fail(path, reader.Error());
  return kCli.Finish();
}

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  if (tools::Cli::HelpAsked(argc, argv)) return kCli.Help();
  if (argc < 2) return kCli.UsageError("");
  Args args;
  // Options are parsed before the command is looked at, so a bad option is reported ahead of an
  // unknown command.
  if (std::string why = ParseArgs(argc, argv, args); !why.empty()) return kCli.UsageError(why);
  const std::string cmd = argv[1];
  if (cmd == "pack") return Pack(args);
  if (cmd == "list") return List(args);
  if (cmd == "cat") return Cat(args);
  return kCli.UsageError("unknown command " + cmd);
}
