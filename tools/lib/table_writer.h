#pragma once
// Writers of the game's Shift-JIS text files: the four data tables and script text. Texts given
// to them are Shift-JIS already; lines are joined with CR LF.
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace tools {

struct VariableRow {
  std::string name;
  i32 initial = 0;
  i32 minimum = 0;
  i32 maximum = 0;
};
struct IconRow {
  std::string key;
  std::string picture;
};
struct HighlightRow {
  std::string key;
  std::string value;
};
struct SpeakerRow {
  int red = 0;
  int green = 0;
  int blue = 0;
  std::string name;
};

// Lines joined with CR LF, each line ended by one.
std::string JoinCrLf(const std::vector<std::string>& lines);

std::string NumCsv(const std::vector<VariableRow>& rows);
std::string IconListCsv(const std::vector<IconRow>& rows);
std::string HighlightCsv(const std::vector<HighlightRow>& rows);
// Every row ends its name with a comma, as the format asks.
std::string NameCsv(const std::vector<SpeakerRow>& rows);

// A UTF-8 text with LF line ends as the game reads it: Shift-JIS with CR LF.
std::string ToGameText(std::string_view utf8);
// The same; false when some character is not UTF-8 or has no Shift-JIS form.
bool GameTextFromUtf8(std::string_view utf8, std::string* gameText);

// UTF-8 as Shift-JIS; false when some character is not UTF-8 or has no Shift-JIS form.
bool ShiftJisFromUtf8(std::string_view utf8, std::string* sjisText);
// The first line (from 1) of a UTF-8 text that ShiftJisFromUtf8 refuses; 0 when there is none.
std::size_t FirstUnconvertibleLine(std::string_view utf8);

std::vector<u8> Bytes(std::string_view text);

}  // namespace tools
