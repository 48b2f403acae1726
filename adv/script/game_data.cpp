/*
 * Loads the script and its tables from the script archive and keeps what the running script needs:
 * the index of its text, its sound channels and its current command. LoadScript sets up the index
 * that JumpToLabel and the read-flag point work from, so it has to succeed before a label can be
 * found. InitState puts a play state back to its start values and drops that index again. Failed
 * reads of a table or of the script to run show a message box and return 0.
 */
#include "adv/script/game_data.h"

#include <cstring>
#include <vector>

#include "adv/script/table_file.h"
#include "engine/arc_file.h"
#include "platform/dialog.h"
#include "platform/sjis.h"

namespace {

void ShowError(const char* text) { MessageBox(nullptr, text, "ERROR", MB_OK); }

// Full-width forms, lead byte first.
constexpr char kFullDigits[10][3] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
constexpr char kFullComma[] = "，";
constexpr char kFullMinus[] = "－";

}  // namespace

// Builds the plain text first and widens it at the end, so sign and commas are placed only once.
// With comma set, -1234567 gives -1,234,567; with full set, each of those characters is replaced
// by its two-byte form.
std::string FormatWinNumber(i32 value, bool full, bool comma) {
  // A negative value is written as the plain negative number, not as its unsigned reading.
  u32 magnitude = value < 0 ? 0u - static_cast<u32>(value) : static_cast<u32>(value);
  // The negation is done unsigned because the magnitude of -2147483648 fits a u32 but not an i32.
  std::string digits = std::to_string(magnitude);
  std::string text;
  if (value < 0) text += '-';
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits left, itself included, are a multiple of three:
    // 1234567 gets one at i = 1 (6 left) and i = 4 (3 left).
    if (comma && i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  if (!full) return text;
  std::string wide;
  for (char c : text) {
    if (c == ',') {
      wide += kFullComma;
    } else if (c == '-') {
      wide += kFullMinus;
    } else {
      // Only digits get this far, so the index stays within 0-9.
      wide += kFullDigits[c - '0'];
    }
  }
  return wide;
}

// The position in the list is the channel number: bgm01 is 0, se01 is 2, voice01 is 5 and voice09
// is 13. Case is ignored, and an unknown name gives -1, which GetSoundChannel answers with null.
int SoundChannelOf(std::string_view name) {
  static constexpr const char* kNames[kSoundChannels] = {
      "bgm01",   "bgm02",   "se01",    "se02",    "se03",    "voice01", "voice02",
      "voice03", "voice04", "voice05", "voice06", "voice07", "voice08", "voice09"};
  for (int i = 0; i < kSoundChannels; ++i) {
    if (sjis::EqualNoCase(name, kNames[i])) return i;
  }
  return -1;
}

CGameData::CGameData() {
  std::memset(m_Highlight, 0, sizeof(m_Highlight));
  std::memset(m_szBasePath, 0, sizeof(m_szBasePath));
  std::memset(m_szCommand, 0, sizeof(m_szCommand));
  std::memset(m_szArgs, 0, sizeof(m_szArgs));
  m_pChannels.fill(nullptr);
  m_SaveData.Bind(this);
}

void CGameData::SetSoundChannel(int i, ISoundChannel* channel) {
  if (i >= 0 && i < kSoundChannels) m_pChannels[i] = channel;
}

void CGameData::SetBasePath(std::string_view folder) {
  std::string path(folder);
  // An empty folder becomes a single backslash.
  if (path.empty() || path.back() != '\\') path += '\\';
  sjis::CopyField(m_szBasePath, sizeof(m_szBasePath), path);
}

bool CGameData::ReadTable(const char* name, std::vector<char>& out) const {
  if (ReadArchiveEntry(m_pScriptArchive, name, out)) return true;
  ShowError("スクリプトがありません");
  return false;
}

int CGameData::LoadVariableCsv(const char* name) {
  CVariableTable& vars = GetVariables();
  // Cleared before the read, so a file that cannot be read does not leave the former variables in
  // place.
  vars.Clear();
  std::vector<char> data;
  if (!ReadTable(name, data)) return 0;
  LineReader lines({data.data(), data.size()});
  std::string_view line;
  lines.Next(line, 259);  // header
  int rows = 0;
  while (rows < CVariableTable::kCapacity && lines.Next(line, 259)) {
    // The reader leaves the CR of a CR LF line end on the line, so a blank row begins with it.
    if (!line.empty() && line[0] == '\r') continue;
    std::size_t pos = 0;
    bool f1 = false, f2 = false, f3 = false;
    std::string_view varName = NextField(line, pos, ",", &f1);
    i32 initial = Atoi(NextField(line, pos, ",", &f2));
    i32 minimum = Atoi(NextField(line, pos, ",", &f3));
    i32 maximum = Atoi(NextField(line, pos, ","));
    // A row without its four fields defines nothing and takes no number.
    if (!(f1 && f2 && f3)) continue;
    // The number moves on only for accepted rows, so skipped ones leave no gap in the numbering.
    vars.Define(rows++, varName, initial, minimum, maximum);
  }
  vars.SetCount(rows);
  return 1;
}

int CGameData::LoadIconList(const char* name) {
  m_IconTable.Clear();
  std::vector<char> data;
  if (!ReadTable(name, data)) return 0;
  LineReader lines({data.data(), data.size()});
  std::string_view line;
  lines.Next(line, 260);  // header
  while (lines.Next(line, 260)) {
    std::size_t pos = 0;
    // The first column is read only to step over it. The CR counts as a separator too, which keeps
    // it out of the last field.
    NextField(line, pos, ",\r");
    std::string_view key = NextField(line, pos, ",\r");
    std::string_view picture = NextField(line, pos, ",\r");
    m_IconTable.Add(key, picture);
  }
  return 1;
}

int CGameData::LoadHighlightCsv(const char* name) {
  std::memset(m_Highlight, 0, sizeof(m_Highlight));
  m_nHighlightCount = 0;
  std::vector<char> data;
  if (!ReadTable(name, data)) return 0;
  // There is no header row here, and the first line shorter than 3 bytes ends the table; the rows
  // after it are not read.
  LineReader lines({data.data(), data.size()});
  std::string_view line;
  // Rows beyond the table's room are ignored like those of the other tables.
  while (m_nHighlightCount < kHighlightRows && lines.Next(line, 259) && line.size() >= 3) {
    std::size_t pos = 0;
    HighlightRow& row = m_Highlight[m_nHighlightCount++];
    sjis::CopyField(row.key, sizeof(row.key), NextField(line, pos, ",\r"));
    sjis::CopyField(row.value, sizeof(row.value), NextField(line, pos, ",\r"));
  }
  return 1;
}

// The first row with exactly this key wins, case included. `out` must have room for the whole
// value field, and it is left untouched when nothing matches.
int CGameData::FindHighlight(std::string_view key, char* out) const {
  for (int i = 0; i < m_nHighlightCount; ++i) {
    if (sjis::FieldText(m_Highlight[i].key, sizeof(m_Highlight[i].key)) == key) {
      std::memcpy(out, m_Highlight[i].value, sizeof(m_Highlight[i].value));
      return 1;
    }
  }
  return 0;
}

// Tries the text as a variable name first and as a number second; -1 stands for neither. A
// variable that holds -1 looks like a missing one, so its name goes on to the number test.
i32 CGameData::EvalValue(std::string_view text) const {
  std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  i32 v = GetVariables().Get(text);
  if (v != -1) return v;
  i32 n = Atoi(text);
  if (n != 0) return n;
  if (!text.empty() && sjis::IsLead(text[0])) return -1;
  // Atoi gives 0 for "0" and for plain words alike; the leading digit tells them apart, so "0" is
  // 0 and "abc" is -1.
  if (!text.empty() && text[0] == '0') return 0;
  return -1;
}

ISoundChannel* CGameData::GetSoundChannel(int i) const {
  return (i >= 0 && i < kSoundChannels) ? m_pChannels[i] : nullptr;
}

int CGameData::GetCommandName(char* out) const {
  std::memcpy(out, m_szCommand, kCommandFieldSize);
  return 1;
}

// `out` must hold kCommandFieldSize bytes. An index out of range fills it with zeros, so a caller
// that ignores the result reads an empty string.
int CGameData::GetCommandArg(char* out, int i) const {
  if (i < 0 || i >= kCommandArgs) {
    std::memset(out, 0, kCommandFieldSize);
    return 0;
  }
  std::memcpy(out, m_szArgs[i], kCommandFieldSize);
  return 1;
}

// Counts in the current index, so it must run after the index and the position have changed, not
// before.
void CGameData::SetReadFlagPoint(int position) {
  m_SaveData.m_nReadFlagPoint = m_ScriptIndex.CountKeyWaitsToLine(position);
}

int CGameData::LoadScript(GameState& state, std::string_view name) {
  // The name may lie in the state itself (a return point, a loaded save): keep a copy.
  char scriptName[32];
  sjis::CopyField(scriptName, sizeof(scriptName), name);
  u32 size = 0;
  if (!m_pScriptArchive || !m_pScriptArchive->GetFileSize(scriptName, &size)) {
    ShowError("スクリプトサイズが取得できませんでした");
    return 0;
  }
  // The index is kept under the lower-case name, so loading the same script again, in whatever
  // case, skips the read and only restarts it.
  std::string key = sjis::Lower(scriptName);
  if (key != m_IndexedScript) {
    // Everything is read and indexed aside first, so a failure leaves the running script, its
    // name, its position and its index as they were; an empty script is a failed read.
    CScriptIndex index;
    if (!IndexScript(scriptName, size, index)) {
      ShowError("スクリプトファイルが読み込めませんでした");
      return 0;
    }
    m_ScriptIndex = std::move(index);
    m_IndexedScript = std::move(key);
  }
  // The state is changed only from here on, after the last failure return.
  std::memcpy(state.scriptName, scriptName, sizeof(scriptName));
  state.textAddress = 0;
  state.position = 0;
  m_SaveData.m_nCurrentScript = m_pReadFlags ? m_pReadFlags->FindScript(scriptName) : -1;
  SetReadFlagPoint(0);
  return 1;
}

// The caller must have checked the archive pointer. Size 0 is tested first, so nothing is read
// into an empty buffer.
bool CGameData::IndexScript(const char* name, u32 size, CScriptIndex& index) const {
  std::vector<char> text(size);
  return size != 0 && m_pScriptArchive->ReadFile(name, text.data()) == 1 &&
         index.Build({text.data(), text.size()}) != 0;
}

// Asks the running script's index first, then the remembered counts, and only then reads the
// script into an index of its own, leaving the running one alone. A failure is remembered as -1 as
// well, so that script is not tried again.
int CGameData::ScriptEntryCount(std::string_view name) {
  char scriptName[32];
  sjis::CopyField(scriptName, sizeof(scriptName), name);
  std::string key = sjis::Lower(scriptName);
  if (key == m_IndexedScript) return m_ScriptIndex.GetCount();
  if (auto known = m_EntryCounts.find(key); known != m_EntryCounts.end()) return known->second;
  u32 size = 0;
  CScriptIndex index;
  const bool read = m_pScriptArchive && m_pScriptArchive->GetFileSize(scriptName, &size) &&
                    IndexScript(scriptName, size, index);
  const int count = read ? index.GetCount() : -1;
  m_EntryCounts.emplace(std::move(key), count);
  return count;
}

int CGameData::JumpToLabel(GameState& state, std::string_view label) {
  const CLabelTable& labels = m_ScriptIndex.GetLabelTable();
  // Checked before the lookup, so an unknown label leaves the position as it was.
  if (!labels.Contains(label)) return 0;
  state.position = labels.ValueOf(label);
  SetReadFlagPoint(state.position);
  return 1;
}

int CGameData::InitState(GameState& state) {
  for (int w = 0; w < kWindowCount; ++w) {
    ClearWindowText(state.windows[w]);
    WindowStyle& style = state.styles[w];
    // Zeroed as a whole first; the fields that start with other values are set afterwards.
    std::memset(&style, 0, sizeof(style));
    std::memset(style.color, 255, sizeof(style.color));
    style.charWidth = style.charHeight = 22;
    sjis::CopyField(style.fontFace, sizeof(style.fontFace), "ＭＳ ゴシック");
    state.settings[w].frame = 0;
    std::memset(state.settings[w].reserved4, 0, sizeof(state.settings[w].reserved4));
  }
  state.reserved64588 = 0;
  state.reserved64592 = 0;
  state.reserved64596 = 0;
  std::memset(state.reserved98808, 0, sizeof(state.reserved98808));
  if (m_pHost) m_pHost->ClearBacklog();

  m_ScriptIndex.Clear();
  // The name has to go together with the index: if it stayed, LoadScript would take the same
  // script for indexed and run it with an empty index.
  m_IndexedScript.clear();
  std::memset(state.scriptName, 0, sizeof(state.scriptName));
  std::memset(state.sceneTitle, 0, sizeof(state.sceneTitle));
  state.textAddress = 0;
  state.position = 0;
  state.selectionPending = 0;

  std::memset(state.choices, 0, sizeof(state.choices));
  std::memset(state.maskAreas, 0, sizeof(state.maskAreas));
  std::memset(&state.callStack, 0, sizeof(state.callStack));
  std::memset(state.sounds, 0, sizeof(state.sounds));
  std::memset(state.weather, 0, sizeof(state.weather));
  state.reserved99480 = 0;
  state.reserved99484 = 0;
  std::memset(state.reserved98840, 0, sizeof(state.reserved98840));

  state.display = 0;
  state.windowPosition = 1;
  state.frameType = 0;
  state.novel = 0;
  // The 556 bytes from the hovered panel up to the message-speed fields.
  std::memset(&state.hoveredPanel, 0,
              offsetof(GameState, messageSpeedOn) - offsetof(GameState, hoveredPanel));
  state.messageSpeedOn = 0;
  std::memset(state.reserved104981, 0, sizeof(state.reserved104981));
  state.messageSpeed = 0;

  for (LayerSet* set : {&state.shownSet, &state.preparedSet}) {
    std::memset(set, 0, sizeof(*set));
    for (int i = 0; i < 6; ++i) {
      // The zeros from the memset would name slot 0, so each layer needs -1 to have no picture.
      // Layer 0 gets priority 100, and layers 1 to 5 get 0 to 4.
      set->layers[i].slot = -1;
      set->layers[i].priority = i == 0 ? 100 : i - 1;
    }
  }
  for (int i = 0; i < kWindowLayers; ++i) {
    LayerRecord& layer = state.windowLayers[i];
    layer.shown = layer.inUse = 0;
    layer.slot = -1;
    layer.x = layer.y = 0;
    // Window layer 6 alone starts at -1.
    layer.priority = i == 6 ? -1 : 100;
  }
  GetVariables().ResetGameVariables();
  return 1;
}

int CGameData::ResetState() { return InitState(*m_SaveData.GetState()); }

int CGameData::AddBacklog(const GameState& state) {
  if (m_pHost) m_pHost->AddBacklog(state);
  return 1;
}
