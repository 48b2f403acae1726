#pragma once
// The application frame: the engine's per-program objects, the values the program started with,
// and Init, which brings the engine up in a fixed order, runs the program and tears the window
// down.
#include <string>

#include "engine/draw.h"
#include "engine/message_handler.h"
#include "engine/mouse.h"
#include "engine/sound/sound_manager.h"
#include "engine/task_manager.h"
#include "engine/zel_window.h"
#include "platform/module.h"
#include "platform/types.h"
#include "platform/window.h"

class CZELApp : public CMessageHandler {
 public:
  static constexpr std::size_t kTextSize = 256;
  // Init's results.
  static constexpr u32 kInitDone = 0;
  static constexpr u32 kInitNoWindow = 1;
  static constexpr u32 kInitNoPresenter = 2;

  CZELApp();
  ~CZELApp() override;
  CZELApp(const CZELApp&) = delete;
  CZELApp& operator=(const CZELApp&) = delete;

  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;
  virtual u32 Run();
  // kInitDone once the program ran and the window is gone; kInitNoWindow or kInitNoPresenter
  // when start-up failed and the program did not run.
  virtual u32 Init(i32 width, i32 height, u32 caps, u32 useDIB);

  static void InitApp(HINSTANCE module, HINSTANCE previous, const char* commandLine,
                      int showCommand, u16 iconId, u32 titleId, u32 classNameId);
  static const char* GetTitle() { return s_szTitle; }
  static const char* GetWindowClassName() { return s_szClassName; }
  static const std::string& GetStartDirectory() { return s_strStartDirectory; }
  static HINSTANCE GetModule() { return s_hInstance; }
  static HICON GetIcon() { return s_hIcon; }
  static HCURSOR GetCursor() { return s_hCursor; }
  static const std::string& GetCommandLine() { return s_strCommandLine; }
  // Handles at most one queued message without waiting: 0 for WM_QUIT, else 1.
  static u32 PumpMessage();

  CDraw* GetDraw() { return &m_Draw; }
  CTaskManager* GetTaskManager() { return &m_TaskManager; }
  CMouse* GetMouse() { return &g_Mouse; }
  CZELWindow& GetWindow() { return m_Window; }
  u32 GetScreenSize(i32* width, i32* height) const;

 private:
  static HINSTANCE s_hInstance;
  static HINSTANCE s_hPrevInstance;
  static std::string s_strCommandLine;
  static int s_nShowCommand;
  static HICON s_hIcon;
  static HCURSOR s_hCursor;
  static char s_szTitle[kTextSize];
  static char s_szClassName[kTextSize];
  // The folder, however long, always ending in one backslash.
  static std::string s_strStartDirectory;

  // First, so the device outlives the window and everything that holds a buffer.
  CSoundManager m_SoundManager;
  CDraw m_Draw;
  i32 m_iWidth = 0;
  i32 m_iHeight = 0;
  CTaskManager m_TaskManager;
  CZELWindow m_Window;
};

extern CZELApp* g_pApp;
