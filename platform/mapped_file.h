#pragma once
// A whole file mapped read-only: its bytes are read from the system's cache as they are touched,
// with nothing copied and no memory of our own. Empty when the file cannot be opened or mapped
// (or is empty). The bytes are the file's as long as nobody rewrites it in place.
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/types.h"

namespace plat {

class MappedFile {
 public:
  MappedFile() = default;
  // The regular file at the game path.
  explicit MappedFile(std::string_view gamePath);
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::span<const u8> Bytes() const { return {m_data, m_size}; }
  bool Empty() const { return m_size == 0; }

 private:
  const u8* m_data = nullptr;
  std::size_t m_size = 0;
};

}  // namespace plat
