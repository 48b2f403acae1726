/*
 * Turns key=value text into a map and back. Load fetches the bytes and passes them to Parse, which
 * merges them into the pairs already held, so Clear must come first where old values should give
 * way. SetValue overwrites instead.
 */
#include "engine/ini_file.h"

#include <span>
#include <vector>

#include "engine/arc_file.h"
#include "engine/error_log.h"
#include "platform/file.h"

u32 CIniFile::Load(const std::string& path, CArcFile* archive) {
  std::vector<u8> data;
  if (archive) {
    u32 size = 0;
    if (!archive->GetFileSize(path.c_str(), &size)) return 0;
    data.resize(size);
    // An empty entry has nothing to read, and its buffer no address to read into.
    if (size != 0 && !archive->ReadFile(path.c_str(), data.data())) return 0;
  } else if (!plat::ReadFileUpTo(path, kMaxIniFileSize + 1, data)) {
    return 0;
  } else if (data.size() > kMaxIniFileSize) {
    g_ErrorLog.Printf("%s: larger than %zu bytes; not read", path.c_str(), kMaxIniFileSize);
    return 0;
  }
  return Parse(reinterpret_cast<const char*>(data.data()), static_cast<u32>(data.size()));
}

u32 CIniFile::Parse(const char* text, u32 size) {
  std::vector<std::string> lines;
  std::string line;
  for (u32 i = 0; i < size; ++i) {
    char c = text[i];
    // Blanks go everywhere, even inside values: "a b = c d" is read as "ab=cd".
    if (c == '\t' || c == ' ') continue;
    if (c != '\r') {
      line.push_back(c);
      continue;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    // A moved-from string has unspecified contents, so it is emptied before reuse.
    line.clear();
    if (i + 1 < size && text[i + 1] == '\n') ++i;
  }
  if (!line.empty()) lines.push_back(std::move(line));

  for (const std::string& l : lines) {
    if (l.compare(0, 2, "//") == 0) continue;
    std::size_t eq = l.find('=');
    // "a=" is dropped, while "a=b=c" splits at the first sign into "a" and "b=c".
    if (eq == std::string::npos || eq + 1 == l.size()) continue;
    // emplace leaves an existing key alone, so the first of two duplicate lines wins.
    m_Map.emplace(l.substr(0, eq), l.substr(eq + 1));
  }
  return 1;
}

// Asking for an absent key makes a later Save write it as "key=".
std::string CIniFile::GetValue(const std::string& key) { return m_Map[key]; }

u32 CIniFile::SetValue(const std::string& key, const std::string& value) {
  m_Map[key] = value;
  return 1;
}

u32 CIniFile::Save(const std::string& path) {
  std::string out;
  for (const auto& [key, value] : m_Map) out += key + "=" + value + "\r\n";
  return plat::WriteFileAtomic(path, std::span(reinterpret_cast<const u8*>(out.data()), out.size()))
             ? 1
             : 0;
}

void CIniFile::Clear() { m_Map.clear(); }
