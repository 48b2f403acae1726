#pragma once
// The files the game opens below its install folder by names of its own (relative to the folder,
// Shift-JIS with backslashes). The game builds each path in a buffer of 260 bytes, so the
// longest of these names bounds the install folder's path.
#include <cstddef>
#include <string>

inline constexpr char kScriptArcFile[] = "Script.arc";  // looked for before the archives open
inline constexpr char kPict2ArcFile[] = "Pict2.arc";
inline constexpr char kOpeningMovieFile[] = "Movie\\tovarek_OP.mpg";
inline constexpr char kSettingFile[] = "sys\\setting.ini";
inline constexpr char kSystemFile[] = "sys\\system.dat";
inline constexpr char kReadFlagFile[] = "sys\\kidoku.dat";

// The file of save slot n: "save\File<n>.sav".
std::string SaveFileName(int n);

// The length in bytes of the longest name above, the save files of every slot included.
std::size_t LongestGameFileName();
