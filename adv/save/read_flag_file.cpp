#include "adv/save/read_flag_file.h"

#include <algorithm>
#include <cstring>

namespace {

u32 LoadU32(const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }

void StoreU32(u8* p, u32 v) {
  for (int b = 0; b < 4; ++b) p[b] = static_cast<u8>(v >> (8 * b));
}

}  // namespace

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
