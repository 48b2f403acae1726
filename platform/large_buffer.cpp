#include "platform/large_buffer.h"

#include <sys/mman.h>

#include <utility>

namespace plat {

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
}

LargeBuffer::LargeBuffer(std::size_t size) : m_size(size) {
  if (size == 0) return;
  // Mapped one huge page larger so that the data can start on a huge-page boundary.
  m_mapped = size + kHugePage;
  void* map = mmap(nullptr, m_mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) {
    m_size = m_mapped = 0;
    return;
  }
  m_map = map;
  const auto start = (reinterpret_cast<std::uintptr_t>(map) + kHugePage - 1) & ~(kHugePage - 1);
  m_data = reinterpret_cast<u8*>(start);
  madvise(m_data, size, MADV_HUGEPAGE);  // advice only: small pages work the same
}

LargeBuffer::~LargeBuffer() {
  if (m_map) munmap(m_map, m_mapped);
}

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : m_map(std::exchange(other.m_map, nullptr)),
      m_mapped(std::exchange(other.m_mapped, 0)),
      m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
  std::swap(m_map, other.m_map);
  std::swap(m_mapped, other.m_mapped);
  std::swap(m_data, other.m_data);
  std::swap(m_size, other.m_size);
  return *this;
}

}  // namespace plat
