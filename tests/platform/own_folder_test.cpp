// Where the programs keep what lives while they run, and the home every user folder is found
// from: another local user can neither take the player's place in a shared temporary folder (to
// hold the player's locks, or have a file made through a link) nor stop the player's programs; a
// player without HOME still has the home of the password database.
#include "platform/own_folder.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Users and groups of the system's databases, made for one test and removed after it; only root
// may make them. Each name carries the process id, so that other checkouts running the same test
// at the same time make their own.
class LocalAccounts {
 public:
  ~LocalAccounts() {
    for (const std::string& group : m_groups) Run("groupdel " + group);
    // A user's private group goes with the user.
    for (const std::string& user : m_users) Run("userdel " + user);
  }
  // A user without a home, with a private group of its name (as useradd -U makes one).
  uid_t AddUser(const std::string& name) {
    const std::string full = name + std::to_string(getpid());
    m_users.push_back(full);
    EXPECT_TRUE(Run("useradd -M -U -s /usr/sbin/nologin " + full)) << full;
    const passwd* entry = getpwnam(full.c_str());
    return entry ? entry->pw_uid : 0;
  }
  // The primary group of the user made as `name`.
  static gid_t PrimaryGroup(uid_t user) {
    const passwd* entry = getpwuid(user);
    return entry ? entry->pw_gid : 0;
  }
  // A group that lists these users (made by AddUser) as its members.
  gid_t AddGroup(const std::string& name, const std::vector<uid_t>& members) {
    const std::string full = name + std::to_string(getpid());
    m_groups.push_back(full);
    EXPECT_TRUE(Run("groupadd " + full)) << full;
    for (uid_t member : members) EXPECT_TRUE(List(member, full));
    const group* entry = getgrnam(full.c_str());
    return entry ? entry->gr_gid : 0;
  }
  // Lists the user in a group as one of its members.
  static bool List(uid_t user, const std::string& group) {
    const passwd* entry = getpwuid(user);
    return entry && Run("gpasswd -a " + std::string(entry->pw_name) + " " + group);
  }
  static std::string GroupName(gid_t gid) {
    const group* entry = getgrgid(gid);
    return entry ? entry->gr_name : "";
  }

 private:
  static bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }
  std::vector<std::string> m_users;
  std::vector<std::string> m_groups;
};

// An access list on the folder that lets the user write it, with the bits its mode shows kept
// (the list's version 2 as the kernel reads it: a header, then entries by tag and id).
bool LetUserWrite(const std::string& folder, uid_t user) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) return false;
  const auto bits = [&](int shift) {
    return static_cast<std::uint16_t>((st.st_mode >> shift) & 7);
  };
  struct Entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  constexpr std::uint32_t kNoId = ~0u;
  const Entry entries[] = {{0x01, bits(6), kNoId},
                           {0x02, 7, user},
                           {0x04, bits(3), kNoId},
                           {0x10, 7, kNoId},
                           {0x20, bits(0), kNoId}};
  std::string list(4, '\0');
  list[0] = 2;
  list.append(reinterpret_cast<const char*>(entries), sizeof(entries));
  return setxattr(folder.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) == 0;
}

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
  // What fn gave, run in a child process as the user (with the user's primary group alone).
  static std::string AsUser(uid_t user, const std::function<std::string()>& fn) {
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
      close(out[0]);
      const gid_t group = LocalAccounts::PrimaryGroup(user);
      const std::string said = setgroups(0, nullptr) == 0 && setgid(group) == 0 && setuid(user) == 0
                                   ? fn()
                                   : "not run as the user";
      _exit(write(out[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    close(out[1]);
    std::string said;
    char block[256];
    for (ssize_t got; (got = read(out[0], block, sizeof(block))) > 0;) said.append(block, got);
    close(out[0]);
    waitpid(child, nullptr, 0);
    return said;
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
      {"open to a group another user is in",
       [&] {
         MakeWithMode(shared, 0770);
         chown(shared.c_str(), -1, kNobody);
       },
       true, fallback},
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
    // Only root gives a folder to another user, or to a group the player is not in.
    if (c.needsRoot && geteuid() != 0) continue;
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

// With the umask 002 of a private group, the folders the player makes are open to that group: they
// stay the player's own while the player is the group's only member, however the group came to be
// the player's (as primary group or by its list). A group that another user is in, by either way,
// and a folder that others or another user listed in its access list may write are not.
TEST_F(OwnFolderTest, AFolderItsGroupMayWriteIsThePlayersWhileThePlayerIsTheGroupsOnlyMember) {
  if (geteuid() != 0) GTEST_SKIP() << "only root makes the users and groups this needs";
  LocalAccounts accounts;
  const uid_t player = accounts.AddUser("zelp");
  const uid_t other = accounts.AddUser("zelo");
  ASSERT_NE(player, 0u);
  ASSERT_NE(other, 0u);
  const gid_t privateGroup = LocalAccounts::PrimaryGroup(player);
  const gid_t othersPrivate = LocalAccounts::PrimaryGroup(other);
  ASSERT_TRUE(LocalAccounts::List(player, LocalAccounts::GroupName(othersPrivate)));
  const gid_t listsPlayer = accounts.AddGroup("zela", {player});
  const gid_t listsBoth = accounts.AddGroup("zelb", {player, other});
  const gid_t listsNobody = accounts.AddGroup("zeln", {});
  const struct Case {
    const char* what;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool othersList;  // an access list lets the other user write
    bool own;
  } cases[] = {
      {"the player's private group, umask 002", player, privateGroup, 0775, false, true},
      {"the player's private group, umask 007", player, privateGroup, 0770, false, true},
      {"a group that lists the player alone", player, listsPlayer, 0775, false, true},
      {"a group closed to the group, whoever is in it", player, listsBoth, 0755, false, true},
      {"another user's private group, which lists the player too", player, othersPrivate, 0775,
       false, false},
      {"a group that lists another user too", player, listsBoth, 0775, false, false},
      {"a group the player is not in", player, listsNobody, 0775, false, false},
      {"the player's private group, others may write", player, privateGroup, 0777, false, false},
      {"another user's, in the player's private group", other, privateGroup, 0775, false, false},
      {"an access list lets another user write", player, privateGroup, 0775, true, false},
  };
  chmod(root.c_str(), 0755);
  std::vector<std::string> folders;
  std::string expected;
  for (const Case& c : cases) {
    const fs::path folder = root / std::to_string(folders.size());
    MakeWithMode(folder, c.mode);
    ASSERT_EQ(chown(folder.c_str(), c.owner, c.group), 0) << c.what;
    if (c.othersList) {
      ASSERT_TRUE(LetUserWrite(folder, other)) << c.what;
    }
    folders.push_back(folder);
    expected += c.own ? '1' : '0';
  }
  const std::string seen = AsUser(player, [&] {
    std::string out;
    for (const std::string& folder : folders) out += plat::IsOwnFolder(folder) ? '1' : '0';
    return out;
  });
  ASSERT_EQ(seen.size(), expected.size()) << seen;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen[i], expected[i]) << cases[i].what;
  }

  // The programs' place in the shared temporary folder follows the same rule.
  const fs::path shared = tmp / ("tovarek-" + std::to_string(player));
  for (const auto& [group, used] :
       {std::pair{privateGroup, shared}, std::pair{listsBoth, cache / "tovarek"}}) {
    fs::remove_all(shared);
    fs::remove_all(cache);
    MakeWithMode(shared, 0775);
    ASSERT_EQ(chown(shared.c_str(), player, group), 0);
    mkdir(cache.c_str(), 0700);
    ASSERT_EQ(chown(cache.c_str(), player, privateGroup), 0);
    EXPECT_EQ(AsUser(player, [] { return plat::RunFolder("", "tovarek"); }), used.string())
        << LocalAccounts::GroupName(group);
  }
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
