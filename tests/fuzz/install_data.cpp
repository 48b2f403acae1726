// The install description parser on arbitrary bytes: an accepted record holds counts that fit its
// slots and only names that stay inside the install folder. The names are checked by a rule of
// this target's own, on their text as the code page converter reads it: every byte converts, no
// control character, relative, no drive, no "." or ".." part.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sjis.h"
#include "setup/install_record.h"

namespace {

bool PlainName(const char* path) {
  const std::string_view sjisText(path);
  const std::string text = sjis::ToUtf8(sjisText);
  // The converter writes '?' for what it cannot read.
  if (std::count(text.begin(), text.end(), '?') !=
      std::count(sjisText.begin(), sjisText.end(), '?'))
    return false;
  if (text.empty() || text[0] == '/' || text[0] == '\\') return false;
  std::string part;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : '/';
    // C0 controls, DEL, and C1 controls (U+0080 to U+009F: C2 80 to C2 9F in UTF-8).
    if (c < 0x20 || c == 0x7F || c == ':') return false;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
      return false;
    if (c == '/' || c == '\\') {
      if (part == "." || part == "..") return false;
      part.clear();
    } else {
      part += static_cast<char>(c);
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto record = std::make_unique<InstallRecord>();
  std::string error;
  if (!ParseInstallData({reinterpret_cast<const char*>(data), size}, *record, error)) return 0;
  if (record->nFolderCount >= kInstallFolderSlots || record->nFileCount >= kInstallFileSlots) {
    __builtin_trap();
  }
  for (const char* path : {record->szGameProgram, record->szUninstaller, record->szSavePattern,
                           record->szReadFlagsFile, record->szSystemFile1, record->szSystemFile2}) {
    if (!PlainName(path)) __builtin_trap();
  }
  for (int i = 0; i < record->nFolderCount; ++i) {
    if (!PlainName(record->szFolders[i])) __builtin_trap();
  }
  for (int i = 0; i < record->nFileCount; ++i) {
    if (!PlainName(record->szFiles[i])) __builtin_trap();
  }
  return 0;
}
