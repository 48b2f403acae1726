#pragma once
// Game paths ("sys\\system.dat", Shift-JIS, backslashes) to host paths (UTF-8, slashes). Each
// component that does not exist as spelt is matched without regard to the case of ASCII
// letters, as the game's files were named on a case-insensitive file system.
#include <string>
#include <string_view>

namespace plat {

std::string HostPath(std::string_view gamePath);

// True when a name taken from a data file stays inside the folder it is joined to: relative,
// and no component is "..".
bool IsContainedPath(std::string_view gamePath);

}  // namespace plat
