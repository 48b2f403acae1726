// The install registry and its read-back, the uninstall entry, the shortcuts, and the uninstall.
#include <cstring>

#include "platform/dialog.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/sjis.h"
#include "resources/game_resources.h"
#include "setup/setup_program.h"

namespace {

constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

bool SetText(HKEY key, const char* name, const std::string& text, u32 size) {
  std::string buffer = text;
  buffer.resize(size, '\0');
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const u8*>(buffer.data()), size) ==
         ERROR_SUCCESS;
}

bool SetText(HKEY key, const char* name, const std::string& text) {
  return SetText(key, name, text, static_cast<u32>(text.size() + 1));
}

std::string ShortcutFile(const std::string& folder, const std::string& name) {
  return folder.empty() ? "" : folder + "/" + name + ".desktop";
}

// The player's files by the description's names, with the temporary files their writes left.
void RemovePlayerData(const plat::ConfinedFolder& folder, const InstallRecord& r,
                      const UninstallChoice& choice, std::vector<std::string>& left) {
  const auto remove = [&](const char* name) {
    const std::string path = HostRelative(name);
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash);
    folder.RemoveMatching(dir, path.substr(slash == std::string::npos ? 0 : slash + 1), &left);
  };
  if (choice.saveData) remove(r.szSavePattern);
  if (choice.readFlags) remove(r.szReadFlagsFile);
  if (choice.systemData) {
    remove(r.szSystemFile1);
    remove(r.szSystemFile2);
  }
}

// Size and content of the file at rel are those the install wrote.
bool Unchanged(const plat::ConfinedFolder& folder, const InstalledFile& file) {
  plat::FilePtr f = folder.OpenFile(HostRelative(file.name.c_str()));
  if (!f) return false;
  CContentHash hash;
  u8 block[8192];
  u64 size = 0;
  while (std::size_t got = std::fread(block, 1, sizeof(block), f.get())) {
    hash.Add(block, got);
    size += got;
  }
  return !std::ferror(f.get()) && size == file.size && hash.Value() == file.hash;
}

// Deletes the logged files that are as the install wrote them; the others go to left.
void RemoveInstalledFiles(const plat::ConfinedFolder& folder, const InstallLog& log,
                          std::vector<std::string>& left) {
  for (const InstalledFile& file : log.files) {
    const std::string rel = HostRelative(file.name.c_str());
    if (!folder.Exists(rel)) continue;
    if (!Unchanged(folder, file) || !folder.RemoveFile(rel)) left.push_back(rel);
  }
  folder.RemoveFile(kInstallLogName);
}

// The empty folders of the description, last first, then the install folder, its maker's, and
// the folders of the base that the install made.
void RemoveFolders(const std::string& root, const InstallRecord& r, u32 baseFolders) {
  {
    plat::ConfinedFolder folder(root, plat::RootLink::kRefused);
    for (i32 i = r.nFolderCount - 1; i >= 0; --i) {
      folder.RemoveEmptyFolder(HostRelative(r.szFolders[i]));
    }
  }
  RemoveEmptyFolders(root, 2 + baseFolders);
}

// The parent of a key path; empty for a key right below its hive.
std::string ParentKey(const std::string& key) {
  std::size_t cut = 0;
  for (std::size_t i = 0; i < key.size(); i += sjis::CharLen(key, i)) {
    if (key[i] == '\\') cut = i;
  }
  return key.substr(0, cut);
}

// Levels of key, from the key up to its hive, that do not exist.
u32 MissingKeyLevels(HKEY hive, std::string key) {
  for (u32 missing = 0;; ++missing) {
    HKEY open = nullptr;
    if (RegOpenKeyExA(hive, key.c_str(), 0, KEY_READ, &open) == ERROR_SUCCESS) {
      RegCloseKey(open);
      return missing;
    }
    if (key.empty()) return missing + 1;
    key = ParentKey(key);
  }
}

// Removes the levels of key an install made, from the key up to its hive, each when empty.
void RemoveMadeKeys(HKEY hive, std::string key, u32 levels) {
  for (u32 i = 0; i < levels; ++i) {
    plat::RemoveEmptyKey(hive, key.c_str());
    if (key.empty()) return;
    key = ParentKey(key);
  }
}

std::string UninstallEntry() { return std::string(kUninstallKey) + "\\" + kSetupTitle; }

// The keys the install made above what the uninstall deletes by name.
void RemoveMadeKeys(const MadeAbove& made) {
  RemoveMadeKeys(HKEY_CURRENT_USER, kSetupInstallKey, made.installKeys);
  RemoveMadeKeys(HKEY_LOCAL_MACHINE, UninstallEntry(), made.entryKeys);
}

void RefuseUninstall(const std::string& path, const char* why) {
  const std::string text =
      "次のフォルダからはアンインストールできません。何も削除していません。\n" + ShownPath(path) +
      "\n" + why;
  MessageBox(nullptr, text.c_str(), "アンインストール", MB_OK);
}

// The install log of the folder, when it is this setup's log of path.
const char* ReadInstallLog(const plat::ConfinedFolder& folder, const std::string& path,
                           InstallLog& log) {
  if (!folder.IsOpen()) return "インストール先のフォルダがありません。";
  plat::FilePtr f = folder.OpenFile(kInstallLogName);
  std::string text(kInstallLogMaxBytes + 1, '\0');
  text.resize(f ? std::fread(text.data(), 1, text.size(), f.get()) : 0);
  if (!f || text.size() > kInstallLogMaxBytes || !ParseInstallLog(text, log)) {
    return "このセットアップがインストールしたフォルダではありません（インストール記録 "
           "install.lst がありません）。";
  }
  if (log.installPath != path) return "インストール記録が別のフォルダのものです。";
  return nullptr;
}

}  // namespace

namespace {

enum class InstallValues { kRead, kNoKey, kNoPath, kNoType };

// INSTALL_PATH and INSTALL_TYPE, or which is missing.
InstallValues ReadInstallValues(std::string& installPath, u32& installType, bool& terminated) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSetupInstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return InstallValues::kNoKey;
  }
  char path[kInstallLineSize] = {};
  u32 size = sizeof(path);
  u32 type = 0;
  u32 typeSize = sizeof(type);
  InstallValues read = InstallValues::kRead;
  if (RegQueryValueExA(key, "INSTALL_PATH", nullptr, nullptr, reinterpret_cast<u8*>(path), &size) !=
      ERROR_SUCCESS) {
    read = InstallValues::kNoPath;
  } else if (RegQueryValueExA(key, "INSTALL_TYPE", nullptr, nullptr, reinterpret_cast<u8*>(&type),
                              &typeSize) != ERROR_SUCCESS) {
    read = InstallValues::kNoType;
  }
  RegCloseKey(key);
  terminated = std::memchr(path, '\0', sizeof(path)) != nullptr;
  installPath.assign(path, strnlen(path, sizeof(path)));
  installType = type;
  return read;
}

// The message of a value that could not be read; false unless all were.
bool SayInstallValues(InstallValues read) {
  const char* text = read == InstallValues::kNoKey ? "レジストリ情報がありません"
                     : read == InstallValues::kNoPath ? "レジストリ情報がありません[INSTALL_PATH]"
                     : read == InstallValues::kNoType ? "レジストリ情報がありません[INSTALL_TYPE]"
                                                      : nullptr;
  if (text) MessageBox(nullptr, text, "ERROR", MB_OK);
  return !text;
}

}  // namespace

bool ReadInstallRegistry(SetupProgram& s, const char*& pathProblem) {
  u32 type = 0;
  bool terminated = false;
  if (!SayInstallValues(ReadInstallValues(s.szInstallPath, type, terminated))) return false;
  if (type <= 1) s.dwInstallType = type;
  pathProblem = InstallPathProblem(s.szInstallPath, terminated);
  return true;
}

const char* InstallPathProblem(const std::string& path, bool terminated) {
  if (!terminated) return "インストール先の値が260バイトの中で終わっていません。";
  if (path.empty()) return "インストール先の値が空です。";
  if (path[0] != '/' && path[0] != '\\') return "インストール先が絶対パスではありません。";
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); i += i < path.size() ? sjis::CharLen(path, i) : 1) {
    if (i < path.size() && path[i] != '/' && path[i] != '\\') continue;
    const std::string_view part(path.data() + start, i - start);
    if (part == "." || part == "..") return "インストール先に「.」か「..」が含まれています。";
    start = i + 1;
  }
  return nullptr;
}

bool WriteInstallRegistry(SetupProgram& s) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kSetupInstallKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    MessageBox(&s.Dialog(IDD_PROGRESS), "キー情報をレジストリに書き込めませんでした", "ERROR",
               MB_OK);
    return false;
  }
  s.Wrote();
  // INSTALL_PATH after INSTALL_TYPE: a key that names its folder is one the uninstall can read.
  const u32 type = s.dwInstallType;
  const bool typeWritten =
      RegSetValueExA(key, "INSTALL_TYPE", 0, REG_DWORD, reinterpret_cast<const u8*>(&type),
                     sizeof(type)) == ERROR_SUCCESS;
  if (typeWritten) s.Wrote();
  if (!typeWritten || !SetText(key, "INSTALL_PATH", s.szInstallPath, kInstallLineSize)) {
    MessageBox(&s.Dialog(IDD_PROGRESS), "インストール先情報をレジストリに書き込めませんでした",
               "ERROR", MB_OK);
    RegCloseKey(key);
    return false;
  }
  s.Wrote();
  const InstallRecord& r = s.Record();
  const std::pair<const char*, const char*> archives[] = {
      {"SCRIPT_ARC", r.szScriptArc}, {"PICT_ARC", r.szPictArc},   {"BGM_ARC", r.szBgmArc},
      {"SE_ARC", r.szSeArc},         {"VOICE_ARC", r.szVoiceArc}, {"VOICE2_ARC", r.szVoice2Arc}};
  for (const auto& [name, arc] : archives) SetText(key, name, s.szInstallPath + arc);
  SetText(key, "MEDIA_TYPE", r.szMediaType);
  s.Wrote();
  // The compact install from a CD plays its voices from the disc. The values are written with
  // the others once the copy is done, so they point at the disc after it too.
  const InstallRecord& compact = (*s.records)[1];
  if (s.dwInstallType == 1 &&
      sjis::EqualNoCase(std::string_view(compact.szMediaType).substr(0, 2), "CD")) {
    SetText(key, "VOICE_ARC", s.szSourceFolder + compact.szVoiceArc);
    SetText(key, "VOICE2_ARC", s.szSourceFolder + compact.szVoice2Arc);
    s.dwVoicePathsWritten = 1;
  }
  RegCloseKey(key);
  return true;
}

bool RegisterUninstall(SetupProgram& s) {
  void* owner = &s.Dialog(IDD_PROGRESS);
  HKEY uninstall = nullptr;
  // Every Windows system has this key; our registry starts without it, so it is made here.
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_WRITE, nullptr, &uninstall, nullptr) != ERROR_SUCCESS) {
    MessageBox(owner, "アプリケーション追加削除への追加に失敗しました[1]", "ERROR", MB_OK);
    return false;
  }
  HKEY entry = nullptr;
  u32 disposition = 0;
  auto create = [&] {
    return RegCreateKeyExA(uninstall, kSetupTitle, 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, &entry, &disposition) == ERROR_SUCCESS;
  };
  bool made = create();
  if (made && disposition == REG_OPENED_EXISTING_KEY) {
    RegCloseKey(entry);
    RegDeleteKeyA(uninstall, kSetupTitle);
    made = create();
  }
  if (!made) {
    MessageBox(owner, "アプリケーション追加削除への追加に失敗しました[2]", "ERROR", MB_OK);
    RegCloseKey(uninstall);
    return false;
  }
  s.Wrote();
  if (disposition == REG_CREATED_NEW_KEY) {
    SetText(entry, "DisplayName", kSetupTitle);
    s.Wrote();
    // Quoted, so that a blank in the install folder does not split the program's name.
    SetText(entry, "UninstallString", "\"" + s.szInstallPath + s.Record().szUninstaller + "\"");
    s.Wrote();
  }
  RegCloseKey(entry);
  RegCloseKey(uninstall);
  return true;
}

bool UnregisterUninstall() {
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, UninstallEntry().c_str());
  return true;
}

std::string StartMenuFolder() {
  const std::string programs = plat::SpecialFolderPath(plat::SpecialFolder::kPrograms);
  return programs.empty() ? "" : programs + "/" + kSetupMaker + "/" + sjis::ToUtf8(kSetupTitle);
}

std::string StartMenuShortcut() {
  return ShortcutFile(StartMenuFolder(), sjis::ToUtf8(kSetupTitle));
}

std::string SetupShortcut() { return ShortcutFile(StartMenuFolder(), "Setup"); }

std::string DesktopShortcut() {
  return ShortcutFile(plat::SpecialFolderPath(plat::SpecialFolder::kDesktop),
                      sjis::ToUtf8(kSetupTitle));
}

namespace {

constexpr const char* kIconName = "tovarek";
constexpr i32 kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The icon file of one size in the hicolor theme of the user's icons; empty without a data home.
std::string IconFile(i32 size) {
  const std::string icons = plat::SpecialFolderPath(plat::SpecialFolder::kIcons);
  const std::string n = std::to_string(size);
  return icons.empty() ? "" : icons + "/hicolor/" + n + "x" + n + "/apps/" + kIconName + ".png";
}

// A shortcut or icon that could not be written: its file (host path) and why.
struct NotWritten {
  std::string file;
  plat::WriteFailure why;
};

// The icons of every size, up to the first that cannot be written, which goes to failed.
void InstallIcons(SetupProgram& s, std::vector<NotWritten>& failed) {
  for (i32 size : kIconSizes) {
    const std::string file = IconFile(size);
    if (file.empty()) return;
    const plat::Icon icon = GameIcon(size);
    const plat::PixelMap map{const_cast<u8*>(icon.bgra.data()), size, size, size * 4,
                             plat::kFormat8888};
    if (const plat::WriteFailure why = plat::WriteIcon(file, map);
        why != plat::WriteFailure::kNone) {
      failed.push_back({file, why});
      break;
    }
  }
  s.Wrote();
}

// Why a file was not written, as the player is told.
const char* WriteFailureText(plat::WriteFailure why) {
  switch (why) {
    case plat::WriteFailure::kNotEntryText:
      return "インストール先のフォルダの名前に、ショートカットに書けない文字（UTF-8でない文字か制御"
             "文字）があります。";
    case plat::WriteFailure::kNoFolder:
      return "フォルダを作成できません。";
    case plat::WriteFailure::kNotWritable:
      return "フォルダに書き込めません。";
    case plat::WriteFailure::kNoSpace:
      return "空き容量が足りません。";
    case plat::WriteFailure::kNone:
    case plat::WriteFailure::kOther:
      break;
  }
  return "書き込めませんでした。";
}

// The install stands without them: the player is told which were not made and why.
void SayNotWritten(SetupProgram& s, const std::vector<NotWritten>& failed) {
  if (failed.empty()) return;
  std::string text =
      "ゲームはインストールされましたが、ショートカットの次のファイルを作成できませんでした。";
  // Files that failed alike are named together, then their reason.
  for (std::size_t i = 0; i < failed.size(); ++i) {
    text.append("\n").append(sjis::FromHost(failed[i].file));
    if (i + 1 == failed.size() || failed[i + 1].why != failed[i].why) {
      text.append("\n").append(WriteFailureText(failed[i].why));
    }
  }
  MessageBox(&s.Dialog(IDD_PROGRESS), text.c_str(), "インストール", MB_OK);
}

struct ShortcutEntry {
  std::string file;  // empty when there is no folder for it
  plat::Shortcut entry;
};

// What an install into installPath writes as shortcuts: the start menu's game and Setup entries
// and the desktop's game entry.
struct InstallShortcuts {
  ShortcutEntry startMenu, setup, desktop;
};
InstallShortcuts ShortcutsOf(SetupProgram& s, const std::string& installPath) {
  std::string working = plat::HostPath(installPath);
  while (working.size() > 1 && working.back() == '/') working.pop_back();
  const auto entry = [&](std::string name, const std::string& program) {
    return plat::Shortcut{
        std::move(name),      "", plat::HostPath(installPath + program), "", working, kIconName,
        "Game;AdventureGame;"};
  };
  const plat::Shortcut game = entry(sjis::ToUtf8(kSetupTitle), s.Record().szGameProgram);
  return {{StartMenuShortcut(), game},
          {SetupShortcut(), entry("Setup", kSetupProgramName)},
          {DesktopShortcut(), game}};
}

}  // namespace

void CreateShortcuts(SetupProgram& s) {
  const bool startMenu = IsChecked(s, IDD_INSTALL_SETTINGS, IDC_START_MENU);
  // The desktop folder is made by the desktop itself; without one there is nowhere to put it.
  const std::string desktop = plat::SpecialFolderPath(plat::SpecialFolder::kDesktop);
  const bool desktopShown = IsChecked(s, IDD_INSTALL_SETTINGS, IDC_DESKTOP);
  const bool onDesktop = desktopShown && !desktop.empty() && plat::IsFolder(desktop);
  if (desktopShown && !onDesktop) {
    MessageBox(&s.Dialog(IDD_PROGRESS),
               "デスクトップのフォルダがないため、デスクトップにショートカットを作成しませんでした"
               "。",
               "インストール", MB_OK);
  }
  const InstallShortcuts shortcuts = ShortcutsOf(s, s.szInstallPath);
  std::vector<NotWritten> failed;
  bool anyWritten = false;
  const auto write = [&](const ShortcutEntry& shortcut) {
    const plat::WriteFailure why = plat::WriteShortcut(shortcut.file, shortcut.entry);
    s.Wrote();
    const bool written = why == plat::WriteFailure::kNone;
    if (!written) failed.push_back({shortcut.file, why});
    anyWritten = anyWritten || written;
    return written;
  };
  if (startMenu) write(shortcuts.startMenu);
  if (onDesktop && write(shortcuts.desktop)) {
    plat::MarkLaunchable(shortcuts.desktop.file);
    s.Wrote();
  }
  if (startMenu) write(shortcuts.setup);
  // The icons show the entries; without one they would only take room.
  if (anyWritten) InstallIcons(s, failed);
  SayNotWritten(s, failed);
}

void DeleteIcons() {
  for (i32 size : kIconSizes) {
    std::string file = IconFile(size);
    if (file.empty()) return;
    plat::RemoveFile(sjis::FromHost(file));
    // apps, the size's folder, hicolor and icons go when nothing else is in them.
    for (int up = 0; up < 4; ++up) {
      file.resize(file.rfind('/'));
      plat::RemoveEmptyFolder(file);
    }
  }
}

namespace {

bool ShortcutExists(const std::string& file) {
  return !file.empty() && plat::FileExists(sjis::FromUtf8(file));
}

// The start menu's folders, when nothing else is in them.
void RemoveStartMenuFolders() {
  const std::string folder = StartMenuFolder();
  if (folder.empty()) return;
  plat::RemoveEmptyFolder(folder);
  plat::RemoveEmptyFolder(folder.substr(0, folder.rfind('/')));
}

// The uninstall entry and the install key, with the maker's key when nothing else is in it.
void RemoveRegistration() {
  UnregisterUninstall();
  RegDeleteKeyA(HKEY_CURRENT_USER, kSetupInstallKey);
  RegDeleteKeyA(HKEY_CURRENT_USER, kSetupMakerKey);
}

// Deletes the shortcuts that hold just what an install into path wrote, and the icons when no
// shortcut of the game's names is left to show them; true when one was deleted.
bool DeleteShortcutsInto(SetupProgram& s, const std::string& path) {
  const InstallShortcuts shortcuts = ShortcutsOf(s, path);
  bool deleted = false;
  for (const ShortcutEntry* shortcut :
       {&shortcuts.startMenu, &shortcuts.setup, &shortcuts.desktop}) {
    const std::string expected = plat::ShortcutText(shortcut->entry);
    std::vector<u8> text;
    if (ShortcutExists(shortcut->file) &&
        plat::ReadHostFileUpTo(shortcut->file, expected.size() + 1, text) &&
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()) == expected &&
        plat::RemoveFile(sjis::FromUtf8(shortcut->file))) {
      deleted = true;
    }
  }
  if (!ShortcutExists(shortcuts.startMenu.file) && !ShortcutExists(shortcuts.setup.file) &&
      !ShortcutExists(shortcuts.desktop.file)) {
    DeleteIcons();
  }
  RemoveStartMenuFolders();
  return deleted;
}

// An install that cannot be found, or whose folder is not the player's own, is forgotten: its
// registration goes, with the shortcuts that point into its folder as it wrote them; no other
// file is touched. path is null without one; said opens the message.
void ForgetInstall(SetupProgram& s, const std::string* path, std::string said) {
  RemoveRegistration();
  const bool shortcuts = path && DeleteShortcutsInto(s, *path);
  said += shortcuts ? "インストールの登録とショートカットを削除しました。"
                    : "インストールの登録を削除しました。";
  said += "ほかには何も削除していません。";
  MessageBox(nullptr, said.c_str(), "アンインストール", MB_OK);
}

// What is said of an install that cannot be found (no install path, a path that names no install
// folder, a folder gone or without its log).
std::string NotFoundText(const std::string* path, const char* why) {
  std::string text = "インストールされたゲームが見つかりません。\n";
  if (path) text += ShownPath(*path) + "\n";
  return text.append(why).append("\n");
}

// An install with a folder (foreign, a host path) that is not the player's own: nothing in it is
// deleted. With the game data chosen the install is forgotten (true), else refused.
bool LeaveForeignInstall(SetupProgram& s, const std::string& path, const std::string& foreign,
                         bool gameData) {
  const std::string shown = sjis::FromHost(foreign);
  if (!gameData) {
    const std::string text = std::string(kForeignFolders) +
                             "アンインストールできません。何も削除していません。\n" + shown;
    MessageBox(nullptr, text.c_str(), "アンインストール", MB_OK);
    return false;
  }
  ForgetInstall(
      s, &path,
      std::string(kForeignFolders) + "インストール先のファイルは削除しません。\n" + shown + "\n");
  return true;
}

}  // namespace

void DeleteShortcuts() {
  for (const std::string& file : {StartMenuShortcut(), SetupShortcut(), DesktopShortcut()}) {
    if (!file.empty()) plat::RemoveFile(sjis::FromHost(file));
  }
  DeleteIcons();
  RemoveStartMenuFolders();
}

bool Uninstall(SetupProgram& s, const UninstallChoice& choice, std::vector<std::string>& left) {
  if (!choice.Any()) return false;
  std::string path;
  u32 type = 0;
  bool terminated = false;
  const InstallValues read = ReadInstallValues(path, type, terminated);
  // A key without its install path is what an install ended while it registered leaves.
  if (read == InstallValues::kNoPath && choice.gameData) {
    ForgetInstall(s, nullptr, NotFoundText(nullptr, "インストール先が登録されていません。"));
    return true;
  }
  if (!SayInstallValues(read)) return false;
  if (type <= 1) s.dwInstallType = type;
  // The registry's value is data from outside: only a folder that holds this setup's log of
  // the same path is worked in, and of its game files only those the log lists unchanged.
  const std::string root = plat::HostPath(path);
  InstallLog log;
  {
    plat::ConfinedFolder folder(root, plat::RootLink::kRefused);
    const char* why = InstallPathProblem(path, terminated);
    // A link is followed nowhere, and a folder that cannot be opened may still hold the game.
    if (!why && !folder.IsOpen() && plat::IsFolder(root)) {
      RefuseUninstall(path,
                      "インストール先のフォルダがシンボリックリンクか、開けないフォルダです。");
      return false;
    }
    // Another user could have put there a log of the same path and files of its list.
    if (const std::string foreign = why ? "" : ForeignInstallFolder(folder, root, s.Record());
        !foreign.empty()) {
      return LeaveForeignInstall(s, path, foreign, choice.gameData);
    }
    if (!why) why = ReadInstallLog(folder, path, log);
    if (why && choice.gameData) {
      ForgetInstall(s, &path, NotFoundText(&path, why));
      return true;
    }
    if (why) {
      RefuseUninstall(path, why);
      return false;
    }
    RemovePlayerData(folder, s.Record(), choice, left);
    if (choice.gameData) RemoveInstalledFiles(folder, log, left);
  }
  if (choice.gameData) {
    RemoveRegistration();
    DeleteShortcuts();
    RemoveMadeKeys(log.made);
  }
  RemoveFolders(root, s.Record(), log.made.baseFolders);
  // Everything was asked to go: a folder that stays holds something that could not.
  const bool all = choice.gameData && choice.systemData && choice.readFlags && choice.saveData;
  if (all && plat::FileExists(path)) left.push_back(root);
  return true;
}

void CountKeysToMake(MadeAbove& made) {
  made.installKeys = MissingKeyLevels(HKEY_CURRENT_USER, kSetupInstallKey);
  made.entryKeys = MissingKeyLevels(HKEY_LOCAL_MACHINE, UninstallEntry());
}

void TakeBackMade(SetupProgram& s) {
  {
    const plat::ConfinedFolder base(s.hostBase, plat::RootLink::kFollowed);
    for (const std::string& file : s.createdFiles) base.RemoveFile(BaseRelative(file.c_str()));
    for (auto it = s.createdFolders.rbegin(); it != s.createdFolders.rend(); ++it) {
      base.RemoveEmptyFolder(*it);
    }
  }
  RemoveEmptyFolders(s.hostBase, s.installLog.made.baseFolders);
  if (s.installLog.made.installKeys > 0) RegDeleteKeyA(HKEY_CURRENT_USER, kSetupInstallKey);
  RemoveMadeKeys(s.installLog.made);
  KeepMade(s);
}

void KeepMade(SetupProgram& s) {
  s.createdFiles.clear();
  s.createdFolders.clear();
  s.installLog.made = {};
}
