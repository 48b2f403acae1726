/*
 * Builds the text of the game's tables and converts UTF-8 to Shift-JIS. The table writers turn
 * each row into a comma-separated line and leave the line ends to JoinCrLf. The conversions all go
 * through ShiftJisFromUtf8, which tells a loss by counting question marks.
 */
#include "tools/lib/table_writer.h"

#include <algorithm>

#include "platform/sjis.h"

namespace tools {

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

std::string NumCsv(const std::vector<VariableRow>& rows) {
  std::vector<std::string> lines{"name,initial,minimum,maximum"};
  for (const VariableRow& r : rows) {
    // Fields are joined without quoting, so a comma inside a name would shift the columns after
    // it.
    lines.push_back(r.name + "," + std::to_string(r.initial) + "," + std::to_string(r.minimum) +
                    "," + std::to_string(r.maximum));
  }
  return JoinCrLf(lines);
}

std::string IconListCsv(const std::vector<IconRow>& rows) {
  std::vector<std::string> lines{"no,key,picture"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The number is the row's index from 0, so reordering the rows renumbers the icons.
    lines.push_back(std::to_string(i) + "," + rows[i].key + "," + rows[i].picture);
  }
  return JoinCrLf(lines);
}

std::string HighlightCsv(const std::vector<HighlightRow>& rows) {
  std::vector<std::string> lines;
  for (const HighlightRow& r : rows) lines.push_back(r.key + "," + r.value);
  return JoinCrLf(lines);
}

std::string NameCsv(const std::vector<SpeakerRow>& rows) {
  std::vector<std::string> lines{"r,g,b,name"};
  for (const SpeakerRow& r : rows) {
    lines.push_back(std::to_string(r.red) + "," + std::to_string(r.green) + "," +
                    std::to_string(r.blue) + "," + r.name + ",");
  }
  return JoinCrLf(lines);
}

std::string ToGameText(std::string_view utf8) {
  std::string text;
  // The result is dropped: a text with a loss still comes back, with '?' in the lost places.
  GameTextFromUtf8(utf8, &text);
  return text;
}

bool GameTextFromUtf8(std::string_view utf8, std::string* gameText) {
  std::string crlf;
  crlf.reserve(utf8.size() + utf8.size() / 16);
  for (char c : utf8) {
    // Each LF gets a CR whatever stands before it, so the input must have bare LF ends; CR LF
    // would become CR CR LF.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return ShiftJisFromUtf8(crlf, gameText);
}

bool ShiftJisFromUtf8(std::string_view utf8, std::string* sjisText) {
  // The conversion puts a '?' for each byte it cannot take: more of them than the source had
  // means a loss.
  *sjisText = sjis::FromUtf8(utf8);
  // Counting bytes is exact, since '?' (0x3F) is never part of a multibyte character in UTF-8 or
  // Shift-JIS. The converted text stays in *sjisText even when this is false.
  return std::count(sjisText->begin(), sjisText->end(), '?') ==
         std::count(utf8.begin(), utf8.end(), '?');
}

std::size_t FirstUnconvertibleLine(std::string_view utf8) {
  std::string unused;
  std::size_t number = 1;
  for (std::size_t start = 0; start < utf8.size(); ++number) {
    // Without a further LF, find gives npos and min cuts it to the text's size; start then passes
    // the end and the loop stops.
    const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
    if (!ShiftJisFromUtf8(utf8.substr(start, end - start), &unused)) return number;
    start = end + 1;
  }
  return 0;
}

std::vector<u8> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace tools
