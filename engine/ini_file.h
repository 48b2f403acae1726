#pragma once
// key=value text files (settings, extras tables, picture-sequence definitions), read from an
// archive entry or from disk into a sorted map and written back.
#include <cstddef>
#include <map>
#include <string>

#include "platform/types.h"

class CArcFile;

// The most of a key=value file on disk that is read: a settings file is a few lines, and one
// larger than this is refused (with a line in the error log) before it fills the memory.
inline constexpr std::size_t kMaxIniFileSize = 1024 * 1024;

class CIniFile {
 public:
  virtual ~CIniFile() = default;

  // Adds the pairs of the entry `path` of archive, or of the file `path` when archive is null
  // (0 for a file larger than kMaxIniFileSize).
  u32 Load(const std::string& path, CArcFile* archive);
  // Adds the pairs of exactly size bytes of text; keys already held keep their values.
  u32 Parse(const char* text, u32 size);
  // The value of key; an absent key is added with an empty value.
  std::string GetValue(const std::string& key);
  u32 SetValue(const std::string& key, const std::string& value);
  // Writes every pair as "key=value\r\n" in key order.
  u32 Save(const std::string& path);
  void Clear();

  const std::map<std::string, std::string>& Map() const { return m_Map; }

 private:
  std::map<std::string, std::string> m_Map;
};
