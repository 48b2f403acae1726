#pragma once
// What SDL leaves to the X11 window system itself: whether a window manager runs, the keyboard
// handed to a window, the ICCCM titles, and the end when the connection breaks. Elsewhere (Wayland)
// there is always a compositor and nothing to mend.
#include <string>

struct SDL_Window;

namespace plat {

// A broken connection to the X server, or a request it refuses (as it does while it goes down),
// ends the session (EndForLostDisplay) at once. Xlib's own handlers call exit(), whose handlers
// and destructors call SDL on the dead connection, which then waits for a reply for ever.
void EndSessionOnLostConnection();

// True unless the window is on an X server where no window manager runs.
bool WindowManagerRuns(SDL_Window* window);

// Gives the window the keyboard when it shows. SDL_RaiseWindow asks the window manager to
// activate it, which one that guards the focus (xfwm4) refuses to a program when the player's
// last input went elsewhere; the program whose window holds the focus may pass it on itself.
void GiveInputFocus(SDL_Window* window);

// Sets WM_NAME and WM_ICON_NAME as COMPOUND_TEXT (SDL writes them in the locale's encoding,
// which outside a Japanese locale turns the title to "?"); _NET_WM_NAME stays SDL's UTF-8.
void SetIcccmTitle(SDL_Window* window, const std::string& sjisTitle);

// For a message box's window before it is shown. Owned (transient for its owner): a modal dialog
// (_NET_WM_WINDOW_TYPE_DIALOG, _NET_WM_STATE_MODAL) without a task-bar entry of its own that
// offers only to move and close, so that the window manager keeps it with its owner and gives it
// no button but close. Without an owner:
// an ordinary window that also minimises, as the program's only window does, and never maximises.
void SetBoxHints(SDL_Window* window, bool owned);

}  // namespace plat
