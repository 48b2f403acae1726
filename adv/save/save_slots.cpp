/*
 * Maps slot numbers to files and carries out saving, loading and moving them through CSaveData. A
 * save fills the shared header and state first, writes the file next and stores the progress last.
 * The automatic and choice saves change places by renaming.
 */
#include "adv/save/save_slots.h"

#include <cstring>

#include "adv/save/damaged_copy.h"
#include "adv/save/save_data.h"
#include "adv/script/game_data.h"
#include "engine/error_log.h"
#include "platform/dialog.h"
#include "platform/file.h"
#include "platform/sjis.h"

std::string CSaveSlots::GetSavePath(int n) const {
  const CGameData* data = m_Save.GetGameData();
  return SaveFilePath(data ? data->GetBasePath() : "", n);
}

bool CSaveSlots::Exists(int n) const { return plat::FileExists(GetSavePath(n)); }

SaveFileStatus CSaveSlots::Check(int n, SaveHeader* header) {
  return m_Save.CheckSaveFile(GetSavePath(n).c_str(), header);
}

int CSaveSlots::Save(int n, const plat::LocalDateTime& now) {
  SaveHeader& header = *m_Save.GetHeader();
  GameState& state = *m_Save.GetState();
  // Clears only the fields before the thumbnail, whose bytes stay as they are here.
  std::memset(&header, 0, offsetof(SaveHeader, thumbnail));
  SetHeaderDate(header, now);
  sjis::CopyField(header.title, sizeof(header.title),
                  sjis::FieldText(state.sceneTitle, sizeof(state.sceneTitle)));
  sjis::CopyField(header.text, sizeof(header.text), MakeHeaderText(state));
  // Has to come before SaveGame, which writes this same state.
  if (ISaveScene* scene = m_Save.GetScene()) scene->StoreSlotRecords(state);
  const std::string path = GetSavePath(n);
  const std::string kept = Check(n) == SaveFileStatus::kDamaged ? KeepDamagedCopy(path) : "";
  if (!m_Save.SaveGame(path.c_str())) {
    // The write failed, so the copy goes back under the slot's name.
    if (!kept.empty()) plat::RenameFile(kept, path);
    MessageBox(nullptr, "保存に失敗しました", "ERROR", MB_OK);
    return 0;
  }
  if (!kept.empty()) g_ErrorLog.Write(path + ": cannot be loaded, kept as " + kept);
  // The three special slots leave LastSaveSlot alone, so it keeps naming the slot of an ordinary
  // save.
  if (n != kChoiceSaveSlot && n != kQuickSaveSlot && n != kAutoSaveSlot) {
    m_Save.GetSystemData().LastSaveSlot = static_cast<u32>(n);
  }
  // Runs after LastSaveSlot is set so that the new value reaches the disk. A failure here does not
  // change the result, as the save file itself is already written.
  m_Save.SaveProgress();
  return 1;
}

void CSaveSlots::SaveProgress() { m_Save.SaveProgress(); }

void CSaveSlots::SaveProgressIfChanged() { m_Save.SaveProgressIfChanged(); }

int CSaveSlots::Load(int n) { return m_Save.LoadGame(GetSavePath(n).c_str()); }

void CSaveSlots::AutoSaveAtChoice() { Save(kAutoSaveSlot, plat::GetLocalDateTime()); }

void CSaveSlots::MoveSlot(int from, int to) {
  plat::RenameFile(GetSavePath(from), GetSavePath(to));
}

void CSaveSlots::CommitChoiceSave() { MoveSlot(kAutoSaveSlot, kChoiceSaveSlot); }

void CSaveSlots::RestoreChoiceSave() { MoveSlot(kChoiceSaveSlot, kAutoSaveSlot); }

void CSaveSlots::DeleteChoiceSaves() {
  if (m_bKeepChoiceSaves) return;
  plat::RemoveFile(GetSavePath(kAutoSaveSlot));
  plat::RemoveFile(GetSavePath(kChoiceSaveSlot));
}
