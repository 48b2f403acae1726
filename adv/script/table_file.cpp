/*
 * Loads an archive entry into a byte buffer and cuts such data into lines, fields and numbers. The
 * lines and fields are views into the caller's data, so that data must outlive them and stay
 * unresized. Both LineReader and NextField carry a position forward from call to call.
 */
#include "adv/script/table_file.h"

#include "engine/arc_file.h"
#include "platform/sjis.h"

bool ReadArchiveEntry(CArcFile* archive, const char* name, std::vector<char>& out) {
  u32 size = 0;
  if (!archive || !archive->GetFileSize(name, &size) || size == 0) return false;
  out.assign(size, '\0');
  return archive->ReadFile(name, out.data()) == 1;
}

bool LineReader::Next(std::string_view& line, std::size_t maxLength) {
  if (m_Pos >= m_Data.size()) return false;
  std::size_t end = m_Data.find('\n', m_Pos);
  std::size_t next = end == std::string_view::npos ? m_Data.size() : end + 1;
  if (end == std::string_view::npos) end = m_Data.size();
  line = m_Data.substr(m_Pos, end - m_Pos);
  m_Pos = next;
  // m_Pos has already moved on, so the cut tail is dropped instead of coming back as the next
  // line.
  if (line.size() > maxLength) line = line.substr(0, sjis::FitLength(line, maxLength));
  return true;
}

i32 Atoi(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  i64 value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capped after each digit so that i64 cannot overflow; 2^32 still lies outside i32, so
    // "99999999999" ends as 2147483647.
    if (value > i64(1) << 32) value = i64(1) << 32;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<i32>(value);
}

std::string_view NextField(std::string_view line, std::size_t& pos, std::string_view stops,
                           bool* found) {
  std::size_t start = pos < line.size() ? pos : line.size();
  std::size_t i = start;
  while (i < line.size()) {
    std::size_t n = sjis::CharLen(line, i);
    // A Shift-JIS trail byte can equal an ASCII character such as a backslash, so only one-byte
    // characters may end a field.
    if (n == 1 && stops.find(line[i]) != std::string_view::npos) {
      pos = i + 1;
      if (found) *found = true;
      return line.substr(start, i - start);
    }
    i += n;
  }
  pos = line.size();
  if (found) *found = false;
  return line.substr(start);
}
