/*
 * Fills the speaker colours and names from the rows after the header of name.csv, one row per
 * speaker slot; rows past kSpeakerCount are not read.
 */
#include "adv/script/name_table.h"

#include <cstring>
#include <vector>

#include "adv/script/table_file.h"
#include "platform/dialog.h"
#include "platform/sjis.h"

int CNameTable::Load(SystemData& systemData) {
  // Cleared before the file is opened, so a failed load or a short file leaves zeroed slots and
  // not old names.
  std::memset(systemData.SpeakerColors, 0, sizeof(systemData.SpeakerColors));
  std::memset(systemData.SpeakerNames, 0, sizeof(systemData.SpeakerNames));
  std::vector<char> data;
  if (!ReadArchiveEntry(m_pArchive, "name.csv", data)) {
    MessageBox(nullptr, "NAME.csv がありません", "ERROR", MB_OK);
    return 0;
  }
  LineReader lines({data.data(), data.size()});
  std::string_view line;
  lines.Next(line, 255);  // header
  for (int row = 0; row < kSpeakerCount && lines.Next(line, 255); ++row) {
    std::size_t pos = 0;
    u32 red = static_cast<u32>(Atoi(NextField(line, pos, ","))) & 0xFF;
    u32 green = static_cast<u32>(Atoi(NextField(line, pos, ","))) & 0xFF;
    u32 blue = static_cast<u32>(Atoi(NextField(line, pos, ","))) & 0xFF;
    // The name ends at its comma; a row without one ends its name at the line end (CR dropped).
    std::string_view name = NextField(line, pos, ",\r");
    // Red sits in the low byte: 255,128,0 is stored as 0x0080FF.
    systemData.SpeakerColors[row] = red | green << 8 | blue << 16;
    sjis::CopyField(systemData.SpeakerNames[row], sizeof(systemData.SpeakerNames[row]), name);
  }
  return 1;
}
