/*
 * Keeps icon keys and picture names in a fixed array filled in order and searched from the front,
 * so the first of two equal keys wins.
 */
#include "adv/script/icon_table.h"

#include <cstring>

#include "platform/sjis.h"

void CIconTable::Clear() {
  std::memset(m_Rows, 0, sizeof(m_Rows));
  m_nCount = 0;
}

int CIconTable::Add(std::string_view key, std::string_view picture) {
  if (m_nCount >= kMaxFilled) return 0;
  Row& row = m_Rows[m_nCount++];
  sjis::CopyField(row.key, sizeof(row.key), key);
  sjis::CopyField(row.picture, sizeof(row.picture), picture);
  return 1;
}

int CIconTable::Find(std::string_view key) const {
  for (int i = 0; i < m_nCount; ++i) {
    std::string_view rowKey = sjis::FieldText(m_Rows[i].key, sizeof(m_Rows[i].key));
    if (rowKey.empty()) break;
    if (rowKey == key) return i;
  }
  return -1;
}

int CIconTable::GetValue(int n, char* out) const {
  // An n past the filled rows is caught by its empty key, since Clear zeroes the whole array.
  if (n < 0 || n >= kMaxFilled || m_Rows[n].key[0] == '\0') return 0;
  std::memcpy(out, m_Rows[n].picture, sizeof(m_Rows[n].picture));
  return 1;
}
