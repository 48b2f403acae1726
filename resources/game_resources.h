#pragma once
// The game program's resources: its string table (window caption and class name), its icon and
// its window menu, as the module that LoadStringA, LoadIconA and LoadMenuA read.
#include "platform/module.h"

inline constexpr u32 IDS_TITLE = 1;
inline constexpr u32 IDS_CLASS_NAME = 2;
inline constexpr u32 IDI_GAME = 103;
inline constexpr u32 IDR_WINDOW_MENU = 115;

// The window-menu commands.
inline constexpr u32 IDM_SAVE = 40102;
inline constexpr u32 IDM_LOAD = 40103;
inline constexpr u32 IDM_RETURN_TO_TITLE = 40088;
inline constexpr u32 IDM_EXIT = 40047;
inline constexpr u32 IDM_SYSTEM = 40121;
inline constexpr u32 IDM_ABOUT = 40046;

plat::Module GameModule();
// The icon's picture at size × size pixels (the window icon is 32 × 32).
plat::Icon GameIcon(i32 size);
