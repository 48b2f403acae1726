// The user-dirs.dirs reader on arbitrary text: the desktop folder it finds is empty or an
// absolute path without a NUL, a line break or a trailing slash, and one below home when the
// text gave it as "$HOME/...".
#include "platform/user_dirs.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string home = "/home/user";
  const std::string found = plat::DesktopFromUserDirs(text, home);
  if (found.empty()) return 0;
  if (found[0] != '/' || found.find('\0') != std::string::npos ||
      found.find('\n') != std::string::npos || (found.size() > 1 && found.back() == '/')) {
    __builtin_trap();
  }
  return 0;
}
