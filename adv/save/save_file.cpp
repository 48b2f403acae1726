/*
 * Turns a save in memory into the bytes of its file and back, and fills the header's date and
 * text. Building puts the header first, appends the serialized state and the variable values, and
 * scrambles all that follows the header; parsing takes the same layout apart. A parsed state must
 * pass the checks in the anonymous namespace before any output is written, so the caller's state
 * is replaced whole or left as it was. Nothing here opens a file: callers pass and receive bytes.
 */
#include "adv/save/save_file.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "adv/save/game_files.h"
#include "adv/save/scramble.h"
#include "platform/sjis.h"

namespace {

template <std::size_t N>
bool Terminated(const char (&field)[N]) {
  // The search stops at the field's own N bytes, so a field filled to its last byte without a zero
  // fails, even if a zero follows in the next member.
  return std::memchr(field, 0, N) != nullptr;
}

template <class... F>
bool AllTerminated(const F&... fields) {
  return (Terminated(fields) && ...);
}

bool InRange(i32 v, i32 low, i32 high) { return v >= low && v <= high; }

// A count may equal its table's size, since a full table is valid, while speakerIndex may also be
// -1. The loops go over every cell and record, not just the counted ones, so a leftover entry
// behind the count must be terminated too.
bool SoundWindow(const MessageWindow& w) {
  if (!InRange(w.cellCount, 0, kMessageCells) || !InRange(w.rubyCount, 0, kRubyRecords) ||
      !InRange(w.rubyCellCount, 0, kRubyCells) || !InRange(w.speakerIndex, -1, 39) ||
      !Terminated(w.speakerName)) {
    return false;
  }
  for (const char(&name)[32] : w.voiceNames) {
    if (!Terminated(name)) return false;
  }
  for (const TextCell& c : w.cells) {
    if (!Terminated(c.ch)) return false;
  }
  for (const TextCell& c : w.rubyCells) {
    if (!Terminated(c.ch)) return false;
  }
  for (const RubyRecord& r : w.rubies) {
    if (!Terminated(r.text)) return false;
  }
  return true;
}

bool SoundChoice(const ChoiceRecord& c) { return AllTerminated(c.script, c.label, c.text); }

bool SoundLayer(const LayerRecord& l) {
  // -1 passes beside the slot numbers 0 to kImageSlots - 1, so code that indexes with a loaded
  // slot still has to test for it.
  return InRange(l.slot, -1, kImageSlots - 1) && Terminated(l.picture);
}

bool SoundSet(const LayerSet& set) {
  for (const LayerRecord& l : set.layers) {
    if (!SoundLayer(l)) return false;
  }
  // Only the range is checked here; a number that occurs twice in the order passes.
  for (i32 o : set.order) {
    if (!InRange(o, 0, 5)) return false;
  }
  return Terminated(set.overlay);
}

bool SoundWindowsAndChoices(const GameState& s) {
  for (const MessageWindow& w : s.windows) {
    if (!SoundWindow(w)) return false;
  }
  for (int i = 0; i < kWindowCount; ++i) {
    if (!Terminated(s.styles[i].fontFace) || !Terminated(s.settings[i].picture)) return false;
  }
  for (const ChoiceRecord& c : s.choices) {
    if (!SoundChoice(c)) return false;
  }
  for (const ChoiceRecord& c : s.maskAreas) {
    if (!SoundChoice(c)) return false;
  }
  return InRange(s.currentWindow, 0, kWindowCount - 1) &&
         InRange(s.choicesShown, 0, kChoiceCount) && InRange(s.maskAreasShown, 0, kMaskAreaCount) &&
         InRange(s.selectionMode, 0, 3) && Terminated(s.maskPicture);
}

bool SoundScene(const GameState& s) {
  if (!SoundSet(s.shownSet) || !SoundSet(s.preparedSet)) return false;
  for (const LayerRecord& l : s.windowLayers) {
    if (!SoundLayer(l)) return false;
  }
  for (i32 o : s.windowOrder) {
    if (!InRange(o, 0, kWindowLayers - 1)) return false;
  }
  for (const SoundRecord& r : s.sounds) {
    if (!Terminated(r.name)) return false;
  }
  for (const WeatherRecord& w : s.weather) {
    if (!Terminated(w.picture)) return false;
  }
  for (const ImageSlotRecord& r : s.slots) {
    if (!Terminated(r.name)) return false;
  }
  for (const PlaceRecord& p : s.places) {
    if (!AllTerminated(p.script, p.label, p.character, p.panel)) return false;
  }
  return Terminated(s.weatherMask) && InRange(s.placeCount, 0, kPlaceRecords);
}

}  // namespace

// The depth must stay below kCallStackSize, unlike the counts above, which may reach their table's
// size. The position is only refused when negative, because its upper limit depends on the script;
// CSaveData::FitsScripts compares it with that.
bool IsSoundSavedState(const GameState& s) {
  if (!AllTerminated(s.scriptName, s.sceneTitle) || s.position < 0 ||
      !InRange(s.callStack.depth, 0, kCallStackSize - 1)) {
    return false;
  }
  for (const char(&script)[260] : s.callStack.scripts) {
    if (!Terminated(script)) return false;
  }
  return SoundWindowsAndChoices(s) && SoundScene(s);
}

std::vector<u8> BuildSaveFile(const SaveHeader& header, const GameState& state,
                              const SavedValues& values) {
  std::vector<u8> file(kSaveHeaderSize);
  std::memcpy(file.data(), &header, kSaveHeaderSize);
  const std::vector<u8> stored = SerializeState(state);
  file.insert(file.end(), stored.begin(), stored.end());
  for (i32 v : values) {
    // Lowest byte first, whatever the machine's order: 258 is stored as 02 01 00 00 and -2 as FE
    // FF FF FF.
    for (int b = 0; b < 4; ++b) file.push_back(static_cast<u8>(static_cast<u32>(v) >> (8 * b)));
  }
  // The header stays plain, which lets ParseSaveHeader read it from the start of a file without
  // decoding anything.
  ScrambleBytes(kScrambleEncode, kSaveKey, std::span(file).subspan(kSaveHeaderSize));
  return file;
}

bool ParseSaveHeader(std::span<const u8> data, SaveHeader& header) {
  if (data.size() < kSaveHeaderSize) return false;
  // Filled and checked as a local copy, so that a refused header leaves the caller's untouched.
  SaveHeader h;
  std::memcpy(&h, data.data(), kSaveHeaderSize);
  if (!AllTerminated(h.dateText, h.title, h.text)) return false;
  header = h;
  return true;
}

bool ParseSaveFile(std::span<const u8> data, SaveHeader& header, GameState& state,
                   SavedValues& values) {
  if (data.size() < kSaveFileSize) return false;
  SaveHeader h;
  if (!ParseSaveHeader(data, h)) return false;
  // The load screen reads every slot whole: the body and the state read from it are kept per
  // thread, since fresh blocks of this size cost more to map and fault in than to read.
  struct Scratch {
    std::vector<u8> body;
    GameState state;
  };
  thread_local const std::unique_ptr<Scratch> scratch = std::make_unique<Scratch>();
  std::vector<u8>& body = scratch->body;
  body.assign(data.begin() + kSaveHeaderSize, data.begin() + kSaveFileSize);
  ScrambleBytes(kScrambleDecode, kSaveKey, body);
  GameState& read = scratch->state;
  DeserializeState(body, read);
  // The last way to fail: the outputs are written only below this test.
  if (!IsSoundSavedState(read)) return false;
  header = h;
  std::memcpy(&state, &read, sizeof(GameState));
  // The values lie directly behind the state in the decoded body.
  const u8* v = body.data() + kGameStateSize;
  for (std::size_t i = 0; i < values.size(); ++i, v += 4) {
    // The cast on the top byte makes the whole sum unsigned until the end, so FE FF FF FF becomes
    // 0xFFFFFFFE and then -2.
    values[i] = static_cast<i32>(v[0] | v[1] << 8 | v[2] << 16 | static_cast<u32>(v[3]) << 24);
  }
  return true;
}

void SetHeaderDate(SaveHeader& header, const plat::LocalDateTime& t) {
  header.year = static_cast<u32>(t.year);
  header.month = static_cast<u32>(t.month);
  header.day = static_cast<u32>(t.day);
  header.hour = static_cast<u32>(t.hour);
  header.minute = static_cast<u32>(t.minute);
  // A four-digit year gives 16 characters and the closing zero, 17 of the field's 18 bytes;
  // anything longer is cut by snprintf.
  std::snprintf(header.dateText, sizeof(header.dateText), "%d/%02d/%02d/%02d:%02d", t.year, t.month,
                t.day, t.hour, t.minute);
}

std::string MakeHeaderText(const GameState& state) {
  if (state.selectionMode != 0) return "選択肢";
  if (!InRange(state.currentWindow, 0, kWindowCount - 1)) return {};
  const MessageWindow& w = state.windows[state.currentWindow];
  std::string text;
  bool lineBegun = false;  // the next text cell starts a line that a "\n" cell began
  bool havePrevious = false;
  i32 previousLine = 0;
  // The state comes from the running game and has not been through IsSoundSavedState, so the count
  // is also held to the table's size.
  for (i32 i = 0; i < w.cellCount && i < kMessageCells; ++i) {
    const TextCell& c = w.cells[i];
    const std::string_view ch = sjis::FieldText(c.ch, sizeof(c.ch));
    if (ch == "\n") {
      text += "\r\n";
      lineBegun = true;
      continue;
    }
    // A change of y marks a new line of the page. Cells at y 0, 0, 24 get one break before the
    // third; with a "\n" cell ahead of the third, the break is already in the text and lineBegun
    // keeps a second one out.
    if (havePrevious && c.y != previousLine && !lineBegun) text += "\r\n";
    text += ch;
    lineBegun = false;
    havePrevious = true;
    previousLine = c.y;
  }
  // One byte of the field is left for the closing zero, so at most 259 bytes remain.
  text.resize(sjis::FitLength(text, sizeof(SaveHeader::text) - 1));
  return text;
}

std::string SaveFilePath(const char* basePath, int n) {
  return std::string(basePath) + SaveFileName(n);
}
