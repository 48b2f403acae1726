#pragma once
// What SDL leaves to the X11 window system itself: whether a window manager runs, and the ICCCM
// titles. Elsewhere (Wayland) there is always a compositor and nothing to mend.
#include <string>

struct SDL_Window;

namespace plat {

// True unless the window is on an X server where no window manager runs.
bool WindowManagerRuns(SDL_Window* window);

// Sets WM_NAME and WM_ICON_NAME as COMPOUND_TEXT (SDL writes them in the locale's encoding,
// which outside a Japanese locale turns the title to "?"); _NET_WM_NAME stays SDL's UTF-8.
void SetIcccmTitle(SDL_Window* window, const std::string& sjisTitle);

}  // namespace plat
