/*
 * Turns the bytes of a save-data file into readable text, one field or record a line. A caller
 * guesses the kind with GuessSaveFileKind, reads at most SaveFileReadLimit bytes, and hands them
 * to DescribeSaveFile, which dispatches to one describer per kind. Each kind is parsed in full
 * before its first line goes out, so a refused file leaves the stream untouched. Text fields pass
 * through Text, which converts them from Shift-JIS for the terminal.
 */
#include "tools/lib/save_show.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

#include "adv/save/read_flag_file.h"
#include "adv/save/save_file.h"
#include "adv/save/scramble.h"
#include "adv/save/system_data.h"
#include "platform/sjis.h"

namespace tools {

namespace {

// The size has to be sizeof the array member itself, as the callers write it; a pointer there
// would give the size of the pointer.
std::string Text(const char* field, std::size_t size) {
  return sjis::ToTerminal(sjis::FieldText(field, size));
}

// The unary plus promotes a u8 to int; without it the stream would print the byte as a character
// instead of a number.
template <class T>
void List(std::ostream& out, const char* name, std::span<const T> values) {
  out << name;
  for (T v : values) out << ' ' << +v;
  out << '\n';
}

// Indexes of the non-zero values, "i=value" each.
template <class T>
void NonZero(std::ostream& out, const char* name, std::span<const T> values) {
  out << name;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] != 0) out << ' ' << i << '=' << values[i];
  }
  out << '\n';
}

void DescribeSystemData(const SystemData& s, std::ostream& out) {
  out << "system data\n";
  out << "FullScreen " << s.FullScreen << '\n';
  // The element type is spelled out at each call because it cannot be deduced from an array
  // argument for a std::span parameter.
  List<u32>(out, "Reserved1", s.Reserved1);
  out << "SpeakerTextColor " << +s.SpeakerTextColor << '\n';
  out << "FontName " << Text(s.FontName, sizeof(s.FontName)) << '\n';
  out << "AntiAlias " << s.AntiAlias << "\nBold " << s.Bold << "\nShadow " << s.Shadow
      << "\nOutline " << s.Outline << '\n';
  List<u8>(out, "Reserved2", s.Reserved2);
  out << "TextSpeed " << s.TextSpeed << "\nAutoMode " << s.AutoMode << "\nAutoWait " << s.AutoWait
      << "\nAutoVoiceWait " << s.AutoVoiceWait << "\nReadTextColorOn " << s.ReadTextColorOn << '\n';
  List<u8>(out, "ReadTextColor", s.ReadTextColor);
  for (int i = 0; i < kSpeakerCount; ++i) {
    // A speaker slot is skipped only when both its colour and its name are empty, so a named
    // speaker with colour 0 is still listed. The index printed is the slot's own, whatever was
    // skipped before it.
    if (s.SpeakerColors[i] == 0 && s.SpeakerNames[i][0] == 0) continue;
    // std::hex stays in force on the stream until changed, so std::dec must follow the colour or
    // later numbers would come out in hexadecimal.
    out << "Speaker " << i << " colour " << std::hex << s.SpeakerColors[i] << std::dec << ' '
        << Text(s.SpeakerNames[i], sizeof(s.SpeakerNames[i])) << '\n';
  }
  out << "HideWindowFrame " << s.HideWindowFrame << '\n';
  List<u32>(out, "WindowColor", s.WindowColor);
  out << "WindowAlpha " << s.WindowAlpha << "\nSeVolume " << s.SeVolume << "\nBgmVolume "
      << s.BgmVolume << "\nBgmDuckDepth " << s.BgmDuckDepth << '\n';
  List<u32>(out, "VoiceVolume", s.VoiceVolume);
  out << "SeMute " << s.SeMute << "\nBgmMute " << s.BgmMute << "\nVoiceMute " << s.VoiceMute
      << "\nReserved3 " << s.Reserved3 << "\nAllMute " << s.AllMute << "\nBgmDuck " << s.BgmDuck
      << "\nVoiceRepeatLoop " << s.VoiceRepeatLoop << "\nCursorToChoice " << s.CursorToChoice
      << "\nQuickScreens " << s.QuickScreens << "\nSkipUnread " << s.SkipUnread << '\n';
  List<u32>(out, "Reserved4", s.Reserved4);
  out << "LastSaveSlot " << s.LastSaveSlot << "\nTitleReturned " << s.TitleReturned << '\n';
  NonZero<u32>(out, "SeenFlags", s.SeenFlags);
  NonZero<i32>(out, "SystemVariables", s.SystemVariables);
  out << "Reserved5 " << s.Reserved5 << "\nSystemButtons " << s.SystemButtons << "\nReserved6 "
      << s.Reserved6 << "\nKeepModesAfterChoice " << s.KeepModesAfterChoice << "\nEffectMode "
      << s.EffectMode << "\nVoiceStopOnAdvance " << s.VoiceStopOnAdvance << '\n';
}

// Takes the image by value because the names are decoded in place; the caller's bytes stay as they
// were on disk.
bool DescribeReadFlags(std::vector<u8> image, std::ostream& out) {
  if (image.size() < 4) return false;
  // The count is little-endian: bytes 02 01 00 00 give 0x0102 = 258. The top byte is cast first
  // because a u8 promotes to a signed int, where a shift by 24 could reach the sign bit.
  const u32 n = image[0] | image[1] << 8 | image[2] << 16 | static_cast<u32>(image[3]) << 24;
  // Each entry takes 36 bytes after the 4-byte count. Dividing the space left, rather than
  // multiplying n, cannot overflow: a 76-byte image allows (76 - 4) / 36 = 2 entries.
  if (n > (image.size() - 4) / 36) return false;
  // Only the name table, right after the count, is scrambled. It is decoded before Attach so that
  // the table works on plain names, and after the count check so that the subspan stays inside the
  // image.
  ScrambleNameTable(kScrambleDecode, std::span(image).subspan(4, kReadFlagNameSize * n));
  ReadFlagTable table;
  if (!table.Attach(image)) return false;
  const std::size_t flags = image.size() - table.FlagArea();
  out << "read flags: " << n << " entries, " << flags << " bytes of flags and spare\n";
  for (u32 i = 0; i < n; ++i) {
    const u32 first = table.FirstFlag(i);
    // Point p of an entry is flag first + p, from p = 1 up to the next entry's first flag (the
    // last entry's points run on into the spare bytes).
    const std::size_t last = i + 1 < n ? table.FirstFlag(i + 1) : flags;
    out << i << ' ' << sjis::ToTerminal(table.Name(i)) << " first " << first << " read";
    // With first 0 and the next entry's first flag 3, this visits flags 1 to 3 and prints the set
    // ones as points 1 to 3. The bound on flags ends the last entry and keeps an offset from
    // leading outside the image. The sum is made in std::size_t, so on a 64-bit build it does not
    // wrap at 32 bits.
    for (std::size_t at = first + std::size_t{1}; at <= last && at < flags; ++at) {
      if (image[table.FlagArea() + at] != 0) out << ' ' << at - first;
    }
    out << '\n';
  }
  return true;
}

void DescribeLayers(const LayerSet& set, std::ostream& out) {
  for (int i = 0; i < 6; ++i) {
    const LayerRecord& l = set.layers[i];
    if (!l.inUse) continue;
    out << "layer " << i << ' ' << Text(l.picture, sizeof(l.picture)) << " slot " << l.slot
        << " at " << l.x << ',' << l.y << " rate " << l.rate << '\n';
  }
}

bool DescribeSave(std::span<const u8> bytes, std::ostream& out) {
  auto header = std::make_unique<SaveHeader>();
  auto state = std::make_unique<GameState>();
  auto values = std::make_unique<SavedValues>();
  // Nothing is printed before this check passes, which is what lets DescribeSaveFile promise no
  // output on failure.
  if (!ParseSaveFile(bytes, *header, *state, *values)) return false;
  out << "save file\n";
  out << "date " << Text(header->dateText, sizeof(header->dateText)) << '\n';
  out << "title " << Text(header->title, sizeof(header->title)) << '\n';
  out << "text " << Text(header->text, sizeof(header->text)) << '\n';
  u64 sum[3] = {0, 0, 0};
  // The pixels are three bytes each in the order blue, green, red, so i % 3 picks the channel. The
  // division below is whole-numbered: blue values 10 and 13 over two pixels give 11.
  for (std::size_t i = 0; i < kThumbnailBytes; ++i) sum[i % 3] += header->thumbnail[i];
  const u64 pixels = kThumbnailWidth * kThumbnailHeight;
  out << "thumbnail mean blue " << sum[0] / pixels << " green " << sum[1] / pixels << " red "
      << sum[2] / pixels << '\n';
  const GameState& s = *state;
  out << "script " << Text(s.scriptName, sizeof(s.scriptName)) << " position " << s.position
      << '\n';
  out << "scene title " << Text(s.sceneTitle, sizeof(s.sceneTitle)) << '\n';
  out << "current window " << s.currentWindow << " selection mode " << s.selectionMode
      << " choices " << s.choicesShown << '\n';
  // The depth is not checked again here; the loop relies on ParseSaveFile having refused counts
  // out of range.
  for (int i = 0; i < s.callStack.depth; ++i) {
    out << "return " << Text(s.callStack.scripts[i], sizeof(s.callStack.scripts[i])) << ' '
        << s.callStack.positions[i] << '\n';
  }
  DescribeLayers(s.shownSet, out);
  for (int i = 0; i < kSoundRecords; ++i) {
    if (s.sounds[i].name[0]) {
      out << "sound " << i << ' ' << Text(s.sounds[i].name, sizeof(s.sounds[i].name)) << '\n';
    }
  }
  NonZero<i32>(out, "variables", *values);
  return true;
}

}  // namespace

// The name decides before the size, so "System.DAT" is system data at any length and only its
// parser can refuse it. A file with another name is matched by exact size, and what matches
// neither is taken as read flags, the one kind without a fixed size.
SaveFileKind GuessSaveFileKind(const std::string& path, std::size_t size) {
  const std::string name = sjis::Lower(std::filesystem::path(path).filename().string());
  if (name == "system.dat") return SaveFileKind::kSystemData;
  if (name == "kidoku.dat") return SaveFileKind::kReadFlags;
  if (name.ends_with(".sav")) return SaveFileKind::kSaveFile;
  if (size == kSystemDataSize) return SaveFileKind::kSystemData;
  if (size == kSaveFileSize) return SaveFileKind::kSaveFile;
  return SaveFileKind::kReadFlags;
}

std::size_t SaveFileReadLimit(SaveFileKind kind) {
  switch (kind) {
    case SaveFileKind::kSystemData:
      return kSystemDataSize + 1;
    case SaveFileKind::kSaveFile:
      return kSaveFileSize + 1;
    // Breaks out to the return below, which also gives the function a result for a value outside
    // the enum.
    case SaveFileKind::kReadFlags:
      break;
  }
  return kMaxReadFlagFileSize + 1;
}

bool DescribeSaveFile(SaveFileKind kind, std::span<const u8> bytes, std::ostream& out,
                      std::string& error) {
  bool ok = false;
  switch (kind) {
    case SaveFileKind::kSystemData: {
      auto block = std::make_unique<SystemData>();
      // The parser fills a separate block, and the block is described only when the whole of it
      // was accepted.
      ok = ParseSystemData(bytes, *block);
      if (ok) DescribeSystemData(*block, out);
      error = "not a valid system data file (34,824 bytes, terminated names, settings in range)";
      break;
    }
    case SaveFileKind::kReadFlags:
      // The size is tested first, so an oversized file is refused before the braces copy it into a
      // vector.
      ok = bytes.size() <= kMaxReadFlagFileSize &&
           DescribeReadFlags({bytes.begin(), bytes.end()}, out);
      error = "not a valid read-flag file (at most 64 MB, count, names or offsets inside it)";
      break;
    case SaveFileKind::kSaveFile:
      ok = DescribeSave(bytes, out);
      error = "not a valid save file (135,836 bytes or more, counts, indexes and names in range)";
      break;
  }
  // Each case sets its error text whether or not it failed, so success has to clear it.
  if (ok) error.clear();
  return ok;
}

}  // namespace tools
