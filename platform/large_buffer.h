#pragma once
// Memory for large data that is written whole before it is read (an unpacked archive entry):
// not filled by us, and backed by huge pages where the system offers them, so that touching it
// the first time costs a few page faults instead of one every 4 KiB.
#include <cstddef>

#include "platform/types.h"

namespace plat {

class LargeBuffer {
 public:
  LargeBuffer() = default;
  explicit LargeBuffer(std::size_t size);
  ~LargeBuffer();
  LargeBuffer(LargeBuffer&& other) noexcept;
  LargeBuffer& operator=(LargeBuffer&& other) noexcept;
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;

  // Null when the memory could not be had (and for size 0).
  u8* data() const { return m_data; }
  std::size_t size() const { return m_size; }

 private:
  void* m_map = nullptr;
  std::size_t m_mapped = 0;
  u8* m_data = nullptr;
  std::size_t m_size = 0;
};

}  // namespace plat
