// The program's flow: the relaunch from the temporary folder, the dialogs and the message loop.
#include <cstring>

#include "platform/dialog.h"
#include "platform/end_signals.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/sjis.h"
#include "setup/setup_dialogs.h"
#include "setup/setup_program.h"

namespace {

// The folder part of a path, with its last separator; empty when it has none.
std::string FolderOf(const std::string& path) {
  std::size_t cut = 0;
  for (std::size_t i = 0; i < path.size(); i += sjis::CharLen(path, i)) {
    if (path[i] == '\\' || path[i] == '/') cut = i + 1;
  }
  return path.substr(0, cut);
}

void ReleaseMenuMutex(SetupProgram& s) {
  if (!s.hMenuMutex) return;
  ReleaseMutex(s.hMenuMutex);
  CloseHandle(s.hMenuMutex);
  s.hMenuMutex = nullptr;
}

std::array<plat::DialogWindow*, kDialogCount> CreatedDialogs(SetupProgram& s) {
  std::array<plat::DialogWindow*, kDialogCount> out = {};
  for (std::size_t i = 0; i < kDialogCount; ++i) {
    out[i] = s.created[i] ? &s.dialogs[i] : nullptr;
  }
  return out;
}

// The dialog picture as each picture control paints it.
void PointPicturesAtDialogPicture(SetupProgram& s) {
  plat::DialogPicture picture;
  if (s.dialogPicture.IsCreated()) {
    picture = {s.dialogPicture.GetWidth(), s.dialogPicture.GetHeight(), s.dialogPicture.GetStride(),
               s.dialogPicture.GetBits()};
  }
  for (plat::DialogWindow& d : s.dialogs) d.picture = picture;
}

void DestroyDialogPicture(SetupProgram& s) {
  s.dialogPicture.Destroy();
  PointPicturesAtDialogPicture(s);
}

void InstallQueryDlgProc(SetupProgram& s, u32 control) {
  if (control == IDC_INSTALL || control == IDC_COMPACT) {
    s.dwInstallType = control == IDC_COMPACT ? 1 : 0;
    ShowDiskSpace(s);
    ShowSetupDialog(s, IDD_INSTALL_SETTINGS, true);
    CloseSetupDialog(s, IDD_INSTALL_QUERY);
    s.dwState = kStateInstallSettings;
  } else if (control == IDC_NO_INSTALL) {
    CloseSetupDialog(s, IDD_INSTALL_QUERY);
    QuitSetup(s);
  }
}

// Why the registered install's game may not be started, empty when it may: relative, or through
// "..", the path would name a program of another folder; a folder of the install that is not the
// player's own may hold another user's program.
std::string StartProblem(SetupProgram& s, const char* pathProblem) {
  if (pathProblem) {
    return "ゲームを起動できません。\n" + ShownPath(s.szInstallPath) + "\n" + pathProblem;
  }
  const std::string root = plat::HostPath(s.szInstallPath);
  const plat::ConfinedFolder folder(root, plat::RootLink::kRefused);
  const std::string foreign = ForeignInstallFolder(folder, root, s.Record());
  if (foreign.empty()) return "";
  return std::string(kForeignFolders) + "ゲームを起動できません。\n" + sjis::FromHost(foreign);
}

// Starts the game; false, after saying why, when it cannot be started.
bool PlayGame(SetupProgram& s) {
  // Without the registry's install folder the program that would start is not the installed one.
  const char* pathProblem = nullptr;
  if (!ReadInstallRegistry(s, pathProblem)) return false;
  if (const std::string why = StartProblem(s, pathProblem); !why.empty()) {
    MessageBox(&s.Dialog(IDD_MENU), why.c_str(), "ERROR", MB_OK);
    return false;
  }
  const std::string program = s.szInstallPath + s.Record().szGameProgram;
  ReleaseMenuMutex(s);
  // The game finds its data through the registry; its working folder, setup's own, only takes
  // its error log and choice record.
  if (plat::StartProgram({plat::HostPath(program)}, "") >= 0) return true;
  const std::string text = (plat::FileExists(program) ? "ゲームを起動できませんでした。\n"
                                                      : "ゲームのプログラムがありません。\n") +
                           ShownPath(program);
  MessageBox(&s.Dialog(IDD_MENU), text.c_str(), "ERROR", MB_OK);
  return false;
}

void MenuDlgProc(SetupProgram& s, u32 control) {
  if (control == IDC_PLAY) {
    s.completed = PlayGame(s);
    CloseSetupDialog(s, IDD_MENU);
    QuitSetup(s);
  } else if (control == IDC_UNINSTALL) {
    ShowSetupDialog(s, IDD_UNINSTALL, true);
    CloseSetupDialog(s, IDD_MENU);
  } else if (control == IDC_QUIT) {
    CloseSetupDialog(s, IDD_MENU);
    QuitSetup(s);
  }
}

// The uninstall of the ticked data, and what it says of it. Only a removal that ran whole counts
// as done.
void RemoveChosenData(SetupProgram& s) {
  plat::DialogWindow* dialog = &s.Dialog(IDD_UNINSTALL);
  const UninstallChoice choice{
      IsChecked(s, IDD_UNINSTALL, IDC_GAME_DATA), IsChecked(s, IDD_UNINSTALL, IDC_SYSTEM_DATA),
      IsChecked(s, IDD_UNINSTALL, IDC_READ_FLAGS), IsChecked(s, IDD_UNINSTALL, IDC_SAVE_DATA)};
  if (!choice.Any()) {
    MessageBox(dialog, "削除する項目が選ばれていないため、何も削除しませんでした。",
               "アンインストール", MB_OK);
    return;
  }
  std::vector<std::string> left;
  if (!Uninstall(s, choice, left)) return;
  MessageBox(dialog, "ゲームの削除が終了しました", "アンインストール", MB_OK);
  if (!left.empty()) {
    std::string text = "次のものは削除できませんでした：";
    for (const std::string& name : left) text.append("\n").append(sjis::FromHost(name));
    MessageBox(dialog, text.c_str(), "アンインストール", MB_OK);
  }
  s.completed = left.empty();
}

constexpr u32 kDataBoxes[] = {IDC_GAME_DATA, IDC_SYSTEM_DATA, IDC_READ_FLAGS, IDC_SAVE_DATA};

void UninstallDlgProc(SetupProgram& s, u32 control) {
  if (control == IDC_ALL_DATA) {
    const bool all = IsChecked(s, IDD_UNINSTALL, IDC_ALL_DATA);
    for (u32 box : kDataBoxes) SetChecked(s, IDD_UNINSTALL, box, all);
  } else if (control >= IDC_GAME_DATA && control <= IDC_SAVE_DATA) {
    bool all = true;
    for (u32 box : kDataBoxes) all = all && IsChecked(s, IDD_UNINSTALL, box);
    SetChecked(s, IDD_UNINSTALL, IDC_ALL_DATA, all);
  } else if (control == IDC_REMOVE) {
    RemoveChosenData(s);
    CloseSetupDialog(s, IDD_MENU);
    QuitSetup(s);
    CloseSetupDialog(s, IDD_UNINSTALL);
  } else if (control == IDC_BACK) {
    ShowSetupDialog(s, IDD_MENU, true);
    CloseSetupDialog(s, IDD_UNINSTALL);
  }
}

// Ending the program during a copy is a cancel: what this install made is taken back first, and
// the program ends with status 1.
void CancelRunningCopy(SetupProgram& s) {
  if (s.dwState != kStateCopying) return;
  CancelInstall(s);
  s.exitCode = 1;
}

void CloseBox(SetupProgram& s, u32 dialog) {
  CancelRunningCopy(s);
  const bool endsMenu = dialog == IDD_MENU || dialog == IDD_PROGRESS || dialog == IDD_UNINSTALL;
  CloseSetupDialog(s, endsMenu ? IDD_MENU : dialog);
  QuitSetup(s);
  CloseSetupDialog(s, dialog);
}

}  // namespace

bool GetTempDir(std::string& out) {
  out = sjis::FromHost(plat::PrivateTempFolder());
  return !out.empty();
}

bool RelaunchFromTemp(SetupProgram& s, const std::vector<std::string>& passOn, long* started) {
  std::string temp;
  if (!GetTempDir(temp)) {
    MessageBox(nullptr, "TEMPファイルの作成に失敗しました", "", MB_OK);
    return false;
  }
  const std::string module = sjis::FromHost(plat::ModulePath());
  const std::string moduleFolder = FolderOf(module);
  const std::string programName = module.substr(moduleFolder.size());
  s.tempCopy = {temp + kSetupArchiveName, temp + programName};
  if (plat::SameFile(plat::HostPath(moduleFolder), plat::HostPath(temp))) return true;
  struct Copy {
    std::string from;
    std::string name;
    const char* failure;
    const char* caption;
  };
  // The source folder given on the command line holds the archive; by default the program's.
  const std::string source = s.szSourceFolder.empty() ? moduleFolder : s.szSourceFolder;
  const Copy copies[] = {
      {source, kSetupArchiveName, "インストーラーアーカイブのコピーに失敗しました", "ERROR"},
      {moduleFolder, programName, "setup.exeファイルコピー失敗", "error"}};
  // A copy left by a setup that could not remove it (killed outright) is replaced.
  for (const Copy& c : copies) {
    plat::RemoveFile(temp + c.name);
    std::string why;
    if (CopyFileWithProgress(s, plat::HostPath(c.from + c.name), plat::HostPath(temp + c.name),
                             why) != CopyResult::kCopied) {
      RemoveTempCopy(s);
      MessageBox(nullptr, c.failure, c.caption, MB_OK);
      return false;
    }
  }
  // Ended while it copied: nothing is started that the signal would have to end.
  if (plat::EndRequested()) {
    RemoveTempCopy(s);
    return false;
  }
  const std::string program = plat::HostPath(temp + programName);
  ReleaseMenuMutex(s);
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), passOn.begin(), passOn.end());
  argv.push_back(plat::HostPath(source) + "/");
  const long pid = plat::StartProgram(argv, plat::HostPath(temp));
  if (pid < 0) RemoveTempCopy(s);
  if (started) *started = pid;
  return false;
}

void RemoveTempCopy(const SetupProgram& s) {
  for (const std::string& file : s.tempCopy) plat::RemoveFile(file);
}

int RunSetup(SetupProgram& s) {
  // Without a home there is no place for the install's values, nor for its shortcuts: values
  // kept anywhere else would never be found by the game.
  if (plat::RegistryFolder().empty()) {
    MessageBox(nullptr, "ホームフォルダがわからないため、セットアップを実行できません。", "ERROR",
               MB_OK);
    return 1;
  }
  const std::string archive = FolderOf(s.szSourceFolder) + kSetupArchiveName;
  s.setupArc.SetKey(kSetupArchiveKey);
  if (s.setupArc.Open(archive.c_str()) != 1) {
    MessageBox(nullptr, "アーカイブの読み込みに失敗しました", "ERROR", MB_OK);
  }
  const char* descriptions[] = {"instdata_f.txt", "instdata_c.txt"};
  for (u32 i = 0; i < 2; ++i) {
    std::string error;
    // A description that could write or delete outside the install folder is not run at all.
    if (!LoadInstallData(s.setupArc, descriptions[i], (*s.records)[i], error) && !error.empty()) {
      MessageBox(nullptr, error.c_str(), "ERROR", MB_OK);
      return 1;
    }
  }
  for (u32 id = IDD_INSTALL_QUERY; id <= IDD_UNINSTALL; ++id) {
    s.Dialog(id) = MakeSetupDialog(id);
    s.Dialog(id).caption = (*s.records)[0].szTitle;
    s.created[id - kFirstDialog] = true;
  }
  const std::string programs = plat::SpecialFolderPath(plat::SpecialFolder::kProgramFiles);
  SetInstallBase(s, programs.empty() ? "/" : sjis::FromHost(programs) + "\\");
  ShowDiskSpace(s);
  SetProgress(s, 0);
  SetChecked(s, IDD_INSTALL_SETTINGS, IDC_DESKTOP, true);
  SetChecked(s, IDD_INSTALL_SETTINGS, IDC_START_MENU, true);
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSetupInstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    ShowSetupDialog(s, IDD_INSTALL_QUERY, true);
    s.dwState = kStateInstallQuery;
  } else {
    ShowSetupDialog(s, IDD_MENU, true);
    s.dwState = kStateMenu;
    if (RegCloseKey(key) != ERROR_SUCCESS) {
      MessageBox(nullptr, "クローズエラー", "ERROR", MB_OK);
    }
  }
  while (!s.quit) {
    if (PumpOneEvent(s, s.dwState == kStateCopying)) continue;
    if (s.dwState == kStateCopying) {
      CopyStep(s);
    } else if (!s.host->WaitEvent(CreatedDialogs(s))) {
      return 1;
    }
  }
  return s.exitCode;
}

void ShowSetupDialog(SetupProgram& s, u32 dialog, bool show) {
  if (!s.Created(dialog)) return;
  if (const char* picture = DialogPictureName(dialog)) LoadDialogPicture(s, picture);
  s.Dialog(dialog).shown = show;
}

bool LoadDialogPicture(SetupProgram& s, const char* name) {
  std::vector<u8> data;
  u32 size = 0;
  const bool listed = s.setupArc.GetFileSize(name, &size) == 1 && size > 0;
  // Where nothing is displayed, the picture is only looked for: its decoding took a fifth of a
  // scripted install's own work.
  const bool painted = !s.host || s.host->PaintsPictures();
  if (listed && painted) {
    data.resize(size);
    if (s.setupArc.ReadFile(name, data.data()) != 1) data.clear();
  }
  if (painted ? data.empty() : !listed) {
    MessageBox(nullptr, "PICT（マスク）アーカイブがありません", "ERROR", MB_OK);
  }
  s.dialogPicture.Destroy();
  if (!data.empty()) s.dialogPicture.CreateFromBMP(data.data(), 0, static_cast<u32>(data.size()));
  PointPicturesAtDialogPicture(s);
  return true;
}

void CloseSetupDialog(SetupProgram& s, u32 dialog) {
  if (s.Created(dialog)) s.Dialog(dialog).shown = false;
}

void CloseAllDialogs(SetupProgram& s) {
  for (u32 id = IDD_INSTALL_QUERY; id <= IDD_PROGRESS; ++id) {
    CloseSetupDialog(s, id);
    s.created[id - kFirstDialog] = false;
  }
  ReleaseMenuMutex(s);
}

void QuitSetup(SetupProgram& s) {
  CloseAllDialogs(s);
  DestroyDialogPicture(s);
  s.quit = true;
}

bool PumpOneEvent(SetupProgram& s, bool busy) {
  // An end signal (kill, a logout, Ctrl+C) ends the program as its close box would, status 1.
  if (plat::TakeEndRequest()) {
    CancelRunningCopy(s);
    QuitSetup(s);
    s.exitCode = 1;
    return true;
  }
  std::optional<plat::DialogEvent> e = s.host->PeekEvent(CreatedDialogs(s), busy);
  if (!e) return false;
  DispatchDialogEvent(s, *e);
  return true;
}

void DispatchDialogEvent(SetupProgram& s, const plat::DialogEvent& e) {
  if (!s.Created(e.dialog)) return;
  if (e.kind == plat::DialogEvent::Kind::kClose) {
    CloseBox(s, e.dialog);
    return;
  }
  switch (e.dialog) {
    case IDD_INSTALL_QUERY:
      InstallQueryDlgProc(s, e.control);
      break;
    case IDD_MENU:
      MenuDlgProc(s, e.control);
      break;
    case IDD_INSTALL_SETTINGS:
      InstallSettingsDlgProc(s, e);
      break;
    case IDD_PROGRESS:
      if (e.control == IDC_CANCEL_INSTALL) CancelInstall(s);
      break;
    case IDD_UNINSTALL:
      UninstallDlgProc(s, e.control);
      break;
  }
}

void SetControlText(SetupProgram& s, u32 dialog, u32 control, const std::string& text) {
  if (plat::DialogControl* c = s.Dialog(dialog).Find(control)) c->text = text;
}

void SetChecked(SetupProgram& s, u32 dialog, u32 control, bool checked) {
  if (plat::DialogControl* c = s.Dialog(dialog).Find(control)) c->checked = checked;
}

bool IsChecked(SetupProgram& s, u32 dialog, u32 control) {
  const plat::DialogControl* c = s.Dialog(dialog).Find(control);
  return c && c->checked;
}

void SetProgress(SetupProgram& s, i32 position) {
  if (plat::DialogControl* c = s.Dialog(IDD_PROGRESS).Find(IDC_PROGRESS_BAR)) {
    c->position = position;
  }
}
