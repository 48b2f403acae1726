#pragma once
// What saving and loading a game need of the in-game screen: the saved scene drawn for the
// thumbnail, and the screen cleared and rebuilt around a loaded play state.
#include "adv/script/game_state.h"

class CDirectDrawSurface;

class ISaveScene {
 public:
  virtual ~ISaveScene() = default;
  // The layers of a set as a save shows them.
  virtual void ComposeSavedScene(CDirectDrawSurface& target, const LayerSet& set) = 0;
  // The message windows of the current play state over target.
  virtual void DrawSavedWindows(CDirectDrawSurface& target) = 0;
  // The screen's 100 image-slot records into the play state, before it is saved.
  virtual void StoreSlotRecords(GameState& state) = 0;
  virtual void ClearAutoMode() = 0;
  virtual void ResetButtonState() = 0;
  virtual void Clear() = 0;
  // Pictures of the picture archive into the system-parts image and the window-frame image; a
  // null frame name leaves the frame image without a picture.
  virtual void LoadPartsImage(const char* name) = 0;
  virtual void LoadFrameImage(const char* name) = 0;
  virtual int RestoreScene(GameState& state) = 0;
};
