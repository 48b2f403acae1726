/*
 * Provides the Win32-style window calls on top of a replaceable backend. One static object holds
 * the classes, windows, keys and buttons; each window also keeps its client picture in memory. The
 * Input functions turn view positions and key events into posted messages, while SendMessageA runs
 * the window procedure at once. Pixels come in through BltToScreen or between GetDC and ReleaseDC,
 * and the backend is then told which area to show. PumpWindowEvents has to run regularly, since
 * missed key releases, key repeats and the end of the session are handled there.
 */
#include "platform/window.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/backend/headless/headless_window.h"
#include "platform/backend/sdl/sdl_window.h"
#include "platform/clock.h"
#include "platform/end_signals.h"
#include "platform/key_repeat.h"
#include "platform/movie_device.h"

// One window. Its address is the HWND that programs hold, so it must not move: the list keeps it
// behind a unique_ptr, and growing the list leaves it in place.
struct WindowTag {
  std::string className;
  WNDPROC proc = nullptr;
  u32 classStyle = 0;
  HICON icon = nullptr;
  std::string title;
  u32 style = 0;
  u32 exStyle = 0;
  RECT rect;  // outer rectangle, screen coordinates
  bool visible = false;
  bool topmost = false;
  bool minimized = false;
  bool destroying = false;
  // Destroyed along with the window. SetMenu replaces it without destroying the former one, which
  // stays with the caller.
  HMENU menu = nullptr;
  HMENU sysMenu = nullptr;
  std::map<std::string, void*> props;
  plat::PixelMemory picture;
  // A view of `picture`, renewed by EnsurePicture whenever the block is replaced. GetDC hands out
  // the address of this member.
  plat::DeviceContext dc;
  // Counts accepted BltToScreen calls and ReleaseDC calls, including those whose pixels were
  // already shown.
  u64 presents = 0;
  bool drawn = false;  // the picture was presented to or handed out to draw into
};

namespace {

// Frame metrics of the windows we draw: a fixed 3-pixel frame, a 19-pixel caption and a
// 20-pixel menu bar (the menu font's line plus its padding).
constexpr i32 kFrame = 3;
constexpr i32 kCaption = 19;
constexpr i32 kMenuBar = 20;
// The full width of the double-click square; a second press may lie half of it, 2 pixels, away
// from the first in either direction.
constexpr i32 kDoubleClickSize = 4;
constexpr u32 WM_MBUTTONDBLCLK = 0x0209;

struct ClassInfo {
  WNDCLASSA wc;
  std::string name;
};

// The press that a following one may complete to a double click; an hwnd of null matches no
// window.
struct LastPress {
  HWND hwnd = nullptr;
  int button = -1;
  u32 time = 0;
  POINT pos;
};

// The shared state, which is also the window service: SetWindowService is given this same object,
// so default handling and the capture work on the data the functions below use.
class Windows : public plat::WindowService {
 public:
  LRESULT DefWindowProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;
  LPARAM GetWindowLong(HWND hwnd, int index) override;
  HWND SetCapture(HWND hwnd) override {
    HWND before = capture;
    capture = hwnd;
    return before;
  }
  int ReleaseCapture() override {
    capture = nullptr;
    return 1;
  }
  HWND GetCapture() override { return capture; }

  std::map<std::string, ClassInfo> classes;
  std::vector<std::unique_ptr<WindowTag>> windows;
  i32 displayWidth = 0;  // 0: the desktop's own size
  i32 displayHeight = 0;
  HWND capture = nullptr;
  POINT cursor;
  HCURSOR cursorShape = LoadCursorA(nullptr, IDC_ARROW);
  std::array<bool, 256> keys{};
  std::array<HWND, 256> keyWindows{};  // the window each held key was pressed in
  plat::KeyRepeat repeat;
  WPARAM buttons = 0;
  LastPress lastPress;
};

Windows& State() {
  static Windows state;
  return state;
}

// A backend set from outside is not owned and goes before the one chosen here, which is owned and
// opened on first use.
plat::WindowBackend* g_installed = nullptr;
std::unique_ptr<plat::WindowBackend> g_chosen;

// Compares addresses without following the handle, so null or the handle of a window already gone
// gives null instead of a bad read. The functions below call this before they touch a window.
WindowTag* Find(HWND hwnd) {
  for (auto& w : State().windows) {
    if (w.get() == hwnd) return w.get();
  }
  return nullptr;
}

plat::WindowBackend& Backend() { return plat::GetWindowBackend(); }

// WS_CAPTION is made of two style bits, and both must be set: a border alone makes no caption.
bool HasCaption(u32 style) { return (style & WS_CAPTION) == WS_CAPTION; }

// What lies between the outer rectangle and the client area on each side. With a caption and a
// menu that is 3 left, 3 + 19 + 20 = 42 on top, 3 right and 3 below.
RECT Insets(u32 style, bool menu) {
  RECT in;
  if (HasCaption(style)) in = {kFrame, kFrame + kCaption, kFrame, kFrame};
  if (menu) in.top += kMenuBar;
  return in;
}

bool HasMenu(const WindowTag* w) { return IsMenu(w->menu); }

RECT ClientScreenRect(const WindowTag* w) {
  const RECT in = Insets(w->style, HasMenu(w));
  RECT r{w->rect.left + in.left, w->rect.top + in.top, w->rect.right - in.right,
         w->rect.bottom - in.bottom};
  // An outer rectangle smaller than its frame gives an empty client area, so widths and heights
  // taken from this are not negative.
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return r;
}

void ScreenSize(i32* width, i32* height) {
  Windows& s = State();
  // The width alone tells whether a mode is set; going back to the desktop's size stores 0 in
  // both.
  if (s.displayWidth > 0) {
    *width = s.displayWidth;
    *height = s.displayHeight;
  } else {
    Backend().DesktopSize(width, height);
  }
}

// Whether `area` of the window's picture already holds src's pixels from (sx, sy), in the same
// format: a frame that drew the same picture again is not shown again, since showing it (under
// a software renderer above all) costs more than the rest of an idle frame.
bool AlreadyShown(const plat::PixelMap& shown, const RECT& area, const plat::PixelMap& src, i32 sx,
                  i32 sy) {
  const i32 w = area.right - area.left, h = area.bottom - area.top;
  // Any doubt answers false, which costs a copy but no wrong picture. The caller must have clipped
  // `area` to the shown picture, as that side is not checked here.
  if (shown.format != src.format || sx < 0 || sy < 0 || sx + w > src.width || sy + h > src.height) {
    return false;
  }
  // Rows are compared one at a time over their pixels alone: the two pictures may differ in pitch,
  // and padding bytes must not count as a difference.
  const std::size_t bpp = plat::BytesPerPixel(src.format);
  for (i32 row = 0; row < h; ++row) {
    if (std::memcmp(shown.Row(area.top + row) + area.left * bpp, src.Row(sy + row) + sx * bpp,
                    w * bpp) != 0) {
      return false;
    }
  }
  return true;
}

// Keeps the client picture at the client size in the screen's pixel format; what fits of the
// old picture stays.
void EnsurePicture(WindowTag* w) {
  const RECT c = ClientScreenRect(w);
  const i32 width = c.right - c.left;
  const i32 height = c.bottom - c.top;
  const u32 format = plat::GetScreenPixelFormat();
  const plat::PixelMap& m = w->picture.Map();
  // Most calls should end here, so callers can ask for the picture freely before each use.
  if (!w->picture.Empty() && m.width == width && m.height == height && m.format == format) return;
  plat::PixelMemory fresh;
  if (width > 0 && height > 0) fresh.Allocate(width, height, format, 32);
  // A picture nothing drew into is all zeros, as the fresh one is: copying it would only touch
  // every page of the fresh one.
  if (w->drawn && !w->picture.Empty() && !fresh.Empty()) {
    // w->dc still views the old block, so the copy has to come before the move below. BitBlt clips
    // to both pictures and converts the format: a smaller client area crops, a larger one keeps
    // zeros in the new part.
    plat::BitBlt(plat::DeviceContext{fresh.Map()}, 0, 0, width, height, w->dc, 0, 0);
  }
  w->picture = std::move(fresh);
  // Whoever holds the pointer from GetDC sees the new block through it; a saved copy of the map
  // would still point at the freed one.
  w->dc.map = w->picture.Map();
}

void Changed(WindowTag* w) {
  // The picture comes first, so that a backend which looks at it on being told finds the new size.
  EnsurePicture(w);
  Backend().WindowChanged(w);
}

WPARAM MouseKeys() {
  const Windows& s = State();
  WPARAM k = s.buttons;
  if (s.keys[VK_SHIFT]) k |= MK_SHIFT;
  if (s.keys[VK_CONTROL]) k |= MK_CONTROL;
  return k;
}

// Client position of a view position.
POINT ViewToClient(HWND hwnd, i32 viewX, i32 viewY) {
  // In a framed window with a menu bar the client area starts 20 pixels down the view, so view (5,
  // 30) is client (5, 10).
  const plat::WindowView v = plat::ViewOf(hwnd);
  return {viewX - v.clientX, viewY - v.clientY};
}

bool InClient(const WindowTag* w, POINT p) {
  const RECT c = ClientScreenRect(w);
  return p.x >= 0 && p.y >= 0 && p.x < c.right - c.left && p.y < c.bottom - c.top;
}

void PostMouse(HWND hwnd, u32 msg, WPARAM extra, POINT p) {
  // Each coordinate is packed into 16 bits. With the capture held it can be negative: -5 travels
  // as 0xFFFB, and the receiver has to widen it with its sign.
  PostMessageA(hwnd, msg, MouseKeys() | extra,
               MAKELPARAM(static_cast<u32>(p.x), static_cast<u32>(p.y)));
}

// Client messages reach the window under the pointer or the one holding the capture.
bool Receives(const WindowTag* w, POINT client) {
  return State().capture == w || InClient(w, client);
}

void SetScreenCursor(const WindowTag* w, POINT client) {
  const RECT c = ClientScreenRect(w);
  // Stored in screen coordinates, as GetCursorPos reports it, whichever window the pointer was
  // seen in.
  State().cursor = {client.x + c.left, client.y + c.top};
}

void NotifyDisplayChange() {
  i32 width = 0, height = 0;
  ScreenSize(&width, &height);
  // The handles are copied first because a window procedure may create or destroy windows while it
  // handles the message, which would upset a loop over the list itself. For the same reason the
  // window is looked up again before Changed.
  std::vector<HWND> all;
  for (auto& w : State().windows) all.push_back(w.get());
  for (HWND hwnd : all) {
    SendMessageA(hwnd, WM_DISPLAYCHANGE, 32,
                 MAKELPARAM(static_cast<u32>(width), static_cast<u32>(height)));
    if (WindowTag* w = Find(hwnd)) Changed(w);
  }
}

i32 SetDisplaySize(i32 width, i32 height) {
  // Zero passes, since it means the desktop's own size; only negative sizes are refused.
  if (width < 0 || height < 0) return DISP_CHANGE_BADMODE;
  i32 oldW = 0, oldH = 0;
  ScreenSize(&oldW, &oldH);
  State().displayWidth = width;
  State().displayHeight = height;
  i32 newW = 0, newH = 0;
  ScreenSize(&newW, &newH);
  // The sizes in effect are compared, not the stored ones: asking for a mode equal to the
  // desktop's size sends no message.
  if (newW != oldW || newH != oldH) NotifyDisplayChange();
  return DISP_CHANGE_SUCCESSFUL;
}

HMENU BuildSystemMenu() {
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, SC_MOVE, "&Move");
  AppendMenuA(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(m, MF_STRING, SC_CLOSE, "&Close");
  return m;
}

// Forgets all windows, classes and input without sending WM_DESTROY or calling the backend. The
// menus go first, as their handles are held in the windows that are cleared next.
void ResetState() {
  Windows& s = State();
  for (auto& w : s.windows) {
    if (IsMenu(w->menu)) DestroyMenu(w->menu);
    if (IsMenu(w->sysMenu)) DestroyMenu(w->sysMenu);
  }
  s.windows.clear();
  s.classes.clear();
  s.displayWidth = s.displayHeight = 0;
  s.capture = nullptr;
  s.cursor = {};
  s.cursorShape = LoadCursorA(nullptr, IDC_ARROW);
  s.keys.fill(false);
  s.keyWindows.fill(nullptr);
  s.repeat.Stop();
  s.buttons = 0;
  s.lastPress = {};
}

// A key message with its lParam packed as the keyboard's: repeat count, Alt held, the key's
// previous state, and the release.
void PostKey(HWND hwnd, u32 vk, bool down, bool alt, bool wasDown, u32 count) {
  // Alt and F10 are system keys even when the alt flag is not given, as on Windows.
  const bool sys = alt || vk == VK_MENU || vk == VK_F10;
  const u32 msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // The repeat count has the low 16 bits to itself and is capped so that it cannot spill into the
  // flags. Three repeats of a held key give 0x40000003, its release 0xC0000001.
  u32 bits = count < 0xFFFF ? count : 0xFFFF;
  if (alt) bits |= 1u << 29;
  if (wasDown) bits |= 1u << 30;
  if (!down) bits |= 1u << 31;
  // The step through i32 carries bit 31 into a wider LPARAM as its sign, so a release arrives as a
  // negative number.
  PostMessageA(hwnd, msg, vk, static_cast<LPARAM>(static_cast<i32>(bits)));
}

bool KeyDownQueued(HWND hwnd, u32 vk) {
  MSG m;
  for (u32 msg : {WM_KEYDOWN, WM_SYSKEYDOWN}) {
    // Peeks without removing, so the program still reads the key. The message is compared again
    // because on Windows a filtered peek can also return WM_QUIT.
    if (PeekMessageA(&m, hwnd, msg, msg, PM_NOREMOVE) && m.message == msg && m.wParam == vk) {
      return true;
    }
  }
  return false;
}

// A release the window missed: a message box's loop, a dialog or an open menu took the
// display's event. The window gets it now, so that the key's state follows the keyboard and each
// keystroke the window saw begin also ends there (holding Ctrl skips until Ctrl is let go).
void LetGo(u32 vk) {
  Windows& s = State();
  // Cleared before the Alt state is read below. When Alt itself is let go, the message therefore
  // carries no Alt flag, yet PostKey still sends it as a system key.
  s.keys[vk] = false;
  s.repeat.Released(vk);
  // The release goes to the window that saw the press, not to the one in use now, and is dropped
  // if that window is gone.
  if (Find(s.keyWindows[vk])) PostKey(s.keyWindows[vk], vk, false, s.keys[VK_MENU], true, 1);
}

void FollowKeyboard() {
  for (u32 vk = 0; vk < State().keys.size(); ++vk) {
    // Compares the keys believed down with the backend's view of the keyboard; keys believed up
    // are left alone, so no press is invented.
    if (State().keys[vk] && !plat::GetWindowBackend().KeyHeld(vk)) LetGo(vk);
  }
}

// The held key's repeats that are due. While its last key-down is still unread they are folded
// into it, as the keyboard's are, so a program slower than the repeat finds no pile of them.
void RepeatHeldKey() {
  Windows& s = State();
  const std::optional<plat::KeyRepeat::Repeat> due = s.repeat.Due(timeGetTime());
  if (!due) return;
  // The window went away while its key was held; stopping keeps the repeat from coming due for it
  // again.
  if (!Find(due->hwnd)) {
    s.repeat.Stop();
    return;
  }
  if (!KeyDownQueued(due->hwnd, due->vk)) {
    PostKey(due->hwnd, due->vk, true, due->alt, true, due->count);
  }
}

}  // namespace

LRESULT Windows::DefWindowProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    // Must not be 0: CreateWindowExA takes that as a refusal and destroys the new window.
    case WM_NCCREATE:
      return 1;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command for itself, so they are masked off: 0xF063
      // is still SC_CLOSE, 0xF060.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          // Sent as a message rather than destroying the window here, so that the window procedure
          // can handle WM_CLOSE itself and stay open.
          SendMessageA(hwnd, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          break;
      }
      return 0;
    default:
      return 0;
  }
}

LPARAM Windows::GetWindowLong(HWND hwnd, int index) {
  const WindowTag* w = Find(hwnd);
  if (!w) return 0;
  if (index == GWL_STYLE) return static_cast<LPARAM>(w->style);
  if (index == GWL_EXSTYLE) return static_cast<LPARAM>(w->exStyle);
  return 0;
}

namespace plat {

WindowBackend& GetWindowBackend() {
  // An installed backend is returned before the environment is looked at, so nothing is opened
  // while one is in place.
  if (g_installed) return *g_installed;
  if (!g_chosen) {
    const char* choice = std::getenv("ZEL_BACKEND");
    const bool headless = choice && std::string(choice) == "headless";
    // A failed start leaves g_chosen null, and the next test then falls back to the headless
    // windows just as if they had been asked for.
    if (!headless) g_chosen = OpenSdlBackend();
    if (!g_chosen) {
      // Nothing to wait for without a display: time moves only as the program sleeps.
      static VirtualClock clock;
      SetClock(&clock);
      g_chosen = std::make_unique<HeadlessWindows>();
    }
    SetWindowService(&State());
  }
  return *g_chosen;
}

void SetWindowBackend(WindowBackend* backend) {
  // Windows made under the former backend are dropped before the switch, so none of them reaches
  // the new one. The caller keeps ownership and must keep the backend alive while it is installed.
  ResetState();
  g_installed = backend;
  SetWindowService(backend ? &State() : nullptr);
}

void PumpWindowEvents() {
  // The order matters: releases the backend delivers are taken in first, then those that were
  // missed are made up, and only then is a repeat posted, so a key already let go does not repeat.
  GetWindowBackend().PumpEvents();
  FollowKeyboard();
  RepeatHeldKey();
  UpdateMovieDevices();
  // An end signal reaches the windows as the end of the session; it waits for a window to reach.
  if (!State().windows.empty() && TakeEndRequest()) {
    for (auto& w : State().windows) PostMessageA(w.get(), WM_ENDSESSION, 1, 0);
  }
}
void WaitWindowEvents(u32 ms) { GetWindowBackend().WaitEvents(ms); }

u32 SetDisplayMode(i32 width, i32 height, u32) {
  return SetDisplaySize(width, height) == DISP_CHANGE_SUCCESSFUL ? DD_OK : DDERR_INVALIDPARAMS;
}

u32 BltToScreen(HWND hwnd, const RECT& dst, const DeviceContext& src, const RECT& srcRect) {
  WindowTag* w = Find(hwnd);
  // A null source or an unknown window is refused before the picture is touched.
  if (!w || !src.map.bits) return DDERR_INVALIDOBJECT;
  const i32 dw = dst.right - dst.left, dh = dst.bottom - dst.top;
  const i32 sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
  // The source rectangle must lie wholly inside its picture. The destination may hang over the
  // client area and is clipped instead.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || srcRect.left < 0 || srcRect.top < 0 ||
      srcRect.right > src.map.width || srcRect.bottom > src.map.height) {
    return DDERR_INVALIDRECT;
  }
  // Has to come before the comparison below, which relies on the picture having the current client
  // size.
  EnsurePicture(w);
  w->drawn = true;
  const RECT c = ClientScreenRect(w);
  const i32 x = dst.left - c.left, y = dst.top - c.top;
  // The part of the destination inside the client area, in client coordinates. With x = -10,
  // area.left is 0 and the comparison starts 10 pixels into the source, since area.left - x is 10.
  const RECT area{std::max(x, 0), std::max(y, 0), std::min(x + dw, c.right - c.left),
                  std::min(y + dh, c.bottom - c.top)};
  const bool visible = area.right > area.left && area.bottom > area.top;
  const bool unchanged = dw == sw && dh == sh && visible &&
                         AlreadyShown(w->dc.map, area, src.map, srcRect.left + area.left - x,
                                      srcRect.top + area.top - y);
  // Scaled pictures are drawn and shown without comparison, as their pixels do not match the
  // source one to one.
  if (dw != sw || dh != sh) {
    StretchBlt(w->dc, x, y, dw, dh, src, srcRect.left, srcRect.top, sw, sh);
  } else if (!unchanged) {
    BitBlt(w->dc, x, y, dw, dh, src, srcRect.left, srcRect.top);
  }
  // Counted even when nothing changed, so the count follows the program's frames and not the
  // backend's work.
  ++w->presents;
  if (visible && !unchanged) Backend().PicturePresented(w, area);
  return DD_OK;
}

WindowView ViewOf(HWND hwnd) {
  WindowView v;
  const WindowTag* w = Find(hwnd);
  if (!w) return v;
  const RECT c = ClientScreenRect(w);
  v.clientWidth = c.right - c.left;
  v.clientHeight = c.bottom - c.top;
  v.menuBar = HasMenu(w);
  i32 sw = 0, sh = 0;
  ScreenSize(&sw, &sh);
  // Full screen is worked out, not stored: a topmost window whose outer rectangle covers the whole
  // screen. A change of position, size or display mode can therefore change it.
  v.fullScreen = w->topmost && w->rect.left <= 0 && w->rect.top <= 0 && w->rect.right >= sw &&
                 w->rect.bottom >= sh;
  // The view is the whole screen here, so the client area sits at its screen position and a
  // caption pushed off the top simply falls outside.
  if (v.fullScreen) {
    v.width = sw;
    v.height = sh;
    v.clientX = c.left;
    v.clientY = c.top;
    v.menuY = c.top - kMenuBar;
    // The bar counts only if some of it is on the screen. A client area starting at y = 0 puts it
    // at -20, and -20 + 20 is not above 0, so it is dropped.
    v.menuBar = v.menuBar && v.menuY + kMenuBar > 0;
  } else {
    // A framed window's view leaves out the frame and caption but includes the menu bar: a 640 ×
    // 480 client area gives a view of 640 × 500.
    const i32 bar = v.menuBar ? kMenuBar : 0;
    v.width = v.clientWidth;
    v.height = v.clientHeight + bar;
    v.clientY = bar;
    v.menuY = 0;
  }
  return v;
}

std::string WindowTitle(HWND hwnd) {
  const WindowTag* w = Find(hwnd);
  return w ? w->title : std::string();
}

std::string WindowClassName(HWND hwnd) {
  const WindowTag* w = Find(hwnd);
  return w ? w->className : std::string();
}

HICON WindowIcon(HWND hwnd) {
  const WindowTag* w = Find(hwnd);
  return w ? w->icon : nullptr;
}

HCURSOR CurrentCursor() { return State().cursorShape; }

const PixelMap& WindowPicture(HWND hwnd) {
  static const PixelMap none;
  WindowTag* w = Find(hwnd);
  if (!w) return none;
  // Brings the picture to the current size first. The reference returned points into the window
  // and ends with it; an unknown window gets a shared empty picture instead.
  EnsurePicture(w);
  return w->picture.Map();
}

u64 WindowPresentCount(HWND hwnd) {
  const WindowTag* w = Find(hwnd);
  return w ? w->presents : 0;
}

void InputMouseMove(HWND hwnd, i32 viewX, i32 viewY) {
  WindowTag* w = Find(hwnd);
  if (!w) return;
  const POINT p = ViewToClient(hwnd, viewX, viewY);
  // Recorded before the test below, so the cursor position stays right even when the window gets
  // no message.
  SetScreenCursor(w, p);
  if (Receives(w, p)) PostMouse(hwnd, WM_MOUSEMOVE, 0, p);
}

void InputMouseButton(HWND hwnd, int button, bool down, i32 viewX, i32 viewY) {
  static constexpr u32 kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static constexpr u32 kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  static constexpr u32 kDouble[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
  static constexpr WPARAM kFlag[] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
  WindowTag* w = Find(hwnd);
  if (!w || button < 0 || button > 2) return;
  Windows& s = State();
  const POINT p = ViewToClient(hwnd, viewX, viewY);
  SetScreenCursor(w, p);
  // PostMouse reads the buttons through MouseKeys, so they are updated first: a press message
  // includes its own button and a release does not. This also happens when the window is not to
  // receive the message.
  if (down) {
    s.buttons |= kFlag[button];
  } else {
    s.buttons &= ~kFlag[button];
  }
  if (!Receives(w, p)) return;
  if (!down) {
    PostMouse(hwnd, kUp[button], 0, p);
    return;
  }
  const u32 now = timeGetTime();
  LastPress& last = s.lastPress;
  // The time difference is unsigned and stays right when the millisecond clock wraps. After a
  // press at (100, 50), one at (102, 49) can be a double click, one at (103, 50) cannot.
  const bool twice = (w->classStyle & CS_DBLCLKS) && last.hwnd == hwnd && last.button == button &&
                     now - last.time <= kDoubleClickTime &&
                     std::abs(p.x - last.pos.x) <= kDoubleClickSize / 2 &&
                     std::abs(p.y - last.pos.y) <= kDoubleClickSize / 2;
  if (twice) {
    // Forgotten so that a third quick press starts anew instead of making a second double click.
    last = {};
    PostMouse(hwnd, kDouble[button], 0, p);
  } else {
    last = {hwnd, button, now, p};
    PostMouse(hwnd, kDown[button], 0, p);
  }
}

void InputWheel(HWND hwnd, i32 notches, i32 viewX, i32 viewY) {
  WindowTag* w = Find(hwnd);
  if (!w || notches == 0) return;
  const POINT p = ViewToClient(hwnd, viewX, viewY);
  if (!Receives(w, p)) return;
  const RECT c = ClientScreenRect(w);
  // One notch towards the user is -120, which travels in the high word as 0xFF88.
  const u32 delta = static_cast<u16>(static_cast<i16>(notches * WHEEL_DELTA));
  // The wheel message carries screen coordinates, unlike the other mouse messages, hence the
  // client origin added back.
  PostMessageA(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<u32>(MouseKeys()), delta),
               MAKELPARAM(static_cast<u32>(p.x + c.left), static_cast<u32>(p.y + c.top)));
}

void InputKey(HWND hwnd, u32 vk, bool down, bool alt) {
  // Codes above 0xFF would reach past the key tables.
  if (!Find(hwnd) || vk > 0xFF) return;
  Windows& s = State();
  // The display's own repeats never come here (a held key's repeats come from RepeatHeldKey, at
  // Windows' pace): a press of a key the window holds as down follows a release it missed.
  if (down && s.keys[vk]) LetGo(vk);
  // Read after LetGo, so a press that follows a missed release is reported as a fresh one.
  const bool wasDown = s.keys[vk];
  s.keys[vk] = down;
  if (down) {
    s.keyWindows[vk] = hwnd;
    s.repeat.Pressed(hwnd, vk, alt, timeGetTime());
  } else {
    s.repeat.Released(vk);
  }
  PostKey(hwnd, vk, down, alt, wasDown, 1);
}

void InputClose(HWND hwnd) {
  // Takes the way of the system menu's Close: DefWindowProc turns it into WM_CLOSE, and the window
  // procedure can step in at either message.
  if (Find(hwnd)) PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void InputMinimized(HWND hwnd, bool minimized) {
  WindowTag* w = Find(hwnd);
  if (!w) return;
  // Records what the display has already done. ShowWindow would report the change back to the
  // backend.
  w->minimized = minimized;
  if (!minimized) w->visible = true;
}

void InputFocus(HWND hwnd, bool gained) {
  if (!Find(hwnd)) return;
  if (gained) {
    // On gaining the focus the program is told before the window; on losing it the order is
    // reversed.
    PostMessageA(hwnd, WM_ACTIVATEAPP, 1, 0);
    PostMessageA(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
  } else {
    // The window hears the keyboard no more: each key it holds is let go there, as when a box
    // took the release (Ctrl held into a box that takes the focus stops skipping).
    for (u32 vk = 0; vk < State().keys.size(); ++vk) {
      if (State().keys[vk]) LetGo(vk);
    }
    State().repeat.Stop();
    // Held buttons are forgotten without a release message, unlike the keys above.
    State().buttons = 0;
    PostMessageA(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    PostMessageA(hwnd, WM_ACTIVATEAPP, 0, 0);
  }
}

void InputExpose(HWND hwnd) {
  if (Find(hwnd)) PostMessageA(hwnd, WM_PAINT, 0, 0);
}

void InputCommand(HWND hwnd, u32 id) {
  if (Find(hwnd)) PostMessageA(hwnd, WM_COMMAND, id, 0);
}

}  // namespace plat

u16 RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  auto& classes = State().classes;
  // A name already taken is refused, and the first registration stays as it was.
  if (classes.count(wc->lpszClassName)) return 0;
  ClassInfo info{*wc, wc->lpszClassName};
  info.wc.lpszClassName = nullptr;  // the name lives in `name`
  classes.emplace(info.name, info);
  // The first class gets 0xC001, so success is never 0. Windows are created by class name, not by
  // this number.
  return static_cast<u16>(0xC000 + classes.size());
}

int UnregisterClassA(const char* className, HINSTANCE) {
  // Existing windows go on working, since they hold copies of the class's procedure, style and
  // icon.
  return className && State().classes.erase(className) ? 1 : 0;
}

HWND CreateWindowExA(u32 exStyle, const char* className, const char* title, u32 style, i32 x, i32 y,
                     i32 width, i32 height, HWND parent, HMENU menu, HINSTANCE module,
                     void* param) {
  if (!className) return nullptr;
  auto found = State().classes.find(className);
  if (found == State().classes.end()) return nullptr;
  const WNDCLASSA& wc = found->second.wc;
  auto w = std::make_unique<WindowTag>();
  w->className = found->first;
  w->proc = wc.lpfnWndProc;
  w->classStyle = wc.style;
  w->icon = wc.hIcon;
  w->title = title ? title : "";
  w->style = style;
  w->exStyle = exStyle;
  w->rect = {x, y, x + width, y + height};
  w->menu = menu;
  HWND hwnd = w.get();
  // Listed before any message is sent, because the handlers call functions that look the window
  // up.
  State().windows.push_back(std::move(w));
  EnsurePicture(hwnd);
  if (!Backend().WindowCreated(hwnd)) {
    // The window procedure has heard nothing yet, so taking the last entry off the list undoes the
    // creation.
    State().windows.pop_back();
    return nullptr;
  }
  // The initializers follow the structure's own order, in which height comes before width and y
  // before x. It lives on the stack, so a handler must not keep the pointer.
  CREATESTRUCTA cs{param, module, menu,  parent, height,    width,
                   y,     x,      style, title,  className, exStyle};
  const LPARAM lp = reinterpret_cast<LPARAM>(&cs);
  // A 0 from WM_NCCREATE or a -1 from WM_CREATE refuses the window; WM_CREATE is not sent after
  // the first refusal.
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, lp) || SendMessageA(hwnd, WM_CREATE, 0, lp) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  return hwnd;
}

int DestroyWindow(HWND hwnd) {
  WindowTag* w = Find(hwnd);
  if (!w || w->destroying) return 0;
  // Set before the messages, so a handler that calls DestroyWindow again gets 0 instead of
  // starting over. The window can still be found until the end, and its properties remain
  // readable.
  w->destroying = true;
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  Backend().WindowDestroyed(hwnd);
  Windows& s = State();
  // The address may later belong to a new window, which must not inherit the capture or half a
  // double click.
  if (s.capture == hwnd) s.capture = nullptr;
  if (s.lastPress.hwnd == hwnd) s.lastPress = {};
  // A menu that should outlive the window has to be taken off with SetMenu beforehand. IsMenu
  // passes over one that is already destroyed.
  if (IsMenu(w->menu)) DestroyMenu(w->menu);
  if (IsMenu(w->sysMenu)) DestroyMenu(w->sysMenu);
  // Frees the window, so w must not be used after this.
  std::erase_if(s.windows, [hwnd](const auto& p) { return p.get() == hwnd; });
  return 1;
}

bool IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }

int ShowWindow(HWND hwnd, int command) {
  WindowTag* w = Find(hwnd);
  if (!w) return 0;
  // The answer is the visibility before the call, not success; an unknown window also gives 0.
  const int before = w->visible ? 1 : 0;
  switch (command) {
    case SW_HIDE:
      w->visible = false;
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      w->visible = true;
      w->minimized = true;
      break;
    // Every other command shows the window unminimized, whatever its finer meaning.
    default:
      w->visible = true;
      w->minimized = false;
      break;
  }
  Changed(w);
  return before;
}

bool IsWindowVisible(HWND hwnd) {
  const WindowTag* w = Find(hwnd);
  return w && w->visible;
}

bool IsIconic(HWND hwnd) {
  const WindowTag* w = Find(hwnd);
  return w && w->minimized;
}

int CloseWindow(HWND hwnd) { return Find(hwnd) ? (ShowWindow(hwnd, SW_MINIMIZE), 1) : 0; }

int MoveWindow(HWND hwnd, i32 x, i32 y, i32 width, i32 height, int) {
  WindowTag* w = Find(hwnd);
  if (!w) return 0;
  w->rect = {x, y, x + width, y + height};
  Changed(w);
  return 1;
}

int SetWindowPos(HWND hwnd, HWND insertAfter, i32 x, i32 y, i32 cx, i32 cy, u32 flags) {
  WindowTag* w = Find(hwnd);
  if (!w) return 0;
  if (!(flags & SWP_NOZORDER)) {
    // The two topmost values are the only places kept; another window given here changes nothing.
    if (insertAfter == HWND_TOPMOST) w->topmost = true;
    if (insertAfter == HWND_NOTOPMOST) w->topmost = false;
  }
  // Taken before the corner moves. With left 100 and right 740, moving to x = 50 without sizing
  // keeps 640 and gives a right edge of 690.
  const i32 width = flags & SWP_NOSIZE ? w->rect.right - w->rect.left : cx;
  const i32 height = flags & SWP_NOSIZE ? w->rect.bottom - w->rect.top : cy;
  if (!(flags & SWP_NOMOVE)) {
    w->rect.left = x;
    w->rect.top = y;
  }
  w->rect.right = w->rect.left + width;
  w->rect.bottom = w->rect.top + height;
  Changed(w);
  return 1;
}

int SetWindowTextA(HWND hwnd, const char* text) {
  WindowTag* w = Find(hwnd);
  if (!w) return 0;
  w->title = text ? text : "";
  Changed(w);
  return 1;
}

int GetWindowRect(HWND hwnd, RECT* rect) {
  const WindowTag* w = Find(hwnd);
  if (!w || !rect) return 0;
  *rect = w->rect;
  return 1;
}

int GetClientRect(HWND hwnd, RECT* rect) {
  const WindowTag* w = Find(hwnd);
  if (!w || !rect) return 0;
  const RECT c = ClientScreenRect(w);
  *rect = {0, 0, c.right - c.left, c.bottom - c.top};
  return 1;
}

int ClientToScreen(HWND hwnd, POINT* point) {
  const WindowTag* w = Find(hwnd);
  if (!w || !point) return 0;
  const RECT c = ClientScreenRect(w);
  point->x += c.left;
  point->y += c.top;
  return 1;
}

int ScreenToClient(HWND hwnd, POINT* point) {
  const WindowTag* w = Find(hwnd);
  if (!w || !point) return 0;
  const RECT c = ClientScreenRect(w);
  point->x -= c.left;
  point->y -= c.top;
  return 1;
}

int AdjustWindowRectEx(RECT* rect, u32 style, int hasMenu, u32) {
  if (!rect) return 0;
  // The reverse of ClientScreenRect: with a caption and a menu, (0, 0, 640, 480) becomes (-3, -42,
  // 643, 483), an outer size of 646 × 525.
  const RECT in = Insets(style, hasMenu != 0);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return 1;
}

int GetSystemMetrics(int index) {
  i32 width = 0, height = 0;
  switch (index) {
    case SM_CXSCREEN:
      ScreenSize(&width, &height);
      return width;
    case SM_CYSCREEN:
      ScreenSize(&width, &height);
      return height;
    case SM_CYCAPTION:
      // Caption, frame and menu heights are the constants Insets uses, so a program that adds them
      // up itself arrives at the same window size.
      return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
      return kFrame;
    case SM_CYMENU:
      return kMenuBar;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return kDoubleClickSize;
    default:
      return 0;
  }
}

int RedrawWindow(HWND hwnd, const RECT*, void*, u32) {
  WindowTag* w = Find(hwnd);
  if (!w) return 0;
  // The rectangle and flags are not looked at; the whole window is reported to the backend and no
  // WM_PAINT is posted here.
  Changed(w);
  return 1;
}

int ValidateRect(HWND hwnd, const RECT*) { return Find(hwnd) ? 1 : 0; }

int SetForegroundWindow(HWND hwnd) {
  WindowTag* w = Find(hwnd);
  if (!w) return 0;
  Changed(w);
  return 1;
}

int SetPropA(HWND hwnd, const char* name, void* data) {
  WindowTag* w = Find(hwnd);
  if (!w || !name) return 0;
  // The pointer is stored as given, replacing an earlier one of that name. The window does not own
  // it and frees nothing when it goes.
  w->props[name] = data;
  return 1;
}

void* GetPropA(HWND hwnd, const char* name) {
  WindowTag* w = Find(hwnd);
  if (!w || !name) return nullptr;
  auto found = w->props.find(name);
  return found == w->props.end() ? nullptr : found->second;
}

void* RemovePropA(HWND hwnd, const char* name) {
  WindowTag* w = Find(hwnd);
  if (!w || !name) return nullptr;
  auto found = w->props.find(name);
  if (found == w->props.end()) return nullptr;
  void* data = found->second;
  w->props.erase(found);
  return data;
}

LRESULT SendMessageA(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) {
  const WindowTag* w = Find(hwnd);
  // The procedure may destroy its own window, so w is not touched after the call.
  return w ? w->proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT DispatchMessageA(const MSG* msg) {
  return msg ? SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

int TranslateMessage(const MSG*) { return 0; }

int SetMenu(HWND hwnd, HMENU menu) {
  WindowTag* w = Find(hwnd);
  if (!w) return 0;
  w->menu = menu;
  // The outer rectangle stays, so adding a bar takes 20 pixels from the client height and the
  // picture is resized to match.
  Changed(w);
  return 1;
}

HMENU GetMenu(HWND hwnd) {
  const WindowTag* w = Find(hwnd);
  return w ? w->menu : nullptr;
}

int DrawMenuBar(HWND hwnd) { return RedrawWindow(hwnd, nullptr, nullptr, 0); }

HMENU GetSystemMenu(HWND hwnd, int revert) {
  WindowTag* w = Find(hwnd);
  if (!w) return nullptr;
  if (revert) {
    // Reverting throws the window's menu away; the next call without revert builds a fresh one, so
    // changes made to the old one are lost.
    if (IsMenu(w->sysMenu)) DestroyMenu(w->sysMenu);
    w->sysMenu = nullptr;
    return nullptr;
  }
  if (!IsMenu(w->sysMenu)) w->sysMenu = BuildSystemMenu();
  return w->sysMenu;
}

int SetCursorPos(i32 x, i32 y) {
  Windows& s = State();
  s.cursor = {x, y};
  for (auto& w : s.windows) {
    const RECT c = ClientScreenRect(w.get());
    const POINT p{x - c.left, y - c.top};
    // The windows are tried in the order of their creation, and the first visible one that takes
    // the position gets the move; the loop stops there.
    if (!w->visible || !Receives(w.get(), p)) continue;
    PostMouse(w.get(), WM_MOUSEMOVE, 0, p);
    const plat::WindowView v = plat::ViewOf(w.get());
    // The backend works in view positions, so the client origin within the view is added, the
    // reverse of ViewToClient.
    Backend().WarpCursor(w.get(), p.x + v.clientX, p.y + v.clientY);
    break;
  }
  return 1;
}

int GetCursorPos(POINT* point) {
  if (!point) return 0;
  *point = State().cursor;
  return 1;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR before = State().cursorShape;
  State().cursorShape = cursor;
  // One shape serves all windows, so each is reported, but setting the same cursor again costs
  // nothing.
  if (before != cursor) {
    for (auto& w : State().windows) Backend().WindowChanged(w.get());
  }
  return before;
}

i16 GetKeyState(int vk) {
  // A held key sets the top bit, making the result negative. This follows the keys as they come
  // in, which may be ahead of the messages the program has read.
  return vk >= 0 && vk < 256 && State().keys[static_cast<std::size_t>(vk)]
             ? static_cast<i16>(0x8000)
             : 0;
}

i32 ChangeDisplaySettingsA(const DEVMODEA* mode, u32) {
  if (!mode) return SetDisplaySize(0, 0);
  i32 width = 0, height = 0;
  // Starts from the size in effect, so a mode that names just one dimension keeps the other.
  ScreenSize(&width, &height);
  if (mode->dmFields & DM_PELSWIDTH) width = static_cast<i32>(mode->dmPelsWidth);
  if (mode->dmFields & DM_PELSHEIGHT) height = static_cast<i32>(mode->dmPelsHeight);
  // Zero is refused here because SetDisplaySize would take it as a return to the desktop's size.
  if (width <= 0 || height <= 0) return DISP_CHANGE_BADMODE;
  return SetDisplaySize(width, height);
}

int EnumDisplaySettingsA(const char*, u32 modeNum, DEVMODEA* mode) {
  // The current mode is the only one answered; a program counting modes up from 0 gets 0 at once
  // and finds the list empty.
  if (!mode || modeNum != ENUM_CURRENT_SETTINGS) return 0;
  i32 width = 0, height = 0;
  ScreenSize(&width, &height);
  mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  mode->dmBitsPerPel = 32;
  mode->dmPelsWidth = static_cast<u32>(width);
  mode->dmPelsHeight = static_cast<u32>(height);
  return 1;
}

HDC GetDC(HWND hwnd) {
  WindowTag* w = Find(hwnd);
  if (!w) return nullptr;
  EnsurePicture(w);
  // The caller may write through the pointer at any time from here on, so the picture can no
  // longer be taken for all zeros.
  w->drawn = true;
  return &w->dc;
}

int ReleaseDC(HWND hwnd, HDC dc) {
  WindowTag* w = Find(hwnd);
  if (!w || dc != &w->dc) return 0;
  ++w->presents;
  const plat::PixelMap& m = w->picture.Map();
  // What was drawn between GetDC and here is not tracked, so the whole picture is presented; an
  // empty one is counted but not shown.
  if (m.width > 0 && m.height > 0) Backend().PicturePresented(w, RECT{0, 0, m.width, m.height});
  return 1;
}
