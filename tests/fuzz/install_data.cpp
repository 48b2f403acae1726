// The install description parser on arbitrary bytes: an accepted record holds only paths that
// stay inside the install folder and counts that fit its slots.
#include <memory>
#include <string>

#include "setup/install_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto record = std::make_unique<InstallRecord>();
  std::string error;
  if (!ParseInstallData({reinterpret_cast<const char*>(data), size}, *record, error)) return 0;
  if (record->nFolderCount >= kInstallFolderSlots || record->nFileCount >= kInstallFileSlots) {
    __builtin_trap();
  }
  for (const char* path : {record->szGameProgram, record->szUninstaller, record->szSavePattern,
                           record->szReadFlagsFile, record->szSystemFile1, record->szSystemFile2}) {
    if (!IsInstallRelativePath(path)) __builtin_trap();
  }
  for (int i = 0; i < record->nFolderCount; ++i) {
    if (!IsInstallRelativePath(record->szFolders[i])) __builtin_trap();
  }
  return 0;
}
