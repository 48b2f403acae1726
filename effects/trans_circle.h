#pragma once
// The circle: the new picture opens through a mask read, per 4 × 4 block, from the screen-sized
// tables of the maths tables: rings from the centre ("Inside") or a sweep around it.
#include <vector>

#include "effects/transition.h"

class CDirectDrawSurface;

class CTransCircle : public CTransition {
 public:
  using CTransition::CTransition;

  // Variant 1 sweeps around the centre; 0 and any other value open from the centre. 0 (nothing
  // starts) when the mask cannot be allocated, else 1.
  int Start(u32 duration, i32 variant, CDirectDrawSurface* target, CDirectDrawSurface* old,
            CDirectDrawSurface* next, i32 wake);
  // The mask at progress p (1024 a duration) and its offset into the table; returns the offset,
  // 1023 on the last frame.
  i32 BuildMask(u32 p);
  const u8* GetMask() const { return m_Mask.data(); }

 protected:
  void Frame() override;
  // A skip shows the new picture, as the last frame of a completed run does.
  void Finish() override;

 private:
  // The table value of the block at (x, y); 0 where the table does not reach.
  static i32 TableAt(const i16* table, i32 x, i32 y);

  // The mask lives for the whole run of the program once a run has made it.
  std::vector<u8> m_Mask;
  StepTimer m_Timer;
  i32 m_nVariant = 0;
  CDirectDrawSurface* m_pTarget = nullptr;
  CDirectDrawSurface* m_pOld = nullptr;
  CDirectDrawSurface* m_pNew = nullptr;
};
