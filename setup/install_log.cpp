#include "setup/install_log.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "setup/install_record.h"

namespace {

constexpr std::string_view kHeader = "tovarek install log 2";
// The first logs: their path line ends at the line's end, so a path holding a line feed is cut.
constexpr std::string_view kHeader1 = "tovarek install log 1";
constexpr std::string_view kPath = "path ";
constexpr std::string_view kFile = "file ";
constexpr std::string_view kMade = "made ";

constexpr u64 kFnvPrime = 0x100000001B3ull;

u64 Mix(u64 h, u64 word) { return (h ^ word) * kFnvPrime; }

// The hosts this runs on are little-endian; a word is its eight bytes as they lie.
static_assert(std::endian::native == std::endian::little);
u64 LoadLittleEndian(const u8* p) {
  u64 word;
  std::memcpy(&word, p, sizeof(word));
  return word;
}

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

// "made" and three decimal numbers; a line that does not read says nothing was made.
bool ParseMade(std::string_view line, MadeAbove& made) {
  if (line.substr(0, kMade.size()) != kMade) return false;
  std::string_view rest = line.substr(kMade.size());
  u64 numbers[3] = {};
  for (u64& n : numbers) {
    const auto [next, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    if (ec != std::errc() || n > 0xFFFFFFFFu) return true;
    rest.remove_prefix(static_cast<std::size_t>(next - rest.data()));
    if (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
  }
  if (rest.empty()) {
    made = {static_cast<u32>(numbers[0]), static_cast<u32>(numbers[1]),
            static_cast<u32>(numbers[2])};
  }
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

void CContentHash::Fold(u64 lanes[kLanes], const u8* round) {
  for (std::size_t k = 0; k < kLanes; ++k)
    lanes[k] = Mix(lanes[k], LoadLittleEndian(round + 8 * k));
}

void CContentHash::Add(const u8* data, std::size_t size) {
  m_qwSize += size;
  // The bytes that complete a round begun by the last block.
  if (m_nPending != 0) {
    const std::size_t take = std::min(size, kRound - m_nPending);
    std::memcpy(m_pending + m_nPending, data, take);
    m_nPending += take;
    data += take;
    size -= take;
    if (m_nPending < kRound) return;
    Fold(m_lanes, m_pending);
    m_nPending = 0;
  }
  u64 lanes[kLanes];
  std::copy(std::begin(m_lanes), std::end(m_lanes), lanes);
  for (; size >= kRound; data += kRound, size -= kRound) Fold(lanes, data);
  std::copy(std::begin(lanes), std::end(lanes), m_lanes);
  std::memcpy(m_pending, data, size);
  m_nPending = size;
}

u64 CContentHash::Value() const {
  u64 lanes[kLanes];
  std::copy(std::begin(m_lanes), std::end(m_lanes), lanes);
  // The words of an unfinished round go on into their lanes, the last one zero-padded.
  u8 tail[kRound] = {};
  std::memcpy(tail, m_pending, m_nPending);
  for (std::size_t k = 0; 8 * k < m_nPending; ++k) {
    lanes[k] = Mix(lanes[k], LoadLittleEndian(tail + 8 * k));
  }
  u64 h = lanes[0];
  for (std::size_t k = 1; k < kLanes; ++k) h = Mix(h, lanes[k]);
  return Mix(h, m_qwSize);
}

std::string InstallLogText(const InstallLog& log) {
  char numbers[48];
  // The path's length goes first: it may hold any byte, a line feed included.
  std::snprintf(numbers, sizeof(numbers), "%zu ", log.installPath.size());
  std::string text =
      std::string(kHeader) + "\n" + std::string(kPath) + numbers + log.installPath + "\n";
  std::snprintf(numbers, sizeof(numbers), "%u %u %u\n", log.made.baseFolders, log.made.installKeys,
                log.made.entryKeys);
  text += std::string(kMade) + numbers;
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
  if (!NextLine(text, line) || (line != kHeader && line != kHeader1)) return false;
  const bool counted = line == kHeader;
  if (text.substr(0, kPath.size()) != kPath) return false;
  text.remove_prefix(kPath.size());
  u64 size = 0;
  if (counted && (!TakeNumber(text, size, 10) || size >= text.size() || text[size] != '\n')) {
    return false;
  }
  if (!counted) size = std::min(text.find('\n'), text.size());
  log.installPath = std::string(text.substr(0, size));
  text.remove_prefix(std::min<std::size_t>(size + 1, text.size()));
  while (NextLine(text, line)) {
    InstalledFile file;
    if (ParseMade(line, log.made)) continue;
    if (ParseFile(line, file)) log.files.push_back(std::move(file));
  }
  return true;
}
