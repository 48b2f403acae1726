#pragma once
// The window backend on a real display through SDL2, with the menu bar drawn by Dear ImGui.
#include <memory>

#include "platform/window.h"

namespace plat {

// Null when no display can be opened.
std::unique_ptr<WindowBackend> OpenSdlBackend();

// The virtual-key code of an SDL key code; 0 for keys the game has no code for.
u32 VirtualKeyFromSdl(i32 sdlKey);

}  // namespace plat
