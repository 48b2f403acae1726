#include "tools/lib/table_writer.h"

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
    lines.push_back(r.name + "," + std::to_string(r.initial) + "," + std::to_string(r.minimum) +
                    "," + std::to_string(r.maximum));
  }
  return JoinCrLf(lines);
}

std::string IconListCsv(const std::vector<IconRow>& rows) {
  std::vector<std::string> lines{"no,key,picture"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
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
  std::string crlf;
  crlf.reserve(utf8.size() + utf8.size() / 16);
  for (char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return sjis::FromUtf8(crlf);
}

std::vector<u8> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace tools
