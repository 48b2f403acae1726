#include "engine/arc_cache.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"

u32 CArcCache::Find(const std::string& name) const {
  for (std::size_t i = 0; i < m_Records.size(); ++i) {
    if (m_Records[i]->name == name) return static_cast<u32>(i) + kFoundBit;
  }
  return 0;
}

u32 CArcCache::Add(const std::string& name, const u8* data, u32 size) {
  if (m_dwLimit == 0) return 0;
  if (Find(name)) return 1;
  m_dwHeld += size;
  Sort();
  Evict();
  m_Records.push_back(std::make_unique<Record>(
      Record{name, size, 0, std::vector<u8>(data, data + size), timeGetTime()}));
  return 0;
}

void CArcCache::CopyOut(u32 found, u8* dest, u32 size) {
  if (m_dwLimit == 0) return;
  std::size_t pos = found & ~kFoundBit;
  if (pos >= m_Records.size()) return;
  Record& rec = *m_Records[pos];
  std::memcpy(dest, rec.data.data(), std::min(size, rec.size));
  ++rec.hits;
  Sort();
  Evict();
}

void CArcCache::Sort() {
  // Two exchange sorts, by stamp and then by hits, both highest first.
  auto exchangeSort = [this](auto key) {
    for (std::size_t i = 0; i < m_Records.size(); ++i) {
      for (std::size_t j = i; j < m_Records.size(); ++j) {
        if (key(*m_Records[i]) < key(*m_Records[j])) std::swap(m_Records[i], m_Records[j]);
      }
    }
  };
  if (m_Records.size() < 2) return;
  exchangeSort([](const Record& r) { return r.stamp; });
  exchangeSort([](const Record& r) { return r.hits; });
}

void CArcCache::Evict() {
  while (m_dwHeld > m_dwLimit && !m_Records.empty()) {
    m_dwHeld -= m_Records.back()->size;
    m_Records.pop_back();
  }
}

void CArcCache::Clear() {
  m_Records.clear();
  m_dwHeld = 0;
}
