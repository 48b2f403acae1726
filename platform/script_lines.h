#pragma once
// The line-oriented scripts the headless runs are driven by: one action a line, blank lines and
// lines starting with '#' skipped.
#include <functional>
#include <string>

namespace plat {

// Hands each action line, without its leading and trailing blanks and CR, to `take` with its
// number. False with "path: cannot be read", or with "path:n: <refusal>: line" for the first line
// `take` refuses.
bool ReadScriptLines(const std::string& path, const char* refusal,
                     const std::function<bool(int, const std::string&)>& take, std::string& error);

}  // namespace plat
