/*
 * Writes the converted text to stderr by its length, adding no newline.
 */
#include "platform/debug_output.h"

#include <cstdio>
#include <string>

#include "platform/sjis.h"

namespace plat {
void DebugOutput(std::string_view sjisText) {
  std::string text = sjis::ToUtf8(sjisText);
  std::fwrite(text.data(), 1, text.size(), stderr);
}
}  // namespace plat
