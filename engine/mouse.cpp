/*
 * Records the mouse position from move messages and captures the mouse on a button press, so that
 * moves outside the window still arrive until a release.
 */
#include "engine/mouse.h"

#include "platform/window_service.h"

u32 CMouse::s_dwX = 0;
u32 CMouse::s_dwY = 0;

CGlobalMouse g_Mouse;

CMouse::CMouse() {
  SetName("CMouse");
  // The position is shared, so constructing another CMouse resets it for all.
  s_dwX = 0;
  s_dwY = 0;
}

LRESULT CMouse::WndProc(HWND hwnd, u32 msg, WPARAM, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEMOVE:
      SetPos(LOWORD(static_cast<u32>(lParam)), HIWORD(static_cast<u32>(lParam)));
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      SetCapture(hwnd);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      ReleaseCapture();
      break;
    default:
      break;
  }
  return 0;
}

void CMouse::SetPos(u32 x, u32 y) {
  s_dwX = x;
  s_dwY = y;
}

u32 CMouse::RegisterMouse(CMessageChain& chain) {
  return chain.Register(this, MESSAGE_KIND_ENGINE);
}
