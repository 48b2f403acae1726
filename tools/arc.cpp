// arc: builds, lists and extracts .arc archives.
//   arc pack OUT.arc [--key KEY] [--stored] FILE...
//   arc list IN.arc [--key KEY]
//   arc cat IN.arc NAME [--key KEY]
// Names and keys on the command line are UTF-8; inside the archive they are Shift-JIS.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/arc_file.h"
#include "platform/sjis.h"
#include "tools/lib/arc_writer.h"

namespace {

int Usage() {
  std::fputs(
      "usage: arc pack OUT.arc [--key KEY] [--stored] FILE...\n"
      "       arc list IN.arc [--key KEY]\n"
      "       arc cat IN.arc NAME [--key KEY]\n",
      stderr);
  return 2;
}

struct Args {
  std::string key;  // Shift-JIS
  bool stored = false;
  std::vector<std::string> positional;
};

bool ParseArgs(int argc, char** argv, Args& args) {
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--key" && i + 1 < argc) {
      args.key = sjis::FromUtf8(argv[++i]);
    } else if (a == "--stored") {
      args.stored = true;
    } else if (a.rfind("--", 0) == 0) {
      return false;
    } else {
      args.positional.push_back(a);
    }
  }
  return true;
}

int Pack(const Args& args) {
  if (args.positional.size() < 2) return Usage();
  std::vector<tools::ArcInput> inputs;
  for (std::size_t i = 1; i < args.positional.size(); ++i) {
    std::ifstream in(args.positional[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "arc: cannot read %s\n", args.positional[i].c_str());
      return 1;
    }
    std::string name = std::filesystem::path(args.positional[i]).filename().string();
    inputs.push_back({sjis::FromUtf8(name), {std::istreambuf_iterator<char>(in), {}}});
  }
  if (!tools::WriteArc(args.positional[0], inputs, args.key, !args.stored)) {
    std::fprintf(stderr, "arc: cannot write %s\n", args.positional[0].c_str());
    return 1;
  }
  return 0;
}

bool OpenArchive(CArcFile& arc, const Args& args) {
  arc.SetKey(args.key.c_str());
  return arc.Open(sjis::FromUtf8(args.positional[0]).c_str()) == 1;
}

int List(const Args& args) {
  if (args.positional.size() != 1) return Usage();
  CArcFile arc;
  if (!OpenArchive(arc, args)) return 1;
  std::vector<const CArcFile::IndexedEntry*> order;
  for (const auto& [name, entry] : arc.Entries()) order.push_back(&entry);
  std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->ordinal < b->ordinal; });
  for (const auto* e : order) {
    std::printf("%s %u %u %u\n", sjis::ToUtf8(sjis::FieldText(e->entry.name, kArcNameSize)).c_str(),
                e->entry.unpackedSize, e->entry.storedSize, e->entry.offset);
  }
  return 0;
}

int Cat(const Args& args) {
  if (args.positional.size() != 2) return Usage();
  CArcFile arc;
  if (!OpenArchive(arc, args)) return 1;
  std::string name = sjis::FromUtf8(args.positional[1]);
  u32 size = 0;
  std::vector<u8> data;
  if (arc.GetFileSize(name.c_str(), &size)) data.resize(size);
  if (!size || !arc.ReadFile(name.c_str(), data.data())) {
    std::fprintf(stderr, "arc: cannot read %s from %s\n", args.positional[1].c_str(),
                 args.positional[0].c_str());
    return 1;
  }
  return std::fwrite(data.data(), 1, data.size(), stdout) == data.size() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  Args args;
  if (!ParseArgs(argc, argv, args)) return Usage();
  std::string cmd = argv[1];
  if (cmd == "pack") return Pack(args);
  if (cmd == "list") return List(args);
  if (cmd == "cat") return Cat(args);
  return Usage();
}
