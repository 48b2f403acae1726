#pragma once
// Decompressed archive entries kept in memory, most-hit first, evicted from the end.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

class CArcCache {
 public:
  static constexpr u32 kDefaultLimit = 20000000;
  static constexpr u32 kFoundBit = 0x80000000;

  struct Record {
    std::string name;  // as the caller spelt it
    u32 size;
    u32 hits;
    std::vector<u8> data;
    u32 stamp;   // timeGetTime when added
    u64 serial;  // order of adding: among equal hits and stamps the older record ranks first
  };

  CArcCache();
  virtual ~CArcCache();

  void SetLimit(u32 limit) { m_dwLimit = limit; }
  u32 GetLimit() const { return m_dwLimit; }
  u32 GetHeld() const { return m_dwHeld; }
  u32 Contains(const std::string& name) const { return Find(name) != 0; }
  // Position of the record in the order (most hits first, then newest) + kFoundBit, or 0.
  u32 Find(const std::string& name) const;
  // The record a Find answered, or null.
  const Record* Get(u32 found) const;
  // 1 when the name was already cached, else 0.
  u32 Add(const std::string& name, const u8* data, u32 size);
  void CopyOut(u32 found, u8* dest, u32 size);
  void Evict();
  void Clear();
  std::size_t GetCount() const { return m_Records.size(); }

 private:
  // Records are kept in order as they change, and positions are counted in an ordered tree, so a
  // read costs a logarithmic number of steps however many entries the cache holds. The tree is
  // defined where it is used: its templates took seconds to parse in every file of the game.
  struct Order;

  u32 m_dwLimit = kDefaultLimit;
  u32 m_dwHeld = 0;
  std::map<std::string, Record> m_Records;  // by name, compared exactly
  std::unique_ptr<Order> m_Order;
  u64 m_Serial = 0;
};
