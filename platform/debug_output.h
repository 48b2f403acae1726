#pragma once
// The debugger output channel: Shift-JIS text written to standard error as UTF-8.
#include <string_view>

namespace plat {
void DebugOutput(std::string_view sjisText);
}
