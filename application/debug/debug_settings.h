#pragma once
// The development mode's record and its file debugdata\debug.ini below the base folder. The
// game never turns development mode on, so nothing reads the file while it plays.
#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/types.h"

struct DebugSettings {
  u32 scriptsFromFiles;  // 1: scripts and tables from the development folder, read flags off
  u32 debugWindow;       // 1: the debug window is to be shown
  char developmentFolder[260];
};

// Clears the record, then fills it from debugdata\debug.ini below `baseFolder` (with its trailing
// backslash). A missing file gives the archive settings with the debug window on and the folder
// "開発環境\" below the base folder, and is written with those three lines.
void ReadDebugIni(DebugSettings& settings, const std::string& baseFolder);

// One line of `file` into `buffer`, which is zero-filled first: a line ends at LF, at CR LF or at
// a CR alone. At most size - 1 bytes are kept, cut on a character boundary; the rest of a longer
// line is skipped. True when anything was read.
bool ReadDebugIniLine(std::FILE* file, char* buffer, std::size_t size);
