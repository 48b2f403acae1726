#pragma once
// The script variables: 2,000 named, clamped 32-bit values defined by num.csv.
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/types.h"

struct VariableEntry {
  char name[20];  // Shift-JIS, NUL-terminated
  i32 value;
  i32 initial;
  i32 minimum;
  i32 maximum;
};
static_assert(sizeof(VariableEntry) == 36);

// Names beginning with "G_" (any case) are system variables, kept in the system data file.
bool IsSystemVariableName(std::string_view name);

class CVariableTable {
 public:
  static constexpr int kCapacity = 2000;

  CVariableTable() { Clear(); }

  void Clear();
  int Define(int i, std::string_view name, i32 initial, i32 minimum, i32 maximum);
  // The number of defined entries that lookups by name see (0 to 2,000).
  void SetCount(int count);
  int GetCount() const { return m_nCount; }

  // -1 when no variable of that name exists.
  i32 Get(std::string_view name) const;
  int Set(std::string_view name, i32 v);
  int SetAt(int i, i32 v);
  // Index of the variable a lookup by name finds, or -1.
  int IndexOf(std::string_view name) const;
  void ResetGameVariables();

  const VariableEntry& Entry(int i) const { return m_Entries[i]; }

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void RebuildIndex() const;

  VariableEntry m_Entries[kCapacity];
  int m_nCount = 0;
  // Name -> index among the first m_nCount entries; where names repeat, the last entry wins, as
  // a scan from the front that keeps the last match would find. Rebuilt after a change.
  mutable std::unordered_map<std::string, int, NameHash, std::equal_to<>> m_Index;
  mutable bool m_bIndexDirty = true;
};
