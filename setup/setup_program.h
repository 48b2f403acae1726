#pragma once
// The setup program: installer, launcher menu and uninstaller in one. Its state is one record
// that free functions work on, as the program has no classes of its own; its five dialogs are
// shown and hidden as the user moves between them, and the message loop copies the game's files
// one at a time while no event waits.
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/arc_file.h"
#include "engine/dib.h"
#include "platform/dialog_host.h"
#include "platform/file.h"
#include "platform/lock.h"
#include "platform/shell.h"
#include "setup/install_log.h"
#include "setup/install_record.h"

// Names shared with the game program.
inline constexpr const char* kSetupInstallKey = "Software\\Orvel\\TOVAREK";
inline constexpr const char* kSetupMakerKey = "Software\\Orvel\\";
inline constexpr const char* kSetupGameMutex = "TOVAREK_app";
inline constexpr const char* kSetupMenuMutex = "TOVAREK_menu";
inline constexpr const char* kSetupMaker = "Orvel";
inline constexpr const char* kSetupTitle = "トヴァレク";
// The key of instdata.arc; the sample disc is built with it.
inline constexpr char kSetupArchiveKey[] = "Ins4";
static_assert(sizeof(kSetupArchiveKey) == 5, "the setup archive key has 4 characters");
inline constexpr const char* kSetupArchiveName = "instdata.arc";
inline constexpr const char* kSetupProgramName = "setup";

enum SetupState : u32 {
  kStateMenu = 0,
  kStateInstallQuery = 1,
  kStateInstallSettings = 2,
  kStateCopying = 3,
};

// Dialogs and controls.
enum : u32 {
  IDD_INSTALL_QUERY = 132,
  IDD_MENU = 133,
  IDD_INSTALL_SETTINGS = 134,
  IDD_PROGRESS = 135,
  IDD_UNINSTALL = 136,
};
enum : u32 {
  IDC_CHANGE = 1023,
  IDC_CANCEL_INSTALL = 1024,
  IDC_BACK = 1025,  // also the progress bar of dialog 135
  IDC_PROGRESS_BAR = 1025,
  IDC_INSTALL = 1026,
  IDC_NO_INSTALL = 1027,
  IDC_COMPACT = 1028,  // dialog 132
  IDC_PLAY = 1028,     // dialog 133
  IDC_UNINSTALL = 1029,
  IDC_QUIT = 1030,
  IDC_START = 1031,
  IDC_INSTALL_PATH = 1032,
  IDC_SPACE = 1033,
  IDC_PERCENT = 1034,
  IDC_SOURCE_FILE = 1035,
  IDC_DEST_FILE = 1036,
  IDC_REMOVE = 1038,
  IDC_GAME_DATA = 1039,
  IDC_DESKTOP = 1040,      // dialog 134
  IDC_SYSTEM_DATA = 1040,  // dialog 136
  IDC_START_MENU = 1041,   // dialog 134
  IDC_READ_FLAGS = 1041,   // dialog 136
  IDC_SAVE_DATA = 1042,
  IDC_PICTURE_132 = 1043,
  IDC_ALL_DATA = 1044,  // dialog 136
  IDC_PICTURE_133 = 1044,
  IDC_PICTURE_135 = 1045,
  IDC_PICTURE_136 = 1046,
  IDC_REQUIRED = 1047,
};

inline constexpr u32 kFirstDialog = IDD_INSTALL_QUERY;
inline constexpr std::size_t kDialogCount = 5;

struct SetupProgram {
  std::string szSourceFolder;  // the command line as received
  HANDLE hMenuMutex = nullptr;
  u32 dwState = kStateMenu;
  std::array<plat::DialogWindow, kDialogCount> dialogs;
  std::array<bool, kDialogCount> created = {};  // false: no handle (never made, or forgotten)
  CArcFile setupArc;
  CDIB dialogPicture;
  std::unique_ptr<std::array<InstallRecord, 2>> records =
      std::make_unique<std::array<InstallRecord, 2>>();
  u32 dwInstallType = 0;
  std::string szInstallBase;
  std::string szInstallPath;
  u32 dwFreeGB = 0, dwFreeMBRest = 0, dwRequiredGB = 0, dwRequiredMBRest = 0;
  i32 nCopyIndex = 0;
  // The whole install can pass 4 GB: counted in 64 bits.
  u64 qwCopiedBytes = 0;
  i32 nLastPercent = -1;
  plat::FilePtr source;
  plat::FilePtr destination;
  // The running copy reads the source's size at its start and no further; its bytes are hashed
  // for the install log.
  u64 qwSourceLeft = 0;
  u64 qwFileBytes = 0;
  CContentHash copyHash;
  u32 dwVoicePathsWritten = 0;

  // What the host shows and the user does.
  plat::DialogHost* host = nullptr;
  bool quit = false;
  // The status the program ends with: 1 once the close box or an end signal cancelled a copy or
  // a signal ended the program.
  int exitCode = 0;
  // An install or an uninstall finished in this run.
  bool completed = false;
  // The install base as the host names it, and what this install created, so that a cancel or a
  // failure takes back nothing older: the files copied where none was (install-relative names),
  // the folders made below the base (relative to it, in the order made), and in the log the
  // folders and keys made above the game's own.
  std::string hostBase;
  std::set<std::string> createdFiles;
  std::vector<std::string> createdFolders;
  InstallLog installLog;  // the files this install copied
  std::string partFile;   // host path of the file being written, renamed into place when whole
  // The program's copy of itself and of its archive in the temporary folder, removed when the
  // program that runs from it ends.
  std::vector<std::string> tempCopy;
  // Tests: runs after each write that registers a finished install (its log, each registry value,
  // each shortcut and icon), where the program may be killed.
  std::function<void()> onRegistrationWrite;

  void Wrote() const {
    if (onRegistrationWrite) onRegistrationWrite();
  }

  plat::DialogWindow& Dialog(u32 id) { return dialogs[id - kFirstDialog]; }
  bool Created(u32 id) const { return created[id - kFirstDialog]; }
  InstallRecord& Record() { return (*records)[dwInstallType]; }
};

// Program flow and dialogs.
bool GetTempDir(std::string& out);
bool RelaunchFromTemp(SetupProgram& s, const std::vector<std::string>& passOn, long* started);
void RemoveTempCopy(const SetupProgram& s);
// Steps 4 to 10 of the program's start: archive, descriptions, dialogs, the install folder, the
// first dialog, and the message loop until the program ends. The exit code.
int RunSetup(SetupProgram& s);
void ShowSetupDialog(SetupProgram& s, u32 dialog, bool show);
bool LoadDialogPicture(SetupProgram& s, const char* name);
void CloseSetupDialog(SetupProgram& s, u32 dialog);
void CloseAllDialogs(SetupProgram& s);
void QuitSetup(SetupProgram& s);
// Takes at most one waiting event and hands it to its dialog; false when none waited.
bool PumpOneEvent(SetupProgram& s, bool busy);
void DispatchDialogEvent(SetupProgram& s, const plat::DialogEvent& e);
// Sets a control's text, check mark or position.
void SetControlText(SetupProgram& s, u32 dialog, u32 control, const std::string& text);
void SetChecked(SetupProgram& s, u32 dialog, u32 control, bool checked);
bool IsChecked(SetupProgram& s, u32 dialog, u32 control);
void SetProgress(SetupProgram& s, i32 position);

// Install settings and copying.
bool ShowDiskSpace(SetupProgram& s);
bool SelectInstallFolder(SetupProgram& s, std::string& path);
// The install folder under a base folder (ending with a separator).
std::string InstallPathUnder(const std::string& base);
void SetInstallBase(SetupProgram& s, std::string base);
void InstallSettingsDlgProc(SetupProgram& s, const plat::DialogEvent& e);
void CopyStep(SetupProgram& s);
enum class CopyResult { kCopied, kCancelled, kFailed };
// from and to are host paths; why says what failed and names the file.
CopyResult CopyFileWithProgress(SetupProgram& s, const std::string& from, const std::string& to,
                                std::string& why);
void CancelInstall(SetupProgram& s);
// Takes back whatever an install not yet registered has made, the file it is writing included,
// and calls nothing of the display (which may be gone); nothing when no install is under way.
void TakeBackUnfinishedInstall(SetupProgram& s);
// The percentage shown after copied bytes of an install of requiredMB.
i32 CopyPercentage(u64 copiedBytes, i32 requiredMB);
// The "%d．%03d" figure of a size in MB.
std::string GigabyteText(u32 gb, u32 mbRest);
// A path as the user reads it: separators as the host writes them ('/'). Stored values keep
// their backslashes.
std::string ShownPath(const std::string& sjisPath);
// A path of a description, relative to the install folder, as the host names it (UTF-8, '/').
std::string HostRelative(const char* sjisPath);
// A path of a description relative to the install base: below the maker's and the title's
// folders.
std::string BaseRelative(const char* sjisPath);
// rel inside the host folder.
std::string HostJoin(const std::string& folder, const std::string& rel);
// The first of the folders rels of `in` (whose host path is hostIn; "" is `in` itself) that is
// there but is not the player's own (ConfinedFolder::IsForeignFolder), as a host path; empty when
// there is none.
std::string ForeignFolder(const plat::ConfinedFolder& in, const std::string& hostIn,
                          const std::vector<std::string>& rels);
// The first folder of an install (the install folder `folder`, whose host path is root, and the
// description's folders in it) that is not the player's own, as ForeignFolder finds it. A program
// from such an install is never started, and its folders never emptied: another user could have put
// there what they like.
std::string ForeignInstallFolder(const plat::ConfinedFolder& folder, const std::string& root,
                                 const InstallRecord& r);
// How each refusal of such a folder begins.
inline constexpr const char* kForeignFolders =
    "ほかのユーザーのフォルダか、ほかのユーザーも書き込めるフォルダがあるため、";
// Removes the empty folder at path and then, while each is empty, its parents: levels in all.
void RemoveEmptyFolders(std::string path, u32 levels);

// Registry read-back, shortcuts, uninstall.
// pathProblem: why INSTALL_PATH names no folder the game could be installed in (it is not an
// absolute path ended within its 260 bytes, or holds "." or ".." parts); null when it may be one.
bool ReadInstallRegistry(SetupProgram& s, const char*& pathProblem);
const char* InstallPathProblem(const std::string& path, bool terminated);
bool WriteInstallRegistry(SetupProgram& s);
bool RegisterUninstall(SetupProgram& s);
bool UnregisterUninstall();
// Makes the shortcuts that the boxes of dialog 134 ask for, with their icons, and tells the player
// which could not be made and why (no desktop folder, a folder that cannot take them, a full
// disk, an install folder whose name no shortcut can hold).
void CreateShortcuts(SetupProgram& s);
void DeleteShortcuts();
// boxes: game data, system data, read flags, save data (1039 to 1042).
struct UninstallChoice {
  bool gameData = false;
  bool systemData = false;
  bool readFlags = false;
  bool saveData = false;
  bool Any() const { return gameData || systemData || readFlags || saveData; }
};
// Uninstalls from the folder INSTALL_PATH names, when it holds this setup's install log of that
// path. With the game data chosen, an install that cannot be found there (no install path, a
// path that names no install folder, a folder gone or without that log) is forgotten: its
// registration and the shortcuts it wrote go, and no other file; so is one with a folder that is
// not the player's own (ForeignInstallFolder), which is refused without the game data. A folder
// that is a link is refused: the refusal says why and changes nothing. False when nothing ran;
// `left` gets what could not be removed (files changed since the install, the folder that stays).
bool Uninstall(SetupProgram& s, const UninstallChoice& choice, std::vector<std::string>& left);
// The keys an install is about to make: how many levels of the install key and of the uninstall
// entry are missing.
void CountKeysToMake(MadeAbove& made);
// A cancelled or failed install takes back what it created: the files, folders and keys it made.
void TakeBackMade(SetupProgram& s);
// Forgets what the install made: nothing of it is taken back any more.
void KeepMade(SetupProgram& s);

// The shortcut files (host paths): the start-menu game shortcut, Setup, and the desktop one.
std::string StartMenuFolder();
std::string StartMenuShortcut();
std::string SetupShortcut();
std::string DesktopShortcut();
