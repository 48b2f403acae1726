#include "platform/backend/sdl/sdl_x11.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <vector>

#include "platform/backend/sdl/sdl_calls.h"
#include "platform/end_signals.h"
#include "platform/sjis.h"

namespace plat {

namespace {

// X11(library, function): SDL's window-system query and the X11 calls made here, from the copies
// of the libraries that SDL loaded.
#define ZEL_X11_FUNCTIONS(X)                 \
  X("libSDL2-2.0.so.0", SDL_GetWindowWMInfo) \
  X("libX11.so.6", XChangeProperty)          \
  X("libX11.so.6", XFlush)                   \
  X("libX11.so.6", XFree)                    \
  X("libX11.so.6", XGetWindowAttributes)     \
  X("libX11.so.6", XGetWindowProperty)       \
  X("libX11.so.6", XInternAtom)              \
  X("libX11.so.6", XSetErrorHandler)         \
  X("libX11.so.6", XSetInputFocus)           \
  X("libX11.so.6", XSetIOErrorHandler)       \
  X("libX11.so.6", XSync)

struct X11Library {
#define ZEL_X11_FIELD(library, name) decltype(&::name) name;
  ZEL_X11_FUNCTIONS(ZEL_X11_FIELD)
#undef ZEL_X11_FIELD
};

// Null when one of them is missing: then there is no X11 to mend.
const X11Library* X11() {
  static const std::optional<X11Library> loaded = []() -> std::optional<X11Library> {
    X11Library l;
#define ZEL_X11_LOOKUP(library, name)                                                 \
  l.name = reinterpret_cast<decltype(&::name)>(SdlCompanionFunction(library, #name)); \
  if (!l.name) return std::nullopt;
    ZEL_X11_FUNCTIONS(ZEL_X11_LOOKUP)
#undef ZEL_X11_LOOKUP
    return l;
  }();
  return loaded ? &*loaded : nullptr;
}

bool X11Of(SDL_Window* window, Display** display, Window* xwindow) {
  const X11Library* x = X11();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!x || !x->SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return true;
}

int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Runs the requests of `requests` with their X errors ignored (a window that went meanwhile).
template <typename Requests>
void IgnoringErrors(Display* display, Requests requests) {
  const X11Library& x = *X11();
  x.XSync(display, False);
  auto* previous = x.XSetErrorHandler(IgnoreError);
  requests();
  x.XSync(display, False);
  x.XSetErrorHandler(previous);
}

// A request the server refused. A server that goes down destroys the windows before it closes
// the connection, and refuses what comes meanwhile; SDL, its request failed, goes on with what it
// did not get back. Xlib's own handler ends the program with exit(), whose handlers and
// destructors call SDL on the connection that is going, and wait on it for ever. The session
// ends as for a lost connection; never returns.
int OnRefusedRequest(Display*, XErrorEvent* error) {
  std::fprintf(stderr, "the display refused a request (error %d, request %d.%d)\n",
               error->error_code, error->request_code, error->minor_code);
  EndForLostDisplay();
}

// Never returns: after it Xlib would end the program itself.
int OnLostConnection(Display*) { EndForLostDisplay(); }

// The window that `of` names in _NET_SUPPORTING_WM_CHECK; None when it names none or is gone.
Window SupportingWindow(Display* display, Window of, Atom check) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window found = None;
  if (X11()->XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1) {
    found = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) X11()->XFree(data);
  return found;
}

}  // namespace

void EndSessionOnLostConnection() {
  const X11Library* x = X11();
  if (!x) return;
  x->XSetIOErrorHandler(OnLostConnection);
  x->XSetErrorHandler(OnRefusedRequest);
}

// EWMH: the root names a window of the window manager's, which names itself; a name left by a
// window manager that ended points at a window that is gone (an X error, ignored here).
bool WindowManagerRuns(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = None;
  if (!X11Of(window, &display, &xwindow)) return true;
  const X11Library& x = *X11();
  const Atom check = x.XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  bool runs = false;
  IgnoringErrors(display, [&] {
    const Window wm = SupportingWindow(display, DefaultRootWindow(display), check);
    runs = wm != None && SupportingWindow(display, wm, check) == wm;
  });
  return runs;
}

void GiveInputFocus(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = None;
  if (!X11Of(window, &display, &xwindow)) return;
  const X11Library& x = *X11();
  IgnoringErrors(display, [&] {
    XWindowAttributes attributes;
    if (x.XGetWindowAttributes(display, xwindow, &attributes) &&
        attributes.map_state == IsViewable) {
      x.XSetInputFocus(display, xwindow, RevertToParent, CurrentTime);
    }
  });
}

void SetIcccmTitle(SDL_Window* window, const std::string& sjisTitle) {
  Display* display = nullptr;
  Window xwindow = None;
  if (!X11Of(window, &display, &xwindow)) return;
  const X11Library& x = *X11();
  const std::string text = sjis::ToCompoundText(sjisTitle);
  const Atom compound = x.XInternAtom(display, "COMPOUND_TEXT", False);
  for (Atom name : {XA_WM_NAME, XA_WM_ICON_NAME}) {
    x.XChangeProperty(display, xwindow, name, compound, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
  }
  x.XFlush(display);
}

void SetBoxHints(SDL_Window* window, bool owned) {
  Display* display = nullptr;
  Window xwindow = None;
  if (!X11Of(window, &display, &xwindow)) return;
  const X11Library& x = *X11();
  const auto atoms = [&](const char* property, std::initializer_list<const char*> names) {
    std::vector<Atom> values;
    for (const char* name : names) values.push_back(x.XInternAtom(display, name, False));
    x.XChangeProperty(display, xwindow, x.XInternAtom(display, property, False), XA_ATOM, 32,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(values.data()),
                      static_cast<int>(values.size()));
  };
  if (owned) {
    atoms("_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DIALOG"});
    atoms("_NET_WM_STATE", {"_NET_WM_STATE_MODAL", "_NET_WM_STATE_SKIP_TASKBAR"});
  }
  // Motif's hints: flags (functions, decorations), functions, decorations (all that the
  // functions leave), input mode, status.
  constexpr long kFunctions = 1, kDecorations = 2, kAll = 1;
  constexpr long kMove = 4, kMinimize = 8, kClose = 32;
  const long motif[5] = {kFunctions | kDecorations, kMove | kClose | (owned ? 0 : kMinimize), kAll,
                         0, 0};
  const Atom hints = x.XInternAtom(display, "_MOTIF_WM_HINTS", False);
  x.XChangeProperty(display, xwindow, hints, hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
  x.XFlush(display);
}

}  // namespace plat
