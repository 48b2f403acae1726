#pragma once
// The game data: the tables the scripts use (variables, icons, highlight masks), the loaded
// script and its index, the save data, the parsed command line of the current script line and
// the sound channels.
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "adv/save/save_data.h"
#include "adv/script/game_state.h"
#include "adv/script/icon_table.h"
#include "adv/script/line_result.h"
#include "adv/script/script_index.h"
#include "adv/script/script_ports.h"
#include "adv/text/message_text.h"
#include "adv/text/page_resume.h"

class CArcFile;

inline constexpr int kHighlightRows = 365;
inline constexpr int kSoundChannels = 14;
// The channel number (0-13) of a script's channel name ("bgm01", "se01", "voice01"...), any case;
// -1 for another name.
int SoundChannelOf(std::string_view name);
inline constexpr int kCommandArgs = 40;
inline constexpr int kCommandFieldSize = 260;

// The text of a number for WinNumber: decimal digits, optionally grouped by commas, optionally
// in double-byte characters.
std::string FormatWinNumber(i32 value, bool full, bool comma);

class CGameData {
 public:
  struct HighlightRow {
    char key[32];
    char value[32];
  };

  CGameData();
  virtual ~CGameData() = default;

  // The archive the tables and scripts come from (the application's script archive).
  void SetScriptArchive(CArcFile* archive) {
    m_pScriptArchive = archive;
    m_IndexedScript.clear();
    m_EntryCounts.clear();
  }
  CArcFile* GetScriptArchive() const { return m_pScriptArchive; }
  void SetReadFlags(IReadFlags* readFlags) { m_pReadFlags = readFlags; }
  void SetScriptHost(IScriptHost* host) { m_pHost = host; }
  // Channel i plays through the given channel; every channel must be bound before a script
  // plays sound (runs without sound bind silent channels of their own).
  void SetSoundChannel(int i, ISoundChannel* channel);

  void SetBasePath(std::string_view folder);
  const char* GetBasePath() const { return m_szBasePath; }

  int LoadVariableCsv(const char* name);
  int LoadIconList(const char* name);
  int LoadHighlightCsv(const char* name);
  int FindHighlight(std::string_view key, char* out) const;

  i32 EvalValue(std::string_view text) const;

  // nullptr for i outside 0-13.
  ISoundChannel* GetSoundChannel(int i) const;
  int GetCommandName(char* out) const;
  // 0 and an empty out for i outside 0-39.
  int GetCommandArg(char* out, int i) const;

  int LoadScript(GameState& state, std::string_view name);
  // The number of index entries of a script of the archive, without loading it and without a
  // message; -1 when it cannot be read. A saved state's positions are checked against it.
  int ScriptEntryCount(std::string_view name);
  int JumpToLabel(GameState& state, std::string_view label);
  int InitState(GameState& state);
  // Reads, classifies and runs the next entry of the loaded script.
  LineResult NextLine(GameState& state);
  // Parses and interprets one speaker part or command tag of length bytes.
  LineResult ParseLine(GameState& state, const char* line, int length);
  int AddText(MessageWindow& window, int first, const WindowStyle& style, std::string_view text,
              const TextRect& rect);
  // Pushes the running script and position as a return point; 0 with the overflow message when
  // the call stack is full.
  int PushReturnPoint(GameState& state);
  int ResetState();
  int AddBacklog(const GameState& state);

  CSaveData& GetSaveData() { return m_SaveData; }
  const CScriptIndex& GetScriptIndex() const { return m_ScriptIndex; }
  const char* GetArg(int i) const { return m_szArgs[i]; }
  CIconTable& GetIconTable() { return m_IconTable; }
  CVariableTable& GetVariables() { return m_SaveData.GetVariables(); }
  const CVariableTable& GetVariables() const { return m_SaveData.GetVariables(); }

 private:
  class Interpreter;
  friend class Interpreter;
  // Tests look at the parsed command and the tables through it.
  friend class CGameDataProbe;

  bool ReadTable(const char* name, std::vector<char>& out) const;
  // Reads a script of `size` bytes from the archive and cuts it into `index`; false when it
  // cannot be read or is empty.
  bool IndexScript(const char* name, u32 size, CScriptIndex& index) const;
  void SetReadFlagPoint(int position);
  void ClearCommandLine();
  LineResult ParseSpeaker(GameState& state, std::string_view line);
  LineResult ParseCommand(std::string_view line);

  // The script whose index is built (archive names ignore case): loading it again, as Return
  // and the choices do, reuses the index instead of reading and cutting the text again.
  std::string m_IndexedScript;
  // Entry counts of the scripts asked for by name (lower case), -1 for one that cannot be read:
  // the load screen checks every row it draws against them.
  std::map<std::string, int> m_EntryCounts;

  HighlightRow m_Highlight[kHighlightRows];
  i32 m_nHighlightCount = 0;
  CScriptIndex m_ScriptIndex;
  char m_szBasePath[260];
  CSaveData m_SaveData;
  CIconTable m_IconTable;
  PageResume m_PageResume;

  // The parsed command line of the current script line.
  char m_szCommand[kCommandFieldSize];
  char m_szArgs[kCommandArgs][kCommandFieldSize];
  i32 m_nArgCount = 0;
  // Bytes written into the command name and each argument by the last parse, so the next parse
  // clears only those (every field is all zeros behind its text).
  u16 m_CommandLen = 0;
  u16 m_ArgLen[kCommandArgs] = {};
  std::array<ISoundChannel*, kSoundChannels> m_pChannels;

  CArcFile* m_pScriptArchive = nullptr;
  IReadFlags* m_pReadFlags = nullptr;
  IScriptHost* m_pHost = nullptr;
};
