/*
 * Adds up the sizes of the files an install description lists and writes the total, in megabytes,
 * over the description's sixth line. The text is parsed first and edited last, so a failure leaves
 * it as it was.
 */
#include "tools/lib/install_sizes.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>
#include <system_error>

#include "platform/sjis.h"
#include "setup/install_record.h"

namespace tools {

namespace {

constexpr std::size_t kRequiredSpaceLine = 5;  // the sixth line, counted from 0
constexpr u64 kMegabyte = 1000000;
constexpr std::string_view kCrLf = "\r\n";

// The host path of a listed file: Shift-JIS with backslashes to UTF-8 with slashes.
std::filesystem::path HostPath(const std::filesystem::path& disc, const char* listed) {
  std::string name = sjis::ToUtf8(listed);
  std::replace(name.begin(), name.end(), '\\', '/');
  return disc / name;
}

}  // namespace

bool WriteRequiredSpace(std::vector<u8>& text, const std::filesystem::path& disc,
                        const std::string& selfName, u64 selfSize, std::string* error) {
  auto record = std::make_unique<InstallRecord>();
  std::string why;
  const std::span<const char> chars(reinterpret_cast<const char*>(text.data()), text.size());
  if (!ParseInstallData(chars, *record, why)) {
    *error = "not an install description: " + why;
    return false;
  }
  u64 bytes = 0;
  for (i32 i = 0; i < record->nFileCount; ++i) {
    const char* listed = record->szFiles[i];
    if (std::string_view(listed).starts_with("CDCHANGE")) continue;
    // Counted at the size the caller gives, without a look at the disc. The match is exact, so
    // selfName must be spelt as in the list, with the same case and backslashes.
    if (listed == selfName) {
      bytes += selfSize;
      continue;
    }
    std::error_code ec;
    const u64 size = std::filesystem::file_size(HostPath(disc, listed), ec);
    if (ec) {
      *error = "lists " + sjis::ToUtf8(listed) + ", which is not on the disc";
      return false;
    }
    bytes += size;
  }
  // Rounds up, so the figure is never below the real need: 1000000 bytes give 1 and 1000001 give
  // 2.
  const std::string mb = std::to_string((bytes + kMegabyte - 1) / kMegabyte);
  // The line's place: after the fifth CR LF (the parse above found all six lines).
  auto start = text.begin();
  for (std::size_t line = 0; line < kRequiredSpaceLine; ++line) {
    // The 2 steps over the CR LF itself, to the first character of the next line.
    start = std::search(start, text.end(), kCrLf.begin(), kCrLf.end()) + 2;
  }
  const auto end = std::search(start, text.end(), kCrLf.begin(), kCrLf.end());
  // erase returns the place where the old figure stood, and the new one goes in there, as start
  // and end are no longer valid.
  text.insert(text.erase(start, end), mb.begin(), mb.end());
  return true;
}

}  // namespace tools
