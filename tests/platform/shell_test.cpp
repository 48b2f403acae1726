// The shell services the setup program relies on: programs started with their arguments as
// given, in their working folder; free space of a folder not made yet; a temporary folder only
// this user can use; desktop entries whose Exec line no path can add arguments to, written whole
// or not at all; the desktop folder as user-dirs.dirs names it.
#include "platform/shell.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/end_signals.h"
#include "platform/file.h"
#include "platform/user_dirs.h"

namespace fs = std::filesystem;

namespace {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zel_shell_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Every path below folder, relative, sorted.
  static std::vector<std::string> Tree(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      out.push_back(fs::relative(e.path(), folder).string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path root;
};

TEST_F(ShellTest, AProgramGetsItsArgumentsAsGivenInItsWorkingFolder) {
  const std::string tricky = "a b; touch injected $(touch injected2) \"q\"";
  const long pid = plat::StartProgram(
      {"/bin/sh", "-c", "pwd > where; printf %s \"$1\" > arg", "sh", tricky}, root.string());
  ASSERT_GT(pid, 0);
  EXPECT_EQ(plat::WaitForProgram(pid), 0);
  EXPECT_EQ(Read(root / "where"), root.string() + "\n");
  EXPECT_EQ(Read(root / "arg"), tricky);
  EXPECT_FALSE(fs::exists(root / "injected"));
  EXPECT_FALSE(fs::exists(root / "injected2"));
  EXPECT_EQ(plat::StartProgram({(root / "missing").string()}, ""), -1);
}

// The child ends the waiter as a logout would (kill -TERM of its parent) and answers the end
// signal passed on to it with its own status; one left running gives up after ten seconds, so a
// wait that keeps the signal to itself fails instead of hanging. Whether the signal comes before
// the wait has begun or during it, the child must get it.
TEST_F(ShellTest, AnEndSignalToTheWaiterIsPassedOnToTheProgramWaitedFor) {
  plat::EndSignals signals(plat::LaterSignals::kEndAtOnce);
  const long pid =
      plat::StartProgram({"/bin/sh", "-c",
                          "trap 'exit 7' TERM; kill -TERM $PPID; i=0; "
                          "while [ $i -lt 100 ]; do sleep 0.1 & wait $!; i=$((i+1)); done"},
                         "");
  ASSERT_GT(pid, 0);
  EXPECT_EQ(plat::WaitForProgram(pid), 7);
}

TEST_F(ShellTest, FreeSpaceOfAFolderNotMadeYetIsThatOfItsParent) {
  const std::optional<u64> here = plat::FreeBytes(root.string());
  ASSERT_TRUE(here);
  EXPECT_GT(*here, 0u);
  EXPECT_TRUE(plat::FreeBytes((root / "not" / "yet").string()));
}

TEST_F(ShellTest, TheTemporaryFolderIsThisUsersAlone) {
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "XDG_CACHE_HOME"}) {
    const char* old = std::getenv(name);
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  }
  setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
  fs::create_directory(root / "tmp");
  setenv("TMPDIR", (root / "tmp").c_str(), 1);
  setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
  const std::string temp = plat::PrivateTempFolder();
  EXPECT_EQ(temp, (root / "tovarek-setup").string() + "/");
  struct stat st;
  ASSERT_EQ(stat(temp.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Open to others, or a link planted in its place: another place of this user's own is taken.
  const std::string shared = (root / "tmp" / ("tovarek-setup-" + std::to_string(getuid()))) / "";
  chmod(temp.c_str(), 0777);
  EXPECT_EQ(plat::PrivateTempFolder(), shared);
  fs::remove(temp);
  fs::create_directory(root / "elsewhere");
  fs::create_directory_symlink(root / "elsewhere", root / "tovarek-setup");
  chmod(shared.c_str(), 0777);
  EXPECT_EQ(plat::PrivateTempFolder(), (root / "cache" / "tovarek-setup" / "").string());
  for (const auto& [name, value] : saved) {
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
}

TEST_F(ShellTest, AShortcutQuotesItsTarget) {
  const fs::path file = root / "game.desktop";
  ASSERT_EQ(plat::WriteShortcut(file.string(), {"Game", "", "/opt/my \"game\" $HOME\\100%/run", "",
                                                "/opt/my game", "game", "Game;AdventureGame;"}),
            plat::WriteFailure::kNone);
  const std::string entry = Read(file);
  EXPECT_NE(entry.find("Exec=\"/opt/my \\\\\"game\\\\\" \\\\$HOME\\\\\\\\100%%/run\"\n"),
            std::string::npos)
      << entry;
  EXPECT_NE(entry.find("Path=/opt/my game\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Icon=game\nCategories=Game;AdventureGame;\n"), std::string::npos) << entry;
  if (std::system("command -v desktop-file-validate >/dev/null") == 0) {
    EXPECT_EQ(std::system(("desktop-file-validate " + file.string()).c_str()), 0);
  }
}

// A shortcut or icon that cannot be written says why and leaves nothing: no part of its file,
// no folder made for it. Each write runs in a child process, which keeps the file-size limit or
// the other user it takes on to itself.
TEST_F(ShellTest, AShortcutOrIconThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  chmod(root.c_str(), 0755);  // another user may pass through
  const fs::path folder = root / "applications";
  const fs::path file = folder / "Orvel" / "game.desktop";
  const auto shortcut = [](const std::string& folderName) {
    return plat::Shortcut{"Game", "", folderName + "/run", "", folderName, "game", ""};
  };
  const std::vector<u8> pixels(16 * 16 * 4, 0x80);
  const plat::PixelMap icon{const_cast<u8*>(pixels.data()), 16, 16, 16 * 4, plat::kFormat8888};
  const auto limitFileSize = [] {
    plat::KeepRunningPastFileSizeLimit();
    const rlimit limit{16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
  };
  const struct Case {
    const char* what;
    std::function<void()> before;   // here
    std::function<void()> inChild;  // in the child, before the write
    plat::Shortcut entry;
    bool isIcon;
    plat::WriteFailure why;
  } cases[] = {
      {"a name that is not UTF-8", [] {}, [] {}, shortcut("/home/x\xffy"), false,
       plat::WriteFailure::kNotEntryText},
      {"a control character", [] {}, [] {}, shortcut("/opt/a\x01z"), false,
       plat::WriteFailure::kNotEntryText},
      {"a file where its folder goes", [&] { std::ofstream(folder) << "x"; }, [] {},
       shortcut("/opt/game"), false, plat::WriteFailure::kNoFolder},
      {"a folder it may not write",
       [&] {
         fs::create_directory(folder);
         chmod(folder.c_str(), 0555);
       },
       [] {
         // Root may write anywhere: the write is another user's.
         if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
       },
       shortcut("/opt/game"), false, plat::WriteFailure::kNotWritable},
      {"the file-size limit", [] {}, limitFileSize, shortcut("/opt/game"), false,
       plat::WriteFailure::kNoSpace},
      {"an icon past the file-size limit",
       [] {},
       limitFileSize,
       {},
       true,
       plat::WriteFailure::kNoSpace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    const auto before = Tree(root);
    const pid_t child = fork();
    if (child == 0) {
      c.inChild();
      _exit(static_cast<int>(c.isIcon ? plat::WriteIcon(file.string(), icon)
                                      : plat::WriteShortcut(file.string(), c.entry)));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(c.why));
    EXPECT_EQ(Tree(root), before);
    std::error_code ec;
    fs::permissions(folder, fs::perms::owner_all, ec);
    fs::remove_all(folder, ec);
  }
  // A tab has an escape: that entry is written, and desktops read it.
  ASSERT_EQ(plat::WriteShortcut(file.string(), shortcut("/opt/a\tb")), plat::WriteFailure::kNone);
  EXPECT_NE(Read(file).find("Path=/opt/a\\tb\n"), std::string::npos) << Read(file);
  if (std::system("command -v desktop-file-validate >/dev/null") == 0) {
    EXPECT_EQ(std::system(("desktop-file-validate " + file.string()).c_str()), 0);
  }
}

TEST(UserDirs, TheDesktopFolderIsReadAsTheDesktopReadsIt) {
  const struct {
    const char* text;
    const char* desktop;
  } cases[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "/home/u/Desktop"},
      {"# comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
      {"  XDG_DESKTOP_DIR = \"/srv/desk\"\n", "/srv/desk"},
      {"XDG_DESKTOP_DIR=\"$HOME/a\\\"b\\\\c/\"\n", "/home/u/a\"b\\c"},  // escapes, trailing slash
      {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/u"},
      {"XDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_DESKTOP_DIR=\"/last\"\n", "/last"},
      {"XDG_DESKTOP_DIR=\"/good\"\nXDG_DESKTOP_DIR=\"relative\"\n", "/good"},
      {"XDG_DESKTOP_DIR=\"$HOMEX/a\"\n", ""},
      {"XDG_DESKTOP_DIRS=\"/x\"\n", ""},
      {"XDG_DESKTOP_DIR=/unquoted\n", ""},
      {"XDG_DESKTOP_DIR=\"/no/end", "/no/end"},
      {"XDG_DESKTOP_DIR=\"$HOME/\xe6\xa1\x8c\"\r\n", "/home/u/\xe6\xa1\x8c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::DesktopFromUserDirs(c.text, "/home/u"), c.desktop) << c.text;
  }
  EXPECT_EQ(plat::DesktopFromUserDirs(std::string("XDG_DESKTOP_DIR=\"/a\0b\"", 20), "/home/u"), "");
}

}  // namespace
