#pragma once
// The user's folders as the desktop itself finds them: the home, the XDG base folders, and the
// desktop folder (XDG_DESKTOP_DIR in user-dirs.dirs of $XDG_CONFIG_HOME, else ~/Desktop).
#include <string>
#include <string_view>

namespace plat {

// An environment variable's value when it is an absolute path, else empty.
std::string AbsoluteEnvironment(const char* name);

// The user's home: $HOME when it is an absolute path, else this user's entry in the password
// database (as other desktop programs find it when HOME is unset); empty when neither gives one.
// Every folder of the user below is found from it.
std::string HomeFolder();

// An XDG base folder: the variable when it holds an absolute path, else belowHome in the home;
// empty when neither gives one.
std::string XdgFolder(const char* variable, const char* belowHome);

// The largest user-dirs.dirs that is read; a longer file is treated as absent.
inline constexpr std::size_t kUserDirsMaxBytes = 1 << 20;

// XDG_DESKTOP_DIR of a user-dirs.dirs text: "$HOME/..." joined to home, or an absolute path, with
// the quoting's backslash escapes undone and a trailing slash dropped. The last valid line wins;
// empty when no line gives one.
std::string DesktopFromUserDirs(std::string_view text, const std::string& home);

}  // namespace plat
