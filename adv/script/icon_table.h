#pragma once
// Inline icons of the message text: key -> picture name, from iconlist.csv.
#include <string_view>

#include "platform/types.h"

class CIconTable {
 public:
  static constexpr int kRows = 256;
  static constexpr int kMaxFilled = 255;

  struct Row {
    char key[32];
    char picture[32];
  };

  CIconTable() { Clear(); }

  void Clear();
  int Add(std::string_view key, std::string_view picture);
  int Find(std::string_view key) const;
  // Copies the picture name of row n into out (32 bytes); 0 for an empty row or n outside 0-254.
  int GetValue(int n, char* out) const;
  int GetCount() const { return m_nCount; }

 private:
  Row m_Rows[kRows];
  i32 m_nCount = 0;
};
