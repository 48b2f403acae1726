/*
 * Keeps two kinds of data on disk: the system file, with settings, seen flags and system
 * variables, and the save files of single games. A save is parsed and checked aside in
 * m_pReadParts before it reaches the running game, and the next read overwrites those parts.
 * System variables belong to the system file, so taking a save leaves them alone.
 * SaveProgressIfChanged compares the block with m_WrittenProgress, which follows the last
 * successful write or read of m_SystemData.
 */
#include "adv/save/save_data.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "adv/save/damaged_copy.h"
#include "adv/save/game_files.h"
#include "adv/save/save_thumbnail.h"
#include "adv/script/game_data.h"
#include "adv/script/name_table.h"
#include "engine/direct_draw_surface.h"
#include "engine/error_log.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/file.h"
#include "platform/sjis.h"

namespace {

constexpr int kWorkImageW = 800;
constexpr int kWorkImageH = 600;

bool IsSystemVariable(const CVariableTable& table, int i) {
  // The entry's name decides, so the table's names must be in place before values are stored or
  // taken by this test.
  const VariableEntry& e = table.Entry(i);
  return IsSystemVariableName(sjis::FieldText(e.name, sizeof(e.name)));
}

// The folder part of a game path ("save\\File1.sav" -> "save\\"); empty without one.
std::string FolderOf(std::string_view path) {
  // The cut falls before the backslash: "save\\File1.sav" gives "save". A forward slash does not
  // count as a separator.
  const std::size_t slash = path.find_last_of('\\');
  return std::string(slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash));
}

// The player's records in the block: the seen flags and the system variables, side by side.
std::span<const u8> ProgressBytes(const SystemData& block) {
  // The range ends just before Reserved5, so a field placed between the two members is compared as
  // progress as well.
  const std::size_t from = offsetof(SystemData, SeenFlags);
  const std::size_t to = offsetof(SystemData, Reserved5);
  return {reinterpret_cast<const u8*>(&block) + from, to - from};
}

// A file written whole to a temporary file beside it and renamed over it, so a failed write
// leaves the previous file as it was.
bool WriteWhole(std::string_view path, std::span<const u8> bytes) {
  const std::string folder = FolderOf(path);
  // The result is not looked at: if the folder is still missing, the write below fails and reports
  // it.
  if (!folder.empty()) plat::CreateFolder(folder);
  return plat::WriteFileAtomic(path, bytes);
}

}  // namespace

CSaveData::CSaveData()
    : m_pState(std::make_unique<GameState>()), m_pHeader(std::make_unique<SaveHeader>()) {
  AllocWorkBuffers();
  std::memset(&m_SystemData, 0, sizeof(m_SystemData));
}

CSaveData::~CSaveData() = default;

// Only clears the two buffers; the constructor's initialisers must have allocated them first.
void CSaveData::AllocWorkBuffers() {
  ClearRecord(*m_pState);
  std::memset(m_pHeader.get(), 0, sizeof(SaveHeader));
}

std::string CSaveData::FilePath(const char* name) const {
  // Without game data the name stays relative, with no base folder before it.
  return std::string(m_pData ? m_pData->GetBasePath() : "") + name;
}

// --- System data ----------------------------------------------------------------------------

int CSaveData::ResetSettings(SystemData& block, int keep) {
  WriteDefaultSettings(block, keep);
  CNameTable(m_pData ? m_pData->GetScriptArchive() : nullptr).Load(block);
  return 1;
}

void CSaveData::StoreSystemVariables(SystemData& block) const {
  // A variable has the same index in the table and in the block; the block's slots for other
  // variables keep what they held.
  for (int i = 0; i < CVariableTable::kCapacity; ++i) {
    if (IsSystemVariable(m_Variables, i)) block.SystemVariables[i] = m_Variables.Entry(i).value;
  }
}

void CSaveData::RememberProgress(const SystemData& block) {
  const std::span<const u8> bytes = ProgressBytes(block);
  m_WrittenProgress.assign(bytes.begin(), bytes.end());
}

bool CSaveData::NoteWrite(bool written, const char* file) {
  // One failure is logged per object, whichever file it concerns, so that repeated progress saves
  // do not fill the log.
  if (!written && !m_bWriteFailureLogged) {
    m_bWriteFailureLogged = true;
    g_ErrorLog.Write(FilePath(file) + ": cannot be written");
  }
  return written;
}

int CSaveData::WriteSystemData(SystemData& block) {
  StoreSystemVariables(block);
  const bool written =
      WriteWhole(FilePath(kSystemFile), {reinterpret_cast<const u8*>(&block), sizeof(block)});
  // After a failed write the old record stays, so SaveProgressIfChanged still sees a difference
  // and tries again once its interval is over.
  if (written && &block == &m_SystemData) RememberProgress(block);
  return NoteWrite(written, kSystemFile) ? 1 : 0;
}

int CSaveData::ReadSystemData(SystemData& block) {
  const std::string path = FilePath(kSystemFile);
  // The defaults go in first, so whatever a short or missing file does not supply already has a
  // value.
  ResetSettings(block, 0);
  std::vector<u8> bytes;
  // One byte more than the block is asked for, so that a file that is too long shows by its size
  // without being read whole.
  const bool read = plat::ReadFileUpTo(path, sizeof(SystemData) + 1, bytes);
  // A file that does not exist is no damage: the defaults stand and nothing is reported.
  if (read || plat::FileExists(path)) {
    std::vector<std::string> fixes;
    if (read) {
      fixes = TakeSystemData(bytes, block);
      for (int i = 0; i < CVariableTable::kCapacity; ++i) {
        if (IsSystemVariable(m_Variables, i)) m_Variables.SetAt(i, block.SystemVariables[i]);
      }
    }
    if (!read || bytes.size() != sizeof(SystemData) || !fixes.empty()) {
      ReportDamagedSystemData(block, fixes, read ? bytes.size() : 0, read);
    }
  }
  if (&block == &m_SystemData) RememberProgress(block);
  return 1;
}

// A damaged file costs the player no more than what is damaged: the rest stays in the block and
// goes back to disk at once, and the file as it was is kept beside it.
void CSaveData::ReportDamagedSystemData(SystemData& block, const std::vector<std::string>& fixes,
                                        std::size_t size, bool read) {
  const std::size_t whole = sizeof(SystemData);
  std::string what;
  if (!read) {
    what = "cannot be read, the defaults taken";
  } else if (size < whole) {
    what = std::to_string(size) + " of " + std::to_string(whole) + " bytes, the rest defaults";
  } else if (size > whole) {
    what = "longer than " + std::to_string(whole) + " bytes, the rest left out";
  }
  if (!fixes.empty()) {
    what += what.empty() ? "" : "; ";
    what += "defaults taken or names cut:";
    for (const std::string& field : fixes) what += " " + field;
  }
  const std::string path = FilePath(kSystemFile);
  const std::string bad = KeepDamagedCopy(path);
  if (!bad.empty()) {
    what += "; kept as " + bad;
    // The block is written only once the damaged file has left the path, so that file is not
    // overwritten. If the write fails, the damaged file gets its old name back.
    if (!WriteSystemData(block)) plat::RenameFile(bad, path);
  }
  g_ErrorLog.Write(path + ": " + what);
  // The player is told only when data is missing; surplus bytes and repaired fields go to the log
  // alone.
  if (!read || size < whole) {
    MessageBox(nullptr, "システムデータが読み込めませんでした", "ERROR", MB_OK);
  }
}

bool CSaveData::SaveProgress() {
  // Noted before the writes and whatever their outcome, so a failing disk is tried once per
  // interval and not at every call.
  m_dwProgressWritten = timeGetTime();
  // The result is kept for the end, so a failure of the system file does not stop the read flags
  // from being written.
  const bool system = WriteSystemData(m_SystemData) == 1;
  return (m_ReadFlags.empty() || WriteReadFlags()) && system;
}

void CSaveData::SaveProgressIfChanged() {
  // The unsigned difference stays right when the millisecond clock wraps: from 4294967290 to 10 is
  // 16. Before the first save there is no time to compare and the test is passed over.
  if (m_dwProgressWritten && timeGetTime() - *m_dwProgressWritten < kProgressInterval) {
    return;
  }
  // The block must take the current variables before the comparison, or their changes would go
  // unnoticed.
  StoreSystemVariables(m_SystemData);
  const std::span<const u8> now = ProgressBytes(m_SystemData);
  if (std::equal(now.begin(), now.end(), m_WrittenProgress.begin(), m_WrittenProgress.end())) {
    return;
  }
  SaveProgress();
}

// --- Save files -----------------------------------------------------------------------------

int CSaveData::WriteSaveFile(const char* path, GameState& state, SaveHeader& header) {
  if (!m_pScene) return 0;
  // The work surface is made once and kept. It becomes the member only after Create succeeds, so a
  // failure is tried anew at the next save.
  if (!m_pSaveImage) {
    auto image = std::make_unique<CDirectDrawSurface>();
    if (image->Create(kWorkImageW, kWorkImageH, plat::DDSCAPS_SYSTEMMEMORY) != 0) return 0;
    m_pSaveImage = std::move(image);
  }
  CDirectDrawSurface& work = *m_pSaveImage;
  m_pScene->ComposeSavedScene(work, state.shownSet);
  // The thumbnail shows the windows without their row of system buttons.
  const u32 buttons = m_SystemData.SystemButtons;
  m_SystemData.SystemButtons = 0;
  m_pScene->DrawSavedWindows(work);
  m_SystemData.SystemButtons = buttons;
  // Make puts the thumbnail into the header, so it has to run before BuildSaveFile packs that
  // header.
  m_Thumbnail.Make(header, work);
  SavedValues values;
  // System variables are stored as well, but ApplySavedValues passes over them on loading.
  for (int i = 0; i < CVariableTable::kCapacity; ++i) values[i] = m_Variables.Entry(i).value;
  return WriteWhole(path, BuildSaveFile(header, state, values)) ? 1 : 0;
}

SaveFileStatus CSaveData::ReadSaveParts(const char* path) {
  // The layout's bytes are enough: what lies behind them is no part of the save, and a huge file
  // costs no more than a save.
  if (!plat::ReadFileUpTo(path, kSaveFileSize, m_ReadBytes)) {
    // A file that is there but cannot be read counts as damaged, so the player hears of it; an
    // empty slot does not.
    return plat::FileExists(path) ? SaveFileStatus::kDamaged : SaveFileStatus::kMissing;
  }
  // The parts are allocated at the first read and reused. Their content counts only when this
  // method returns kSound, as a failed parse may leave them half filled.
  if (!m_pReadParts) m_pReadParts = std::make_unique<SaveParts>();
  SaveParts& read = *m_pReadParts;
  if (!ParseSaveFile(m_ReadBytes, read.header, read.state, read.values) ||
      !FitsScripts(read.state)) {
    return SaveFileStatus::kDamaged;
  }
  return SaveFileStatus::kSound;
}

// Tells the player of a damaged save but stays silent about a missing one. The pointer leads into
// the shared parts, so the caller must use or copy them before the next read.
CSaveData::SaveParts* CSaveData::TakeSaveParts(const char* path) {
  switch (ReadSaveParts(path)) {
    case SaveFileStatus::kSound:
      return m_pReadParts.get();
    case SaveFileStatus::kDamaged:
      MessageBox(nullptr, kDamagedSaveMessage, "ERROR", MB_OK);
      return nullptr;
    case SaveFileStatus::kMissing:
      break;
  }
  return nullptr;
}

SaveFileStatus CSaveData::CheckSaveFile(const char* path, SaveHeader* header) {
  const SaveFileStatus status = ReadSaveParts(path);
  // The caller's header is written only for a sound file; otherwise it keeps what it had.
  if (status == SaveFileStatus::kSound && header) *header = m_pReadParts->header;
  return status;
}

bool CSaveData::FitsScripts(const GameState& s) {
  // Without game data no position can be checked, and the save is refused.
  if (!m_pData) return false;
  const auto fits = [&](std::string_view script, i32 position) {
    // The entry count itself is allowed as a position: with 10 entries, 10 passes and 11 does not.
    return position >= 0 && position <= m_pData->ScriptEntryCount(script);
  };
  if (!fits(sjis::FieldText(s.scriptName, sizeof(s.scriptName)), s.position)) return false;
  const ScriptCallStack& stack = s.callStack;
  // The depth comes from the file, so the loop is also bounded by the array size; a negative depth
  // checks nothing.
  for (i32 i = 0; i < stack.depth && i < kCallStackSize; ++i) {
    if (!fits(sjis::FieldText(stack.scripts[i], sizeof(stack.scripts[i])), stack.positions[i])) {
      return false;
    }
  }
  return true;
}

void CSaveData::RemoveStaleTempFiles() const {
  for (const char* folder : {"save", "sys"}) plat::RemoveAtomicTempFiles(FilePath(folder));
}

void CSaveData::ApplySavedValues(const SavedValues& values) {
  for (int i = 0; i < CVariableTable::kCapacity; ++i) {
    // System variables outlast single games: taking them from an older save would set the player's
    // progress back.
    if (!IsSystemVariable(m_Variables, i)) m_Variables.SetAt(i, values[i]);
  }
}

int CSaveData::ReadSaveFile(const char* path, GameState& state, SaveHeader& header) {
  const SaveParts* read = TakeSaveParts(path);
  if (!read) return 0;
  std::memcpy(&state, &read->state, sizeof(GameState));
  header = read->header;
  ApplySavedValues(read->values);
  return 1;
}

int CSaveData::ReadSaveHeader(const char* path, SaveHeader& dest) {
  plat::FilePtr f = plat::OpenFile(path);
  if (!f) return 0;
  std::optional<u64> size = plat::FileSize(f.get());
  std::vector<u8>& bytes = m_ReadBytes;
  bytes.resize(kSaveHeaderSize);
  // Only the header is read, but the file must have at least the full size of a save, so one cut
  // short behind its header is refused too.
  if (!size || *size < kSaveFileSize ||
      std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
    return 0;
  }
  return ParseSaveHeader(bytes, dest) ? 1 : 0;
}

int CSaveData::LoadGame(const char* path) {
  if (!m_pScene || !m_pData) return 0;
  m_pScene->ClearAutoMode();
  // Everything is read and the script loaded aside first: a file or script that cannot be read
  // leaves the game that runs as it was.
  SaveParts* read = TakeSaveParts(path);
  if (!read) return 0;
  m_pScene->ResetButtonState();
  GameState& loaded = read->state;
  // LoadScript is given the whole state, so the saved position is set aside and put back
  // afterwards, and the name is passed from a copy that does not lie inside that state.
  const i32 position = loaded.position;
  char name[sizeof(loaded.scriptName)];
  std::memcpy(name, loaded.scriptName, sizeof(name));
  if (!m_pData->LoadScript(loaded, name)) return 0;
  loaded.position = position;
  GameState& state = *m_pState;
  // The last step that can fail is behind; from here on the running game is replaced, and the
  // scene is cleared before its pictures are loaded and RestoreScene builds it from the new state.
  std::memcpy(&state, &loaded, sizeof(GameState));
  *m_pHeader = read->header;
  ApplySavedValues(read->values);
  m_pScene->Clear();
  m_pScene->LoadPartsImage("WIN_PARTS.BMP");
  m_pScene->LoadFrameImage(FramePicture(state));
  m_pScene->RestoreScene(state);
  return 1;
}
