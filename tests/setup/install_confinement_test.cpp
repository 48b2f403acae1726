// An install stays below its base whatever the letter case of the names found there, fails
// honestly when a file cannot be copied whole, and takes back only what it made: files, folders
// below and above the game's own, and registry keys.
#include <signal.h>
#include <sys/resource.h>

#include "tests/setup/setup_fixture.h"

namespace {

const std::string kTitle = sjis::ToUtf8(kSetupTitle);

std::vector<std::string> InstallAnswers(const fs::path& base) {
  return {"click 1026", "click 1023", "folder " + base.string(), "click 1031", "close"};
}

std::string Sjis(const fs::path& path) { return sjis::FromUtf8(path.string()); }

// Writes to files fail past `bytes` while it lives, as on a full disk or for a user who may not
// write there (the tests run as a user who may write everywhere).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    m_oldSignal = signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, m_old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    signal(SIGXFSZ, m_oldSignal);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_old{};
  sighandler_t m_oldSignal = SIG_DFL;
};

TEST_F(SetupTest, AnInstallWritesThroughNoLinkBelowItsBaseWhateverTheLetterCase) {
  const fs::path outside = Outside();
  const std::string in = "Orvel/" + kTitle + "/";
  const struct Case {
    std::string link;    // below the base
    const char* target;  // in outside
  } cases[] = {
      {"Orvel", ""},
      {"ORVEL", ""},
      {"orvel", ""},
      {"Orvel/" + kTitle, ""},
      {"ORVEL/" + kTitle, ""},
      {in + "data", "data"},
      {in + "DATA", "data"},
      {in + "Data", "data"},
      {in + "b.arc", "b.arc"},
      {in + "B.ARC", "b.arc"},
      {in + "Game.Bin", "game.bin"},
      {"orvel/" + kTitle + "/SAVE", "save"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    fs::remove_all(base);
    fs::remove_all(root / "registry");
    const fs::path link = base / c.link;
    fs::create_directories(link.parent_path());
    fs::create_symlink(outside / c.target, link);
    const auto outsideBefore = Snapshot(outside);
    const auto baseBefore = Snapshot(base);
    const Outcome o = Run(InstallAnswers(base));
    EXPECT_FALSE(o.completed);
    EXPECT_EQ(o.boxes,
              std::vector<std::string>{
                  "インストール先にシンボリックリンクがあるため、インストールできません。\n" +
                  Sjis(link)});
    EXPECT_EQ(Snapshot(outside), outsideBefore);
    EXPECT_EQ(Snapshot(base), baseBefore);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kSetupInstallKey));
  }
}

// A folder of the install that is there already but that another user owns or may write (made
// first in a base everyone may write, such as /tmp) is refused, named, before anything is copied:
// its maker could swap a folder of it for a link during the copy. The cases of another owner or of
// a group another user is in need root to make; a folder of the player's own that others may
// write shows the fault without it.
TEST_F(SetupTest, AnInstallRefusesAFolderThatAnotherUserOwnsOrMayWrite) {
  const std::string in = "Orvel/" + kTitle;
  constexpr uid_t kNobody = 65534;
  constexpr uid_t kKept = static_cast<uid_t>(-1);
  const struct Case {
    std::string folder;  // below the base, made with the folders above it
    fs::perms perms;
    uid_t owner;  // with its group; kKept: the player's folder in the player's group
    gid_t group;
  } cases[] = {
      {"Orvel", fs::perms::all, kKept, kKept},
      {in, fs::perms::all, kKept, kKept},
      {in, fs::perms::owner_all | fs::perms::group_all, kKept, kNobody},
      {in + "/save", fs::perms::owner_all | fs::perms::others_all, kKept, kKept},
      {"Orvel", fs::perms::owner_all, kNobody, kNobody},
      {in, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read, kNobody, kNobody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const bool given = c.owner != kKept || c.group != kKept;
    if (given && geteuid() != 0) continue;  // only root gives a folder away
    fs::remove_all(base);
    fs::remove_all(root / "registry");
    const fs::path folder = base / c.folder;
    fs::create_directories(folder);
    fs::permissions(folder, c.perms);
    if (given) {
      ASSERT_EQ(chown(folder.c_str(), c.owner, c.group), 0);
    }
    const auto before = Snapshot(base);
    const Outcome o = Run(InstallAnswers(base));
    EXPECT_FALSE(o.completed);
    EXPECT_EQ(o.boxes,
              std::vector<std::string>{
                  "ほかのユーザーのフォルダか、ほかのユーザーも書き込めるフォルダがあるため、"
                  "インストールできません。\n" +
                  Sjis(folder)});
    EXPECT_EQ(Snapshot(base), before);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kSetupInstallKey));
  }
  // The player's own folders, there already and closed to others, take the install.
  fs::remove_all(base);
  fs::create_directories(install);
  EXPECT_TRUE(Run(InstallAnswers(base)).completed);
}

TEST_F(SetupTest, TheUninstallFindsEveryFileWhereTheCopyPutItWhateverTheLetterCase) {
  const fs::path outside = Outside();
  const std::string in = "Orvel/" + kTitle + "/";
  const struct Case {
    std::string had;      // the player's, below the base: a folder when it ends with '/'
    std::string written;  // where the install puts the disc's file
    const char* disc;
  } cases[] = {
      {"ORVEL/", "ORVEL/" + kTitle + "/b.arc", "b.arc"},
      {in + "DATA/", in + "DATA/a.arc", "data/a.arc"},
      {in + "Data/A.ARC", in + "Data/A.ARC", "data/a.arc"},
      {in + "B.ARC", in + "B.ARC", "b.arc"},
      {in + "Game.Bin", in + "Game.Bin", "game.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.had);
    fs::remove_all(base);
    fs::remove_all(root / "registry");
    if (c.had.back() == '/') {
      fs::create_directories(base / c.had);
    } else {
      WriteFile(base / c.had, "the player's older copy");
    }
    const auto outsideBefore = Snapshot(outside);
    const Outcome installed = Install();
    ASSERT_TRUE(installed.completed) << installed.failure;
    EXPECT_TRUE(ReadFile(base / c.written) == DiscFiles().at(c.disc)) << c.written;
    // No second file beside the player's of another case.
    for (const std::string& path : Tree(base)) {
      EXPECT_TRUE(path == c.written || sjis::Lower(path) != sjis::Lower(c.written)) << path;
    }
    const Outcome removed = Run({"click 1029", "click 1044", "click 1038"});
    EXPECT_TRUE(removed.completed);
    EXPECT_EQ(removed.boxes, std::vector<std::string>{"ゲームの削除が終了しました"});
    EXPECT_EQ(Tree(base), std::vector<std::string>{});
    EXPECT_EQ(Snapshot(outside), outsideBefore);
  }
}

TEST_F(SetupTest, AFileThatShrinksDuringItsCopyFailsTheInstall) {
  const fs::path outside = Outside();
  // game.bin is 3 MB; at the 40th block looked at, three of its pieces have been read.
  for (const u64 size : {u64{0}, u64{100} << 10, u64{1} << 20, (u64{3} << 20) - 1}) {
    SCOPED_TRACE(size);
    fs::remove_all(root / "registry");
    WriteDisc(InstallDescription());
    const auto outsideBefore = Snapshot(outside);
    const Outcome o = Run(InstallAnswers(base), [&](int peek) {
      if (peek == 40) fs::resize_file(disc / "game.bin", size);
    });
    EXPECT_FALSE(o.completed);
    EXPECT_EQ(o.boxes, std::vector<std::string>{"コピー中にファイルが短くなりました\n" +
                                                Sjis(disc / "game.bin")});
    EXPECT_EQ(Tree(base), std::vector<std::string>{});
    EXPECT_EQ(Snapshot(outside), outsideBefore);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kSetupInstallKey));
  }
}

TEST_F(SetupTest, AFailedCopyTakesBackOnlyWhatThisInstallMadeAndNamesTheFile) {
  const fs::path outside = Outside();
  const std::string in = "Orvel/" + kTitle;
  const std::vector<std::vector<std::string>> playersFolders = {
      {}, {"Orvel"}, {in}, {in + "/data", in + "/save", in + "/sys"}};
  const struct Failure {
    const char* what;
    std::function<void()> spoil;
    bool noRoom;  // files cannot grow past 1 MB
    std::string box;
  } failures[] = {
      {"missing source", [&] { fs::remove(disc / "b.arc"); }, false,
       "ファイルのコピーに失敗しました\n" + Sjis(disc / "b.arc")},
      {"a folder where a file goes",
       [&] { WriteFile(install / "b.arc" / "inside", "the player's"); }, false,
       "ファイルを書き込めませんでした\n" + Sjis(install / "b.arc")},
      {"no room for a file", [] {}, true,
       "ファイルを書き込めませんでした\n" + Sjis(install / "game.bin")},
  };
  for (const std::vector<std::string>& had : playersFolders) {
    for (const Failure& f : failures) {
      SCOPED_TRACE(std::string(f.what) + ", the player's folders: " + std::to_string(had.size()));
      fs::remove_all(base);
      fs::remove_all(root / "registry");
      for (const std::string& folder : had) fs::create_directories(base / folder);
      WriteDisc(InstallDescription());
      f.spoil();
      const auto before = Snapshot(root);
      std::optional<FileSizeLimit> limit;
      if (f.noRoom) limit.emplace(1 << 20);
      const Outcome o = Run(InstallAnswers(base));
      limit.reset();
      EXPECT_FALSE(o.completed);
      EXPECT_EQ(o.boxes, std::vector<std::string>{f.box});
      EXPECT_EQ(Snapshot(root), before);
    }
  }
}

TEST_F(SetupTest, NothingTheInstallMadeStaysAfterAnUninstallOrATakeBack) {
  const struct Case {
    const char* what;
    bool baseExisted;
    bool playersKey;     // an empty HKCU\Software of the player's
    bool logUnwritable;  // a folder of the player's where the install log goes
    bool uninstall;      // installed, then uninstalled; else cancelled or failed and taken back
  } cases[] = {
      {"uninstall, new base", false, false, false, true},
      {"uninstall, the player's base and key", true, true, false, true},
      {"cancel, new base", false, false, false, false},
      {"log cannot be written", true, false, true, false},
      {"log cannot be written, the player's key", true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root / "new");
    fs::remove_all(root / "registry");
    const fs::path chosen = root / "new" / "deeper";
    if (c.baseExisted) fs::create_directories(chosen);
    if (c.logUnwritable) WriteFile(chosen / "Orvel" / kTitle / "install.lst" / "x", "the player's");
    if (c.playersKey) {
      HKEY k = nullptr;
      ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &k, nullptr),
                ERROR_SUCCESS);
      RegCloseKey(k);
    }
    const auto before = Snapshot(root / "new");
    const auto keysBefore = Tree(root / "registry");
    std::vector<std::string> answers = {"click 1026", "click 1023", "folder " + chosen.string(),
                                        "click 1031"};
    if (c.uninstall) {
      answers.push_back("click 1030");
      ASSERT_TRUE(Run(answers).completed);
      EXPECT_TRUE(Run({"click 1029", "click 1044", "click 1038"}).completed);
    } else {
      if (!c.logUnwritable) answers.push_back("click 1024 after 5");
      answers.push_back("close");
      EXPECT_FALSE(Run(answers).completed);
    }
    EXPECT_EQ(Snapshot(root / "new"), before);
    EXPECT_EQ(Tree(root / "registry"), keysBefore);
  }
}

}  // namespace
