#pragma once
// The picture sequence: a named run of whole-screen pictures shown one after another like a
// flip-book, each until its time from the start of the sequence, the last left as the scene's
// new background. The sequences come from InstantChange.csv, read once at start-up.
#include <memory>
#include <vector>

#include "effects/transition.h"
#include "engine/direct_draw_surface.h"
#include "engine/ini_file.h"

class ISequenceScene;

class CTransInstantChange : public CTransition {
 public:
  // Sequence names and picture names at most.
  static constexpr std::size_t kMaxNameBytes = 26;
  static constexpr std::size_t kFieldSize = 32;

  using CTransition::CTransition;

  // Reads InstantChange.csv from the script archive into the definitions: 1, or 0 after the
  // error message.
  int LoadDefinitions(CArcFile* script);
  // Starts sequence `name` on `target` for `repeats` cycles (0: until skipped), with its last
  // picture made the scene's background at once: 1, or 0 after the error message with the
  // scene unchanged.
  int Start(CDirectDrawSurface* target, const char* name, u32 repeats, ISequenceScene& scene);

 protected:
  void Frame() override;
  void Finish() override;

 private:
  struct FrameRecord {
    char name[kFieldSize] = {};
    std::unique_ptr<CDirectDrawSurface> picture;
    i32 time = 0;
  };

  // The definition error `code` shown: 0.
  int Refuse(int code);
  // Records 0 to count - 1 made from the definitions of `name`: 0 or the error code.
  int LoadRecords(const std::string& name, i32 count);
  void FreeRecords();
  void Show(i32 index);

  u32 m_nRepeats = 0;
  i32 m_nCount = 0;
  i32 m_nIndex = 0;
  u32 m_dwStart = 0;  // timeGetTime
  std::vector<FrameRecord> m_Frames;
  CIniFile m_Definitions;
  i32 m_nFields = 0;
  char m_szField[2][kFieldSize] = {};
  CDirectDrawSurface* m_pTarget = nullptr;
};
