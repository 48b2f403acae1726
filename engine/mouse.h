#pragma once
// The handler that records the mouse position for the whole program. The position is shared by
// every CMouse: client coordinates taken as unsigned 16-bit values, so a captured mouse left of
// or above the client area reads as a large number.
#include "engine/message_chain.h"
#include "engine/message_handler.h"
#include "platform/types.h"

struct MousePos {
  u32 x;
  u32 y;
};

class CMouse : public CMessageHandler {
 public:
  CMouse();
  // Always 0: later handlers get the message as well.
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;
  MousePos GetPos() const { return {s_dwX, s_dwY}; }
  // Overwrites the stored position; the cursor does not move.
  void SetPos(u32 x, u32 y);
  // Registers as an engine handler (never disabled) with the main window's chain.
  u32 RegisterMouse(CMessageChain& chain);

 private:
  static u32 s_dwX;
  static u32 s_dwY;
};

// The program's one mouse.
class CGlobalMouse : public CMouse {};
extern CGlobalMouse g_Mouse;
