/*
 * Reads the development settings from a small text file, or creates that file with defaults when
 * it cannot be opened. The three lines have no keys: their order alone tells the script source,
 * the development folder and the debug window apart, so the reader and WriteDefaultIni must keep
 * the same order.
 */
#include "application/debug/debug_settings.h"

#include <cstring>
#include <span>
#include <string_view>

#include "platform/file.h"
#include "platform/sjis.h"

namespace {

constexpr const char* kFolder = "debugdata\\";
constexpr const char* kFile = "debug.ini";
constexpr const char* kScriptsFromFiles = "スクリプト読込み：ファイル";
constexpr const char* kScriptsFromArchive = "スクリプト読込み：アーカイブ";
constexpr const char* kDebugWindowShown = "デバッグウィンドウ：表示";
constexpr const char* kDevelopmentFolder = "開発環境\\";
constexpr std::size_t kLineSize = 260;

// Only the folder is taken from the settings; the other two lines are fixed and match the defaults
// ReadDebugIni has just set.
void WriteDefaultIni(const std::string& path, const DebugSettings& settings) {
  std::string text = std::string(kScriptsFromArchive) + "\r\n";
  text += sjis::FieldText(settings.developmentFolder, sizeof settings.developmentFolder);
  text += "\r\n";
  text += std::string(kDebugWindowShown) + "\r\n";
  plat::WriteFileAtomic(path, std::span(reinterpret_cast<const u8*>(text.data()), text.size()));
}

}  // namespace

bool ReadDebugIniLine(std::FILE* file, char* buffer, std::size_t size) {
  if (size == 0) return false;
  std::memset(buffer, 0, size);
  std::string line;
  // An empty line counts as read, which tells it from the end of the file.
  bool read = false;
  for (int c; (c = std::fgetc(file)) != EOF;) {
    read = true;
    if (c == '\n') break;
    if (c == '\r') {
      // Only the LF of a CR LF belongs to this line: after a CR alone the next byte starts the
      // next line and must not be lost.
      const int next = std::fgetc(file);
      if (next != '\n' && next != EOF) std::ungetc(next, file);
      break;
    }
    // Up to size bytes are collected, one more than the buffer can hold beside its terminator, so
    // CopyField still sees that a line is too long. The loop reads on to the line's end, so the
    // next call starts at the next line.
    if (line.size() < size) line += static_cast<char>(c);
  }
  sjis::CopyField(buffer, size, line);
  return read;
}

void ReadDebugIni(DebugSettings& settings, const std::string& baseFolder) {
  settings = {};
  const std::string folder = baseFolder + kFolder;
  plat::CreateFolder(folder);
  const std::string path = folder + kFile;
  plat::FilePtr file = plat::OpenFile(path);
  if (!file) {
    settings.debugWindow = 1;
    sjis::CopyField(settings.developmentFolder, sizeof settings.developmentFolder,
                    baseFolder + kDevelopmentFolder);
    WriteDefaultIni(path, settings);
    return;
  }
  char line[kLineSize];
  ReadDebugIniLine(file.get(), line, sizeof line);
  // The whole line must match: any other text, or a line missing at the end of the file, gives 0.
  settings.scriptsFromFiles = std::strcmp(line, kScriptsFromFiles) == 0 ? 1 : 0;
  ReadDebugIniLine(file.get(), settings.developmentFolder, sizeof settings.developmentFolder);
  ReadDebugIniLine(file.get(), line, sizeof line);
  settings.debugWindow = std::strcmp(line, kDebugWindowShown) == 0 ? 1 : 0;
}
