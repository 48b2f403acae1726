#pragma once
// Game paths ("sys\\system.dat", Shift-JIS, backslashes) to host paths (UTF-8, slashes). Each
// component that does not exist as spelt is matched without regard to the case of ASCII
// letters, as the game's files were named on a case-insensitive file system.
#include <string>
#include <string_view>

namespace plat {

std::string HostPath(std::string_view gamePath);
// The host path of a relative game path inside the host folder hostFolder (UTF-8).
std::string HostPathIn(const std::string& hostFolder, std::string_view gamePath);
// hostFolder + "/" + the entry of hostFolder named `name` (UTF-8, one component) without regard
// to ASCII case; the name as given when no entry matches.
std::string NameInFolder(const std::string& hostFolder, const std::string& name);

// True when a name taken from a data file stays inside the folder it is joined to: relative,
// and no component is "..".
bool IsContainedPath(std::string_view gamePath);

}  // namespace plat
