#pragma once
// The main window: registers its class, creates the window, ties it to this object through the
// window property "ZEL_CLASS" and hands every message to its chain of handlers.
#include "engine/message_chain.h"
#include "engine/message_handler.h"
#include "platform/types.h"
#include "platform/window.h"

class CZELWindow : public CMessageHandler {
 public:
  static constexpr const char* kPropName = "ZEL_CLASS";
  static constexpr u32 kStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

  CZELWindow();
  ~CZELWindow() override = default;
  // 0: it never ends a dispatch.
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  // 1 or 0.
  u32 Create();
  void Destroy();
  void Show(int command);
  void Move(i32 x, i32 y, i32 width, i32 height, int repaint);
  void CenterOnScreen();
  void SetClientSize(i32 width, i32 height);
  // Sets the window's menu and keeps the client size; the menu the window had before.
  HMENU SetMenu(HMENU menu);
  CMessageChain& GetMessageChain() { return m_Chain; }
  void SetSwallowedMessage(u32 msg) { m_dwSwallowedMessage = msg; }
  HWND GetHandle() const { return m_hWnd; }

  static LRESULT StaticWndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam);

 private:
  u32 m_dwSwallowedMessage = 0;
  CMessageChain m_Chain;
  WNDCLASSA m_WndClass;
  HWND m_hWnd = nullptr;
  HMENU m_hMenu = nullptr;
};
