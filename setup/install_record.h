#pragma once
// The install descriptions (instdata_f.txt, instdata_c.txt in instdata.arc): what to create,
// copy, register and later delete. Every path they give is checked to stay inside the install
// folder before the record is accepted, since the setup program writes and deletes through them.
#include <span>
#include <string>

#include "platform/types.h"

class CArcFile;

inline constexpr u32 kInstallLineSize = 260;
inline constexpr i32 kInstallFolderSlots = 16;
inline constexpr i32 kInstallFileSlots = 256;

struct InstallRecord {
  char szTitle[kInstallLineSize];
  char szGameProgram[kInstallLineSize];
  char szUninstaller[kInstallLineSize];
  // The slot after the last folder (file) holds the list's end line.
  char szFolders[kInstallFolderSlots][kInstallLineSize];
  i32 nFolderCount;
  char szFiles[kInstallFileSlots][kInstallLineSize];
  i32 nFileCount;
  char szScriptArc[kInstallLineSize];
  char szPictArc[kInstallLineSize];
  char szBgmArc[kInstallLineSize];
  char szSeArc[kInstallLineSize];
  char szVoiceArc[kInstallLineSize];
  char szVoice2Arc[kInstallLineSize];  // no line fills it
  char szMediaType[kInstallLineSize];
  char szSavePattern[kInstallLineSize];
  char szReadFlagsFile[kInstallLineSize];
  char szSystemFile1[kInstallLineSize];
  char szSystemFile2[kInstallLineSize];
  i32 nRequiredMB;
};

// Reads a description's text line by line; lines end at CR LF or at the end of the text.
class CInstallText {
 public:
  explicit CInstallText(std::span<const char> text) : m_Text(text) {}

  // Clears size bytes of buffer and fills it with the next line; false when the end of the text
  // came before a CR LF. A line that does not fit is cut and marks the text as overlong.
  bool ReadInstallLine(char* buffer, u32 size);
  bool AtEnd() const { return m_nPos >= m_Text.size(); }
  bool Overlong() const { return m_bOverlong; }

 private:
  std::span<const char> m_Text;
  std::size_t m_nPos = 0;
  bool m_bOverlong = false;
};

// True when path names something inside the install folder: not empty, relative, no drive, no
// ".." part, only valid Shift-JIS characters and no control characters. Walks Shift-JIS so a
// trail byte 0x5C is not a separator.
bool IsInstallRelativePath(const char* path);

// Fills record (zeroed first) from a description's text. False, with error naming the line and
// the reason, when the text is cut short, a list overflows its slots or has no end line, a line
// is longer than the record holds, or a path could leave the install folder.
bool ParseInstallData(std::span<const char> text, InstallRecord& record, std::string& error);

// Reads the entry name of the setup archive into record. False when the archive has no such
// entry (error empty, the record stays zero) or the description is refused (error says why).
bool LoadInstallData(CArcFile& archive, const char* name, InstallRecord& record,
                     std::string& error);
