// The player's progress outlives a crash: the real program, headless, plays a scenario to its
// ending, is killed with SIGKILL while its last page waits, and the next start shows what the
// ending unlocked.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "adv/save/system_data.h"
#include "engine/arc_file.h"
#include "tests/application/program_run.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/table_writer.h"

namespace {

// The sample disc's script archive with a scenario of its own: the ending's flag, then its last
// page. The rest of the disc (tables, pictures) is the sample's.
constexpr const char* kEnding =
    "<WinDisplay ON>\r\n<Mov g_clear_flg,1>\r\nおしまい。\r\n<KW>\r\n<TitleReturn>\r\n#\r\n";

void WriteEndingScript(const std::filesystem::path& install) {
  const std::string path = (install / "Script.arc").string();
  CArcFile sample;
  sample.SetKey(kGameArchiveKey);
  ASSERT_EQ(sample.Open(path.c_str()), 1u);
  std::vector<tools::ArcInput> entries;
  for (const auto& [name, indexed] : sample.Entries()) {
    std::vector<u8> data(indexed.entry.unpackedSize);
    if (name == "main.txt") {
      data = tools::Bytes(kEnding);
    } else {
      ASSERT_EQ(sample.ReadFile(name.c_str(), data.data()), 1u) << name;
    }
    entries.push_back({name, std::move(data)});
  }
  ASSERT_TRUE(tools::WriteArc(path, entries, kGameArchiveKey, sample.IsCompressed() != 0));
}

class ProgressRun : public apptest::ProgramFixture {
 protected:
  // Runs the program on `script` and kills it with SIGKILL as soon as it prints a line that
  // begins with `marker`; what it printed up to then.
  std::string RunKilledAt(const std::string& script, const std::string& marker) {
    const auto scriptPath = f.root / "input.txt";
    std::ofstream(scriptPath) << script;
    // The shell prints its process id and becomes the program, which thus keeps that id.
    const std::string command = "echo $$; XDG_CONFIG_HOME='" + (f.root / "config").string() +
                                "' XDG_RUNTIME_DIR='" + (f.root / "locks").string() +
                                "' ZEL_BACKEND=headless ZEL_HEADLESS_SCRIPT='" +
                                scriptPath.string() + "' exec '" ZEL_BINARY_DIR "/tovarek' 2>&1";
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return {};
    std::string out;
    char line[4096];
    long pid = 0;
    while (std::fgets(line, sizeof(line), p)) {
      if (pid == 0) {
        pid = std::strtol(line, nullptr, 10);
        continue;
      }
      out += line;
      if (std::string_view(line).starts_with(marker) && pid > 0) kill(pid, SIGKILL);
    }
    pclose(p);
    return out;
  }
};

// The title after the logo: a shot, a click on the extras item, another shot once a screen it
// opened would have faded in.
constexpr const char* kTitleShots =
    "500 click 400 300\n3000 shot {}/title.png\n3100 click 100 437\n6000 shot {}/after.png\n"
    "6100 end\n";

std::string TitleShots(const std::filesystem::path& folder) {
  std::string script = kTitleShots;
  for (std::size_t at; (at = script.find("{}")) != std::string::npos;) {
    script.replace(at, 2, folder.string());
  }
  return script;
}

std::vector<std::string> Shots(const std::string& out) {
  std::vector<std::string> sums;
  for (std::size_t at = out.find("shot "); at != std::string::npos;
       at = out.find("shot ", at + 1)) {
    const std::size_t end = out.find('\n', at);
    sums.push_back(out.substr(out.rfind(' ', end) + 1, end - out.rfind(' ', end) - 1));
  }
  return sums;
}

TEST_F(ProgressRun, AnEndingKilledAtItsLastPageStillUnlocksTheExtras) {
  WriteEndingScript(f.Install());
  // A first start: the title without the extras item, which a click does not open.
  const apptest::ProgramRun first = Run(TitleShots(f.root));
  const std::vector<std::string> before = Shots(first.out);
  ASSERT_EQ(before.size(), 2u) << first.out;
  EXPECT_EQ(before[0], before[1]);

  // New game, the ending's last page, and the program killed long after it came up (the shot
  // is only the moment to kill at).
  const std::string played =
      RunKilledAt("500 click 400 300\n2000 click 100 313\n30000 shot /dev/null\n", "shot ");
  ASSERT_NE(played.find(sjis::ToUtf8("text: おしまい。")), std::string::npos) << played;
  ASSERT_NE(played.find("shot "), std::string::npos) << played;

  // The next start shows the extras item: a cleared title, whose extras item opens a screen.
  const apptest::ProgramRun next = Run(TitleShots(f.root));
  const std::vector<std::string> after = Shots(next.out);
  ASSERT_EQ(after.size(), 2u) << next.out;
  EXPECT_NE(after[0], before[0]);
  EXPECT_NE(after[1], after[0]);
}

}  // namespace
