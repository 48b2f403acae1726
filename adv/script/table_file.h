#pragma once
// Reading the Shift-JIS tables of the script archive: whole-entry reads, lines and fields.
#include <string_view>
#include <vector>

#include "platform/types.h"

class CArcFile;

// Reads a whole archive entry; false when it is missing, empty or cannot be read.
bool ReadArchiveEntry(CArcFile* archive, const char* name, std::vector<char>& out);

// Lines end at LF (not included); a CR before it stays at the end of the line. Data after the
// last LF is a line when it is not empty.
class LineReader {
 public:
  explicit LineReader(std::string_view data) : m_Data(data) {}
  // The next line, cut to maxLength bytes on a character boundary; false at the end.
  bool Next(std::string_view& line, std::size_t maxLength);

 private:
  std::string_view m_Data;
  std::size_t m_Pos = 0;
};

// The C library's atoi, without its undefined overflow: leading white space, an optional sign,
// decimal digits; a value outside 32 bits is clamped.
i32 Atoi(std::string_view text);

// The next field of a line: the characters from pos up to (not including) the first single-byte
// character in stops, or the end of the line. found tells whether a stop character ended it;
// pos moves past it.
std::string_view NextField(std::string_view line, std::size_t& pos, std::string_view stops,
                           bool* found = nullptr);
