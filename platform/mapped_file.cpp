/*
 * Maps a regular file into memory for reading and unmaps it when the owning object dies; a failure
 * on the way leaves the object empty instead of reporting an error.
 */
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "platform/paths.h"
#include "platform/regular_file.h"

namespace plat {

MappedFile::MappedFile(std::string_view gamePath) {
  const int fd = OpenRegularDescriptor(AT_FDCWD, HostPath(gamePath).c_str(), O_RDONLY, nullptr);
  if (fd < 0) return;
  struct stat st;
  // mmap rejects a length of 0, so an empty file stays unmapped.
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    const auto size = static_cast<std::size_t>(st.st_size);
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      m_data = static_cast<const u8*>(map);
      m_size = size;
    }
  }
  // The mapping stays valid after its descriptor is closed.
  close(fd);
}

MappedFile::~MappedFile() {
  if (m_data) munmap(const_cast<u8*>(m_data), m_size);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

// Swapping hands the old mapping to other, whose destructor unmaps it.
MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  std::swap(m_data, other.m_data);
  std::swap(m_size, other.m_size);
  return *this;
}

}  // namespace plat
