#pragma once
// The in-game screen's 100 picture slots: a record (saved inside the play state) and an image
// each, shared between layers by reference count.
#include <array>
#include <memory>

#include "adv/script/game_state.h"
#include "engine/direct_draw_surface.h"
#include "platform/types.h"

class CArcFile;

// The name of a colour slot.
extern const char kColorSlotName[];

class CImageSlotTable {
 public:
  CImageSlotTable();
  ~CImageSlotTable();
  CImageSlotTable(const CImageSlotTable&) = delete;
  CImageSlotTable& operator=(const CImageSlotTable&) = delete;

  static bool IsIndex(i32 i) { return i >= 0 && i < kImageSlots; }

  // Null for an index outside 0-99.
  ImageSlotRecord* GetRecord(i32 i);
  CDirectDrawSurface* GetSurface(i32 i);

  int SetColorSlot(i32 i, i32 refCount, i32 width, i32 height, u8 r, u8 g, u8 b);
  int SetImageSlot(i32 i, i32 refCount, const char* name, CArcFile* archive, i32 deferLoad);
  // The free slot with the lowest index as that kind of slot with count 1; -1 when all are used.
  int AllocColorSlot(i32 width, i32 height, u8 r, u8 g, u8 b);
  int AllocImageSlot(const char* name, CArcFile* archive, i32 deferLoad);
  int AddRef(i32 i);
  int Release(i32 i);
  int Free(i32 i);
  int Clear();

  // Slots in use (count above 0).
  int CountUsed() const;

 private:
  int FindFree() const;

  std::array<ImageSlotRecord, kImageSlots> m_Records;
  std::array<std::unique_ptr<CDirectDrawSurface>, kImageSlots> m_Images;
};

// How many layer records of the two layer sets and the window layers name each slot; a slot
// index outside 0-99 is counted in `stray`.
struct SlotReferences {
  std::array<i32, kImageSlots> counts{};
  i32 stray = 0;
};
SlotReferences CountSlotReferences(const GameState& state);
// Every slot's count equals the number of layer records naming it and no record names a slot
// outside 0-99.
bool SlotCountsMatchLayers(const GameState& state, CImageSlotTable& table);
