/*
 * Each slot pairs a record (count, name, colour, size) with a surface of its own, and a count of 0
 * marks the slot as free. The Alloc methods look for a free slot and fill it through the Set
 * methods; AddRef and Release then move the count, and Free empties the slot once it is used up.
 * The two functions at the end rebuild the counts from a play state's layers, to check them
 * against the table.
 */
#include "adv/scene/image_slot_table.h"

#include <cstring>

#include "platform/sjis.h"

const char kColorSlotName[] = "指定無し";

CImageSlotTable::CImageSlotTable() {
  // The surfaces come first because Clear runs Free on each slot, which dereferences them. They
  // are created once and reused; releasing a slot empties its surface without destroying the
  // object.
  for (auto& image : m_Images) image = std::make_unique<CDirectDrawSurface>();
  std::memset(m_Records.data(), 0, sizeof(m_Records));
  Clear();
}

CImageSlotTable::~CImageSlotTable() { Clear(); }

ImageSlotRecord* CImageSlotTable::GetRecord(i32 i) { return IsIndex(i) ? &m_Records[i] : nullptr; }

CDirectDrawSurface* CImageSlotTable::GetSurface(i32 i) {
  return IsIndex(i) ? m_Images[i].get() : nullptr;
}

int CImageSlotTable::SetColorSlot(i32 i, i32 refCount, i32 width, i32 height, u8 r, u8 g, u8 b) {
  if (!IsIndex(i)) return 0;
  ImageSlotRecord& rec = m_Records[i];
  // The count is replaced, not added to, so filling a slot in use drops the counts of its earlier
  // holders.
  rec.refCount = refCount;
  sjis::CopyField(rec.name, sizeof(rec.name), kColorSlotName);
  rec.color[0] = r, rec.color[1] = g, rec.color[2] = b;
  rec.width = width;
  rec.height = height;
  CDirectDrawSurface& image = *m_Images[i];
  image.Release();
  image.Create(width, height, plat::DDSCAPS_SYSTEMMEMORY);
  if (r | g | b) {
    image.FillRect(0, 0, width, height, r, g, b);
  } else if (image.GetDDSurface()) {
    // A new surface is black already: filling it would only bring in every page of it.
    image.AddDirty(0, 0, width, height);
  }
  return 1;
}

int CImageSlotTable::SetImageSlot(i32 i, i32 refCount, const char* name, CArcFile* archive,
                                  i32 deferLoad) {
  if (!IsIndex(i)) return 0;
  ImageSlotRecord& rec = m_Records[i];
  rec.refCount = refCount;
  // The name field holds 31 bytes; a longer name is cut on a character boundary.
  sjis::CopyField(rec.name, sizeof(rec.name), name);
  rec.color[0] = rec.color[1] = rec.color[2] = 0;
  rec.width = rec.height = 0;
  // A deferred slot has its name and count, but size 0 and an untouched surface; calling again
  // with deferLoad 0 loads the picture.
  if (deferLoad) return 1;
  CDirectDrawSurface& image = *m_Images[i];
  image.Release();
  // Load answers 0 on success. After a failure the size stays 0 and the result is still 1, which
  // only tells that the index was valid.
  if (image.Load(rec.name, archive) == 0) {
    rec.width = image.GetWidth();
    rec.height = image.GetHeight();
  }
  return 1;
}

int CImageSlotTable::FindFree() const {
  for (i32 i = 0; i < kImageSlots; ++i) {
    if (m_Records[i].refCount == 0) return i;
  }
  return -1;
}

int CImageSlotTable::AllocColorSlot(i32 width, i32 height, u8 r, u8 g, u8 b) {
  const int i = FindFree();
  if (i >= 0) SetColorSlot(i, 1, width, height, r, g, b);
  return i;
}

int CImageSlotTable::AllocImageSlot(const char* name, CArcFile* archive, i32 deferLoad) {
  const int i = FindFree();
  if (i >= 0) SetImageSlot(i, 1, name, archive, deferLoad);
  return i;
}

int CImageSlotTable::AddRef(i32 i) { return IsIndex(i) ? ++m_Records[i].refCount : 0; }

int CImageSlotTable::Release(i32 i) {
  if (!IsIndex(i)) return 0;
  // A count of 2 becomes 1 and the picture stays; 1 becomes 0 and the slot is freed.
  const i32 count = --m_Records[i].refCount;
  if (count <= 0) Free(i);
  return count;
}

int CImageSlotTable::Free(i32 i) {
  if (!IsIndex(i)) return 0;
  m_Images[i]->Release();
  // Colour and size keep their old values here; both Set methods overwrite them.
  m_Records[i].refCount = 0;
  std::memset(m_Records[i].name, 0, sizeof(m_Records[i].name));
  return 1;
}

int CImageSlotTable::Clear() {
  for (i32 i = 0; i < kImageSlots; ++i) Free(i);
  return 1;
}

int CImageSlotTable::CountUsed() const {
  int n = 0;
  for (const auto& rec : m_Records) n += rec.refCount > 0;
  return n;
}

SlotReferences CountSlotReferences(const GameState& state) {
  SlotReferences refs;
  auto count = [&refs](const LayerRecord& layer) {
    // A slot of -1 means the layer has no picture, so it is not a stray.
    if (layer.slot == -1) return;
    if (CImageSlotTable::IsIndex(layer.slot)) {
      ++refs.counts[layer.slot];
    } else {
      ++refs.stray;
    }
  };
  for (const LayerRecord& l : state.shownSet.layers) count(l);
  for (const LayerRecord& l : state.preparedSet.layers) count(l);
  for (const LayerRecord& l : state.windowLayers) count(l);
  return refs;
}

bool SlotCountsMatchLayers(const GameState& state, CImageSlotTable& table) {
  const SlotReferences refs = CountSlotReferences(state);
  if (refs.stray != 0) return false;
  for (i32 i = 0; i < kImageSlots; ++i) {
    if (table.GetRecord(i)->refCount != refs.counts[i]) return false;
  }
  return true;
}
