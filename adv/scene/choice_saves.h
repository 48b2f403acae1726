#pragma once
// The saves the in-game screen makes on its own: the save slots it keeps around choices (the save
// and load screen's slots 99 and 70), and the player's progress (system data, read flags).
class IChoiceSaves {
 public:
  virtual ~IChoiceSaves() = default;
  // Slot 99 when a choice box opens.
  virtual void AutoSaveAtChoice() = 0;
  // A choice was taken: slot 99 becomes the back-to-choice save, slot 70.
  virtual void CommitChoiceSave() = 0;
  // A clear ends the play-through: both are deleted.
  virtual void DeleteChoiceSaves() = 0;
  // The game is left: the progress is written.
  virtual void SaveProgress() = 0;
  // The script waits at a page: the progress is written when a seen flag or system variable
  // changed, no more often than every few seconds of the clock.
  virtual void SaveProgressIfChanged() = 0;
};
