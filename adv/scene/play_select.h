#pragma once
// The mini-game's command screen, as PlayStart and PlayEnd open it.
#include <array>

#include "platform/types.h"

class CDirectDrawSurface;
class CWaitLink;

// What the screen is opened with.
struct PlaySelectSetup {
  i32 month = 0, day = 0, weekday = 0;
  // The picture behind the panel (800 × 600).
  CDirectDrawSurface* background = nullptr;
  // 0 the command choice, 1 the result display.
  u32 resultDisplay = 0;
  // Entries 1-10: the ten commands' offer flags; 12 the end button; 0 and 11 unused.
  std::array<u32, 13> commands{};
  // The seven values before the change and those shown.
  std::array<i32, 7> before{}, after{};
};

class IPlaySelect {
 public:
  virtual ~IPlaySelect() = default;
  // Opens the screen; `wake` is woken when it has closed.
  virtual void Open(const PlaySelectSetup& setup, CWaitLink* wake) = 0;
};
