/*
 * Keeps names and values in parallel lists and finds a name's first definition through a hash map.
 */
#include "adv/script/label_table.h"

void CLabelTable::Clear() {
  m_Names.clear();
  m_Values.clear();
  m_First.clear();
}

int CLabelTable::Contains(std::string_view name) const { return m_First.count(name) ? 1 : 0; }

i32 CLabelTable::ValueOf(std::string_view name) const {
  auto it = m_First.find(name);
  return it == m_First.end() ? -1 : m_Values[it->second];
}

void CLabelTable::AddLabel(std::string_view text, i32 value) {
  // "[abc]" gives "abc"; a text under two bytes gives an empty name.
  std::string_view name = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view();
  m_Names.emplace_back(name);
  m_Values.push_back(value);
  // try_emplace leaves an existing position alone, so a repeated label keeps its first value.
  m_First.try_emplace(std::string(name), static_cast<int>(m_Names.size()) - 1);
}
