#pragma once
// Writes .arc archives: header, index scrambled with the key, then each entry's data.
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace tools {

struct ArcInput {
  std::string name;  // Shift-JIS; cut to 31 bytes on a character boundary
  std::vector<u8> data;
};

std::vector<u8> BuildArc(const std::vector<ArcInput>& entries, std::string_view key,
                         bool compressed);
bool WriteArc(const std::string& hostPath, const std::vector<ArcInput>& entries,
              std::string_view key, bool compressed);

}  // namespace tools
