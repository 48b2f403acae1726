#pragma once
// The process's current folder as a game path: Shift-JIS, components joined by backslashes.
#include <string>

// Empty when the folder cannot be read.
std::string GetCurrentDirectoryA();
