/*
 * Converts the host's working folder to Shift-JIS, then its slashes to backslashes.
 */
#include "platform/current_directory.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/sjis.h"

std::string GetCurrentDirectoryA() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  if (error) return {};
  std::string path = sjis::FromHost(here.string());
  // No Shift-JIS trail byte equals '/', so only separators change.
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}
