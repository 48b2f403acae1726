/*
 * Puts an unusable file aside under the first free numbered name, with the rename itself as the
 * test of whether it is free.
 */
#include "adv/save/damaged_copy.h"

#include "platform/file.h"

std::string KeepDamagedCopy(const std::string& path) {
  for (int n = 1;; ++n) {
    std::string kept = path + ".bad" + (n == 1 ? "" : std::to_string(n));
    switch (plat::RenameToNewName(path, kept)) {
      case plat::NewName::kMoved:
        return kept;
      case plat::NewName::kNameTaken:
        continue;
      case plat::NewName::kFailed:
        return "";
    }
  }
}
