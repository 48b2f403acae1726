/*
 * Keeps the script variables in a fixed array and finds them by name through a hash map. Clear,
 * Define and SetCount only mark the map stale; the next IndexOf rebuilds it, so a const lookup may
 * write to it. Changing a value leaves the map valid.
 */
#include "adv/script/variable_table.h"

#include <cstring>

#include "platform/sjis.h"

bool IsSystemVariableName(std::string_view name) {
  return name.size() >= 2 && sjis::FoldAscii(name[0]) == 'g' && name[1] == '_';
}

void CVariableTable::Clear() {
  std::memset(m_Entries, 0, sizeof(m_Entries));
  m_nCount = 0;
  m_bIndexDirty = true;
}

int CVariableTable::Define(int i, std::string_view name, i32 initial, i32 minimum, i32 maximum) {
  if (i < 0 || i >= kCapacity) return 0;
  VariableEntry& e = m_Entries[i];
  sjis::CopyField(e.name, sizeof(e.name), name);
  // The initial value is stored as given; the limits are applied in SetAt.
  e.value = e.initial = initial;
  e.minimum = minimum;
  e.maximum = maximum;
  m_bIndexDirty = true;
  return 1;
}

void CVariableTable::SetCount(int count) {
  m_nCount = count < 0 ? 0 : (count > kCapacity ? kCapacity : count);
  m_bIndexDirty = true;
}

void CVariableTable::RebuildIndex() const {
  m_Index.clear();
  m_Index.reserve(static_cast<std::size_t>(m_nCount) * 2);
  for (int i = 0; i < m_nCount; ++i) {
    m_Index.insert_or_assign(std::string(sjis::FieldText(m_Entries[i].name, 20)), i);
  }
  m_bIndexDirty = false;
}

int CVariableTable::IndexOf(std::string_view name) const {
  if (m_bIndexDirty) RebuildIndex();
  auto it = m_Index.find(name);
  return it == m_Index.end() ? -1 : it->second;
}

i32 CVariableTable::Get(std::string_view name) const {
  int i = IndexOf(name);
  // A variable may itself hold -1; IndexOf tells the two cases apart.
  return i < 0 ? -1 : m_Entries[i].value;
}

int CVariableTable::SetAt(int i, i32 v) {
  if (i < 0 || i >= kCapacity) return 0;
  VariableEntry& e = m_Entries[i];
  e.value = v;
  // Both tests use the requested v: with limits 0 to 100, 150 becomes 100 and -5 becomes 0. If the
  // limits cross, the maximum wins.
  if (e.minimum > v) e.value = e.minimum;
  if (e.maximum < v) e.value = e.maximum;
  return 1;
}

int CVariableTable::Set(std::string_view name, i32 v) {
  int i = IndexOf(name);
  return i < 0 ? 0 : SetAt(i, v);
}

void CVariableTable::ResetGameVariables() {
  // The first two bytes of a name tell a system variable; a NUL among them fails the test as an
  // end of the name would, so the 2,000 names need not be measured.
  for (VariableEntry& e : m_Entries) {
    // Runs over the whole array, including slots past m_nCount.
    if (!IsSystemVariableName({e.name, 2})) e.value = e.initial;
  }
}
