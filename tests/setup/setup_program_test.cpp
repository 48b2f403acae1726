// The setup program run on a disc folder with scripted answers: the install, its registry
// values and shortcuts, a cancel, the failures that stop an install, and the uninstall with
// each choice of data, which must never delete outside the install folder.
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "adv/save/game_files.h"
#include "platform/end_signals.h"
#include "setup/setup_dialogs.h"
#include "tests/setup/setup_fixture.h"
#include "tests/shared/file_kinds.h"

namespace {

const std::string kKey = kSetupInstallKey;
const std::string kUninstallEntry =
    std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + kSetupTitle;

std::string Text(const std::string& value) { return value.substr(0, value.find('\0')); }

// A folder below p whose path is size bytes long, made on disk.
fs::path FolderOfLength(fs::path p, std::size_t size) {
  while (size - p.string().size() > 70) p /= std::string(60, 'd');
  p /= std::string(size - p.string().size() - 1, 'e');
  fs::create_directories(p);
  return p;
}

// The files (not folders) below folder: what an install left of its shortcuts and icons.
std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_directory()) out.push_back(fs::relative(it->path(), folder).string());
  }
  return out;
}

// Whether a program was started: the launcher's programs are children of this process. Waits for
// it to end, at most a minute, so that what it did is done; with none started, returns at once.
bool StartedAProgram() {
  for (int tenths = 0; tenths < 600; ++tenths) {
    int status = 0;
    const pid_t ended = waitpid(-1, &status, WNOHANG);
    if (ended != 0) return ended > 0;  // -1: no child at all
    usleep(100'000);
  }
  ADD_FAILURE() << "a program that the launcher started still runs after a minute";
  return true;
}

TEST_F(SetupTest, InstallCopiesEveryFileThenRegistersAndMakesShortcuts) {
  const Outcome o = Install();
  EXPECT_EQ(o.rc, 0) << o.failure;
  EXPECT_TRUE(o.completed);
  EXPECT_TRUE(o.boxes.empty());
  for (const auto& [name, data] : DiscFiles())
    EXPECT_TRUE(ReadFile(install / name) == data) << name;
  EXPECT_EQ(Tree(install), (std::vector<std::string>{"b.arc", "data", "data/a.arc", "game.bin",
                                                     "install.lst", "save", "sys"}));

  const std::string path = sjis::FromUtf8(base.string()) + "\\Orvel\\トヴァレク\\";
  const std::string installPath = Value(HKEY_CURRENT_USER, kKey, "INSTALL_PATH");
  EXPECT_EQ(installPath.size(), 260u);  // the game reads it into 260 bytes
  EXPECT_EQ(Text(installPath), path);
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKey, "INSTALL_TYPE"), std::string(4, '\0'));
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKey, "SCRIPT_ARC"), path + "script.arc" + '\0');
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKey, "VOICE_ARC"), path + "voice.arc" + '\0');
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKey, "VOICE2_ARC"), path + '\0');
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKey, "MEDIA_TYPE"), std::string("HDD") + '\0');
  EXPECT_EQ(Text(Value(HKEY_LOCAL_MACHINE, kUninstallEntry, "DisplayName")), kSetupTitle);
  EXPECT_EQ(Text(Value(HKEY_LOCAL_MACHINE, kUninstallEntry, "UninstallString")),
            "\"" + path + "setup\"");

  const std::string game = ReadFile(DesktopShortcut());
  EXPECT_NE(game.find("Exec=\"" + (install / "game.bin").string() + "\"\n"), std::string::npos)
      << game;
  EXPECT_NE(game.find("Path=" + install.string() + "\n"), std::string::npos) << game;
  EXPECT_NE(game.find("Icon=tovarek\n"), std::string::npos) << game;
  EXPECT_NE(game.find("Categories=Game;AdventureGame;\n"), std::string::npos) << game;
  for (const char* size : {"16x16", "48x48", "256x256"}) {
    EXPECT_TRUE(fs::exists(home / "share/icons/hicolor" / size / "apps/tovarek.png")) << size;
  }
  EXPECT_EQ(ReadFile(StartMenuShortcut()), game);
  EXPECT_NE(ReadFile(SetupShortcut()).find("Exec=\"" + (install / "setup").string() + "\""),
            std::string::npos);
}

TEST_F(SetupTest, TheDesktopEntryMayBeRunAndTheMenuEntriesAreRead) {
  const mode_t oldMask = umask(022);
  // A second install finds the entries holding their bytes already.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey.c_str());
    ASSERT_EQ(Install().rc, 0);
    const auto mode = [](const std::string& file) {
      return fs::status(file).permissions() & fs::perms::all;
    };
    const fs::perms read = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::others_read;
    const fs::perms runnable =
        read | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    EXPECT_EQ(mode(DesktopShortcut()), runnable);
    EXPECT_EQ(mode(StartMenuShortcut()), read);
    EXPECT_EQ(mode(SetupShortcut()), read);
  }
  umask(oldMask);
}

TEST_F(SetupTest, ShortcutsFollowTheirBoxes) {
  EXPECT_EQ(Install(true, false).rc, 0);
  EXPECT_TRUE(fs::exists(DesktopShortcut()));
  EXPECT_FALSE(fs::exists(StartMenuFolder()));
  EXPECT_FALSE(fs::exists(SetupShortcut()));
}

TEST_F(SetupTest, CancelTakesBackOnlyWhatThisInstallCreated) {
  // Older data in the install folder: a file the install would write later, and a save.
  WriteFile(install / "b.arc", "older b");
  WriteFile(install / "save" / "File1.sav", "older save");
  // a.arc takes one block, so the cancel comes in the middle of game.bin.
  const Outcome o = Run({"click 1026", "click 1023", "folder " + base.string(), "click 1031",
                         "click 1024 after 5", "close"});
  EXPECT_EQ(o.rc, 0) << o.failure;
  EXPECT_FALSE(o.completed);
  EXPECT_EQ(Tree(install), (std::vector<std::string>{"b.arc", "save", "save/File1.sav"}));
  EXPECT_EQ(ReadFile(install / "b.arc"), "older b");
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
  EXPECT_FALSE(fs::exists(DesktopShortcut()));
}

TEST_F(SetupTest, CancelReturnsToTheSettingsWithEveryUninstallBoxTicked) {
  const Outcome o = Run({"click 1026", "click 1031", "click 1024 after 3"});
  EXPECT_EQ(o.rc, 1);  // the answers ran out in dialog 134
  EXPECT_EQ(o.state, kStateInstallSettings);
  EXPECT_TRUE(o.uninstallBoxesTicked);
  EXPECT_EQ(o.failure, "the answers ran out while a dialog waits");
}

TEST_F(SetupTest, ClosingOrASignalDuringTheCopyCancelsItAndEndsTheProgram) {
  const std::vector<std::string> start = {"click 1026", "click 1023", "folder " + base.string(),
                                          "click 1031"};
  const struct Case {
    const char* what;
    const char* answer;                // during the copy
    std::vector<const char*> signals;  // sent at the copy's fifth look for events
  } cases[] = {
      {"close box", "close after 5", {}},
      {"SIGTERM", nullptr, {"TERM"}},
      {"SIGHUP", nullptr, {"HUP"}},
      {"SIGINT", nullptr, {"INT"}},
      // A process group's Ctrl+C, passed on once more by the setup that waits, then a kill.
      {"SIGINT twice and SIGTERM", nullptr, {"INT", "INT", "TERM"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const plat::EndSignals signals(plat::LaterSignals::kAreNoted);  // as the program catches them
    fs::remove_all(base);
    // Older data in the install folder: a file the install would write later, and a save.
    WriteFile(install / "b.arc", "older b");
    WriteFile(install / "save" / "File1.sav", "older save");
    std::vector<std::string> answers = start;
    if (c.answer) answers.push_back(c.answer);
    // Answers the program must not reach: it ends, it does not go back to the settings.
    answers.insert(answers.end(), {"click 1031", "click 1030"});
    const Outcome o = Run(answers, [&](int peek) {
      if (peek != 5) return;
      for (const char* signal : c.signals) plat::SendEndSignal(signal);
    });
    EXPECT_EQ(o.rc, 1) << o.failure;
    EXPECT_TRUE(o.failure.empty()) << o.failure;
    EXPECT_FALSE(o.completed);
    EXPECT_EQ(Tree(install), (std::vector<std::string>{"b.arc", "save", "save/File1.sav"}));
    EXPECT_EQ(ReadFile(install / "b.arc"), "older b");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
    EXPECT_FALSE(fs::exists(DesktopShortcut()));
  }
}

TEST_F(SetupTest, AFolderWhosePathsTheGameCannotHoldIsRefusedBeforeAnythingIsWritten) {
  // The longest name the game opens below its install folder is its opening movie, in a buffer
  // of 260 bytes with the terminator: the longest base leaves exactly that room.
  const std::size_t most =
      kInstallLineSize - 1 - std::strlen(kOpeningMovieFile) - InstallPathUnder("/").size();
  const fs::path longest = FolderOfLength(root / "long", most);
  const fs::path tooLong = FolderOfLength(root / "long", most + 1);
  ASSERT_EQ(longest.string().size(), most);
  const std::string tooLongText = "インストール先のフォルダのパスが長すぎます。";
  const auto before = Snapshot(root);
  // Chosen in the folder browser: refused there.
  Outcome o = Run({"click 1026", "click 1023", "folder " + tooLong.string(), "close"});
  EXPECT_EQ(o.boxes, std::vector<std::string>{"このフォルダにはインストールできません。\n" +
                                              ShownPath(InstallPathUnder(tooLong.string() + "/")) +
                                              "\n" + tooLongText});
  // The default folder, below the data home: refused at the start.
  SetEnv("XDG_DATA_HOME", tooLong);
  o = Run({"click 1026", "click 1031", "close"});
  EXPECT_EQ(o.boxes, std::vector<std::string>{tooLongText + "\n" +
                                              ShownPath(InstallPathUnder(tooLong.string() + "/"))});
  EXPECT_FALSE(o.completed);
  EXPECT_EQ(Snapshot(root), before);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));

  o = Run({"click 1026", "click 1023", "folder " + longest.string(), "click 1031", "click 1030"});
  EXPECT_EQ(o.rc, 0) << o.failure;
  EXPECT_TRUE(o.completed);
  EXPECT_EQ(
      Text(Value(HKEY_CURRENT_USER, kKey, "INSTALL_PATH")).size() + std::strlen(kOpeningMovieFile),
      kInstallLineSize - 1);
}

TEST_F(SetupTest, InstallingOntoTheDiscIsRefusedBeforeAnythingIsWritten) {
  disc = install;
  WriteDisc(InstallDescription());
  const Outcome o =
      Run({"click 1026", "click 1023", "folder " + base.string(), "click 1031", "close"});
  EXPECT_EQ(o.boxes, std::vector<std::string>{"インストール元とインストール先が同じです。"});
  EXPECT_FALSE(o.completed);
  for (const auto& [name, data] : DiscFiles())
    EXPECT_TRUE(ReadFile(install / name) == data) << name;
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
}

TEST_F(SetupTest, TooLittleSpaceWarnsAndTheInstallGoesOn) {
  InstallDescription d;
  d.requiredMB = "2147483647";
  WriteDisc(d);
  // Into the default folder: a folder the user chooses must have the space.
  const Outcome o = Run({"click 1026", "click 1031", "click 1030"});
  EXPECT_EQ(o.boxes, std::vector<std::string>{"インストール容量が足りません。\nインストールを取"
                                              "り消して\n空き容量のあるドライブを指定してください"
                                              "。"});
  EXPECT_TRUE(o.completed);
}

TEST_F(SetupTest, AChosenFolderIsCheckedBeforeItIsTaken) {
  WriteFile(root / "file", "a file where a folder would be made");
  InstallDescription small, huge;
  huge.requiredMB = "2147483647";
  const struct Case {
    const char* what;
    InstallDescription description;
    fs::path folder;
    const char* why;  // null: taken
  } cases[] = {
      {"can be made", small, root / "new" / "folder", nullptr},
      {"below a file", small, root / "file", "フォルダを作成できません。"},
      {"too little space", huge, base, "空き容量が足りません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteDisc(c.description);
    SetupProgram s;
    s.host = nullptr;
    std::deque<plat::ScriptedAction> script = {
        {plat::ScriptedAction::Verb::kFolder, 0, 0, c.folder.string()}};
    plat::HeadlessDialogHost host(std::move(script));
    plat::ScopedHeadlessDialogs boxes;
    s.host = &host;
    s.szSourceFolder = sjis::FromUtf8(disc.string() + "/");
    s.setupArc.SetKey(kSetupArchiveKey);
    ASSERT_EQ(s.setupArc.Open((disc / kSetupArchiveName).c_str()), 1);
    std::string error;
    ASSERT_TRUE(LoadInstallData(s.setupArc, "instdata_f.txt", s.Record(), error));
    s.Dialog(IDD_INSTALL_SETTINGS) = MakeSetupDialog(IDD_INSTALL_SETTINGS);
    s.created[IDD_INSTALL_SETTINGS - kFirstDialog] = true;
    SetInstallBase(s, "/before\\");
    DispatchDialogEvent(s, {plat::DialogEvent::Kind::kCommand, IDD_INSTALL_SETTINGS, IDC_CHANGE});
    const std::string installPath = sjis::FromUtf8((c.folder / "Orvel").string()) + "/トヴァレク/";
    if (!c.why) {
      EXPECT_TRUE(boxes.Records().empty());
      EXPECT_EQ(ShownPath(s.szInstallPath), installPath);
    } else {
      ASSERT_EQ(boxes.Records().size(), 1u);
      EXPECT_EQ(boxes.Records()[0].text,
                "このフォルダにはインストールできません。\n" + installPath + "\n" + c.why);
      EXPECT_EQ(s.szInstallPath, "/before\\Orvel\\トヴァレク\\");
    }
  }
}

TEST_F(SetupTest, ARefusedDescriptionEndsTheProgramBeforeAnyDialog) {
  InstallDescription d;
  d.files = {"..\\..\\outside.txt"};
  WriteDisc(d);
  const Outcome o = Run({"click 1026"});
  EXPECT_EQ(o.rc, 1);
  ASSERT_EQ(o.boxes.size(), 1u);
  EXPECT_NE(o.boxes[0].find("instdata_f.txt"), std::string::npos) << o.boxes[0];
  EXPECT_FALSE(fs::exists(base / "Orvel"));
}

// Without a display the pictures are only looked for, but a missing one is still said, each time
// its dialog shows (inst1.bmp: the install query and the menu; inst2.bmp: the copy).
TEST_F(SetupTest, AMissingDialogPictureIsSaidEachTimeItsDialogShows) {
  const struct {
    const char* missing;
    std::size_t times;
  } cases[] = {{"inst1.bmp", 2}, {"inst2.bmp", 1}};
  for (const auto& c : cases) {
    WriteDisc(InstallDescription(), c.missing);
    // Not installed yet: the install query comes first.
    fs::remove_all(install);
    fs::remove_all(root / "registry");
    const Outcome o = Install();
    EXPECT_TRUE(o.completed) << c.missing;
    EXPECT_EQ(std::count(o.boxes.begin(), o.boxes.end(), "PICT（マスク）アーカイブがありません"),
              static_cast<std::ptrdiff_t>(c.times))
        << c.missing;
  }
}

TEST_F(SetupTest, UninstallRemovesWhatTheBoxesSay) {
  const struct Case {
    std::vector<u32> boxes;
    std::vector<std::string> left;  // in the install folder
    bool keyLeft;
  } cases[] = {
      {{1042},
       {"b.arc", "data", "data/a.arc", "game.bin", "install.lst", "sys", "sys/kidoku.dat",
        "sys/setting.ini", "sys/system.dat"},
       true},
      {{1039},
       {"save", "save/File1.sav", "save/File2.SAV", "sys", "sys/kidoku.dat", "sys/setting.ini",
        "sys/system.dat"},
       false},
      {{1040, 1041},
       {"b.arc", "data", "data/a.arc", "game.bin", "install.lst", "save", "save/File1.sav",
        "save/File2.SAV"},
       true},
      {{1044}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxes.front());
    ASSERT_EQ(Install().rc, 0);
    for (const char* f : {"save/File1.sav", "save/File2.SAV", "sys/kidoku.dat", "sys/system.dat",
                          "sys/setting.ini"}) {
      WriteFile(install / f, "player");
    }
    std::vector<std::string> answers = {"click 1029"};
    for (u32 box : c.boxes) answers.push_back("click " + std::to_string(box));
    answers.push_back("click 1038");
    const Outcome o = Run(answers);
    EXPECT_EQ(o.rc, 0) << o.failure;
    EXPECT_EQ(o.boxes, std::vector<std::string>{"ゲームの削除が終了しました"});
    EXPECT_EQ(Tree(install), c.left);
    EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, kKey), c.keyLeft);
    EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry), c.keyLeft);
    EXPECT_EQ(fs::exists(DesktopShortcut()), c.keyLeft);
    if (c.left.empty()) {
      EXPECT_FALSE(fs::exists(base / "Orvel"));
      EXPECT_FALSE(fs::exists(home / "share/icons"));
      EXPECT_FALSE(fs::exists(StartMenuFolder()));
      EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Orvel"));
    }
    fs::remove_all(base / "Orvel");
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey.c_str());
  }
}

TEST_F(SetupTest, UninstallWithoutABoxRemovesNothingAndSaysSo) {
  ASSERT_EQ(Install().rc, 0);
  const auto before = Snapshot(root);
  const Outcome o = Run({"click 1029", "click 1038"});
  EXPECT_EQ(o.rc, 0);
  EXPECT_FALSE(o.completed);
  EXPECT_EQ(o.boxes,
            std::vector<std::string>{"削除する項目が選ばれていないため、何も削除しませんでした。"});
  EXPECT_EQ(Snapshot(root), before);
}

TEST_F(SetupTest, UninstallNeverFollowsALinkOutOfTheInstallFolder) {
  ASSERT_EQ(Install().rc, 0);
  const fs::path outside = root / "outside";
  WriteFile(outside / "File1.sav", "someone else's");
  WriteFile(outside / "a.arc", "someone else's");
  WriteFile(outside / "game.bin", "someone else's");
  fs::remove_all(install / "save");
  fs::remove_all(install / "data");
  fs::remove(install / "game.bin");
  fs::create_directory_symlink(outside, install / "save");
  fs::create_directory_symlink(outside, install / "data");
  fs::create_symlink(outside / "game.bin", install / "game.bin");
  const Outcome o = Run({"click 1029", "click 1044", "click 1038"});
  EXPECT_EQ(o.rc, 0) << o.failure;
  EXPECT_FALSE(o.completed);
  EXPECT_EQ(Tree(outside), (std::vector<std::string>{"File1.sav", "a.arc", "game.bin"}));
  // A link where the install wrote a file is not what it wrote: it stays, and is named.
  EXPECT_TRUE(fs::is_symlink(install / "game.bin"));
  EXPECT_TRUE(fs::is_symlink(install / "save"));
  ASSERT_EQ(o.boxes.size(), 2u);
  EXPECT_NE(o.boxes[1].find("\ngame.bin"), std::string::npos) << o.boxes[1];
}

TEST_F(SetupTest, UninstallOfAFolderThisSetupDidNotInstallOnlyForgetsTheInstall) {
  ASSERT_EQ(Install().rc, 0);
  // Folders holding files named like the game's, one of them with a copy of the real log.
  const fs::path sibling = base / "Orvel" / "sibling";
  const fs::path logged = base / "Orvel" / "logged";
  for (const fs::path& decoy : {home, sibling, logged}) {
    for (const char* f : {"game.bin", "b.arc", "data/a.arc", "save/File1.sav", "sys/system.dat"}) {
      WriteFile(decoy / f, "not the game's");
    }
  }
  fs::copy_file(install / "install.lst", logged / "install.lst");
  const auto sjisPath = [](const fs::path& p) { return sjis::FromUtf8(p.string()) + "\\"; };
  const std::string full(260, 'x');
  const struct Case {
    const char* what;
    std::string value;  // the bytes of INSTALL_PATH
    const char* why;
  } cases[] = {
      {"home", sjisPath(home) + std::string(1, '\0'), "install.lst"},
      {"root", std::string("/") + '\0', "install.lst"},
      {"same names", sjisPath(sibling) + '\0', "install.lst"},
      {"another folder's log", sjisPath(logged) + '\0', "別のフォルダ"},
      {"empty", std::string(1, '\0'), "空"},
      {"relative", std::string("programs\\Orvel\\") + '\0', "絶対パス"},
      {"dots", sjisPath(install / "..") + '\0', "「..」"},
      {"no end in 260 bytes", full, "260"},
  };
  // Only the registration goes: no file anywhere, and not the shortcuts, which point into the
  // real install folder, not into the one named.
  const fs::path registered = root / "registered";
  fs::copy(root / "registry", registered, fs::copy_options::recursive);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, kKey));
    SetInstallPath(c.value);
    const auto before = Snapshot(root / "programs");
    const auto beforeHome = Snapshot(home);
    const Outcome o = Run({"click 1029", "click 1044", "click 1038"});
    EXPECT_TRUE(o.completed);
    EXPECT_EQ(Snapshot(root / "programs"), before);
    EXPECT_EQ(Snapshot(home), beforeHome);
    ASSERT_EQ(o.boxes.size(), 2u);
    EXPECT_EQ(o.boxes[0].rfind("インストールされたゲームが見つかりません。\n", 0), 0u)
        << o.boxes[0];
    EXPECT_NE(o.boxes[0].find("\nインストールの登録を削除しました。ほかには何も削除していません。"),
              std::string::npos)
        << o.boxes[0];
    EXPECT_NE(o.boxes[0].find(c.why), std::string::npos) << o.boxes[0];
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry));
    // Registered again for the next case, as the install had it.
    fs::remove_all(root / "registry");
    fs::copy(registered, root / "registry", fs::copy_options::recursive);
  }
}

TEST_F(SetupTest, UninstallKeepsAFileChangedSinceTheInstallAndNamesIt) {
  ASSERT_EQ(Install().rc, 0);
  WriteFile(install / "b.arc", "archive B");  // the same size, other bytes
  const Outcome o = Run({"click 1029", "click 1044", "click 1038"});
  EXPECT_FALSE(o.completed);
  EXPECT_EQ(Tree(install), std::vector<std::string>{"b.arc"});
  EXPECT_EQ(o.boxes, (std::vector<std::string>{"ゲームの削除が終了しました",
                                               "次のものは削除できませんでした：\nb.arc\n" +
                                                   sjis::FromUtf8(install.string())}));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
}

TEST_F(SetupTest, UninstallRemovesTheTemporaryFilesOfTheGamesWrites) {
  ASSERT_EQ(Install().rc, 0);
  for (const char* f : {"save/File1.sav", "save/File1.sav.tmp4242", "save/File7.SAV.tmp1",
                        "sys/system.dat.tmp77", "sys/kidoku.dat.tmp5"}) {
    WriteFile(install / f, "player");
  }
  WriteFile(install / "save/notes.txt.tmp3", "the player's own");
  const Outcome o = Run({"click 1029", "click 1044", "click 1038"});
  EXPECT_FALSE(o.completed);
  EXPECT_EQ(Tree(install), (std::vector<std::string>{"save", "save/notes.txt.tmp3"}));
  ASSERT_EQ(o.boxes.size(), 2u);
  EXPECT_EQ(o.boxes[1], "次のものは削除できませんでした：\n" + sjis::FromUtf8(install.string()));
}

TEST_F(SetupTest, AnInstallNeverWritesThroughALinkInTheInstallFolder) {
  const fs::path outside = root / "outside";
  WriteFile(outside / "a.arc", "someone else's");
  const auto before = Snapshot(outside);
  fs::create_directories(install);
  fs::create_directory_symlink(outside, install / "data");
  const Outcome o =
      Run({"click 1026", "click 1023", "folder " + base.string(), "click 1031", "close"});
  EXPECT_FALSE(o.completed);
  EXPECT_EQ(Snapshot(outside), before);
  ASSERT_EQ(o.boxes.size(), 1u);
  EXPECT_EQ(o.boxes[0], "インストール先にシンボリックリンクがあるため、インストールできません。\n" +
                            sjis::FromUtf8((install / "data").string()));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
  EXPECT_FALSE(fs::exists(install / "game.bin"));
}

TEST_F(SetupTest, PlayWithoutTheGameSaysWhy) {
  ASSERT_EQ(Install().rc, 0);
  const std::string game = sjis::FromUtf8((install / "game.bin").string());
  const struct Case {
    const char* what;
    std::function<void()> spoil;
    std::string box;
  } cases[] = {
      {"missing", [&] { fs::remove(install / "game.bin"); },
       "ゲームのプログラムがありません。\n" + game},
      {"not runnable", [&] { WriteFile(install / "game.bin", "not a program"); },
       "ゲームを起動できませんでした。\n" + game},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    const Outcome o = Run({"click 1028"});
    EXPECT_FALSE(o.completed);
    EXPECT_EQ(o.boxes, std::vector<std::string>{c.box});
  }
}

TEST_F(SetupTest, PlayStartsNothingWhenTheRegistryCannotBeRead) {
  ASSERT_EQ(Install().rc, 0);
  // Where a launcher that went on without the values would start a program, one that leaves a
  // mark: the folder that INSTALL_PATH names (read whole when only INSTALL_TYPE is missing), and
  // the default install folder.
  const fs::path programs[] = {install / "game.bin",
                               home / "share" / "Orvel" / sjis::ToUtf8(kSetupTitle) / "game.bin"};
  for (const fs::path& program : programs) {
    WriteFile(program, "#!/bin/sh\n: > \"$0.ran\"\n");
    fs::permissions(program, fs::perms::owner_all);
  }
  const std::string registry = "レジストリ情報がありません";
  const struct Case {
    const char* what;
    std::function<void()> spoil;
    std::string box;
  } cases[] = {
      {"INSTALL_PATH of 301 bytes", [] { SetInstallPath(std::string(300, 'x') + '\0'); },
       registry + "[INSTALL_PATH]"},
      {"INSTALL_PATH of 10 kB", [] { SetInstallPath(std::string(10240, '/')); },
       registry + "[INSTALL_PATH]"},
      {"no INSTALL_TYPE",
       [&] {
         SetInstallPath(sjis::FromUtf8(install.string()) + "\\" + '\0');
         fs::remove(root / "registry/HKEY_CURRENT_USER/Software/Orvel/TOVAREK/INSTALL_TYPE");
       },
       registry + "[INSTALL_TYPE]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    const Outcome o = Run({"click 1028"});
    EXPECT_FALSE(o.completed);
    EXPECT_EQ(o.boxes, std::vector<std::string>{c.box});
    EXPECT_FALSE(StartedAProgram());
    for (const fs::path& program : programs) EXPECT_FALSE(fs::exists(program.string() + ".ran"));
  }
}

TEST_F(SetupTest, PlayStartsNothingFromAnInstallPathThatIsNoInstallFolder) {
  ASSERT_EQ(Install().rc, 0);
  // Each value names a folder that holds a program the launcher could start.
  const fs::path full = FolderOfLength(root / "full", 259);
  const std::string relative = fs::relative(install, fs::current_path()).string() + "/";
  for (const fs::path& folder : {install, full}) {
    WriteFile(folder / "game.bin", "#!/bin/sh\n");
    fs::permissions(folder / "game.bin", fs::perms::owner_all);
  }
  const struct Case {
    const char* what;
    std::string value;  // the bytes of INSTALL_PATH
    const char* why;
  } cases[] = {
      {"relative", sjis::FromUtf8(relative) + '\0', "絶対パス"},
      {"dots", sjis::FromUtf8((install / ".." / install.filename()).string()) + "\\" + '\0',
       "「..」"},
      {"no end in 260 bytes", full.string() + "/", "260"},
      {"empty", std::string(1, '\0'), "空"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetInstallPath(c.value);
    const Outcome o = Run({"click 1028"});
    EXPECT_EQ(o.rc, 0) << o.failure;
    EXPECT_FALSE(o.completed);
    ASSERT_EQ(o.boxes.size(), 1u);
    EXPECT_EQ(o.boxes[0].rfind("ゲームを起動できません。\n", 0), 0u) << o.boxes[0];
    EXPECT_NE(o.boxes[0].find(c.why), std::string::npos) << o.boxes[0];
  }
}

TEST_F(SetupTest, TheDesktopFolderIsTheOneTheUserDirsName) {
  const struct Case {
    const char* what;
    const char* userDirs;  // null: no user-dirs.dirs
    bool homeDesktop;      // ~/Desktop exists
    const char* entryIn;   // folder of the entry under home, null for none
  } cases[] = {
      {"user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", true, "Schreibtisch"},
      {"no user-dirs.dirs", nullptr, true, "Desktop"},
      {"no desktop folder", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", true, nullptr},
      {"none at all", nullptr, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    if (c.homeDesktop) fs::create_directories(home / "Desktop");
    if (c.entryIn) fs::create_directories(home / c.entryIn);
    if (c.userDirs) WriteFile(home / ".config/user-dirs.dirs", c.userDirs);
    const Outcome o = Install();
    EXPECT_TRUE(o.completed);
    const std::string entry = sjis::ToUtf8(kSetupTitle) + ".desktop";
    if (c.entryIn) {
      EXPECT_TRUE(o.boxes.empty());
      EXPECT_TRUE(fs::exists(home / c.entryIn / entry));
      EXPECT_EQ(DesktopShortcut(), (home / c.entryIn / entry).string());
    } else {
      EXPECT_EQ(o.boxes, std::vector<std::string>{"デスクトップのフォルダがないため、デスクトップに"
                                                  "ショートカットを作成しませんでした。"});
    }
    for (const fs::path& folder : {home / "Desktop", home / "Schreibtisch"}) {
      if (!c.entryIn || folder.filename() != c.entryIn) {
        EXPECT_FALSE(fs::exists(folder / entry));
      }
    }
    fs::remove_all(base / "Orvel");
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey.c_str());
  }
}

// Shortcuts that cannot be made do not undo the install: the player is told which and why, no
// part of them stays, and the uninstall removes those that were made.
TEST_F(SetupTest, ShortcutsThatCannotBeMadeAreNamedAndTheInstallStands) {
  const fs::path unnamed = root / "x\xffy";
  const std::string header =
      "ゲームはインストールされましたが、ショートカットの次のファイルを作成できませんでした。\n";
  const struct Case {
    const char* what;
    std::function<void()> spoil;
    fs::path base;
    std::function<std::string()> box;
    bool desktopMade;  // the desktop's entry, with the icons
  } cases[] = {
      {"a file where the menu's folder goes",
       [&] { WriteFile(home / "share/applications", "not a folder"); }, base,
       [] {
         return sjis::FromHost(StartMenuShortcut()) + "\n" + sjis::FromHost(SetupShortcut()) +
                "\nフォルダを作成できません。";
       },
       true},
      {"an install folder whose name is not UTF-8", [&] { fs::create_directories(unnamed); },
       unnamed,
       [] {
         return sjis::FromHost(StartMenuShortcut()) + "\n" + sjis::FromHost(DesktopShortcut()) +
                "\n" + sjis::FromHost(SetupShortcut()) +
                "\nインストール先のフォルダの名前に、ショートカットに書けない文字（UTF-8でない"
                "文字か制御文字）があります。";
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    const auto spoiled = Snapshot(home);
    Outcome o =
        Run({"click 1026", "click 1023", "folder " + c.base.string(), "click 1031", "click 1030"});
    EXPECT_EQ(o.rc, 0) << o.failure;
    EXPECT_TRUE(o.completed);
    EXPECT_EQ(o.boxes, std::vector<std::string>{header + c.box()});
    EXPECT_EQ(ReadFile(c.base / "Orvel" / sjis::ToUtf8(kSetupTitle) / "game.bin"),
              DiscFiles()["game.bin"]);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kKey));
    EXPECT_EQ(fs::exists(DesktopShortcut()), c.desktopMade);
    EXPECT_EQ(fs::exists(home / "share/icons/hicolor/256x256/apps/tovarek.png"), c.desktopMade);
    EXPECT_FALSE(fs::exists(fs::path(StartMenuFolder()).parent_path()));
    for (const std::string& f : Files(home)) EXPECT_EQ(f.find(".tmp"), std::string::npos) << f;
    o = Run({"click 1029", "click 1044", "click 1038"});
    EXPECT_TRUE(o.completed) << o.failure;
    EXPECT_EQ(Tree(c.base), std::vector<std::string>{});
    fs::remove_all(home / ".config");
    EXPECT_EQ(Snapshot(home), spoiled);
    fs::remove_all(home / "share");
  }
}

TEST_F(SetupTest, OnlyRegularFilesAreCopied) {
  const struct Case {
    const char* what;
    std::function<void()> spoil;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo((disc / "b.arc").c_str(), 0600), 0); }},
      {"a link to a device", [&] { fs::create_symlink("/dev/zero", disc / "b.arc"); }},
      {"a folder", [&] { fs::create_directory(disc / "b.arc"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(disc / "b.arc");
    c.spoil();
    Outcome o;
    probes::ExpectNoWaitAt(disc / "b.arc", [&] {
      o = Run({"click 1026", "click 1023", "folder " + base.string(), "click 1031", "close"});
    });
    EXPECT_FALSE(o.completed);
    EXPECT_EQ(o.boxes, std::vector<std::string>{"通常のファイルではないため、コピーできません\n" +
                                                sjis::FromUtf8(disc.string()) + "/b.arc"});
    EXPECT_FALSE(fs::exists(install / "b.arc"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
    fs::remove_all(disc / "b.arc");
  }
}

// A host that, each time the copy looks for events, makes the file being copied longer.
class GrowingSourceHost : public plat::DialogHost {
 public:
  explicit GrowingSourceHost(fs::path file) : m_file(std::move(file)) {}
  std::optional<plat::DialogEvent> PeekEvent(std::span<plat::DialogWindow* const>, bool) override {
    std::ofstream(m_file, std::ios::binary | std::ios::app) << std::string(10000, 'x');
    return {};
  }
  bool WaitEvent(std::span<plat::DialogWindow* const>) override { return false; }
  std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override {
    return {};
  }
  void Dismiss() override {}
  bool PaintsPictures() const override { return false; }

 private:
  fs::path m_file;
};

TEST_F(SetupTest, ACopyEndsAtTheSizeTheFileHadWhenItBegan) {
  const fs::path source = disc / "growing.bin";
  WriteFile(source, std::string(20000, 's'));
  GrowingSourceHost host(source);
  SetupProgram s;
  s.host = &host;
  s.Dialog(IDD_PROGRESS) = MakeSetupDialog(IDD_PROGRESS);
  s.created[IDD_PROGRESS - kFirstDialog] = true;
  std::string why;
  const std::string copy = (root / "copy.bin").string();
  ASSERT_EQ(CopyFileWithProgress(s, source.string(), copy, why), CopyResult::kCopied) << why;
  EXPECT_EQ(ReadFile(copy), std::string(20000, 's'));
  EXPECT_GT(fs::file_size(source), 20000u);
}

TEST_F(SetupTest, AnInstallFolderThatIsALinkIsNotEmptied) {
  ASSERT_EQ(Install().rc, 0);
  const fs::path moved = root / "elsewhere";
  fs::rename(install, moved);
  fs::create_directory_symlink(moved, install);
  const Outcome o = Run({"click 1029", "click 1044", "click 1038"});
  EXPECT_EQ(o.rc, 0);
  EXPECT_FALSE(o.completed);
  EXPECT_TRUE(fs::exists(moved / "game.bin"));
  ASSERT_EQ(o.boxes.size(), 1u);
  EXPECT_NE(o.boxes[0].find("シンボリックリンク"), std::string::npos) << o.boxes[0];
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kKey));
}

// INSTALL_PATH may name a folder that is not the player's own: another user's install that others
// may write, edited in by hand or left in a home copied from a shared machine. Whoever may write
// there may have put anything in it, a log of its own path included. Play starts nothing from it;
// the uninstall deletes nothing in it: with the game data ticked it forgets the install (its
// registration and the player's shortcuts into it), else it refuses. The cases of another owner
// or of a group another user is in need root to make.
TEST_F(SetupTest, AnInstallFolderThatIsNotThePlayersIsNeverEmptiedNorPlayedFrom) {
  constexpr uid_t kNobody = 65534;
  constexpr uid_t kKept = static_cast<uid_t>(-1);
  const std::string foreign = kForeignFolders;
  const struct Case {
    const char* folder;  // in the install folder
    fs::perms perms;
    uid_t owner;  // with its group; kKept: the player's in the player's group
    gid_t group;
  } cases[] = {
      {"", fs::perms::all, kKept, kKept},
      {"save", fs::perms::owner_all | fs::perms::others_all, kKept, kKept},
      {"", fs::perms::owner_all | fs::perms::group_all, kKept, kNobody},
      {"", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read, kNobody, kNobody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("folder ") + c.folder);
    const bool given = c.owner != kKept || c.group != kKept;
    if (given && geteuid() != 0) continue;  // only root gives a folder away
    fs::remove_all(base);
    fs::remove_all(root / "registry");
    fs::remove_all(home / "share");
    ASSERT_TRUE(Install().completed);
    WriteFile(install / "save/File1.sav", "the other user's save");
    WriteFile(install / "game.bin", "#!/bin/sh\n: > \"$0.ran\"\n");
    fs::permissions(install / "game.bin", fs::perms::owner_all);
    const fs::path folder = c.folder[0] ? install / c.folder : install;
    fs::permissions(folder, c.perms);
    if (given) {
      ASSERT_EQ(chown(folder.c_str(), c.owner, c.group), 0);
    }
    const std::string named = sjis::FromUtf8(folder.string());
    const auto before = Snapshot(base);

    Outcome o = Run({"click 1028"});
    EXPECT_EQ(o.boxes, std::vector<std::string>{foreign + "ゲームを起動できません。\n" + named});
    EXPECT_FALSE(StartedAProgram());
    EXPECT_FALSE(fs::exists(install / "game.bin.ran"));

    o = Run({"click 1029", "click 1042", "click 1038"});
    EXPECT_FALSE(o.completed);
    EXPECT_EQ(o.boxes,
              std::vector<std::string>{
                  foreign + "アンインストールできません。何も削除していません。\n" + named});
    EXPECT_EQ(Snapshot(base), before);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kKey));

    o = Run({"click 1029", "click 1044", "click 1038"});
    EXPECT_TRUE(o.completed);
    EXPECT_EQ(o.boxes, (std::vector<std::string>{
                           foreign + "インストール先のファイルは削除しません。\n" + named +
                               "\nインストールの登録とショートカットを削除しました。"
                               "ほかには何も削除していません。",
                           "ゲームの削除が終了しました"}));
    EXPECT_EQ(Snapshot(base), before);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry));
    EXPECT_EQ(Files(home), std::vector<std::string>{});
  }
}

TEST_F(SetupTest, AnInstallThatCannotBeFoundIsForgottenAndOfferedAgain) {
  const struct Case {
    const char* what;
    std::function<void()> spoil;
    const char* why;
  } cases[] = {
      {"folder deleted", [&] { fs::remove_all(base / "Orvel"); },
       "インストール先のフォルダがありません。"},
      {"no install log", [&] { fs::remove(install / "install.lst"); },
       "このセットアップがインストールしたフォルダではありません（インストール記録 install.lst "
       "がありません）。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Install().rc, 0);
    c.spoil();
    const auto before = Snapshot(base);
    Outcome o = Run({"click 1029", "click 1044", "click 1038"});
    EXPECT_EQ(o.rc, 0) << o.failure;
    EXPECT_TRUE(o.completed);
    ASSERT_EQ(o.boxes.size(), 2u);
    EXPECT_EQ(o.boxes[0], "インストールされたゲームが見つかりません。\n" +
                              sjis::FromUtf8(install.string()) + "/\n" + c.why +
                              "\nインストールの登録とショートカットを削除しました。"
                              "ほかには何も削除していません。");
    EXPECT_EQ(Snapshot(base), before);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry));
    EXPECT_EQ(Files(home), std::vector<std::string>{});
    // Setup offers the install again, and its uninstall leaves nothing.
    o = Run({"click 1026", "click 1023", "folder " + base.string(), "click 1031", "click 1030"});
    EXPECT_TRUE(o.completed) << o.failure;
    EXPECT_TRUE(Run({"click 1029", "click 1044", "click 1038"}).completed);
    EXPECT_EQ(Tree(base), std::vector<std::string>{});
  }
}

TEST_F(SetupTest, AnInstallPathHoldingALineFeedIsUninstalledWhole) {
  const fs::path data = root / "line\nfeed";
  SetEnv("XDG_DATA_HOME", data);
  EXPECT_TRUE(Run({"click 1026", "click 1031", "click 1030"}).completed);
  EXPECT_TRUE(fs::exists(data / "Orvel" / sjis::ToUtf8(kSetupTitle) / "game.bin"));
  const Outcome o = Run({"click 1029", "click 1044", "click 1038"});
  EXPECT_TRUE(o.completed);
  EXPECT_EQ(o.boxes, std::vector<std::string>{"ゲームの削除が終了しました"});
  EXPECT_FALSE(fs::exists(data / "Orvel"));
  EXPECT_EQ(Files(data), std::vector<std::string>{});
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
}

// The program killed after each write that registers the install: either no install path is
// registered, or the uninstall removes the install whole; and from there setup alone brings the
// player back to a new install and a clean uninstall.
TEST_F(SetupTest, AnInstallKilledWhileItRegistersCanBeUndoneFromSetup) {
  const std::vector<std::string> installing = {
      "click 1026", "click 1023", "folder " + base.string(), "click 1031", "click 1030"};
  const std::vector<std::string> uninstalling = {"click 1029", "click 1044", "click 1038"};
  for (int kill = 1;; ++kill) {
    SCOPED_TRACE(kill);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int writes = 0;
      Run(installing, nullptr, [&] {
        if (++writes == kill) _exit(9);
      });
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 0) break;  // the install finished before that write
    ASSERT_EQ(WEXITSTATUS(status), 9);
    if (!Value(HKEY_CURRENT_USER, kKey, "INSTALL_PATH").empty()) {
      EXPECT_TRUE(Run(uninstalling).completed);
      EXPECT_EQ(Tree(base), std::vector<std::string>{});
    } else if (KeyExists(HKEY_CURRENT_USER, kKey)) {
      EXPECT_TRUE(Run(uninstalling).completed);
    }
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
    EXPECT_TRUE(Run(installing).completed);
    EXPECT_TRUE(Run(uninstalling).completed);
    EXPECT_EQ(Tree(base), std::vector<std::string>{});
    EXPECT_EQ(Files(home), std::vector<std::string>{});
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry));
  }
}

// The display gone at any moment of an install (a logout, the X server ending), the program ends
// at once and calls the display no more: until the install is registered it is taken back whole,
// the file half written included, whatever signals come meanwhile; once registered it stays whole
// for the uninstall.
TEST_F(SetupTest, AnInstallWhoseDisplayGoesIsTakenBackUntilItIsRegistered) {
  const std::vector<std::string> installing = {
      "click 1026", "click 1023", "folder " + base.string(), "click 1031", "click 1030"};
  const std::vector<std::string> older = {"save", "save/File1.sav"};
  // The display goes at the copy's fifth look for events (in the middle of game.bin), then after
  // each write that registers the install in turn.
  for (int write = 0;; ++write) {
    SCOPED_TRACE(write);
    fs::remove_all(base);
    WriteFile(install / "save" / "File1.sav", "older save");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const plat::EndSignals signals(plat::LaterSignals::kAreNoted);  // as the program catches them
      plat::SetLostDisplayWrites([this] {
        plat::SendEndSignal("HUP");  // a logout's signal, come while the take-back runs
        TakeBackUnfinishedInstall(*running);
      });
      int writes = 0;
      Run(
          installing,
          [&](int peek) {
            if (write == 0 && peek == 5) plat::EndForLostDisplay();
          },
          [&] {
            if (++writes == write) plat::EndForLostDisplay();
          });
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 0) break;  // the install finished before that write
    ASSERT_EQ(WEXITSTATUS(status), 1);
    if (Value(HKEY_CURRENT_USER, kKey, "INSTALL_PATH").empty()) {
      EXPECT_EQ(Tree(install), older);
      EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
      EXPECT_EQ(Files(home), std::vector<std::string>{});
    } else {
      EXPECT_EQ(ReadFile(install / "game.bin"), DiscFiles().at("game.bin"));
      EXPECT_TRUE(Run({"click 1029", "click 1044", "click 1038"}).completed);
    }
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
  }
}

TEST_F(SetupTest, ReinstallingReplacesTheUninstallEntry) {
  ASSERT_EQ(Install().rc, 0);
  HKEY entry = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallEntry.c_str(), 0, KEY_ALL_ACCESS, &entry),
            ERROR_SUCCESS);
  RegSetValueExA(entry, "Stale", 0, REG_SZ, reinterpret_cast<const u8*>("x"), 2);
  RegCloseKey(entry);
  // With the key there, the program opens on the menu: uninstall nothing, install again.
  RegDeleteKeyA(HKEY_CURRENT_USER, kKey.c_str());
  ASSERT_EQ(Install().rc, 0);
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kUninstallEntry, "Stale"), "");
  EXPECT_FALSE(Text(Value(HKEY_LOCAL_MACHINE, kUninstallEntry, "UninstallString")).empty());
}

TEST_F(SetupTest, MenuLeadsToTheUninstallChoicesAndBack) {
  ASSERT_EQ(Install().rc, 0);
  const Outcome o = Run({"click 1029", "click 1025", "click 1030"});
  EXPECT_EQ(o.rc, 0) << o.failure;
  EXPECT_TRUE(fs::exists(install / "game.bin"));
}

TEST_F(SetupTest, ACompactInstallFromACdKeepsItsVoicesOnTheDisc) {
  SetupProgram s;
  s.szSourceFolder = "/media/cd/";
  s.szInstallPath = "/games/";
  s.dwInstallType = 1;
  InstallRecord& compact = (*s.records)[1];
  std::strcpy(compact.szVoiceArc, "voice.arc");
  std::strcpy(compact.szPictArc, "pict.arc");
  for (const char* media : {"cd-rom", "HDD"}) {
    std::strcpy(compact.szMediaType, media);
    ASSERT_TRUE(WriteInstallRegistry(s));
    const bool cd = media[0] == 'c';
    EXPECT_EQ(Text(Value(HKEY_CURRENT_USER, kKey, "VOICE_ARC")),
              cd ? "/media/cd/voice.arc" : "/games/voice.arc");
    EXPECT_EQ(Text(Value(HKEY_CURRENT_USER, kKey, "VOICE2_ARC")), cd ? "/media/cd/" : "/games/");
    EXPECT_EQ(Text(Value(HKEY_CURRENT_USER, kKey, "PICT_ARC")), "/games/pict.arc");
  }
}

TEST(SetupDialogs, AllDataFollowsTheFourBoxes) {
  SetupProgram s;
  s.Dialog(IDD_UNINSTALL) = MakeSetupDialog(IDD_UNINSTALL);
  s.created[IDD_UNINSTALL - kFirstDialog] = true;
  auto click = [&](u32 box) {
    plat::ToggleCheckBox(*s.Dialog(IDD_UNINSTALL).Find(box));
    DispatchDialogEvent(s, {plat::DialogEvent::Kind::kCommand, IDD_UNINSTALL, box});
  };
  for (u32 box : {IDC_GAME_DATA, IDC_SYSTEM_DATA, IDC_READ_FLAGS}) {
    click(box);
    EXPECT_FALSE(IsChecked(s, IDD_UNINSTALL, IDC_ALL_DATA));
  }
  click(IDC_SAVE_DATA);
  EXPECT_TRUE(IsChecked(s, IDD_UNINSTALL, IDC_ALL_DATA));
  click(IDC_READ_FLAGS);
  EXPECT_FALSE(IsChecked(s, IDD_UNINSTALL, IDC_ALL_DATA));
  click(IDC_ALL_DATA);
  for (u32 box : {IDC_GAME_DATA, IDC_SYSTEM_DATA, IDC_READ_FLAGS, IDC_SAVE_DATA}) {
    EXPECT_TRUE(IsChecked(s, IDD_UNINSTALL, box));
  }
  click(IDC_ALL_DATA);
  EXPECT_FALSE(IsChecked(s, IDD_UNINSTALL, IDC_SAVE_DATA));
}

TEST(SetupDialogs, AFolderAtTheRootGetsNoDoubleSeparator) {
  std::deque<plat::ScriptedAction> script = {{plat::ScriptedAction::Verb::kFolder, 0, 0, "/"}};
  plat::HeadlessDialogHost host(std::move(script));
  SetupProgram s;
  s.host = &host;
  s.Dialog(IDD_INSTALL_SETTINGS) = MakeSetupDialog(IDD_INSTALL_SETTINGS);
  s.created[IDD_INSTALL_SETTINGS - kFirstDialog] = true;
  DispatchDialogEvent(s, {plat::DialogEvent::Kind::kCommand, IDD_INSTALL_SETTINGS, IDC_CHANGE});
  EXPECT_EQ(s.szInstallPath, "/Orvel\\トヴァレク\\");
  // Shown as the host writes paths; the registry keeps the stored form.
  EXPECT_EQ(s.Dialog(IDD_INSTALL_SETTINGS).Find(IDC_INSTALL_PATH)->text, "/Orvel/トヴァレク/");
}

TEST(SetupArithmetic, PercentageCountsMegabytesOfTheWholeInstall) {
  const struct {
    u64 bytes;
    i32 requiredMB;
    i32 percent;
  } cases[] = {
      {500'000, 2000, 0},       {(1u << 20) - 1, 1, 0},    {1u << 20, 1, 100},
      {20ull << 20, 2000, 1},   {1000ull << 20, 2000, 50}, {3000ull << 20, 2000, 100},
      {5ull << 30, 6000, 85},   {1u << 20, 0, 0},          {100ull << 20, 2147483647, 0},
      {~0ull, 2147483647, 100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CopyPercentage(c.bytes, c.requiredMB), c.percent) << c.bytes << " " << c.requiredMB;
  }
}

TEST(SetupArithmetic, GigabyteFiguresKeepTheRestInMegabytes) {
  const struct {
    u32 mb;
    const char* text;
  } cases[] = {
      {1500, "1．476"}, {1024, "1．000"}, {2047, "1．1023"}, {0, "0．000"}, {999, "0．999"}};
  for (const auto& c : cases) EXPECT_EQ(GigabyteText(c.mb >> 10, c.mb & 1023), c.text);
}

}  // namespace
