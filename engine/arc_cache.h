#pragma once
// Decompressed archive entries kept in memory, most-hit first, evicted from the end.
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
    u32 stamp;  // timeGetTime when added
  };

  virtual ~CArcCache() = default;

  void SetLimit(u32 limit) { m_dwLimit = limit; }
  u32 GetLimit() const { return m_dwLimit; }
  u32 GetHeld() const { return m_dwHeld; }
  u32 Contains(const std::string& name) const { return Find(name) != 0; }
  // Position of the record + kFoundBit, or 0 when absent.
  u32 Find(const std::string& name) const;
  // 1 when the name was already cached, else 0.
  u32 Add(const std::string& name, const u8* data, u32 size);
  void CopyOut(u32 found, u8* dest, u32 size);
  void Sort();
  void Evict();
  void Clear();

  const std::vector<std::unique_ptr<Record>>& Records() const { return m_Records; }

 private:
  u32 m_dwLimit = kDefaultLimit;
  u32 m_dwHeld = 0;
  std::vector<std::unique_ptr<Record>> m_Records;
};
