#include "engine/arc_cache.h"

#include <algorithm>
#include <cstring>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include "platform/clock.h"

namespace {

// Most hits first, then the newest; among equal hits and stamps the older record.
struct Ranks {
  bool operator()(const CArcCache::Record* a, const CArcCache::Record* b) const {
    if (a->hits != b->hits) return a->hits > b->hits;
    if (a->stamp != b->stamp) return a->stamp > b->stamp;
    return a->serial < b->serial;
  }
};

}  // namespace

struct CArcCache::Order
    : __gnu_pbds::tree<const Record*, __gnu_pbds::null_type, Ranks, __gnu_pbds::rb_tree_tag,
                       __gnu_pbds::tree_order_statistics_node_update> {};

CArcCache::CArcCache() : m_Order(std::make_unique<Order>()) {}

CArcCache::~CArcCache() = default;

u32 CArcCache::Find(const std::string& name) const {
  auto it = m_Records.find(name);
  if (it == m_Records.end()) return 0;
  return static_cast<u32>(m_Order->order_of_key(&it->second)) + kFoundBit;
}

const CArcCache::Record* CArcCache::Get(u32 found) const {
  if (!(found & kFoundBit)) return nullptr;
  auto it = m_Order->find_by_order(found & ~kFoundBit);
  return it == m_Order->end() ? nullptr : *it;
}

u32 CArcCache::Add(const std::string& name, const u8* data, u32 size) {
  if (m_dwLimit == 0) return 0;
  if (Find(name)) return 1;
  m_dwHeld += size;
  // The new record is added after the eviction, so it is never the one evicted for itself.
  Evict();
  auto [it, added] = m_Records.emplace(
      name, Record{name, size, 0, std::vector<u8>(data, data + size), timeGetTime(), m_Serial++});
  m_Order->insert(&it->second);
  return 0;
}

void CArcCache::CopyOut(u32 found, u8* dest, u32 size) {
  if (m_dwLimit == 0) return;
  const Record* rec = Get(found);
  if (!rec) return;
  // An empty record has no data to copy (and the caller may have no buffer).
  if (const u32 n = std::min(size, rec->size); n != 0) std::memcpy(dest, rec->data.data(), n);
  m_Order->erase(rec);
  ++m_Records.find(rec->name)->second.hits;
  m_Order->insert(rec);
  Evict();
}

void CArcCache::Evict() {
  while (m_dwHeld > m_dwLimit && !m_Order->empty()) {
    auto last = std::prev(m_Order->end());
    const Record* rec = *last;
    m_dwHeld -= rec->size;
    m_Order->erase(last);
    m_Records.erase(m_Records.find(rec->name));
  }
}

void CArcCache::Clear() {
  m_Order->clear();
  m_Records.clear();
  m_dwHeld = 0;
}
