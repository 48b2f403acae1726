#include "adv/save/read_flag_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "platform/sjis.h"

namespace {

u32 LoadU32(const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }

void StoreU32(u8* p, u32 v) {
  for (int b = 0; b < 4; ++b) p[b] = static_cast<u8>(v >> (8 * b));
}

// The flags of one entry: points 1 to count at image offsets at to at + count - 1.
struct FlagRun {
  std::size_t at;
  std::size_t count;
};

// At most `most` flags of entry i in an image of n entries (n known to fit): the next entry's
// first flag ends its run, and the last entry's ends at flag-area offset `lastFlag`. None when
// the offsets run backwards or the flags would leave the image; an offset past the image thus
// costs its own entry's flags, not the others'.
std::optional<FlagRun> RunOf(std::span<const u8> image, u32 n, u32 i, i64 lastFlag,
                             std::size_t most) {
  const std::size_t area = 4 + std::size_t{36} * n;
  const u8* offsets = image.data() + 4 + kReadFlagNameSize * n;
  const i64 first = LoadU32(offsets + 4 * i);
  const i64 last = i + 1 < n ? LoadU32(offsets + 4 * (i + 1)) : lastFlag;
  if (last < first) return std::nullopt;
  const std::size_t count = std::min(static_cast<std::size_t>(last - first), most);
  if (area + static_cast<std::size_t>(first) + count >= image.size()) return std::nullopt;
  return FlagRun{area + static_cast<std::size_t>(first) + 1, count};
}

std::string FoldedName(std::span<const u8> image, u32 i) {
  const char* name = reinterpret_cast<const char*>(image.data() + 4 + kReadFlagNameSize * i);
  return sjis::Lower({name, strnlen(name, kReadFlagNameSize)});
}

}  // namespace

u32 CarryReadMarks(std::span<const u8> old, std::span<u8> image) {
  if (old.size() < 4 || image.size() < 4) return 0;
  // A count the old file cannot hold tells nothing of where its names and flags lie.
  const u32 n = LoadU32(old.data());
  const u32 m = LoadU32(image.data());
  if (n > (old.size() - 4) / 36 || m > (image.size() - 4) / 36) return 0;
  std::map<std::string, u32> byName;
  for (u32 i = 0; i < n; ++i) byName.emplace(FoldedName(old, i), i);
  // Every byte behind an old file's table may be a flag of its last entry; a built image ends
  // with its spare bytes, of which the last entry's last point takes the first.
  const i64 oldLast = static_cast<i64>(old.size()) - 4 - 36 * i64{n} - 1;
  const i64 newLast =
      static_cast<i64>(image.size()) - 4 - 36 * i64{m} - static_cast<i64>(kReadFlagSpare);
  u32 carried = 0;
  for (u32 j = 0; j < m; ++j) {
    const auto found = byName.find(FoldedName(image, j));
    if (found == byName.end()) continue;
    const std::optional<FlagRun> to = RunOf(image, m, j, newLast, SIZE_MAX);
    if (!to) continue;
    const std::optional<FlagRun> from = RunOf(old, n, found->second, oldLast, to->count);
    if (!from) continue;
    std::memcpy(image.data() + to->at, old.data() + from->at, from->count);
    ++carried;
  }
  return carried;
}

u32 CountKeyWaitTags(std::string_view text) {
  u32 count = 0;
  std::size_t at = text.find('<');
  while (at != std::string_view::npos) {
    const std::size_t end = text.find('>', at + 1);
    const std::string_view tag =
        text.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1);
    if (tag == "KW") ++count;
    if (end == std::string_view::npos) break;
    at = text.find('<', end + 1);
  }
  return count;
}

bool IsTableName(std::string_view name) {
  const std::size_t slash = name.find_last_of("\\/");
  const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const std::size_t dot = file.rfind('.');
  return dot != std::string_view::npos && file.substr(dot).starts_with(".csv");
}

std::vector<u8> BuildReadFlagImage(std::span<const ReadFlagEntry> entries) {
  const std::size_t n = entries.size();
  std::size_t flags = 0;
  for (const ReadFlagEntry& e : entries) flags += e.keyWaits;
  std::vector<u8> image(4 + 36 * n + flags + kReadFlagSpare, 0);
  StoreU32(image.data(), static_cast<u32>(n));
  u32 running = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& name = entries[i].name;
    std::memcpy(image.data() + 4 + kReadFlagNameSize * i, name.data(),
                std::min(name.size(), kReadFlagNameSize - 1));
    StoreU32(image.data() + 4 + kReadFlagNameSize * n + 4 * i, running);
    running += entries[i].keyWaits;
  }
  return image;
}

bool ReadFlagTable::Attach(std::span<const u8> image) {
  m_Image = {};
  m_nCount = 0;
  if (image.size() < 4) return false;
  const u32 n = LoadU32(image.data());
  if (n > (image.size() - 4) / 36) return false;
  const std::size_t area = 4 + std::size_t{36} * n;
  u32 previous = 0;
  for (u32 i = 0; i < n; ++i) {
    const u8* name = image.data() + 4 + kReadFlagNameSize * i;
    const u32 first = LoadU32(image.data() + 4 + kReadFlagNameSize * n + 4 * i);
    if (!std::memchr(name, 0, kReadFlagNameSize) || first < previous || (i == 0 && first != 0) ||
        first > image.size() - area) {
      return false;
    }
    previous = first;
  }
  // A file built for its table ends with the spare bytes behind the last entry's flags: one that
  // is shorter was cut, and its last flags could be neither read nor set.
  if (image.size() - area < std::size_t{previous} + kReadFlagSpare) return false;
  m_Image = image;
  m_nCount = n;
  return true;
}

std::string_view ReadFlagTable::Name(u32 i) const {
  const char* name = reinterpret_cast<const char*>(m_Image.data() + 4 + kReadFlagNameSize * i);
  return {name, strnlen(name, kReadFlagNameSize)};
}

u32 ReadFlagTable::FirstFlag(u32 i) const {
  return LoadU32(m_Image.data() + 4 + kReadFlagNameSize * m_nCount + 4 * i);
}
