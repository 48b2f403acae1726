#pragma once
// The save slots the in-game screen keeps around choices (the save and load screen's slots 99
// and 70).
class IChoiceSaves {
 public:
  virtual ~IChoiceSaves() = default;
  // Slot 99 when a choice box opens.
  virtual void AutoSaveAtChoice() = 0;
  // A choice was taken: slot 99 becomes the back-to-choice save, slot 70.
  virtual void CommitChoiceSave() = 0;
  // A clear ends the play-through: both are deleted.
  virtual void DeleteChoiceSaves() = 0;
};
