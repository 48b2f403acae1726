#include "platform/backend/sdl/sdl_window.h"

#include <map>
#include <string>

#include "platform/backend/sdl/sdl_calls.h"
#include "platform/backend/sdl/sdl_dialogs.h"
#include "platform/backend/sdl/sdl_menu_bar.h"
#include "platform/backend/sdl/sdl_wayland.h"
#include "platform/backend/sdl/sdl_x11.h"
#include "platform/sjis.h"

namespace plat {

namespace {

u32 SdlFormat(u32 format) {
  switch (format) {
    case kFormat8888:
      return SDL_PIXELFORMAT_RGB888;  // B, G, R, unused byte in memory
    case kFormat565:
      return SDL_PIXELFORMAT_RGB565;
    case kFormat555:
      return SDL_PIXELFORMAT_RGB555;
    default:
      return SDL_PIXELFORMAT_BGR24;  // 888 and 24-bit DIBs: B, G, R
  }
}

struct SdlWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;  // the client picture, in its own pixel format
  i32 texWidth = 0, texHeight = 0;
  u32 texFormat = 0;
  MenuBar menuBar;
  i32 mouseX = 0, mouseY = 0;  // view coordinates
  // What the display was last told, so that a change asks only for what changed and the window
  // manager's own moves, restores and full-screen placement are not undone.
  std::string title;
  bool fullScreen = false;
  bool byWindowManager = false;  // full screen as the window manager's state
  bool keepPlace = false;        // until the next events: the window manager places it
  bool minimized = false;
  SDL_Rect placed{0, 0, -1, -1};  // the view's place and size in a window
};

class SdlWindows : public WindowBackend, BoxSurroundings {
 public:
  // Message boxes show on the display too while it is open.
  SdlWindows() { SetDialogService(&m_Dialogs); }
  ~SdlWindows() override;
  const char* Name() const override { return "sdl"; }
  void DesktopSize(i32* width, i32* height) override;
  bool WindowCreated(HWND hwnd) override;
  void WindowDestroyed(HWND hwnd) override;
  void WindowChanged(HWND hwnd) override;
  void PicturePresented(HWND hwnd, const RECT& area) override;
  void PumpEvents() override;
  void WaitEvents(u32 ms) override { SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)); }
  void WarpCursor(HWND hwnd, i32 viewX, i32 viewY) override;
  bool KeyHeld(u32 vk) override;

 private:
  // A menu left open would stay drawn behind the box: the box closes it first.
  void Opening() override { CloseMenus(); }
  SDL_Window* ParentOf(void* owner) override;
  void OtherWindowEvent(const SDL_Event& e) override { Handle(e); }

  SdlWindow* Get(HWND hwnd) {
    auto found = m_windows.find(hwnd);
    return found == m_windows.end() ? nullptr : found->second.get();
  }
  HWND ById(u32 id) const;
  void SetTitle(HWND hwnd, SdlWindow& w);
  void SetFullScreen(SdlWindow& w, bool on);
  void Place(HWND hwnd, SdlWindow& w, const WindowView& v);
  void UploadAll(HWND hwnd, SdlWindow& w);
  void Render(HWND hwnd, SdlWindow& w);
  void Handle(const SDL_Event& e);
  void HandleKey(const SDL_KeyboardEvent& e);
  // The display's minimise or restore, made the window's own state.
  static void SetMinimized(HWND hwnd, SdlWindow& w, bool minimized) {
    w.minimized = minimized;
    InputMinimized(hwnd, minimized);
  }
  void CloseMenus();

  std::map<HWND, std::unique_ptr<SdlWindow>> m_windows;
  SdlDialogs m_Dialogs{*this};
};

// The owner's window; for a box without one, which holds the program all the same, the window
// the program shows.
SDL_Window* SdlWindows::ParentOf(void* owner) {
  const auto shown = [](const SdlWindow* w) {
    return w && (SDL_GetWindowFlags(w->window) & SDL_WINDOW_SHOWN) != 0;
  };
  if (SdlWindow* w = Get(static_cast<HWND>(owner)); shown(w)) return w->window;
  for (const auto& [hwnd, w] : m_windows) {
    if (shown(w.get())) return w->window;
  }
  return nullptr;
}

SdlWindows::~SdlWindows() {
  SetDialogService(nullptr);
  m_Dialogs.Close();
  while (!m_windows.empty()) WindowDestroyed(m_windows.begin()->first);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindows::DesktopSize(i32* width, i32* height) {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = 1024, mode.h = 768;
  *width = mode.w;
  *height = mode.h;
}

bool SdlWindows::WindowCreated(HWND hwnd) {
  auto w = std::make_unique<SdlWindow>();
  // The window manager groups and names windows by their class.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", WindowClassName(hwnd).c_str(), 1);
  const WindowView v = ViewOf(hwnd);
  w->window = SDL_CreateWindow(sjis::ToUtf8(WindowTitle(hwnd)).c_str(), SDL_WINDOWPOS_UNDEFINED,
                               SDL_WINDOWPOS_UNDEFINED, std::max(v.width, 1), std::max(v.height, 1),
                               SDL_WINDOW_HIDDEN);
  if (!w->window) return false;
  w->renderer = SDL_CreateRenderer(w->window, -1, 0);
  if (!w->renderer) w->renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer) {
    SDL_DestroyWindow(w->window);
    return false;
  }
  if (HICON icon = WindowIcon(hwnd); icon && icon->width > 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<u8*>(icon->bgra.data()),
                                                        icon->width, icon->height, 32,
                                                        icon->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (s) {
      SDL_SetWindowIcon(w->window, s);
      SDL_FreeSurface(s);
    }
  }
  w->menuBar.Init(w->renderer);
  SetTitle(hwnd, *w);  // after the renderer, which may make the window anew
  m_windows.emplace(hwnd, std::move(w));
  return true;
}

void SdlWindows::WindowDestroyed(HWND hwnd) {
  SdlWindow* w = Get(hwnd);
  if (!w) return;
  w->menuBar.Shutdown();
  if (w->texture) SDL_DestroyTexture(w->texture);
  SDL_DestroyRenderer(w->renderer);
  SDL_DestroyWindow(w->window);
  m_windows.erase(hwnd);
}

void SdlWindows::WindowChanged(HWND hwnd) {
  SdlWindow* w = Get(hwnd);
  if (!w) return;
  const WindowView v = ViewOf(hwnd);
  SetTitle(hwnd, *w);
  if (v.fullScreen != w->fullScreen) SetFullScreen(*w, v.fullScreen);
  if (!v.fullScreen) Place(hwnd, *w, v);
  if (v.width > 0 && v.height > 0) SDL_RenderSetLogicalSize(w->renderer, v.width, v.height);
  const bool shown = (SDL_GetWindowFlags(w->window) & SDL_WINDOW_SHOWN) != 0;
  if (IsWindowVisible(hwnd) && !shown) SDL_ShowWindow(w->window);
  if (!IsWindowVisible(hwnd) && shown) SDL_HideWindow(w->window);
  if (IsIconic(hwnd) != w->minimized) {
    w->minimized = IsIconic(hwnd);
    if (w->minimized) {
      SDL_MinimizeWindow(w->window);
    } else {
      SDL_RestoreWindow(w->window);
    }
  }
  SDL_ShowCursor(CurrentCursor() ? SDL_ENABLE : SDL_DISABLE);
  UploadAll(hwnd, *w);
  Render(hwnd, *w);
}

void SdlWindows::SetTitle(HWND hwnd, SdlWindow& w) {
  const std::string title = WindowTitle(hwnd);
  if (title == w.title) return;
  w.title = title;
  SDL_SetWindowTitle(w.window, sjis::ToUtf8(title).c_str());
  SetIcccmTitle(w.window, title);
}

// Under a window manager, its full-screen state: the window covers the monitor above the panels
// and goes back to its place afterwards. Without one (a bare X server) nothing would act on that
// state: a borderless window above the others, covering the desktop. Either way the view is
// scaled into it with its aspect kept and centred (the renderer's logical size).
void SdlWindows::SetFullScreen(SdlWindow& w, bool on) {
  if (on) w.byWindowManager = WindowManagerRuns(w.window);
  if (w.byWindowManager) {
    SDL_SetWindowFullscreen(w.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Leaving, the window manager puts the window back where the player had it; the moves of
    // the rest of the switch (the program centres its window) would race with that.
    w.keepPlace = !on;
  } else {
    SDL_SetWindowBordered(w.window, on ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowAlwaysOnTop(w.window, on ? SDL_TRUE : SDL_FALSE);
    if (on) {
      i32 dw = 0, dh = 0;
      DesktopSize(&dw, &dh);
      SDL_SetWindowPosition(w.window, 0, 0);
      SDL_SetWindowSize(w.window, dw, dh);
    }
  }
  w.fullScreen = on;
  w.placed = {0, 0, -1, -1};  // a window again is placed anew (or kept, above)
}

// The window at the program's place and size, asked for only when these changed.
void SdlWindows::Place(HWND hwnd, SdlWindow& w, const WindowView& v) {
  POINT origin;
  ClientToScreen(hwnd, &origin);
  const SDL_Rect want{origin.x, origin.y - v.clientY, v.width, v.height};
  if (w.keepPlace) {
    w.placed = want;
    return;
  }
  if (want.w != w.placed.w || want.h != w.placed.h) SDL_SetWindowSize(w.window, want.w, want.h);
  if (want.x != w.placed.x || want.y != w.placed.y || w.placed.w < 0) {
    SDL_SetWindowPosition(w.window, want.x, want.y);
  }
  w.placed = want;
}

// Recreates the texture when the picture's size or format changed, with all of its pixels.
void SdlWindows::UploadAll(HWND hwnd, SdlWindow& w) {
  const PixelMap& m = WindowPicture(hwnd);
  if (!m.bits) return;
  if (w.texture && w.texWidth == m.width && w.texHeight == m.height && w.texFormat == m.format) {
    return;
  }
  if (w.texture) SDL_DestroyTexture(w.texture);
  w.texture = SDL_CreateTexture(w.renderer, SdlFormat(m.format), SDL_TEXTUREACCESS_STREAMING,
                                m.width, m.height);
  w.texWidth = m.width;
  w.texHeight = m.height;
  w.texFormat = m.format;
  if (w.texture) SDL_UpdateTexture(w.texture, nullptr, m.bits, m.pitch);
}

void SdlWindows::PicturePresented(HWND hwnd, const RECT& area) {
  SdlWindow* w = Get(hwnd);
  if (!w) return;
  const PixelMap& m = WindowPicture(hwnd);
  if (w->texture && w->texWidth == m.width && w->texHeight == m.height &&
      w->texFormat == m.format) {
    const SDL_Rect r{area.left, area.top, area.right - area.left, area.bottom - area.top};
    SDL_UpdateTexture(w->texture, &r, m.Row(area.top) + area.left * BytesPerPixel(m.format),
                      m.pitch);
  } else {
    UploadAll(hwnd, *w);
  }
  Render(hwnd, *w);
}

void SdlWindows::Render(HWND hwnd, SdlWindow& w) {
  const WindowView v = ViewOf(hwnd);
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  if (w.texture) {
    const SDL_Rect dst{v.clientX, v.clientY, v.clientWidth, v.clientHeight};
    SDL_RenderCopy(w.renderer, w.texture, nullptr, &dst);
  }
  if (v.menuBar) w.menuBar.Draw(hwnd, GetMenu(hwnd), v, w.mouseX, w.mouseY);
  SDL_RenderPresent(w.renderer);
}

HWND SdlWindows::ById(u32 id) const {
  for (const auto& [hwnd, w] : m_windows) {
    if (SDL_GetWindowID(w->window) == id) return hwnd;
  }
  return nullptr;
}

void SdlWindows::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      EndSessionIfConnectionLost();
      for (const auto& entry : m_windows) InputClose(entry.first);
      return;
    case SDL_WINDOWEVENT: {
      HWND hwnd = ById(e.window.windowID);
      SdlWindow* w = Get(hwnd);
      if (!w) return;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          InputClose(hwnd);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // A minimised window never has the keyboard. Wayland tells of no restore: the
          // keyboard back is the restore there, so that the next minimise asks again.
          if (w->minimized) SetMinimized(hwnd, *w, false);
          InputFocus(hwnd, true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          InputFocus(hwnd, false);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          InputExpose(hwnd);
          Render(hwnd, *w);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Render(hwnd, *w);
          break;
        // The window manager's minimise and restore (its task bar, a click on the icon) become
        // the window's own state, so that the next change does not undo them.
        case SDL_WINDOWEVENT_MINIMIZED:
          SetMinimized(hwnd, *w, true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          SetMinimized(hwnd, *w, false);
          break;
      }
      return;
    }
    case SDL_MOUSEMOTION: {
      HWND hwnd = ById(e.motion.windowID);
      SdlWindow* w = Get(hwnd);
      if (!w) return;
      w->mouseX = e.motion.x;
      w->mouseY = e.motion.y;
      // Over the bar or an open menu the menu follows the pointer, and the game sees nothing.
      if (w->menuBar.WantsMouse() || e.motion.y < ViewOf(hwnd).clientY) Render(hwnd, *w);
      if (!w->menuBar.WantsMouse()) InputMouseMove(hwnd, e.motion.x, e.motion.y);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      HWND hwnd = ById(e.button.windowID);
      SdlWindow* w = Get(hwnd);
      if (!w) return;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
      w->mouseX = e.button.x;
      w->mouseY = e.button.y;
      if (button < 0) return;
      if (w->menuBar.WantsMouse() || w->menuBar.Busy()) {
        w->menuBar.Button(button, down);
        Render(hwnd, *w);
      } else {
        InputMouseButton(hwnd, button, down, e.button.x, e.button.y);
      }
      return;
    }
    case SDL_MOUSEWHEEL: {
      HWND hwnd = ById(e.wheel.windowID);
      if (SdlWindow* w = Get(hwnd)) InputWheel(hwnd, e.wheel.y, w->mouseX, w->mouseY);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(e.key);
      return;
  }
}

// While a menu is open it takes the keys, as a window menu does, and Esc closes it (on release,
// so that no half of the key reaches the game).
void SdlWindows::HandleKey(const SDL_KeyboardEvent& e) {
  HWND hwnd = ById(e.windowID);
  SdlWindow* w = Get(hwnd);
  if (!w) return;
  if (w->menuBar.Busy()) {
    if (e.type == SDL_KEYUP && e.keysym.sym == SDLK_ESCAPE) {
      w->menuBar.Close();
      Render(hwnd, *w);
    }
    return;
  }
  // A held key's repeats are the window layer's own, at Windows' pace; the display's are dropped.
  if (e.repeat) return;
  const u32 vk = VirtualKeyFromSdl(e.keysym.sym);
  if (vk) InputKey(hwnd, vk, e.type == SDL_KEYDOWN, (e.keysym.mod & KMOD_ALT) != 0);
}

// A menu whose item opens the box closed as the item was chosen, but the window still shows it.
void SdlWindows::CloseMenus() {
  for (const auto& [hwnd, w] : m_windows) {
    if (!w->menuBar.ShownOpen()) continue;
    w->menuBar.Close();
    Render(hwnd, *w);
  }
}

void SdlWindows::PumpEvents() {
  for (const auto& entry : m_windows) entry.second->keepPlace = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
}

// SDL's own record of the keyboard, kept as it reads the display's events, also when a message
// box's loop, a dialog or an open menu took the key's release.
bool SdlWindows::KeyHeld(u32 vk) {
  int count = 0;
  const u8* keys = SDL_GetKeyboardState(&count);
  for (int code = 0; code < count; ++code) {
    if (keys[code] &&
        VirtualKeyFromSdl(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code))) == vk) {
      return true;
    }
  }
  return false;
}

void SdlWindows::WarpCursor(HWND hwnd, i32 viewX, i32 viewY) {
  SdlWindow* w = Get(hwnd);
  if (!w) return;
  // View to window pixels: the inverse of the renderer's logical scaling.
  float scaleX = 1, scaleY = 1;
  SDL_RenderGetScale(w->renderer, &scaleX, &scaleY);
  SDL_Rect viewport{};
  SDL_RenderGetViewport(w->renderer, &viewport);
  w->mouseX = viewX;
  w->mouseY = viewY;
  SDL_WarpMouseInWindow(w->window, static_cast<int>((viewX + viewport.x) * scaleX),
                        static_cast<int>((viewY + viewport.y) * scaleY));
}

}  // namespace

std::unique_ptr<WindowBackend> OpenSdlBackend() {
  if (std::string why; !LoadSdl(&why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return nullptr;
  }
  // A signal ends the program as it would any other, instead of arriving as the close box.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  // Without a display SDL falls back to drawing nowhere; that is no display either, unless the
  // driver was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible =
      driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
  if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  EndSessionOnLostConnection();
  WatchWaylandConnection();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  return std::make_unique<SdlWindows>();
}

u32 VirtualKeyFromSdl(i32 key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<u32>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<u32>(key);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<u32>(key - SDLK_F1);
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_END:
      return VK_END;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
      return VK_MENU;
    default:
      return 0;
  }
}

}  // namespace plat
