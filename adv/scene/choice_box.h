#pragma once
// The choice box and the mask and place selections as the in-game screen's logic and drawing
// reach them.
#include "adv/script/game_state.h"
#include "platform/types.h"

class CDirectDrawSurface;

class IChoiceBox {
 public:
  virtual ~IChoiceBox() = default;
  // A click at (x, y) in selection mode 1 (choice box), 2 (mask) or 3 (place): true when it
  // took a choice.
  virtual bool OnSelectionClick(GameState& state, i32 x, i32 y) = 0;
  // In selection modes 1 and 3 the selection follows the keyboard and the mouse.
  virtual void TrackSelection(GameState& state) = 0;
  // The choice box with its selected choice, over the windows.
  virtual void DrawChoiceBox(CDirectDrawSurface* target) = 0;
};
