// Where the programs keep what lives while they run, and the home every user folder is found
// from: another local user can neither take the player's place in a shared temporary folder (to
// hold the player's locks, or have a file made through a link) nor stop the player's programs; a
// player without HOME still has the home of the password database.
#include "platform/own_folder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/lock.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/user_dirs.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

class OwnFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zel_own_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    tmp = root / "tmp";
    cache = root / "cache";
    // A shared temporary folder as /tmp is: everyone may write it, the sticky bit set.
    fs::create_directory(tmp);
    chmod(tmp.c_str(), 01777);
    Set("XDG_RUNTIME_DIR", nullptr);
    Set("TMPDIR", tmp.c_str());
    Set("XDG_CACHE_HOME", cache.c_str());
  }
  void TearDown() override {
    // Backwards, so that a variable set twice gets its first value back.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
      it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
    }
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Sets (or with null unsets) a variable for the test.
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // A folder with exactly these permissions, whatever the umask.
  static void MakeWithMode(const fs::path& folder, mode_t mode) {
    mkdir(folder.c_str(), mode);
    chmod(folder.c_str(), mode);
  }
  // The exit status of fn run in a child process, or -1 when the child did not exit.
  static int InChild(const std::function<int()>& fn) {
    const pid_t child = fork();
    if (child == 0) _exit(fn());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path root;
  fs::path tmp;
  fs::path cache;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// The place in the shared folder is the player's while it is theirs alone; whatever else is
// there sends the programs to the player's cache folder, the same place for every program of
// the player, made closed to others.
TEST_F(OwnFolderTest, ASharedTemporaryPlaceIsUsedOnlyWhenItIsThePlayersAlone) {
  const fs::path shared = tmp / ("tovarek-" + std::to_string(getuid()));
  const fs::path fallback = cache / "tovarek";
  const struct Case {
    const char* what;
    std::function<void()> make;
    bool needsRoot;
    fs::path used;
  } cases[] = {
      {"nothing there yet", [] {}, false, shared},
      {"the player's, closed to others", [&] { mkdir(shared.c_str(), 0755); }, false, shared},
      {"open to everyone", [&] { MakeWithMode(shared, 0777); }, false, fallback},
      {"open to the group", [&] { MakeWithMode(shared, 0770); }, false, fallback},
      {"a link to a folder of the player's",
       [&] {
         fs::create_directory(root / "mine");
         fs::create_directory_symlink(root / "mine", shared);
       },
       false, fallback},
      {"a file", [&] { std::fclose(std::fopen(shared.c_str(), "w")); }, false, fallback},
      {"another user's",
       [&] {
         mkdir(shared.c_str(), 0700);
         chown(shared.c_str(), kNobody, kNobody);
       },
       true, fallback},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) continue;  // only root makes another user's folder
    fs::remove_all(shared);
    fs::remove_all(cache);
    c.make();
    EXPECT_EQ(plat::RunFolder("", "tovarek"), c.used.string());
    EXPECT_TRUE(plat::IsOwnFolder(c.used.string()));
  }
  // A runtime folder open to others is passed over alike.
  Set("XDG_RUNTIME_DIR", (root / "run").c_str());
  fs::remove_all(shared);
  mkdir((root / "run").c_str(), 0700);
  EXPECT_EQ(plat::RunFolder("", "tovarek"), (root / "run").string());
  chmod((root / "run").c_str(), 0777);
  EXPECT_EQ(plat::RunFolder("", "tovarek"), shared.string());
}

// Another user who made the player's lock place first and holds a lock in it stops neither the
// game nor setup, and two programs of the player still see each other's mutex.
TEST_F(OwnFolderTest, AnotherUsersLockInASharedFolderIsNotThePlayers) {
  const fs::path shared = tmp / ("tovarek-" + std::to_string(getuid()));
  MakeWithMode(shared, 0777);
  const fs::path foreign = shared / "TOVAREK_app.lock";
  const int held = open(foreign.c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_SH), 0);
  if (geteuid() == 0) chown(shared.c_str(), kNobody, kNobody);

  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, 0, "TOVAREK_app"), nullptr);
  HANDLE game = CreateMutexA(nullptr, 0, "TOVAREK_app");
  ASSERT_NE(game, nullptr);
  HANDLE second = OpenMutexA(MUTEX_ALL_ACCESS, 0, "TOVAREK_app");
  EXPECT_NE(second, nullptr);
  CloseHandle(second);
  CloseHandle(game);
  close(held);
  EXPECT_TRUE(fs::exists(cache / "tovarek" / "TOVAREK_app.lock"));
}

// A link at a lock file's name makes nothing where it points.
TEST_F(OwnFolderTest, ALockFileNeverFollowsALink) {
  const fs::path folder = root / "locks";
  plat::ScopedLockFolder locks(folder.string());
  fs::create_directory(folder);
  fs::create_symlink(root / "victim", folder / "TOVAREK_app.lock");
  EXPECT_EQ(CreateMutexA(nullptr, 0, "TOVAREK_app"), nullptr);
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, 0, "TOVAREK_app"), nullptr);
  EXPECT_FALSE(fs::exists(root / "victim"));
}

// Without HOME the home is the password database's, for the registry and the shell's folders;
// a user with no home at all has no registry, and nothing is written relative to the current
// folder.
TEST_F(OwnFolderTest, WithoutHomeTheHomeComesFromThePasswordDatabase) {
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) Set(name, nullptr);
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  const std::string home = entry->pw_dir;
  EXPECT_EQ(plat::HomeFolder(), home);
  Set("HOME", "relative");
  EXPECT_EQ(plat::HomeFolder(), home);
  EXPECT_EQ(plat::RegistryFolder(), home + "/.config/tovarek/registry");
  EXPECT_EQ(plat::SpecialFolderPath(plat::SpecialFolder::kProgramFiles), home + "/.local/share");
  EXPECT_EQ(plat::SpecialFolderPath(plat::SpecialFolder::kIcons), home + "/.local/share/icons");

  if (geteuid() != 0) GTEST_SKIP() << "only root runs a user the password database lacks";
  uid_t stranger = 54321;
  while (getpwuid(stranger)) ++stranger;
  Set("XDG_CACHE_HOME", nullptr);
  Set("TMPDIR", nullptr);
  const fs::path here = root / "here";
  fs::create_directory(here);
  chmod(root.c_str(), 0755);
  chmod(here.c_str(), 0777);
  const int status = InChild([&] {
    if (chdir(here.c_str()) != 0 || setuid(stranger) != 0) return 10;
    unsetenv("HOME");
    HKEY key = nullptr;
    if (!plat::HomeFolder().empty() || !plat::RegistryFolder().empty()) return 11;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Orvel", 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) == ERROR_SUCCESS) {
      return 12;
    }
    if (!plat::SpecialFolderPath(plat::SpecialFolder::kProgramFiles).empty()) return 13;
    if (!plat::SpecialFolderPath(plat::SpecialFolder::kDesktop).empty()) return 14;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fs::is_empty(here));
}

}  // namespace
