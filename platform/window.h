#pragma once
// Windows: classes, top-level windows with caption, property, menu bar and full screen, the
// screen's metrics and display mode, cursor placement, and the client picture the presenter
// copies into. Geometry is kept in screen coordinates of a virtual screen whose size is the
// display mode; a backend shows it (sdl: a real window; headless: nothing, the picture is kept
// for tests). Texts are Shift-JIS. UI thread only.
//
// Input arrives from the backend as posted messages: mouse messages carry client coordinates
// of the game's size whatever the window is scaled to; a press that follows a press of the same
// button within the double-click time and distance becomes a double-click message for windows
// of a CS_DBLCLKS class; the close box is WM_SYSCOMMAND/SC_CLOSE; focus changes are
// WM_ACTIVATEAPP and WM_ACTIVATE; an exposed window gets WM_PAINT; a chosen menu item posts
// WM_COMMAND with its id.
#include <cstdint>
#include <string>

#include "platform/menu.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/surface.h"
#include "platform/types.h"
#include "platform/window_handle.h"
#include "platform/window_service.h"

struct RECT {
  i32 left = 0;
  i32 top = 0;
  i32 right = 0;
  i32 bottom = 0;
};
struct POINT {
  i32 x = 0;
  i32 y = 0;
};

using WNDPROC = LRESULT (*)(HWND, u32, WPARAM, LPARAM);
using HDC = plat::DeviceContext*;

struct WNDCLASSA {
  u32 style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  void* hbrBackground = nullptr;
  const char* lpszMenuName = nullptr;
  const char* lpszClassName = nullptr;
};

struct CREATESTRUCTA {
  void* lpCreateParams = nullptr;
  HINSTANCE hInstance = nullptr;
  HMENU hMenu = nullptr;
  HWND hwndParent = nullptr;
  i32 cy = 0, cx = 0, y = 0, x = 0;
  u32 style = 0;
  const char* lpszName = nullptr;
  const char* lpszClass = nullptr;
  u32 dwExStyle = 0;
};

struct MINMAXINFO {
  POINT ptReserved, ptMaxSize, ptMaxPosition, ptMinTrackSize, ptMaxTrackSize;
};

struct DEVMODEA {
  u32 dmFields = 0;
  u32 dmBitsPerPel = 0;
  u32 dmPelsWidth = 0;
  u32 dmPelsHeight = 0;
};

// Class and window styles.
inline constexpr u32 CS_DBLCLKS = 0x0008;
inline constexpr u32 WS_POPUP = 0x80000000;
inline constexpr u32 WS_CAPTION = 0x00C00000;
inline constexpr u32 WS_SYSMENU = 0x00080000;
inline constexpr u32 WS_THICKFRAME = 0x00040000;
inline constexpr u32 WS_MINIMIZEBOX = 0x00020000;

inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;

// GetSystemMetrics indices.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXFIXEDFRAME = 7;
inline constexpr int SM_CYFIXEDFRAME = 8;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;

// SetWindowPos.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2));
inline constexpr u32 SWP_NOSIZE = 0x0001;
inline constexpr u32 SWP_NOMOVE = 0x0002;
inline constexpr u32 SWP_NOZORDER = 0x0004;

inline constexpr u32 RDW_INVALIDATE = 0x0001;
inline constexpr u32 RDW_FRAME = 0x0400;

// WM_ACTIVATE wParam; WM_SYSCOMMAND values beside those of messages.h.
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_RESTORE = 0xF120;
inline constexpr u32 WM_NCDESTROY = 0x0082;
inline constexpr u32 WM_MOVE = 0x0003;
inline constexpr u32 WM_SIZE = 0x0005;

// Display settings.
inline constexpr u32 DM_BITSPERPEL = 0x00040000;
inline constexpr u32 DM_PELSWIDTH = 0x00080000;
inline constexpr u32 DM_PELSHEIGHT = 0x00100000;
inline constexpr u32 CDS_FULLSCREEN = 0x00000004;
inline constexpr u32 ENUM_CURRENT_SETTINGS = 0xFFFFFFFF;
inline constexpr i32 DISP_CHANGE_SUCCESSFUL = 0;
inline constexpr i32 DISP_CHANGE_BADMODE = -2;

// Milliseconds within which a second press makes a double click.
inline constexpr u32 kDoubleClickTime = 500;

// --- classes and windows ---------------------------------------------------------------------

// The class atom, 0 when the name is missing or already registered.
u16 RegisterClassA(const WNDCLASSA* wc);
int UnregisterClassA(const char* className, HINSTANCE module);
// Sends WM_NCCREATE and WM_CREATE (lParam: the CREATESTRUCTA) before it returns. Null when the
// class is unknown, the backend cannot make the window, or WM_NCCREATE answers 0 or WM_CREATE -1.
HWND CreateWindowExA(u32 exStyle, const char* className, const char* title, u32 style, i32 x, i32 y,
                     i32 width, i32 height, HWND parent, HMENU menu, HINSTANCE module, void* param);
// Sends WM_DESTROY, destroys the window's menu, and frees the window. 0 for an unknown window.
int DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);
int ShowWindow(HWND hwnd, int command);
bool IsWindowVisible(HWND hwnd);
bool IsIconic(HWND hwnd);
// Minimises the window.
int CloseWindow(HWND hwnd);
int MoveWindow(HWND hwnd, i32 x, i32 y, i32 width, i32 height, int repaint);
int SetWindowPos(HWND hwnd, HWND insertAfter, i32 x, i32 y, i32 cx, i32 cy, u32 flags);
int SetWindowTextA(HWND hwnd, const char* text);
int GetWindowRect(HWND hwnd, RECT* rect);
int GetClientRect(HWND hwnd, RECT* rect);
int ClientToScreen(HWND hwnd, POINT* point);
int ScreenToClient(HWND hwnd, POINT* point);
// Grows a client rectangle to the outer rectangle of a window with that style and menu.
int AdjustWindowRectEx(RECT* rect, u32 style, int hasMenu, u32 exStyle);
int GetSystemMetrics(int index);
int RedrawWindow(HWND hwnd, const RECT* update, void* region, u32 flags);
int ValidateRect(HWND hwnd, const RECT* rect);
int SetForegroundWindow(HWND hwnd);

int SetPropA(HWND hwnd, const char* name, void* data);
void* GetPropA(HWND hwnd, const char* name);
void* RemovePropA(HWND hwnd, const char* name);

// Calls the window's procedure at once.
LRESULT SendMessageA(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam);
LRESULT DispatchMessageA(const MSG* msg);
// No character messages are made; always 0.
int TranslateMessage(const MSG* msg);

int SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
int DrawMenuBar(HWND hwnd);
// The window's system menu (Move, Minimize, Close); revert non-zero restores it.
HMENU GetSystemMenu(HWND hwnd, int revert);

// --- cursor and keys -------------------------------------------------------------------------

// Moves the pointer to a screen position; the window under it (or holding the capture) gets a
// WM_MOUSEMOVE with the client position.
int SetCursorPos(i32 x, i32 y);
int GetCursorPos(POINT* point);
// Null hides the pointer over the client area. Returns the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
// High bit set while the key is held.
i16 GetKeyState(int vk);

// --- display ---------------------------------------------------------------------------------

// mode null: back to the desktop's own size. Sends WM_DISPLAYCHANGE when the size changes.
i32 ChangeDisplaySettingsA(const DEVMODEA* mode, u32 flags);
int EnumDisplaySettingsA(const char* device, u32 modeNum, DEVMODEA* mode);

// --- the client picture ----------------------------------------------------------------------

// The client picture as a device context (the screen's pixel format, the client's size).
// ReleaseDC shows what was drawn into it.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

namespace plat {

// The display object's mode switch: same effect as ChangeDisplaySettingsA. DD_OK.
u32 SetDisplayMode(i32 width, i32 height, u32 bitsPerPixel);

// Copies srcRect of src to the screen rectangle dst, clipped to hwnd's client area, scaling
// when the sizes differ. DD_OK; DDERR_INVALIDRECT for an empty rectangle or a source
// rectangle outside the source; DDERR_INVALIDOBJECT without a window or source picture.
u32 BltToScreen(HWND hwnd, const RECT& dst, const DeviceContext& src, const RECT& srcRect);

// What a backend needs to show a window. The view is what the backend draws: in a window the
// menu bar (when there is a menu) above the client area; in full screen (the window topmost and
// covering the screen) the whole screen with the client area at its place and the menu bar,
// when it is on the screen, just above it.
struct WindowView {
  bool fullScreen = false;
  i32 width = 0, height = 0;  // of the view
  i32 clientX = 0, clientY = 0, clientWidth = 0, clientHeight = 0;
  bool menuBar = false;
  i32 menuY = 0;  // top of the menu bar in the view
};
WindowView ViewOf(HWND hwnd);
std::string WindowTitle(HWND hwnd);  // Shift-JIS
std::string WindowClassName(HWND hwnd);
HICON WindowIcon(HWND hwnd);
HCURSOR CurrentCursor();
// The picture the window shows in its client area; how many presentations reached it.
const PixelMap& WindowPicture(HWND hwnd);
u64 WindowPresentCount(HWND hwnd);

// Input from a backend, in view coordinates; buttons 0 left, 1 right, 2 middle.
void InputMouseMove(HWND hwnd, i32 viewX, i32 viewY);
void InputMouseButton(HWND hwnd, int button, bool down, i32 viewX, i32 viewY);
void InputWheel(HWND hwnd, i32 notches, i32 viewX, i32 viewY);
// A press or release of the keyboard, never the display's own repeat: a held key repeats at
// Windows' pace by itself. A press of a key held as down ends its missed release first.
void InputKey(HWND hwnd, u32 vk, bool down, bool alt);
void InputClose(HWND hwnd);
// The window manager minimised or restored the window: the window's state follows, and the
// backend is not asked to do it again.
void InputMinimized(HWND hwnd, bool minimized);
void InputFocus(HWND hwnd, bool gained);
void InputExpose(HWND hwnd);
void InputCommand(HWND hwnd, u32 id);

// The display itself.
class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  virtual const char* Name() const = 0;
  virtual void DesktopSize(i32* width, i32* height) = 0;
  // False refuses the window.
  virtual bool WindowCreated(HWND hwnd) = 0;
  virtual void WindowDestroyed(HWND hwnd) = 0;
  // Geometry, visibility, title, menu, full screen or cursor changed.
  virtual void WindowChanged(HWND hwnd) = 0;
  // The client picture changed inside `area` (client coordinates).
  virtual void PicturePresented(HWND hwnd, const RECT& area) = 0;
  // Turns pending display events into Input* calls.
  virtual void PumpEvents() = 0;
  // Waits up to ms for a display event (the base message loop's idle wait).
  virtual void WaitEvents(u32 ms) = 0;
  virtual void WarpCursor(HWND hwnd, i32 viewX, i32 viewY) = 0;
  // Whether the keyboard holds the key now. A key let go where no window heard it (a message
  // box's loop, a dialog or an open menu took the release) is released in the window at the next
  // pump, with the key-up it missed.
  virtual bool KeyHeld(u32 vk) = 0;
};

// The backend: the installed one, else chosen at first use: headless when ZEL_BACKEND=headless
// or no display opens, else sdl.
WindowBackend& GetWindowBackend();
// Installs a backend (tests); nullptr returns to choosing. Forgets every window, class, capture,
// display mode and key state without messages, so each scope starts clean.
void SetWindowBackend(WindowBackend* backend);
// Polls the backend's events into the message queue.
void PumpWindowEvents();
void WaitWindowEvents(u32 ms);

}  // namespace plat
