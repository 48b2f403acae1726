/*
 * Creates the main window, sizes and places it, and passes its messages to a chain of handlers. A
 * window property holds the pointer to this object, and StaticWndProc looks it up for each
 * message. Create sets that property only after CreateWindowExA has returned, so messages sent
 * during creation take the object from the creation parameter instead. The property lasts until
 * WM_DESTROY has been through the chain.
 */
#include "engine/zel_window.h"

#include "engine/zel_app.h"

CZELWindow::CZELWindow() { SetName("CZELWindow"); }

LRESULT CZELWindow::WndProc(HWND, u32, WPARAM, LPARAM) { return 0; }

u32 CZELWindow::Create() {
  m_WndClass = WNDCLASSA{};
  m_WndClass.style = CS_DBLCLKS;
  m_WndClass.lpfnWndProc = &CZELWindow::StaticWndProc;
  m_WndClass.hInstance = CZELApp::GetModule();
  m_WndClass.hIcon = CZELApp::GetIcon();
  m_WndClass.hCursor = CZELApp::GetCursor();
  m_WndClass.lpszClassName = CZELApp::GetWindowClassName();
  if (!RegisterClassA(&m_WndClass)) return 0;
  m_hWnd = CreateWindowExA(0, CZELApp::GetWindowClassName(), CZELApp::GetTitle(), kStyle, 0, 0, 400,
                           400, nullptr, nullptr, CZELApp::GetModule(), this);
  if (!m_hWnd) return 0;
  m_Chain.Register(this, 1);
  SetPropA(m_hWnd, kPropName, this);
  return 1;
}

void CZELWindow::Destroy() {
  if (!m_hWnd) return;
  // The property goes only after WM_DESTROY (the window procedure removes it then): taken away
  // first, the chain would never see WM_DESTROY, and the presenter would stay in full screen
  // and the application would never post its quit message.
  DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
}

void CZELWindow::Show(int command) { ShowWindow(m_hWnd, command); }

void CZELWindow::Move(i32 x, i32 y, i32 width, i32 height, int repaint) {
  if (m_hWnd) MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CZELWindow::CenterOnScreen() {
  RECT r;
  if (!GetWindowRect(m_hWnd, &r)) return;
  const i32 width = r.right - r.left;
  const i32 height = r.bottom - r.top;
  // Half the spare room goes on each side: on a 1920 by 1080 screen an 806 by 629 window lands at
  // 557, 225.
  MoveWindow(m_hWnd, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
             (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, 1);
}

void CZELWindow::SetClientSize(i32 width, i32 height) {
  if (!m_hWnd) return;
  RECT outer{0, 0, width, height};
  // The rectangle grows outwards from the client area, so left and top can turn negative and the
  // differences give the full size: with 3-pixel side borders, 640 becomes -3 to 643, or 646 wide.
  AdjustWindowRectEx(&outer, static_cast<u32>(GetWindowLongA(m_hWnd, GWL_STYLE)),
                     GetMenu(m_hWnd) ? 1 : 0,
                     static_cast<u32>(GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
  RECT r;
  GetWindowRect(m_hWnd, &r);
  MoveWindow(m_hWnd, r.left, r.top, outer.right - outer.left, outer.bottom - outer.top, 1);
}

HMENU CZELWindow::SetMenu(HMENU menu) {
  const HMENU before = GetMenu(m_hWnd);
  ::SetMenu(m_hWnd, menu);
  // The menu is attached before resizing because SetClientSize asks the window whether it has one
  // and allows room for it.
  i32 width = 0, height = 0;
  if (g_pApp) g_pApp->GetScreenSize(&width, &height);
  SetClientSize(width, height);
  m_hMenu = menu;
  return before;
}

LRESULT CZELWindow::StaticWndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<CZELWindow*>(GetPropA(hwnd, kPropName));
  if (!self) {
    if (msg == WM_NCCREATE || msg == WM_CREATE) {
      // This is the object pointer Create passed as the last argument of CreateWindowExA.
      self = static_cast<CZELWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    } else if (msg == WM_INITDIALOG) {
      self = reinterpret_cast<CZELWindow*>(lParam);
    }
    // Windows can send messages such as WM_GETMINMAXINFO before WM_NCCREATE, when no object is
    // known yet.
    if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  // The default of 0 matches WM_NULL, which carries no action.
  if (msg == self->m_dwSwallowedMessage) return 0;
  const LRESULT result = self->m_Chain.Dispatch(hwnd, msg, wParam, lParam);
  // Later messages, such as WM_NCDESTROY, then find no object and go to DefWindowProcA.
  if (msg == WM_DESTROY) RemovePropA(hwnd, kPropName);
  return result;
}
