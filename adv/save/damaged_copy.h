#pragma once
// A file of the player's that cannot be used is put aside rather than written over: it may
// still be recovered.
#include <string>

// Moves the file at the game path to the first of path.bad, path.bad2, path.bad3, ... that
// nothing has, so that no copy kept before is replaced; the name it took, or empty when it
// cannot be moved.
std::string KeepDamagedCopy(const std::string& path);
