#pragma once
// The four tables behind the extras: the picture gallery's sets (cg), the music room's tracks
// (bgm), the scene memories (mem) and the bonus pictures (ext). They are loaded once at start-up
// from key=value files of the script archive and only read afterwards.
#include <string>
#include <string_view>
#include <vector>

#include "application/extras/zeroed_table.h"
#include "platform/types.h"

class CArcFile;
class CIniFile;

inline constexpr i32 kExtraMaxFields = 32;
inline constexpr i32 kExtraFieldSize = 32;
inline constexpr i32 kExtraMaxPictures = 30;
// A table holds at most this many entries: a larger count is refused as the table that cannot
// be allocated, not left to exhaust memory.
inline constexpr i32 kExtraMaxEntries = 4096;

struct ExtraPicture {
  char name[36];  // without ".bmp"
  // 0: faded in whole; 1: faded in at (p1, p2), then panned to (p3, p4) over p5 ms.
  i32 displayType;
  i32 p1, p2, p3, p4, p5;
};

struct ExtraPictureSet {
  i32 pictureCount;
  char thumbnail[36];  // never filled by the loader
  ExtraPicture pictures[kExtraMaxPictures];
};

struct ExtraBgmEntry {
  char track[33];  // without ".ogg"
};

struct ExtraSceneEntry {
  char reserved[33];
  // An optional mark ("□", "○" or "×"), then the script name without ".txt".
  char scene[33];
  // Unlocked when the game data evaluates it to 1.
  char unlockVariable[17];
};

// The file of a picture name of the tables: the name with ".bmp".
std::string PictureFileName(const char (&name)[36]);

// The script a scene entry plays: its name after the mark, with ".txt"; `kind` (when given) gets
// the mark's 1 "○", 2 "×", 3 "□", or 0 without one.
std::string SceneScriptName(const ExtraSceneEntry& entry, i32* kind = nullptr);

class CExtraData {
 public:
  explicit CExtraData(CArcFile& script) : m_Script(script) {}
  ~CExtraData() { Free(); }
  CExtraData(const CExtraData&) = delete;
  CExtraData& operator=(const CExtraData&) = delete;

  // Frees the tables, then loads extra_cg.csv, extra_bgm.csv, extra_mem.csv and extra_ext.csv in
  // that order; 0 at the first that cannot be read (the tables before it stay), else 1.
  u32 LoadAll();
  // The entry `name` of the script archive into the file buffer; 1, or 0 with a message.
  u32 LoadCsv(const char* name);
  // Cuts `value` at its commas into the fields; the number of fields.
  i32 SplitLine(std::string_view value);
  // The file buffer and the four tables; their counts become 0 with them.
  void Free();

  i32 GetBgmCount() const { return m_nBgmCount; }
  const ExtraBgmEntry* GetBgmTable() const { return m_BgmTable.data(); }
  i32 GetCgCount() const { return m_nCgCount; }
  const ExtraPictureSet* GetCgTable() const { return m_CgTable.data(); }
  i32 GetMemCount() const { return m_nMemCount; }
  const ExtraSceneEntry* GetMemTable() const { return m_MemTable.data(); }
  i32 GetExtCount() const { return m_nExtCount; }
  const ExtraPictureSet* GetExtTable() const { return m_ExtTable.data(); }

 private:
  // Loads file `name` and fills `table` with `count` entries, each whose key (prefix and index)
  // has a value through fill(entry, value, pairs); 0 with a message when it cannot.
  template <class Entry, class Fill>
  u32 LoadTable(const char* name, const char* prefix, ZeroedTable<Entry>& table, i32& count,
                Fill fill);
  void FillPictureSet(ExtraPictureSet& set, std::string_view value, const CIniFile& ini);

  CArcFile& m_Script;
  std::vector<u8> m_FileBuffer;
  u32 m_dwFileSize = 0;
  i32 m_nFieldCount = 0;
  char m_szFields[kExtraMaxFields][kExtraFieldSize] = {};
  i32 m_nBgmCount = 0;
  ZeroedTable<ExtraBgmEntry> m_BgmTable;
  i32 m_nCgCount = 0;
  ZeroedTable<ExtraPictureSet> m_CgTable;
  i32 m_nMemCount = 0;
  ZeroedTable<ExtraSceneEntry> m_MemTable;
  i32 m_nExtCount = 0;
  ZeroedTable<ExtraPictureSet> m_ExtTable;
};

// The name of the music table's track `index`, without ".ogg"; empty where the table has no such
// track, at or past its end included.
std::string_view MusicTrackName(const CExtraData& data, i32 index);
// The file of the music table's track `index`: its name and ".ogg"; ".ogg" alone where the table
// has no such track, which plays nothing.
std::string MusicTrackFile(const CExtraData& data, i32 index);
