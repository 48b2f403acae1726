#pragma once
// A table of plain records that starts zero-filled. It comes from calloc, which takes a large
// block as fresh zero pages: the entries a file leaves empty cost no memory until they are read.
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <type_traits>

template <class Entry>
class ZeroedTable {
  static_assert(std::is_trivial_v<Entry>, "zero bytes must make an empty entry");

 public:
  // `count` zero entries in place of the ones held; false, and no entries, when the memory cannot
  // be had.
  bool Assign(std::size_t count) {
    m_entries.reset(count ? static_cast<Entry*>(std::calloc(count, sizeof(Entry))) : nullptr);
    return count == 0 || m_entries != nullptr;
  }
  void Clear() { m_entries.reset(); }
  const Entry* data() const { return m_entries.get(); }
  Entry& operator[](std::size_t i) { return m_entries[i]; }

 private:
  struct Free {
    void operator()(Entry* p) const { std::free(p); }
  };
  std::unique_ptr<Entry[], Free> m_entries;
};
