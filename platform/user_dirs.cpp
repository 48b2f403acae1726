/*
 * Resolves the user's folders from the environment, the password database and the text of a
 * user-dirs file. XdgFolder falls back on HomeFolder, while DesktopFromUserDirs is handed the home
 * by its caller and keeps the last value that LineValue accepts. An empty string stands for no
 * answer.
 */
#include "platform/user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace plat {

std::string AbsoluteEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? value : "";
}

std::string HomeFolder() {
  if (std::string home = AbsoluteEnvironment("HOME"); !home.empty()) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it knows no limit, hence the fixed size. The entry's strings lie in this
  // buffer, so the path must be copied out before it goes.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry;
  passwd* found = nullptr;
  // A user without an entry is no error: the call gives 0 and leaves found null, so both are
  // tested.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir || found->pw_dir[0] != '/') {
    return "";
  }
  return found->pw_dir;
}

std::string XdgFolder(const char* variable, const char* belowHome) {
  if (std::string folder = AbsoluteEnvironment(variable); !folder.empty()) return folder;
  const std::string home = HomeFolder();
  return home.empty() ? "" : home + "/" + belowHome;
}

namespace {

constexpr std::string_view kKey = "XDG_DESKTOP_DIR";
constexpr std::string_view kHome = "$HOME";

void SkipBlanks(std::string_view line, std::size_t& i) {
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
}

// The value of one line, or false when the line sets no desktop folder.
bool LineValue(std::string_view line, const std::string& home, std::string& out) {
  std::size_t i = 0;
  SkipBlanks(line, i);
  if (line.substr(i, kKey.size()) != kKey) return false;
  i += kKey.size();
  SkipBlanks(line, i);
  // Catches longer names too: XDG_DESKTOP_DIRX has an X where the equals sign must be.
  if (i == line.size() || line[i++] != '=') return false;
  SkipBlanks(line, i);
  if (i == line.size() || line[i++] != '"') return false;
  bool relative = false;
  if (line.substr(i, kHome.size()) == kHome) {
    i += kHome.size();
    if (i < line.size() && line[i] == '/') {
      ++i;
    } else if (i == line.size() || line[i] != '"') {
      return false;  // "$HOMEX" names no folder below home
    }
    relative = true;
  } else if (i == line.size() || line[i] != '/') {
    return false;
  }
  std::string value;
  for (; i < line.size() && line[i] != '"'; ++i) {
    // Stepping over the backslash takes the next character as it stands, so an escaped quote does
    // not end the value.
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    // A NUL would cut the path short wherever it is used.
    if (line[i] == '\0') return false;
    value += line[i];
  }
  if (relative && home.empty()) return false;
  // With home /home/u, $HOME/Desktop/ leaves the value Desktop/ and gives /home/u/Desktop; a bare
  // $HOME gives the home itself.
  std::string path = relative ? (value.empty() ? home : home + "/" + value) : value;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  out = std::move(path);
  return true;
}

}  // namespace

std::string DesktopFromUserDirs(std::string_view text, const std::string& home) {
  std::string found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::string value;
    if (LineValue(line, home, value)) found = std::move(value);
  }
  return found;
}

}  // namespace plat
