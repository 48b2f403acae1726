#pragma once
// What outlives a play-through or goes to disk: the current play state and the header of the
// next save, the settings block (sys\system.dat), the script variables, the read flags of every
// script (sys\kidoku.dat) and the save files (save\File<N>.sav).
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "adv/save/read_flag_file.h"
#include "adv/save/save_file.h"
#include "adv/save/save_scene.h"
#include "adv/save/save_thumbnail.h"
#include "adv/save/system_data.h"
#include "adv/script/game_state.h"
#include "adv/script/script_ports.h"
#include "adv/script/variable_table.h"

class CGameData;
class CDirectDrawSurface;

// What a save slot's file holds: nothing, a file that cannot be used, or a save to load.
enum class SaveFileStatus { kMissing, kDamaged, kSound };

class CSaveData : public IReadFlags {
 public:
  CSaveData();
  ~CSaveData() override;

  // The game data this object belongs to: its base folder, script archive and script loader.
  void Bind(CGameData* data) { m_pData = data; }
  // The in-game screen that saves draw and loads rebuild; loading needs it.
  void SetScene(ISaveScene* scene) { m_pScene = scene; }
  const CGameData* GetGameData() const { return m_pData; }
  ISaveScene* GetScene() { return m_pScene; }

  GameState* GetState() { return m_pState.get(); }
  SaveHeader* GetHeader() { return m_pHeader.get(); }
  SystemData& GetSystemData() { return m_SystemData; }
  CVariableTable& GetVariables() { return m_Variables; }
  const CVariableTable& GetVariables() const { return m_Variables; }
  // Zero-fills the play state and the header buffer.
  void AllocWorkBuffers();

  // System data.
  int ResetSettings(SystemData& block, int keep);
  int WriteSystemData(SystemData& block);
  int ReadSystemData(SystemData& block);
  int SaveSystem() { return WriteSystemData(m_SystemData), 1; }
  int LoadSystem() { return ReadSystemData(m_SystemData); }

  // The player's progress on disk: the system data and the read flags, each written whole or
  // not at all. False when either could not be written; the first such failure of the run goes
  // to the error log.
  bool SaveProgress();
  // At a page wait: SaveProgress when a seen flag or system variable changed since the progress
  // was last written, and that write lies kProgressInterval ms of the clock or more behind.
  void SaveProgressIfChanged();
  static constexpr u32 kProgressInterval = 3000;

  // Save files.
  int WriteSaveFile(const char* path, GameState& state, SaveHeader& header);
  int SaveGame(const char* path) { return WriteSaveFile(path, *m_pState, *m_pHeader); }
  int ReadSaveFile(const char* path, GameState& state, SaveHeader& header);
  int ReadSaveHeader(const char* path, SaveHeader& dest);
  int LoadGame(const char* path);
  // Reads and checks save file `path` as a load would, without a message; the header of a sound
  // file is copied to `header` when one is given.
  SaveFileStatus CheckSaveFile(const char* path, SaveHeader* header = nullptr);
  // Whether the play position and every return point of a state lie within the scripts they
  // name (a position may stand just past the last entry, where the script ends).
  bool FitsScripts(const GameState& state);
  // Removes what writes cut off by a crash left in the save and sys folders (see
  // plat::IsAtomicTempName); only one game runs at a time, so none of them is being written.
  void RemoveStaleTempFiles() const;

  // Read flags.
  bool CreateReadFlags();
  bool LoadReadFlags();
  bool WriteReadFlags();
  int FindScript(std::string_view name) override;
  int CountKeyWaits(std::string_view name);
  int CountKeyWaitsToLine(int line) const;
  bool GetReadFlag(int script, int point, int* out) override;
  bool SetReadFlag(int script, int point, int value) override;

  int m_nReadFlagPoint = 0;   // index of the current read-flag point in the running script
  int m_nCurrentScript = -1;  // index of the running script in the read-flag table
  int m_nAlreadyRead = 0;     // 1 when the current point was read before this visit

 private:
  struct SaveParts {
    GameState state;
    SaveHeader header;
    SavedValues values;
  };

  std::string FilePath(const char* name) const;
  // A system data file that was not taken as it stood: the error log says what was done, the
  // file is kept as system.dat.bad (see KeepDamagedCopy) and what was read of it is written back
  // at once.
  void ReportDamagedSystemData(SystemData& block, const std::vector<std::string>& fixes,
                               std::size_t size, bool read);
  // The "G_" variables' values into their words of the block.
  void StoreSystemVariables(SystemData& block) const;
  // The seen flags and system variables as they now stand on disk.
  void RememberProgress(const SystemData& block);
  // The first failed write of the run goes to the error log.
  bool NoteWrite(bool written, const char* file);
  // Reads and checks a save file into the read buffers, which stay valid until the next read.
  SaveFileStatus ReadSaveParts(const char* path);
  // The same for a file to be used: null when there is none or it cannot be used, the second
  // with a message.
  SaveParts* TakeSaveParts(const char* path);
  // The play-through variables take their saved values; system variables keep theirs.
  void ApplySavedValues(const SavedValues& values);
  // The flag byte of a point, or null without a table or outside it.
  u8* FlagAt(int script, int point);
  // The names of the script archive's entries in the order of its name map.
  std::vector<std::string> ArchiveNames() const;
  bool MatchesArchive(const ReadFlagTable& table) const;
  // The most bytes a read-flag file of the script archive can hold.
  std::size_t ReadFlagFileLimit() const;
  // The table the script archive asks for, every flag clear; false, with `failure` shown, when
  // its memory cannot be had.
  bool BuildReadFlags(const char* failure);
  // The image in memory becomes the file: names scrambled on disk only.
  bool StoreReadFlags();
  void SetReadFlagImage(std::vector<u8> image);

  std::unique_ptr<GameState> m_pState;
  std::unique_ptr<SaveHeader> m_pHeader;
  SystemData m_SystemData;
  CVariableTable m_Variables;

  // The seen flags and system variables as last read or written, the clock at the last write.
  std::vector<u8> m_WrittenProgress;
  std::optional<u32> m_dwProgressWritten;
  bool m_bWriteFailureLogged = false;

  // The read-flag file as in memory (names plain); empty until built or read.
  std::vector<u8> m_ReadFlags;
  ReadFlagTable m_ReadFlagTable;

  // The saved scene's image and the thumbnail's work bitmaps, made at the first save and kept.
  std::unique_ptr<CDirectDrawSurface> m_pSaveImage;
  CSaveThumbnail m_Thumbnail;

  // A save file's bytes (or its header's) and what they hold, made at the first read and kept:
  // blocks of this size are costly to map and fault in afresh for every read.
  std::vector<u8> m_ReadBytes;
  std::unique_ptr<SaveParts> m_pReadParts;

  CGameData* m_pData = nullptr;
  ISaveScene* m_pScene = nullptr;
};
