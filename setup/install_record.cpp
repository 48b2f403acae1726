#include "setup/install_record.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/arc_file.h"
#include "platform/sjis.h"

bool CInstallText::ReadInstallLine(char* buffer, u32 size) {
  std::memset(buffer, 0, size);
  std::size_t length = 0;
  while (m_nPos < m_Text.size()) {
    if (m_Text[m_nPos] == '\r' && m_nPos + 1 < m_Text.size() && m_Text[m_nPos + 1] == '\n') {
      m_nPos += 2;
      return true;
    }
    // Keep the terminating NUL: a longer line is cut here and the text marked.
    if (length + 1 < size) {
      buffer[length++] = m_Text[m_nPos];
    } else {
      m_bOverlong = true;
    }
    ++m_nPos;
  }
  return false;
}

namespace {

constexpr bool IsTrail(u8 c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

bool IsDotsOnly(std::string_view part) { return part == "." || part == ".."; }

bool IsEndLine(const char* line) { return std::strncmp(line, "【", 2) == 0; }

// Decimal digits from the start of the line, held at the i32 maximum.
i32 ReadMegabytes(const char* line) {
  i64 value = 0;
  for (; *line >= '0' && *line <= '9'; ++line) {
    value = std::min<i64>(value * 10 + (*line - '0'), INT32_MAX);
  }
  return static_cast<i32>(value);
}

class InstallParser {
 public:
  InstallParser(std::span<const char> text, std::string& error) : m_Text(text), m_Error(error) {}

  bool Heading() {
    char line[kInstallLineSize];
    return Line(line);
  }

  bool Line(char* field) {
    ++m_nLine;
    if (m_Text.AtEnd()) return Fail("the description ends before this line");
    m_Text.ReadInstallLine(field, kInstallLineSize);
    if (m_Text.Overlong()) return Fail("the line is longer than 259 bytes");
    return true;
  }

  bool Path(char* field) {
    if (!Line(field)) return false;
    return IsInstallRelativePath(field) || Refuse(field);
  }

  // An archive name may be empty (the game then finds nothing) but never points elsewhere.
  bool ArchiveName(char* field) {
    if (!Line(field)) return false;
    return field[0] == '\0' || IsInstallRelativePath(field) || Refuse(field);
  }

  // Fills slots up to the end line, which stays in the slot after the last entry.
  bool List(char (*slots)[kInstallLineSize], i32 slotCount, i32& count, const char* what) {
    for (i32 i = 0; i < slotCount; ++i) {
      if (!Line(slots[i])) return false;
      if (IsEndLine(slots[i])) {
        count = i;
        return true;
      }
      // A disc-change line ("CDCHANGE 2") is a plain name and passes like any other.
      if (!IsInstallRelativePath(slots[i])) return Refuse(slots[i]);
    }
    return Fail(std::string("the ") + what + " list has more than " +
                std::to_string(slotCount - 1) + " entries or no end line");
  }

 private:
  bool Refuse(const char* path) {
    std::string reason = "\"";
    reason += path;
    reason += "\" is not a path inside the install folder";
    return Fail(reason);
  }

  bool Fail(const std::string& reason) {
    m_Error = "line " + std::to_string(m_nLine) + ": " + reason;
    return false;
  }

  CInstallText m_Text;
  std::string& m_Error;
  int m_nLine = 0;
};

}  // namespace

bool IsInstallRelativePath(const char* path) {
  const std::string_view text(path);
  if (text.empty() || text[0] == '\\' || text[0] == '/') return false;
  std::size_t partStart = 0;
  for (std::size_t i = 0; i <= text.size();) {
    if (i == text.size() || text[i] == '\\' || text[i] == '/') {
      if (IsDotsOnly(text.substr(partStart, i - partStart))) return false;
      partStart = ++i;
      continue;
    }
    const u8 c = static_cast<u8>(text[i]);
    if (sjis::IsLead(c)) {
      // Only a real trail byte makes a character: any other byte after a lead is a byte of its
      // own, and a control byte in a name.
      if (i + 1 == text.size() || !IsTrail(static_cast<u8>(text[i + 1]))) return false;
      // A pair the code page leaves unassigned names no character: it would reach the disk with
      // the converter's '?' ('?' is no byte of a pair).
      if (sjis::ToUtf8(text.substr(i, 2)).find('?') != std::string::npos) return false;
      i += 2;
      continue;
    }
    // A colon is a drive or a stream name; control bytes make no file name, and the bytes that
    // are no character of the code page make no name either.
    if (c == ':' || c < 0x20 || c == 0x7F || c == 0x80 || c == 0xA0 || c >= 0xFD) return false;
    ++i;
  }
  return true;
}

bool ParseInstallData(std::span<const char> text, InstallRecord& record, std::string& error) {
  record = InstallRecord{};
  error.clear();
  InstallParser in(text, error);
  char required[kInstallLineSize];
  const bool ok = in.Heading() && in.Line(record.szTitle) && in.Heading() &&
                  in.Path(record.szGameProgram) && in.Heading() && in.Line(required) &&
                  in.Heading() && in.Path(record.szUninstaller) && in.Heading() &&
                  in.List(record.szFolders, kInstallFolderSlots, record.nFolderCount, "folder") &&
                  in.List(record.szFiles, kInstallFileSlots, record.nFileCount, "file") &&
                  in.ArchiveName(record.szScriptArc) && in.ArchiveName(record.szPictArc) &&
                  in.ArchiveName(record.szBgmArc) && in.ArchiveName(record.szSeArc) &&
                  in.ArchiveName(record.szVoiceArc) && in.Line(record.szMediaType) &&
                  in.Heading() && in.Path(record.szSavePattern) && in.Heading() &&
                  in.Path(record.szReadFlagsFile) && in.Heading() &&
                  in.Path(record.szSystemFile1) && in.Heading() && in.Path(record.szSystemFile2);
  if (!ok) {
    // A refused description must not leave half a record for the installer to act on.
    record = InstallRecord{};
    return false;
  }
  record.nRequiredMB = ReadMegabytes(required);
  return true;
}

bool LoadInstallData(CArcFile& archive, const char* name, InstallRecord& record,
                     std::string& error) {
  record = InstallRecord{};
  error.clear();
  u32 size = 0;
  if (archive.GetFileSize(name, &size) == 0) return false;
  const auto buffer = std::make_unique<char[]>(size + 1);
  if (archive.ReadFile(name, buffer.get()) == 0) {
    error = std::string(name) + ": the entry cannot be read";
    return false;
  }
  if (ParseInstallData({buffer.get(), size}, record, error)) return true;
  error = std::string(name) + ", " + error;
  return false;
}
