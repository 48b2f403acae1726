// The install registry and its read-back, the uninstall entry, the shortcuts, and the uninstall.
#include <cstring>

#include "platform/dialog.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/sjis.h"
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

// A path from a description, relative to the install folder, as the host names it.
std::string HostRelative(const char* sjisPath) {
  std::string utf8 = sjis::ToUtf8(sjisPath);
  for (char& c : utf8) {
    if (c == '\\') c = '/';
  }
  return utf8;
}

std::string ShortcutFile(const std::string& folder, const std::string& name) {
  return folder.empty() ? "" : folder + "/" + name + ".desktop";
}

void RemovePlayerData(const plat::ConfinedFolder& folder, const InstallRecord& r,
                      const UninstallChoice& choice) {
  if (choice.saveData) {
    const std::string pattern = HostRelative(r.szSavePattern);
    const std::size_t slash = pattern.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : pattern.substr(0, slash);
    folder.RemoveMatching(dir, pattern.substr(slash == std::string::npos ? 0 : slash + 1));
  }
  if (choice.readFlags) folder.RemoveFile(HostRelative(r.szReadFlagsFile));
  if (choice.systemData) {
    folder.RemoveFile(HostRelative(r.szSystemFile1));
    folder.RemoveFile(HostRelative(r.szSystemFile2));
  }
}

}  // namespace

namespace {

// INSTALL_PATH and INSTALL_TYPE, with a message when either is missing.
bool ReadInstallValues(std::string& installPath, u32& installType) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSetupInstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    MessageBox(nullptr, "レジストリ情報がありません", "ERROR", MB_OK);
    return false;
  }
  char path[kInstallLineSize] = {};
  u32 size = sizeof(path);
  if (RegQueryValueExA(key, "INSTALL_PATH", nullptr, nullptr, reinterpret_cast<u8*>(path), &size) !=
      ERROR_SUCCESS) {
    MessageBox(nullptr, "レジストリ情報がありません[INSTALL_PATH]", "ERROR", MB_OK);
    RegCloseKey(key);
    return false;
  }
  u32 type = 0;
  size = sizeof(type);
  if (RegQueryValueExA(key, "INSTALL_TYPE", nullptr, nullptr, reinterpret_cast<u8*>(&type),
                       &size) != ERROR_SUCCESS) {
    MessageBox(nullptr, "レジストリ情報がありません[INSTALL_TYPE]", "ERROR", MB_OK);
    RegCloseKey(key);
    return false;
  }
  RegCloseKey(key);
  installPath.assign(path, strnlen(path, sizeof(path)));
  installType = type;
  return true;
}

}  // namespace

bool ReadInstallRegistry(SetupProgram& s) {
  u32 type = 0;
  if (!ReadInstallValues(s.szInstallPath, type)) return false;
  if (type <= 1) s.dwInstallType = type;
  return true;
}

bool WriteInstallRegistry(SetupProgram& s) {
  HKEY key = nullptr;
  u32 disposition = 0;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kSetupInstallKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS) {
    MessageBox(&s.Dialog(IDD_PROGRESS), "キー情報をレジストリに書き込めませんでした", "ERROR",
               MB_OK);
    return false;
  }
  s.keyCreated = disposition == REG_CREATED_NEW_KEY;
  const u32 type = s.dwInstallType;
  if (!SetText(key, "INSTALL_PATH", s.szInstallPath, kInstallLineSize) ||
      RegSetValueExA(key, "INSTALL_TYPE", 0, REG_DWORD, reinterpret_cast<const u8*>(&type),
                     sizeof(type)) != ERROR_SUCCESS) {
    MessageBox(&s.Dialog(IDD_PROGRESS), "インストール先情報をレジストリに書き込めませんでした",
               "ERROR", MB_OK);
    RegCloseKey(key);
    return false;
  }
  const InstallRecord& r = s.Record();
  const std::pair<const char*, const char*> archives[] = {
      {"SCRIPT_ARC", r.szScriptArc}, {"PICT_ARC", r.szPictArc},   {"BGM_ARC", r.szBgmArc},
      {"SE_ARC", r.szSeArc},         {"VOICE_ARC", r.szVoiceArc}, {"VOICE2_ARC", r.szVoice2Arc}};
  for (const auto& [name, arc] : archives) SetText(key, name, s.szInstallPath + arc);
  SetText(key, "MEDIA_TYPE", r.szMediaType);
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
  if (disposition == REG_CREATED_NEW_KEY) {
    SetText(entry, "DisplayName", kSetupTitle);
    // Quoted, so that a blank in the install folder does not split the program's name.
    SetText(entry, "UninstallString", "\"" + s.szInstallPath + s.Record().szUninstaller + "\"");
  }
  RegCloseKey(entry);
  RegCloseKey(uninstall);
  return true;
}

bool UnregisterUninstall() {
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kUninstallKey) + "\\" + kSetupTitle).c_str());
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

void CreateShortcuts(SetupProgram& s) {
  const bool startMenu = IsChecked(s, IDD_INSTALL_SETTINGS, IDC_START_MENU);
  const bool desktop = IsChecked(s, IDD_INSTALL_SETTINGS, IDC_DESKTOP);
  const std::string folder = StartMenuFolder();
  if (startMenu && !folder.empty()) {
    plat::CreateFolderChain(folder);
  }
  std::string working = plat::HostPath(s.szInstallPath);
  while (working.size() > 1 && working.back() == '/') working.pop_back();
  plat::Shortcut game{sjis::ToUtf8(kSetupTitle), "",
                      plat::HostPath(s.szInstallPath + s.Record().szGameProgram), "", working};
  if (startMenu) plat::WriteShortcut(StartMenuShortcut(), game);
  if (desktop) plat::WriteShortcut(DesktopShortcut(), game);
  if (startMenu) {
    plat::Shortcut setup{"Setup", "", plat::HostPath(s.szInstallPath + kSetupProgramName), "",
                         working};
    plat::WriteShortcut(SetupShortcut(), setup);
  }
}

void DeleteShortcuts() {
  for (const std::string& file : {StartMenuShortcut(), SetupShortcut(), DesktopShortcut()}) {
    if (!file.empty()) plat::RemoveFile(sjis::FromUtf8(file));
  }
  const std::string folder = StartMenuFolder();
  if (folder.empty()) return;
  plat::RemoveEmptyFolder(folder);
  plat::RemoveEmptyFolder(folder.substr(0, folder.rfind('/')));
}

bool Uninstall(SetupProgram& s, const UninstallChoice& choice, bool onlyCreated) {
  if (!choice.gameData && !choice.systemData && !choice.readFlags && !choice.saveData) {
    return false;
  }
  // A cancelled install has written no registry yet: it takes back in the folder it made.
  std::string path = s.szInstallPath;
  if (!onlyCreated) {
    u32 type = 0;
    if (!ReadInstallValues(path, type)) return false;
    if (type <= 1) s.dwInstallType = type;
  }
  const InstallRecord& r = s.Record();
  const std::string root = plat::HostPath(path);
  {
    // Only inside the install folder, and never through a link.
    plat::ConfinedFolder folder(root);
    if (!onlyCreated) RemovePlayerData(folder, r, choice);
    if (choice.gameData) {
      for (i32 i = 0; i < r.nFileCount; ++i) {
        if (!onlyCreated || s.createdFiles.count(r.szFiles[i])) {
          folder.RemoveFile(HostRelative(r.szFiles[i]));
        }
      }
    }
    for (i32 i = r.nFolderCount - 1; i >= 0; --i) {
      folder.RemoveEmptyFolder(HostRelative(r.szFolders[i]));
    }
  }
  if (choice.gameData && !onlyCreated) {
    UnregisterUninstall();
    DeleteShortcuts();
  }
  if (choice.gameData && (!onlyCreated || s.keyCreated)) {
    RegDeleteKeyA(HKEY_CURRENT_USER, kSetupInstallKey);
    RegDeleteKeyA(HKEY_CURRENT_USER, kSetupMakerKey);
  }
  std::string folder = root;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  plat::RemoveEmptyFolder(folder);
  plat::RemoveEmptyFolder(folder.substr(0, folder.rfind('/')));
  return true;
}
