// Replays fuzz inputs: every file named on the command line, or found under a named folder. A
// name that is neither (a corpus folder misspelt, a crash's path mistyped) fails the replay: it
// would otherwise pass having replayed nothing of what was meant.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

const char* g_program = "replay";

// Replays one file; false, after saying why, when it cannot be read.
bool Replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: %s: %s\n", g_program, file.c_str(), std::strerror(errno));
    return false;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return true;
}

// Replays a named file, or every file under a named folder; false, after saying why, when the
// name is neither or a file cannot be read.
bool ReplayNamed(const std::filesystem::path& named, int& count) {
  std::error_code ec;
  const auto status = std::filesystem::status(named, ec);
  if (std::filesystem::is_regular_file(status)) {
    if (!Replay(named)) return false;
    ++count;
    return true;
  }
  if (!std::filesystem::is_directory(status)) {
    std::fprintf(stderr, "%s: %s: %s\n", g_program, named.c_str(),
                 ec ? ec.message().c_str() : "neither a file nor a folder");
    return false;
  }
  for (const auto& e : std::filesystem::recursive_directory_iterator(named)) {
    if (!e.is_regular_file()) continue;
    if (!Replay(e.path())) return false;
    ++count;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  g_program = argv[0];
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(argc < 2 ? stderr : stdout,
                 "usage: %s FILE_OR_FOLDER...\nreplays each file, and every file under each "
                 "folder, through the fuzz target\n",
                 g_program);
    return argc < 2 ? 2 : 0;
  }
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    if (!ReplayNamed(argv[i], count)) return 1;
  }
  std::printf("replayed %d inputs\n", count);
  if (count > 0) return 0;
  std::fprintf(stderr, "%s: no input in what was named\n", g_program);
  return 1;
}
