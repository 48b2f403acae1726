// Install settings and the copy: the disk space, the install folder, and the files copied one a
// step with the progress shown.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "adv/save/game_files.h"
#include "platform/dialog.h"
#include "platform/own_folder.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/sjis.h"
#include "setup/setup_program.h"

namespace {

constexpr std::size_t kCopyBlock = 8192;
constexpr std::size_t kCopyPiece = 1 << 17;
constexpr u64 kBytesPerMB = 1 << 20;

std::string Format(const char* format, u32 a, u32 b) {
  char text[128];
  std::snprintf(text, sizeof(text), format, a, b);
  return text;
}

// The longest name put after the install path, by the game (its own files, the registry's
// archive values) or by this setup (the copied files, the install log).
std::size_t LongestInstalledName(const InstallRecord& r) {
  std::size_t longest = std::max(LongestGameFileName(), std::strlen(kInstallLogName));
  const auto take = [&](const char* name) { longest = std::max(longest, std::strlen(name)); };
  for (i32 i = 0; i < r.nFileCount; ++i) take(r.szFiles[i]);
  for (const char* name :
       {r.szGameProgram, r.szUninstaller, r.szScriptArc, r.szPictArc, r.szBgmArc, r.szSeArc,
        r.szVoiceArc, r.szReadFlagsFile, r.szSystemFile1, r.szSystemFile2}) {
    take(name);
  }
  return longest;
}

// A path the game builds in a buffer of 260 bytes would not fit there: the game could not find
// its files.
bool InstallPathTooLong(SetupProgram& s, const std::string& installPath) {
  return installPath.size() + LongestInstalledName(s.Record()) >= kInstallLineSize;
}

constexpr const char* kPathTooLong = "インストール先のフォルダのパスが長すぎます。";

// Installing into the folder the files come from would replace each file with itself.
bool InstallsOntoSource(SetupProgram& s) {
  return plat::SameFile(plat::HostPath(s.szSourceFolder.empty() ? "." : s.szSourceFolder),
                        plat::HostPath(s.szInstallPath));
}

// The host path of rel below the install base, its names as the base's folders spell them.
std::string OnDiskBelowBase(SetupProgram& s, const plat::ConfinedFolder& base,
                            const std::string& rel) {
  return HostJoin(s.hostBase, base.OnDisk(rel));
}

// The install folder and the description's folders, relative to the install base.
std::vector<std::string> InstallFolders(const InstallRecord& r) {
  std::vector<std::string> folders = {BaseRelative("")};
  for (i32 i = 0; i < r.nFolderCount; ++i) folders.push_back(BaseRelative(r.szFolders[i]));
  return folders;
}

// The first link below the install base that the install would enter or write through (its
// maker's and install folders included), as a host path; empty when there is none.
std::string LinkBelowBase(SetupProgram& s, const plat::ConfinedFolder& base) {
  const InstallRecord& r = s.Record();
  std::vector<std::string> paths = InstallFolders(r);
  for (i32 i = 0; i < r.nFileCount; ++i) paths.push_back(BaseRelative(r.szFiles[i]));
  for (const std::string& path : paths) {
    const std::string link = base.FirstLink(path);
    if (!link.empty()) return HostJoin(s.hostBase, link);
  }
  return "";
}

// The first folder of the install that is there already but is not the player's own (another
// user owns it or may write it), as a host path; empty when there is none. Such a folder in a
// base that others may write (/tmp, say) lets its maker replace a folder by a link during the
// copy and have the files written elsewhere.
std::string ForeignFolderBelowBase(SetupProgram& s, const plat::ConfinedFolder& base) {
  std::vector<std::string> folders = InstallFolders(s.Record());
  folders.insert(folders.begin(), kSetupMaker);
  return ForeignFolder(base, s.hostBase, folders);
}

// Makes the install folder and the description's folders below the base, noting those made;
// the folder that could not be made, empty when all are there.
std::string MakeInstallFolders(SetupProgram& s, const plat::ConfinedFolder& base) {
  for (const std::string& folder : InstallFolders(s.Record())) {
    if (!base.MakeFolders(folder, s.createdFolders)) return OnDiskBelowBase(s, base, folder);
  }
  return "";
}

// Why the install cannot go below the base (a link on its way, a folder that cannot be made);
// empty when its folders are there.
std::string PrepareFolders(SetupProgram& s, const plat::ConfinedFolder& base) {
  if (!base.IsOpen()) return "フォルダを作成できません。\n" + sjis::FromHost(s.hostBase);
  // A link below the base would have the files written elsewhere, where the uninstall (which
  // follows no link) could never remove them.
  if (const std::string link = LinkBelowBase(s, base); !link.empty()) {
    return "インストール先にシンボリックリンクがあるため、インストールできません。\n" +
           sjis::FromHost(link);
  }
  if (const std::string foreign = ForeignFolderBelowBase(s, base); !foreign.empty()) {
    return std::string(kForeignFolders) + "インストールできません。\n" + sjis::FromHost(foreign);
  }
  if (const std::string failed = MakeInstallFolders(s, base); !failed.empty()) {
    return "フォルダを作成できません。\n" + sjis::FromHost(failed);
  }
  return "";
}

void StartInstall(SetupProgram& s, plat::DialogWindow& dialog) {
  if (InstallsOntoSource(s)) {
    MessageBox(&dialog, "インストール元とインストール先が同じです。", "ERROR", MB_OK);
    return;
  }
  if (InstallPathTooLong(s, s.szInstallPath)) {
    const std::string text = std::string(kPathTooLong) + "\n" + ShownPath(s.szInstallPath);
    MessageBox(&dialog, text.c_str(), "ERROR", MB_OK);
    return;
  }
  const u64 requiredMB = static_cast<u64>(s.dwRequiredGB) * 1024 + s.dwRequiredMBRest;
  const u64 freeMB = static_cast<u64>(s.dwFreeGB) * 1024 + s.dwFreeMBRest;
  if (requiredMB > freeMB) {
    MessageBox(&dialog,
               "インストール容量が足りません。\nインストールを取り消して\n"
               "空き容量のあるドライブを指定してください。",
               "インストール", MB_OK);
  }
  // The registry values are written when every file is there, so that a broken install never
  // looks installed.
  s.createdFiles.clear();
  s.createdFolders.clear();
  s.installLog = InstallLog{s.szInstallPath, {}, {}};
  s.hostBase = plat::HostPath(s.szInstallBase);
  // The default base, the user's data folder, may not exist yet on a new system.
  const int madeBase = plat::CreateFolderChain(s.hostBase);
  s.installLog.made.baseFolders = madeBase > 0 ? static_cast<u32>(madeBase) : 0;
  const plat::ConfinedFolder base(s.hostBase, plat::RootLink::kFollowed);
  if (const std::string why = PrepareFolders(s, base); !why.empty()) {
    MessageBox(&dialog, why.c_str(), "ERROR", MB_OK);
    TakeBackMade(s);
    return;
  }
  ShowSetupDialog(s, IDD_PROGRESS, true);
  CloseSetupDialog(s, IDD_INSTALL_SETTINGS);
  s.dwState = kStateCopying;
}

// Why the install folder under a chosen base cannot take the install; null when it can.
const char* InstallFolderProblem(SetupProgram& s, const std::string& base) {
  if (InstallPathTooLong(s, InstallPathUnder(base))) return kPathTooLong;
  const std::string folder = plat::HostPath(InstallPathUnder(base));
  switch (plat::CheckFolderForWriting(folder)) {
    case plat::FolderUse::kCannotBeMade:
      return "フォルダを作成できません。";
    case plat::FolderUse::kNotWritable:
      return "フォルダに書き込めません。";
    case plat::FolderUse::kUsable:
      break;
  }
  const u64 freeMB = plat::FreeBytes(folder).value_or(0) >> 20;
  if (freeMB < static_cast<u64>(s.Record().nRequiredMB)) return "空き容量が足りません。";
  return nullptr;
}

// The reasons a copy fails, each with the file it concerns (a host path).
std::string FailureText(const char* reason, const std::string& file) {
  return std::string(reason) + "\n" + sjis::FromHost(file);
}
std::string UnwritableText(const std::string& file) {
  return FailureText("ファイルを書き込めませんでした", file);
}

// Takes back what this install made (a cancel or a failure) and returns to the settings.
void TakeBackInstall(SetupProgram& s) {
  s.nCopyIndex = 0;
  s.qwCopiedBytes = 0;
  TakeBackUnfinishedInstall(s);
  for (u32 box : {IDC_ALL_DATA, IDC_GAME_DATA, IDC_SYSTEM_DATA, IDC_READ_FLAGS, IDC_SAVE_DATA}) {
    SetChecked(s, IDD_UNINSTALL, box, true);
  }
  SetControlText(s, IDD_PROGRESS, IDC_PERCENT, "0％");
  SetProgress(s, 0);
  SetControlText(s, IDD_PROGRESS, IDC_SOURCE_FILE, "");
  SetControlText(s, IDD_PROGRESS, IDC_DEST_FILE, "");
  ShowSetupDialog(s, IDD_INSTALL_SETTINGS, true);
  CloseSetupDialog(s, IDD_PROGRESS);
  s.dwState = kStateInstallSettings;
}

void FailInstall(SetupProgram& s, const std::string& why) {
  MessageBox(&s.Dialog(IDD_PROGRESS), why.c_str(), "ERROR", MB_OK);
  TakeBackInstall(s);
}

bool WriteInstallLog(SetupProgram& s) {
  const std::string log = InstallLogText(s.installLog);
  const plat::ConfinedFolder base(s.hostBase, plat::RootLink::kFollowed);
  const std::string rel = BaseRelative(kInstallLogName);
  const bool existed = base.Exists(rel);
  if (!plat::ReplaceHostFile(OnDiskBelowBase(s, base, rel),
                             {reinterpret_cast<const u8*>(log.data()), log.size()})) {
    return false;
  }
  if (!existed) s.createdFiles.insert(kInstallLogName);
  s.Wrote();
  return true;
}

void FinishInstall(SetupProgram& s) {
  s.dwState = kStateMenu;
  SetProgress(s, 100);
  SetControlText(s, IDD_PROGRESS, IDC_PERCENT, "100％");
  CountKeysToMake(s.installLog.made);
  // The log is written before the registry names the install, so that a program ended at any
  // moment leaves either no install path registered or a folder whose log the uninstall works
  // from; the shortcuts and the uninstall entry that follow go by their names.
  if (!WriteInstallLog(s)) {
    FailInstall(s, "インストール記録を書き込めませんでした\n" + ShownPath(s.szInstallPath) +
                       kInstallLogName);
    return;
  }
  if (!WriteInstallRegistry(s)) {
    TakeBackInstall(s);
    return;
  }
  // Registered, the install is the uninstall's to remove: an end from here takes nothing back.
  KeepMade(s);
  CreateShortcuts(s);
  RegisterUninstall(s);
  ShowSetupDialog(s, IDD_MENU, true);
  CloseSetupDialog(s, IDD_PROGRESS);
  s.completed = true;
}

void ShowPercentage(SetupProgram& s) {
  const i32 percent = CopyPercentage(s.qwCopiedBytes, s.Record().nRequiredMB);
  if (percent == s.nLastPercent) return;
  s.nLastPercent = percent;
  SetProgress(s, percent);
  char text[16];
  std::snprintf(text, sizeof(text), "%d％", percent);
  SetControlText(s, IDD_PROGRESS, IDC_PERCENT, text);
}

// The end of a copy, whole or not; the part written is removed unless it became the file.
// from and to are host paths; a copy whole but not put in place says so in why.
CopyResult EndCopy(SetupProgram& s, CopyResult result, const std::string& from,
                   const std::string& to, std::string& why) {
  s.source.reset();
  const bool closed = s.destination && std::fclose(s.destination.release()) == 0;
  if (result == CopyResult::kCopied && !(closed && plat::CopyFileMode(from, s.partFile) &&
                                         std::rename(s.partFile.c_str(), to.c_str()) == 0)) {
    why = UnwritableText(to);
    result = CopyResult::kFailed;
  }
  if (result != CopyResult::kCopied) std::remove(s.partFile.c_str());
  s.partFile.clear();
  return result;
}

}  // namespace

i32 CopyPercentage(u64 copiedBytes, i32 requiredMB) {
  const u64 mb = copiedBytes / kBytesPerMB;
  if (mb < 1 || requiredMB < 1) return 0;
  const u64 percent = mb * 100 / static_cast<u64>(requiredMB);
  return percent > 100 ? 100 : static_cast<i32>(percent);
}

std::string GigabyteText(u32 gb, u32 mbRest) { return Format("%d．%03d", gb, mbRest); }

std::string ShownPath(const std::string& sjisPath) {
  std::string out = sjisPath;
  for (std::size_t i = 0; i < out.size(); i += sjis::CharLen(out, i)) {
    if (out[i] == '\\') out[i] = '/';
  }
  return out;
}

// The separators are turned before the conversion, which gives an escaped backslash back as a
// byte of its name.
std::string HostRelative(const char* sjisPath) { return sjis::ToUtf8(ShownPath(sjisPath)); }

std::string BaseRelative(const char* sjisPath) {
  const std::string rel = HostRelative(sjisPath);
  return HostJoin(std::string(kSetupMaker) + "/" + sjis::ToUtf8(kSetupTitle), rel);
}

std::string ForeignFolder(const plat::ConfinedFolder& in, const std::string& hostIn,
                          const std::vector<std::string>& rels) {
  for (const std::string& rel : rels) {
    if (in.IsForeignFolder(rel)) return HostJoin(hostIn, in.OnDisk(rel));
  }
  return "";
}

std::string ForeignInstallFolder(const plat::ConfinedFolder& folder, const std::string& root,
                                 const InstallRecord& r) {
  std::vector<std::string> folders = {""};
  for (i32 i = 0; i < r.nFolderCount; ++i) folders.push_back(HostRelative(r.szFolders[i]));
  return ForeignFolder(folder, root, folders);
}

std::string HostJoin(const std::string& folder, const std::string& rel) {
  if (rel.empty()) return folder;
  return folder.empty() || folder.back() == '/' ? folder + rel : folder + "/" + rel;
}

void RemoveEmptyFolders(std::string path, u32 levels) {
  for (u32 i = 0; i < levels; ++i) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || !plat::RemoveEmptyFolder(path)) return;
    path.resize(slash == 0 ? 1 : slash);
  }
}

bool ShowDiskSpace(SetupProgram& s) {
  const std::optional<u64> free = plat::FreeBytes(plat::HostPath(s.szInstallPath));
  if (!free) MessageBox(nullptr, "ディスク容量取得失敗", "ERROR", MB_OK);
  const u64 freeMB = free.value_or(0) >> 20;
  s.dwFreeGB = static_cast<u32>(freeMB >> 10);
  s.dwFreeMBRest = static_cast<u32>(freeMB & 1023);
  const u32 required = static_cast<u32>(s.Record().nRequiredMB);
  s.dwRequiredGB = required >> 10;
  s.dwRequiredMBRest = required & 1023;
  SetControlText(s, IDD_INSTALL_SETTINGS, IDC_SPACE,
                 GigabyteText(s.dwRequiredGB, s.dwRequiredMBRest) + " / " +
                     GigabyteText(s.dwFreeGB, s.dwFreeMBRest) + " GB");
  SetControlText(s, IDD_INSTALL_SETTINGS, IDC_REQUIRED,
                 Format("%d．%03d ＧＢの空き容量が必要です。", s.dwRequiredGB, s.dwRequiredMBRest));
  return true;
}

bool SelectInstallFolder(SetupProgram& s, std::string& path) {
  std::optional<std::string> chosen = s.host->BrowseForFolder(
      "インストール先のフォルダを選択してください", plat::HostPath(s.szInstallBase));
  if (!chosen) return false;
  path = sjis::FromHost(*chosen);
  return true;
}

std::string InstallPathUnder(const std::string& base) {
  return base + kSetupMaker + "\\" + kSetupTitle + "\\";
}

void SetInstallBase(SetupProgram& s, std::string base) {
  s.szInstallBase = std::move(base);
  s.szInstallPath = InstallPathUnder(s.szInstallBase);
  SetControlText(s, IDD_INSTALL_SETTINGS, IDC_INSTALL_PATH, ShownPath(s.szInstallPath));
}

void InstallSettingsDlgProc(SetupProgram& s, const plat::DialogEvent& e) {
  std::string chosen;
  switch (e.control) {
    case IDC_CHANGE:
      if (SelectInstallFolder(s, chosen)) {
        // A root ("/") already ends with its separator.
        if (chosen.back() != '/' && chosen.back() != '\\') chosen += "\\";
        if (const char* why = InstallFolderProblem(s, chosen)) {
          const std::string text = "このフォルダにはインストールできません。\n" +
                                   ShownPath(InstallPathUnder(chosen)) + "\n" + why;
          MessageBox(&s.Dialog(IDD_INSTALL_SETTINGS), text.c_str(), "インストール", MB_OK);
          break;
        }
        SetInstallBase(s, chosen);
        ShowDiskSpace(s);
      }
      break;
    case IDC_BACK:
      ShowSetupDialog(s, IDD_INSTALL_QUERY, true);
      CloseSetupDialog(s, IDD_INSTALL_SETTINGS);
      s.dwState = kStateInstallQuery;
      break;
    case IDC_START:
      StartInstall(s, s.Dialog(IDD_INSTALL_SETTINGS));
      break;
  }
}

void CopyStep(SetupProgram& s) {
  const InstallRecord& r = s.Record();
  const char* entry = r.szFiles[s.nCopyIndex];
  if (std::strncmp(entry, "CDCHANGE", 8) == 0) {
    ++s.nCopyIndex;
  } else if (s.nCopyIndex < r.nFileCount) {
    const std::string source = s.szSourceFolder + entry;
    SetControlText(s, IDD_PROGRESS, IDC_SOURCE_FILE, ShownPath(source));
    SetControlText(s, IDD_PROGRESS, IDC_DEST_FILE, ShownPath(s.szInstallPath + entry));
    // The file is named as the link check found it, and as the uninstall will find it.
    const plat::ConfinedFolder base(s.hostBase, plat::RootLink::kFollowed);
    const std::string rel = BaseRelative(entry);
    const bool existed = base.Exists(rel);
    std::string why;
    switch (CopyFileWithProgress(s, plat::HostPath(source), OnDiskBelowBase(s, base, rel), why)) {
      case CopyResult::kCopied:
        if (!existed) s.createdFiles.insert(entry);
        s.installLog.files.push_back({entry, s.qwFileBytes, s.copyHash.Value()});
        ++s.nCopyIndex;
        break;
      case CopyResult::kCancelled:
        return;
      case CopyResult::kFailed:
        FailInstall(s, why);
        return;
    }
  }
  if (s.nCopyIndex >= r.nFileCount) FinishInstall(s);
}

CopyResult CopyFileWithProgress(SetupProgram& s, const std::string& from, const std::string& to,
                                std::string& why) {
  // A missing or unreadable file, a full disk or a file copied onto itself stops the install
  // with its reason; nothing is retried for ever.
  why = FailureText("ファイルのコピーに失敗しました", from);
  if (plat::SameFile(from, to)) return CopyResult::kFailed;
  // Only a regular file is copied, and only as long as it was when the copy began: a FIFO would
  // wait for ever, a device or a growing file fill the disk.
  bool notRegular = false;
  s.source = plat::OpenRegularFile(from, &notRegular);
  if (notRegular) why = FailureText("通常のファイルではないため、コピーできません", from);
  if (!s.source) return CopyResult::kFailed;
  s.qwSourceLeft = plat::FileSize(s.source.get()).value_or(0);
  s.qwFileBytes = 0;
  s.copyHash = CContentHash();
  s.partFile = to + ".part";
  s.destination = plat::CreateNewFile(s.partFile);
  if (!s.destination) {
    why = UnwritableText(to);
    return EndCopy(s, CopyResult::kFailed, from, to, why);
  }
  // The copy goes on in blocks of 8192 bytes, each counted, hashed and shown with a message taken
  // after it; the disk is read and written a piece of many blocks at a time, straight to and from
  // the piece, as a call for each block took more of the system's time than the copy's own work.
  // (One file is copied at a time.)
  static u8 piece[kCopyPiece];
  std::setvbuf(s.source.get(), nullptr, _IONBF, 0);
  std::setvbuf(s.destination.get(), nullptr, _IONBF, 0);
  const bool pump = s.host && s.Created(IDD_PROGRESS);
  for (;;) {
    const std::size_t got =
        std::fread(piece, 1, std::min<u64>(sizeof(piece), s.qwSourceLeft), s.source.get());
    std::size_t done = 0;
    do {
      const std::size_t block = std::min(kCopyBlock, got - done);
      s.copyHash.Add(piece + done, block);
      done += block;
      s.qwCopiedBytes += block;
      s.qwFileBytes += block;
      if (s.qwFileBytes > 0 && pump) ShowPercentage(s);
      if (pump) PumpOneEvent(s, true);
      // A cancel or the end of the program closed the source meanwhile.
      if (!s.source || s.quit) return EndCopy(s, CopyResult::kCancelled, from, to, why);
    } while (done < got);
    if (std::fwrite(piece, 1, got, s.destination.get()) != got) {
      why = UnwritableText(to);
      return EndCopy(s, CopyResult::kFailed, from, to, why);
    }
    s.qwSourceLeft -= got;
    if (s.qwSourceLeft == 0) return EndCopy(s, CopyResult::kCopied, from, to, why);
    if (std::ferror(s.source.get())) return EndCopy(s, CopyResult::kFailed, from, to, why);
    // A file that ends before the size it had when the copy began was cut meanwhile: what was
    // copied is no whole file.
    if (std::feof(s.source.get())) {
      why = FailureText("コピー中にファイルが短くなりました", from);
      return EndCopy(s, CopyResult::kFailed, from, to, why);
    }
  }
}

void CancelInstall(SetupProgram& s) { TakeBackInstall(s); }

void TakeBackUnfinishedInstall(SetupProgram& s) {
  s.source.reset();
  s.destination.reset();
  if (!s.partFile.empty()) std::remove(s.partFile.c_str());
  s.partFile.clear();
  TakeBackMade(s);
}
