#pragma once
// The desktop folder as the desktop itself finds it: XDG_DESKTOP_DIR in user-dirs.dirs
// ($XDG_CONFIG_HOME, else ~/.config), else ~/Desktop.
#include <string>
#include <string_view>

namespace plat {

// The largest user-dirs.dirs that is read; a longer file is treated as absent.
inline constexpr std::size_t kUserDirsMaxBytes = 1 << 20;

// XDG_DESKTOP_DIR of a user-dirs.dirs text: "$HOME/..." joined to home, or an absolute path, with
// the quoting's backslash escapes undone and a trailing slash dropped. The last valid line wins;
// empty when no line gives one.
std::string DesktopFromUserDirs(std::string_view text, const std::string& home);

}  // namespace plat
