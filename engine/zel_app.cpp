/*
 * Starts the engine, runs its message loop and takes the window down. InitApp has to come first,
 * because window creation reads the module, icon, title and class name it stores in statics. Init
 * then brings up the window, the presenter and sound in turn, registering handlers with the
 * window's message chain on the way, and stays in Run until that returns. WM_DESTROY leads there:
 * WndProc posts the quit message that ends the loop.
 */
#include "engine/zel_app.h"

#include "engine/error_log.h"
#include "engine/math_tables.h"
#include "engine/pixel/blend_tables.h"
#include "platform/current_directory.h"
#include "platform/dialog.h"

CZELApp* g_pApp = nullptr;

HINSTANCE CZELApp::s_hInstance = nullptr;
HINSTANCE CZELApp::s_hPrevInstance = nullptr;
std::string CZELApp::s_strCommandLine;
int CZELApp::s_nShowCommand = 0;
HICON CZELApp::s_hIcon = nullptr;
HCURSOR CZELApp::s_hCursor = nullptr;
char CZELApp::s_szTitle[kTextSize] = {};
char CZELApp::s_szClassName[kTextSize] = {};
std::string CZELApp::s_strStartDirectory;

CZELApp::CZELApp() {
  SetName("CZELApp");
  InitBlendTables();
}

CZELApp::~CZELApp() {
  // Clears the pointer only while it still names this object, so another application set there
  // since is kept.
  if (g_pApp == this) g_pApp = nullptr;
}

void CZELApp::InitApp(HINSTANCE module, HINSTANCE previous, const char* commandLine,
                      int showCommand, u16 iconId, u32 titleId, u32 classNameId) {
  s_hInstance = module;
  s_hPrevInstance = previous;
  s_strCommandLine = commandLine ? commandLine : "";
  s_nShowCommand = showCommand;
  s_hCursor = nullptr;
  s_hIcon = LoadIconA(module, iconId);
  LoadStringA(module, titleId, s_szTitle, static_cast<int>(kTextSize));
  LoadStringA(module, classNameId, s_szClassName, static_cast<int>(kTextSize));
}

u32 CZELApp::GetScreenSize(i32* width, i32* height) const {
  *width = m_iWidth;
  *height = m_iHeight;
  return 0;
}

u32 CZELApp::PumpMessage() {
  plat::PumpWindowEvents();
  MSG msg;
  // Peeking first keeps this call from blocking: GetMessageA would wait on an empty queue, while
  // here an empty queue gives 1 at once.
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) return 1;
  if (!GetMessageA(&msg, nullptr, 0, 0)) return 0;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  return 1;
}

LRESULT CZELApp::WndProc(HWND, u32 msg, WPARAM, LPARAM) {
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return 0;
}

u32 CZELApp::Run() {
  MSG msg;
  for (;;) {
    plat::PumpWindowEvents();
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      plat::WaitWindowEvents(10);
      continue;
    }
    // GetMessageA gives 0 only for WM_QUIT, which is the one way out of this loop.
    if (!GetMessageA(&msg, nullptr, 0, 0)) return 0;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

u32 CZELApp::Init(i32 width, i32 height, u32 caps, u32 useDIB) {
  s_strStartDirectory = GetCurrentDirectoryA();
  if (s_strStartDirectory.empty() || s_strStartDirectory.back() != '\\') {
    s_strStartDirectory += '\\';
  }
  g_MathTables.Build(width, height);
  g_ErrorLog.Write("CreateWindow");
  m_iWidth = width;
  m_iHeight = height;
  if (!m_Window.Create()) {
    MessageBox(nullptr, "Create Window error.", "err", MB_OK);
    return kInitNoWindow;
  }
  g_ErrorLog.Write("CreateWindow done");
  g_pApp = this;
  CMessageChain& chain = m_Window.GetMessageChain();
  chain.Register(this, 1);
  g_ErrorLog.Write("CDraw Initializing");
  if (!m_Draw.Init(m_Window.GetHandle(), width, height, 0, caps, useDIB)) {
    m_Window.Destroy();
    return kInitNoPresenter;
  }
  g_ErrorLog.Write("CDraw Initalized");
  chain.Register(m_Draw.GetBackSurface(), 1);
  // Without a sound device the game runs silent; Init has logged why.
  m_SoundManager.Init(m_Window.GetHandle());
  chain.Register(&m_SoundManager, 1);
  g_Mouse.RegisterMouse(chain);
  // Sizing comes before centring, which works from the window's current size, and showing comes
  // last so neither step is seen.
  m_Window.SetClientSize(width, height);
  m_Window.CenterOnScreen();
  m_Window.Show(SW_SHOW);
  Run();
  m_Window.Destroy();
  return kInitDone;
}
