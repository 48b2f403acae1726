#include "setup/install_log.h"

#include <charconv>
#include <cstdio>

#include "setup/install_record.h"

namespace {

constexpr std::string_view kHeader = "tovarek install log 1";
constexpr std::string_view kPath = "path ";
constexpr std::string_view kFile = "file ";

// The next line of text without its LF; false at the end.
bool NextLine(std::string_view& text, std::string_view& line) {
  if (text.empty()) return false;
  const std::size_t end = text.find('\n');
  line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return true;
}

// A number in base `base` followed by one blank.
bool TakeNumber(std::string_view& line, u64& value, int base) {
  const char* end = line.data() + line.size();
  const auto [next, ec] = std::from_chars(line.data(), end, value, base);
  if (ec != std::errc() || next == line.data() || next == end || *next != ' ') return false;
  line.remove_prefix(static_cast<std::size_t>(next - line.data()) + 1);
  return true;
}

bool ParseFile(std::string_view line, InstalledFile& file) {
  if (line.substr(0, kFile.size()) != kFile) return false;
  line.remove_prefix(kFile.size());
  if (!TakeNumber(line, file.size, 10) || !TakeNumber(line, file.hash, 16)) return false;
  file.name = std::string(line);
  return file.name.size() < kInstallLineSize && IsInstallRelativePath(file.name.c_str());
}

}  // namespace

namespace {
constexpr u64 kFnvPrime = 0x100000001B3ull;
}  // namespace

void CContentHash::Add(const u8* data, std::size_t size) {
  u64 h = m_qwHash;
  std::size_t i = 0;
  // The bytes that complete a word begun by the last block.
  for (; i < size && m_nPending != 0; ++i) {
    m_qwPending |= static_cast<u64>(data[i]) << (8 * m_nPending);
    if (++m_nPending == 8) {
      h = (h ^ m_qwPending) * kFnvPrime;
      m_qwPending = m_nPending = 0;
    }
  }
  for (; i + 8 <= size; i += 8) {
    u64 word = 0;
    for (int k = 0; k < 8; ++k) word |= static_cast<u64>(data[i + k]) << (8 * k);
    h = (h ^ word) * kFnvPrime;
  }
  for (; i < size; ++i) m_qwPending |= static_cast<u64>(data[i]) << (8 * m_nPending++);
  m_qwHash = h;
}

u64 CContentHash::Value() const {
  if (m_nPending == 0) return m_qwHash;
  return (((m_qwHash ^ m_qwPending) * kFnvPrime) ^ m_nPending) * kFnvPrime;
}

std::string InstallLogText(const InstallLog& log) {
  std::string text = std::string(kHeader) + "\n" + std::string(kPath) + log.installPath + "\n";
  char numbers[48];
  for (const InstalledFile& f : log.files) {
    std::snprintf(numbers, sizeof(numbers), "%llu %016llx ",
                  static_cast<unsigned long long>(f.size), static_cast<unsigned long long>(f.hash));
    text += std::string(kFile) + numbers + f.name + "\n";
  }
  return text;
}

bool ParseInstallLog(std::string_view text, InstallLog& log) {
  log = InstallLog{};
  std::string_view line;
  if (!NextLine(text, line) || line != kHeader) return false;
  if (!NextLine(text, line) || line.substr(0, kPath.size()) != kPath) return false;
  log.installPath = std::string(line.substr(kPath.size()));
  while (NextLine(text, line)) {
    InstalledFile file;
    if (ParseFile(line, file)) log.files.push_back(std::move(file));
  }
  return true;
}
