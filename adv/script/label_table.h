#pragma once
// Names with a parallel list of values: the labels of a script and the entries they point at.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/types.h"

class CLabelTable {
 public:
  void Clear();
  int Contains(std::string_view name) const;
  // The value of the first definition of name, or -1.
  i32 ValueOf(std::string_view name) const;
  // text is the label with its brackets; they are cut off.
  void AddLabel(std::string_view text, i32 value);

  int GetCount() const { return static_cast<int>(m_Names.size()); }

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  std::vector<std::string> m_Names;
  std::vector<i32> m_Values;
  // Name -> position of its first definition, so a jump does not scan the list.
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> m_First;
};
