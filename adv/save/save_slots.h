#pragma once
// The numbered save files: 1 to 50 the player's (page p, row r is (p - 1) × 5 + r), 70 the
// position before the last choice made, 75 the quick save, 99 the automatic save taken when a
// choice list opens.
#include <string>

#include "adv/save/save_data.h"
#include "adv/scene/choice_saves.h"
#include "platform/clock.h"

inline constexpr int kLastPlayerSlot = 50;
inline constexpr int kChoiceSaveSlot = 70;
inline constexpr int kQuickSaveSlot = 75;
inline constexpr int kAutoSaveSlot = 99;

class CSaveSlots : public IChoiceSaves {
 public:
  explicit CSaveSlots(CSaveData& save) : m_Save(save) {}

  std::string GetSavePath(int n) const;
  bool Exists(int n) const;
  // What slot n's file holds, as a load would find it; the header of a valid one to `header`.
  SaveFileStatus Check(int n, SaveHeader* header = nullptr);
  // Saves the current game into slot n, stamped with `now`: the header's date, title and text,
  // the screen's slot records, the file; a player's slot becomes the last one saved; then the
  // progress (system data and read flags). 0 with "保存に失敗しました" when the file cannot be
  // written (the slot's previous file stays). A file in the slot that cannot be used is kept as
  // "File<n>.sav.bad" (or .bad2, ..., beside copies kept before; see KeepDamagedCopy), and the
  // error log says which.
  int Save(int n, const plat::LocalDateTime& now);
  // LoadGame of slot n.
  int Load(int n);
  // The automatic save taken when a choice list opens.
  void AutoSaveAtChoice() override;
  // The automatic save becomes the choice save (a choice was made), or the choice save becomes
  // the automatic save again (the game went back to it). Each is one rename that replaces the
  // other file, so a missing file never costs the one that is there.
  void CommitChoiceSave() override;
  void RestoreChoiceSave();
  // Deletes both choice saves, unless they are kept while the game goes back to the last choice.
  void DeleteChoiceSaves() override;
  void SetKeepChoiceSaves(bool keep) { m_bKeepChoiceSaves = keep; }
  void SaveProgress() override;
  void SaveProgressIfChanged() override;

 private:
  void MoveSlot(int from, int to);

  CSaveData& m_Save;
  bool m_bKeepChoiceSaves = false;
};
