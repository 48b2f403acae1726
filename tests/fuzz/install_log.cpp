// The install log reader on arbitrary text: every file it keeps names a path inside the install
// folder that fits a description's line, and its path survives being written again, whatever
// else the text holds.
#include "setup/install_log.h"

#include <string_view>

#include "setup/install_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InstallLog log;
  if (!ParseInstallLog({reinterpret_cast<const char*>(data), size}, log)) return 0;
  for (const InstalledFile& f : log.files) {
    if (f.name.size() >= kInstallLineSize || !IsInstallRelativePath(f.name.c_str())) {
      __builtin_trap();
    }
  }
  // Written again, the log reads back the same path, whatever bytes it holds.
  InstallLog again;
  if (!ParseInstallLog(InstallLogText(log), again) || again.installPath != log.installPath) {
    __builtin_trap();
  }
  return 0;
}
