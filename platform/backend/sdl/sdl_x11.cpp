#include "platform/backend/sdl/sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/sjis.h"

namespace plat {

namespace {

bool X11Of(SDL_Window* window, Display** display, Window* xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return true;
}

int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The window that `of` names in _NET_SUPPORTING_WM_CHECK; None when it names none or is gone.
Window SupportingWindow(Display* display, Window of, Atom check) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window found = None;
  if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1) {
    found = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) XFree(data);
  return found;
}

}  // namespace

// EWMH: the root names a window of the window manager's, which names itself; a name left by a
// window manager that ended points at a window that is gone (an X error, ignored here).
bool WindowManagerRuns(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = None;
  if (!X11Of(window, &display, &xwindow)) return true;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  XSync(display, False);
  auto* previous = XSetErrorHandler(IgnoreError);
  const Window wm = SupportingWindow(display, DefaultRootWindow(display), check);
  const bool runs = wm != None && SupportingWindow(display, wm, check) == wm;
  XSync(display, False);
  XSetErrorHandler(previous);
  return runs;
}

void SetIcccmTitle(SDL_Window* window, const std::string& sjisTitle) {
  Display* display = nullptr;
  Window xwindow = None;
  if (!X11Of(window, &display, &xwindow)) return;
  const std::string text = sjis::ToCompoundText(sjisTitle);
  const Atom compound = XInternAtom(display, "COMPOUND_TEXT", False);
  for (Atom name : {XA_WM_NAME, XA_WM_ICON_NAME}) {
    XChangeProperty(display, xwindow, name, compound, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
  }
  XFlush(display);
}

}  // namespace plat
