#pragma once
// The plain cross-fade from an old picture to a new one, and the fade of a new picture to white.
#include "effects/transition.h"

class CDirectDrawSurface;

// A rectangle of the screen: x, y, width, height.
struct TransRect {
  i32 x, y, w, h;
};

class CTransCross : public CTransition {
 public:
  using CTransition::CTransition;

  // `rect` null: the whole screen. Returns 1 (it always starts).
  int Start(u32 duration, CDirectDrawSurface* target, CDirectDrawSurface* old,
            CDirectDrawSurface* next, i32 wake, const TransRect* rect);
  // 1 when the user cut the last fade short.
  i32 GetSkipped() const { return m_nSkipped; }

 protected:
  void Frame() override;
  void Finish() override;
  void OnSkipRequest() override { m_nSkipped = 1; }

 private:
  TransRect m_Rect = {};
  StepTimer m_Timer;
  CDirectDrawSurface* m_pTarget = nullptr;
  CDirectDrawSurface* m_pOld = nullptr;
  CDirectDrawSurface* m_pNew = nullptr;
  i32 m_nSkipped = 0;
};

class CTransCross2 : public CTransition {
 public:
  using CTransition::CTransition;

  // The rectangle is taken but not used. Returns 1.
  int Start(u32 duration, CDirectDrawSurface* target, CDirectDrawSurface* next, i32 wake,
            const TransRect* rect);

 protected:
  void Frame() override;
  // A skip shows the white screen at once; the next frame ends.
  void OnSkipRequest() override;

 private:
  void DrawWhite(u8 level);

  TransRect m_Rect = {};
  StepTimer m_Timer;
  CDirectDrawSurface* m_pTarget = nullptr;
  CDirectDrawSurface* m_pNew = nullptr;
};

// Copies a whole picture to the whole of a target (the target's own size).
void CopyWhole(CDirectDrawSurface* target, CDirectDrawSurface* picture);
