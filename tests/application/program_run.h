#pragma once
// The real game program started as a player starts it, headless on the sample disc: the test's
// install folder and registry, a script of timed input, its output and its exit status. Every
// run of one fixture shares the folder, so a later run finds what an earlier one saved.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/png_file.h"
#include "tests/application/app_fixture.h"

namespace apptest {

struct ProgramRun {
  std::string out;
  int status = -1;
};

// A frame the program shot; an empty image when the file is not a PNG.
inline plat::PngImage ReadShot(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<u8> file{std::istreambuf_iterator<char>(in), {}};
  plat::PngImage image;
  if (!plat::DecodePng(file, &image)) image = {};
  return image;
}

// The install, its registry and the runs of the program on it.
class ProgramInstall {
 public:
  ProgramInstall() {
    registry.emplace((f.root / "config" / "tovarek" / "registry").string());
    f.WriteInstallKey();
  }

  // A program that has not ended after two minutes is killed (status 137): a frozen program fails
  // its test instead of holding up the whole run.
  ProgramRun Run(const std::string& script) {
    const auto scriptPath = f.root / "input.txt";
    std::ofstream(scriptPath) << script;
    const std::string command =
        "XDG_CONFIG_HOME='" + (f.root / "config").string() + "' XDG_RUNTIME_DIR='" +
        (f.root / "locks").string() + "' ZEL_BACKEND=headless ZEL_HEADLESS_SCRIPT='" +
        scriptPath.string() + "' timeout -s KILL 120 '" ZEL_BINARY_DIR "/tovarek' 2>&1";
    ProgramRun run;
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return run;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), p)) {
      run.out.append(buffer.data(), n);
    }
    const int raw = pclose(p);
    // A program ended by a signal: 128 + the signal, as the shell reports it.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    return run;
  }

  AppFixture f;
  std::optional<plat::ScopedRegistryFolder> registry;
};

class ProgramFixture : public ::testing::Test {
 protected:
  ProgramRun Run(const std::string& script) { return install.Run(script); }

  ProgramInstall install;
  AppFixture& f = install.f;
};

}  // namespace apptest
