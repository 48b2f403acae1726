#pragma once
// A disc folder with instdata.arc and the files its description lists, a home of its own (XDG
// folders, registry), and the setup program run on it with scripted answers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_dialog_host.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "setup/setup_program.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/bmp_writer.h"

namespace fs = std::filesystem;

struct InstallDescription {
  std::string requiredMB = "3";
  std::vector<std::string> folders = {"data", "save", "sys"};
  // Shift-JIS names, backslashes.
  std::vector<std::string> files = {"data\\a.arc", "game.bin", "CDCHANGE 2", "b.arc"};

  std::string Text() const {
    std::vector<std::string> lines = {
        "【タイトル】", "トヴァレク", "【実行ファイル】",     "game.bin",
        "【必要容量】", requiredMB,   "【アンインストーラ】", "setup",
        "【フォルダ】"};
    lines.insert(lines.end(), folders.begin(), folders.end());
    lines.push_back("【ファイル】");
    lines.insert(lines.end(), files.begin(), files.end());
    lines.insert(lines.end(),
                 {"【アーカイブ】", "script.arc", "pict.arc", "bgm.arc", "se.arc", "voice.arc",
                  "HDD", "【セーブ】", "save\\*.sav", "【既読】", "sys\\kidoku.dat",
                  "【システム1】", "sys\\system.dat", "【システム2】", "sys\\setting.ini"});
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  }
};

// The scripted host with a hook that runs at each look for events during a copy: it changes
// the disc at a chosen block, at the same block in every run.
class HookedHost : public plat::DialogHost {
 public:
  HookedHost(plat::HeadlessDialogHost& inner, std::function<void(int)> hook)
      : m_inner(inner), m_hook(std::move(hook)) {}
  std::optional<plat::DialogEvent> PeekEvent(std::span<plat::DialogWindow* const> dialogs,
                                             bool busy) override {
    if (busy && m_hook) m_hook(++m_peeks);
    return m_inner.PeekEvent(dialogs, busy);
  }
  bool WaitEvent(std::span<plat::DialogWindow* const> dialogs) override {
    return m_inner.WaitEvent(dialogs);
  }
  std::optional<std::string> BrowseForFolder(const std::string& title,
                                             const std::string& start) override {
    return m_inner.BrowseForFolder(title, start);
  }
  void Dismiss() override { m_inner.Dismiss(); }
  bool PaintsPictures() const override { return m_inner.PaintsPictures(); }

 private:
  plat::HeadlessDialogHost& m_inner;
  std::function<void(int)> m_hook;
  int m_peeks = 0;
};

class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zel_setup_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    disc = root / "disc";
    base = root / "programs";
    home = root / "home";
    fs::create_directories(disc);
    fs::create_directories(base);
    fs::create_directories(home / "Desktop");
    SetEnv("HOME", home);
    SetEnv("XDG_DATA_HOME", home / "share");
    SetEnv("XDG_CONFIG_HOME", home / ".config");
    registry = std::make_unique<plat::ScopedRegistryFolder>((root / "registry").string());
    install = base / "Orvel" / sjis::ToUtf8(kSetupTitle);
    WriteDisc(InstallDescription());
  }
  void TearDown() override {
    for (const auto& [name, value] : savedEnv) {
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    registry.reset();
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, ec);
    fs::remove_all(root, ec);
  }

  // The disc's files: small ones, and game.bin over many 8 KB blocks.
  std::map<std::string, std::string> DiscFiles() const {
    return {{"data/a.arc", "archive a"},
            {"game.bin", std::string(3 << 20, 'g')},
            {"b.arc", "archive b"}};
  }

  // The disc, its setup archive without the dialog picture leftOut names (when it names one).
  void WriteDisc(const InstallDescription& d, const std::string& leftOut = "") {
    const std::string f = d.Text();
    fs::create_directories(disc);
    const tools::Picture picture{4, 2, std::vector<u8>(4 * 2 * 3, 0x80), {}};
    std::vector<tools::ArcInput> entries = {{"instdata_f.txt", {f.begin(), f.end()}},
                                            {"instdata_c.txt", {f.begin(), f.end()}}};
    for (const char* name : {"inst1.bmp", "inst2.bmp"}) {
      if (name != leftOut) entries.push_back({name, tools::WriteBmp24(picture)});
    }
    ASSERT_TRUE(
        tools::WriteArc((disc / kSetupArchiveName).string(), entries, kSetupArchiveKey, true));
    for (const auto& [name, data] : DiscFiles()) WriteFile(disc / name, data);
  }

  static void WriteFile(const fs::path& path, const std::string& data) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << data;
  }
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Runs the program from the disc with these answers; the message boxes it showed.
  struct Outcome {
    int rc = -1;
    bool completed = false;
    std::vector<std::string> boxes;
    std::string failure;
    SetupState state = kStateMenu;
    bool uninstallBoxesTicked = false;
  };
  // onCopyPeek, when given, runs each time the copy looks for events, with their count;
  // onWrite after each write that registers the finished install.
  Outcome Run(const std::vector<std::string>& answers,
              std::function<void(int)> onCopyPeek = nullptr,
              std::function<void()> onWrite = nullptr) {
    const fs::path script = root / "answers.txt";
    {
      std::ofstream out(script);
      for (const std::string& a : answers) out << a << "\n";
    }
    std::deque<plat::ScriptedAction> actions;
    std::string error;
    EXPECT_TRUE(plat::ReadDialogScript(script.string(), actions, error)) << error;
    plat::HeadlessDialogHost host(std::move(actions));
    HookedHost hooked(host, std::move(onCopyPeek));
    plat::ScopedHeadlessDialogs boxes;
    SetupProgram s;
    running = &s;
    s.host = &hooked;
    s.onRegistrationWrite = std::move(onWrite);
    s.szSourceFolder = sjis::FromUtf8(disc.string() + "/");
    Outcome o;
    o.rc = RunSetup(s);
    running = nullptr;
    o.completed = s.completed;
    o.failure = host.Failure();
    o.state = static_cast<SetupState>(s.dwState);
    o.uninstallBoxesTicked = true;
    for (u32 box : {1039, 1040, 1041, 1042, 1044}) {
      o.uninstallBoxesTicked = o.uninstallBoxesTicked && IsChecked(s, IDD_UNINSTALL, box);
    }
    for (const plat::MessageBoxRecord& r : boxes.Records()) o.boxes.push_back(r.text);
    return o;
  }

  // Installs into base with the shortcuts the boxes say, then quits from the menu.
  Outcome Install(bool desktop = true, bool startMenu = true) {
    std::vector<std::string> a = {"click 1026", "click 1023", "folder " + base.string()};
    if (!desktop) a.push_back("click 1040");
    if (!startMenu) a.push_back("click 1041");
    a.insert(a.end(), {"click 1031", "click 1030"});
    return Run(a);
  }

  // A registry value of the install key: its bytes, empty when missing.
  static std::string Value(HKEY hive, const std::string& key, const char* name) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(hive, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "";
    u32 size = 0;
    std::string data;
    if (RegQueryValueExA(k, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
      data.resize(size);
      RegQueryValueExA(k, name, nullptr, nullptr, reinterpret_cast<u8*>(data.data()), &size);
    }
    RegCloseKey(k);
    return data;
  }
  static bool KeyExists(HKEY hive, const std::string& key) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(hive, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
  }

  // Every path under folder, relative, sorted.
  static std::vector<std::string> Tree(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      out.push_back(fs::relative(it->path(), folder).string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // Every file and link under folder with its content or target, and every folder: what a
  // removal anywhere in it would change. The answers file of the runs is left out. A file of more
  // than a line shows as its size and a hash of its bytes, so that a failing comparison prints
  // names and sizes, not the game's megabytes.
  std::map<std::string, std::string> Snapshot(const fs::path& folder) const {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const std::string name = fs::relative(it->path(), folder).string();
      if (it->path() == root / "answers.txt") continue;
      if (it->is_symlink()) {
        out[name] = "link " + fs::read_symlink(it->path()).string();
      } else {
        out[name] = it->is_directory() ? "folder" : "file " + Shown(ReadFile(it->path()));
      }
    }
    return out;
  }

  static std::string Shown(const std::string& data) {
    if (data.size() <= 64) return data;
    return std::to_string(data.size()) + " bytes, hash " +
           std::to_string(std::hash<std::string>{}(data));
  }

  // Files and a folder outside the install base for links to point at; Snapshot(outside) before
  // and after an install tells whether it wrote or deleted anything there.
  fs::path Outside() const {
    const fs::path outside = root / "outside";
    for (const char* f : {"a.arc", "b.arc", "game.bin", "data/a.arc", "save/File1.sav"}) {
      WriteFile(outside / f, std::string("someone else's ") + f);
    }
    return outside;
  }

  // INSTALL_PATH as the registry holds it: these bytes in a value of their own size.
  static void SetInstallPath(const std::string& bytes) {
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kSetupInstallKey, 0, KEY_ALL_ACCESS, &k),
              ERROR_SUCCESS);
    RegSetValueExA(k, "INSTALL_PATH", 0, REG_SZ, reinterpret_cast<const u8*>(bytes.data()),
                   static_cast<u32>(bytes.size()));
    RegCloseKey(k);
  }

  // The shell's folders come from the environment: set for the test, put back after it.
  void SetEnv(const std::string& name, const fs::path& value) {
    const char* old = std::getenv(name.c_str());
    savedEnv.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv;
  fs::path root, disc, base, home, install;
  std::unique_ptr<plat::ScopedRegistryFolder> registry;
  // The program that Run runs, for the hooks to reach.
  SetupProgram* running = nullptr;
};
