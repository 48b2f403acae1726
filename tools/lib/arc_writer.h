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

// Why these entries would not read back from an archive as given, or empty when they would: a
// name longer than the index's 31 bytes, two names the reader cannot tell apart (it folds
// single-byte letters), an empty entry (it reads as missing) or sizes past the 32-bit fields.
// The message names the entry in UTF-8.
std::string CheckArcEntries(const std::vector<ArcInput>& entries);

// A Shift-JIS entry name in UTF-8 between double quotes, for messages.
std::string Quoted(std::string_view sjisName);

// The archive's bytes as given, unchecked (tests build damaged and odd archives with it).
std::vector<u8> BuildArc(const std::vector<ArcInput>& entries, std::string_view key,
                         bool compressed);
// Writes the archive whole or not at all; false with *error set when given.
bool WriteArc(const std::string& hostPath, const std::vector<ArcInput>& entries,
              std::string_view key, bool compressed, std::string* error = nullptr);

}  // namespace tools
