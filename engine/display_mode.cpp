/*
 * Works out where the game window goes and shows or hides its menu bar when the game fills the
 * screen. Set must run before the rest, since the window handle and sizes it stores are used
 * throughout. Mouse moves lead to UpdateMenuBar, which moves the window and leaves the menu height
 * in m_iMenuOffset for the presenter.
 */
#include "engine/display_mode.h"

#include "engine/error_log.h"

u32 g_dwMenuHidden = 0;

CDisplayMode::CDisplayMode() { SetName("CDisplayMode"); }

u32 CDisplayMode::Set(HWND window, i32 width, i32 height, u32 fullScreen) {
  // Taken before any mode change, because CDraw::SetDisplayMode returns the desktop to this size.
  m_iScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  m_iScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  m_iGameWidth = width;
  m_iGameHeight = height;
  m_hWnd = window;
  m_dwFullScreen = fullScreen;
  return 0;
}

void CDisplayMode::CalcWindowRect(RECT* out) const {
  const bool menu = GetMenu(m_hWnd) != nullptr;
  out->left = -(GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXBORDER));
  out->top = -(GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYBORDER) +
               GetSystemMetrics(SM_CYCAPTION) + (menu ? GetSystemMetrics(SM_CYMENU) : 0));
  // Only the size of this rectangle is used. With an edge of 2, a border of 1, and a caption and
  // menu of 19 each, an 800 x 600 client area gives left -3, top -41, right 803 and bottom 603.
  RECT outer{0, 0, m_iGameWidth, m_iGameHeight};
  AdjustWindowRectEx(&outer, static_cast<u32>(GetWindowLongA(m_hWnd, GWL_STYLE)), menu ? 1 : 0,
                     static_cast<u32>(GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
  out->right = out->left + (outer.right - outer.left);
  out->bottom = out->top + (outer.bottom - outer.top);
}

void CDisplayMode::CenterWindow() {
  RECT r;
  CalcWindowRect(&r);
  const i32 width = r.right - r.left;
  const i32 height = r.bottom - r.top;
  // Asks for the current screen size, so after a mode change the window is centred on the new
  // screen.
  MoveWindow(m_hWnd, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
             (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, 1);
}

LRESULT CDisplayMode::WndProc(HWND, u32 msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_GETMINMAXINFO) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMaxSize = {kMaxTrackSize, kMaxTrackSize};
    info->ptMaxTrackSize = {kMaxTrackSize, kMaxTrackSize};
  } else if (msg == WM_MOUSEMOVE && wParam == 0) {
    UpdateMenuBar(LOWORD(static_cast<u32>(lParam)), HIWORD(static_cast<u32>(lParam)));
  }
  return 0;
}

void CDisplayMode::MoveQuietly(const RECT& r) {
  MoveWindow(m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
  RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
  // Must come last: it cancels the client part of the invalidation just made.
  ValidateRect(m_hWnd, nullptr);
}

void CDisplayMode::UpdateMenuBar(i32, i32 y) {
  // A screen as wide as the game is taken as full screen here, whatever the flag says.
  if (!GetMenu(m_hWnd) || GetSystemMetrics(SM_CXSCREEN) != m_iGameWidth) return;
  const i32 h = GetSystemMetrics(SM_CYMENU);
  RECT r;
  if (y < h && g_dwMenuHidden == 1) {
    g_ErrorLog.Write("menu on");
    m_iMenuOffset = h;
    g_dwMenuHidden = 0;
    CalcWindowRect(&r);
    r.top += h;  // the client area starts below the menu bar; the bottom edge stays
    MoveQuietly(r);
  } else if (g_dwMenuHidden == 0) {
    // No test of y is needed: with the menu showing, the client area starts below it, so a mouse
    // move in the client area means the pointer is off the menu.
    g_ErrorLog.Write("menu off");
    m_iMenuOffset = 0;
    g_dwMenuHidden = 1;
    CalcWindowRect(&r);
    MoveQuietly(r);
  }
}
