#pragma once
// A script cut into entries (command tags, speaker parts, runs of message text) with its labels.
// The play position of a game is an entry number, so the cutting rules are part of the save
// format.
#include <string>
#include <string_view>
#include <vector>

#include "adv/script/label_table.h"
#include "platform/types.h"

class CScriptIndex {
 public:
  // Cuts a text (up to its first NUL) into entries and labels; 0 for an empty text, which leaves
  // the index as it was.
  int Build(std::string_view text);
  void AddLine(std::string_view text, i32 line);
  int GetEntry(int i, std::string_view* text, i32* line) const;
  const CLabelTable& GetLabelTable() const { return m_Labels; }
  int GetCount() const { return static_cast<int>(m_Entries.size()); }
  void Clear();
  // The number of entries 0 to line (both included) that begin with "<KW>"; -1 when one of them
  // begins with "#", the end mark of a script.
  int CountKeyWaitsToLine(int line) const;

 private:
  void CountKeyWaits() const;

  struct Entry {
    u32 offset;  // into m_Text
    u32 length;
    i32 line;
  };
  class Builder;

  // The entries are views into this copy of the script text; AddLine appends its text here.
  std::string m_Text;
  std::vector<Entry> m_Entries;
  CLabelTable m_Labels;
  // Running counts of "<KW>" entries and the first "#" entry, built on the first count after a
  // change: every key wait asks for it, and a scan per ask grows with the script.
  mutable std::vector<i32> m_KeyWaits;
  mutable int m_nFirstEnd = -1;
  mutable bool m_bCounted = false;
};
