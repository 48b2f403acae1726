#include "platform/script_lines.h"

#include <fstream>

namespace plat {

bool ReadScriptLines(const std::string& path, const char* refusal,
                     const std::function<bool(int, const std::string&)>& take, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    const std::size_t end = line.find_last_not_of(" \t\r");
    line = line.substr(start, end + 1 - start);
    if (!take(n, line)) {
      error = path + ":" + std::to_string(n) + ": " + refusal + ": " + line;
      return false;
    }
  }
  return true;
}

}  // namespace plat
