#pragma once
// Wipes through a grey picture: CTransImageCross raises a mask from black through the mask
// picture to white; CTransImageCross2 slides a gradient picture across the screen. Where the
// mask is 0 the old picture shows, where it is 255 the new one.
#include "effects/transition.h"
#include "engine/pixel/plane8.h"

class CDirectDrawSurface;

// What the two wipes share: each step builds the mask for its level and mixes the old and the
// new picture through it; the last level ends on the new picture.
class CMaskWipe : public CTransition {
 public:
  using CTransition::CTransition;

  // The mask for a level of the class's range.
  virtual void BuildMask(u32 level) = 0;
  const CPlane8& GetMask() const { return m_Mask; }

 protected:
  // Stores the pictures, creates the mask and starts the clock over `range` steps, the last
  // being `last`.
  void Prepare(CDirectDrawSurface* target, CDirectDrawSurface* old, CDirectDrawSurface* next,
               u32 duration, u32 range, u32 last);
  void Frame() override;
  void Finish() override;
  // Frees the class's own planes at the end.
  virtual void FreePlanes() = 0;

  CPlane8 m_Mask;

 private:
  StepTimer m_Timer;
  u32 m_dwLast = 0;
  CDirectDrawSurface* m_pTarget = nullptr;
  CDirectDrawSurface* m_pOld = nullptr;
  CDirectDrawSurface* m_pNew = nullptr;
};

class CTransImageCross : public CMaskWipe {
 public:
  using CMaskWipe::CMaskWipe;

  // The mask picture comes from the picture archive. Returns 1.
  int Start(u32 duration, const char* picture, CDirectDrawSurface* target, CDirectDrawSurface* old,
            CDirectDrawSurface* next, i32 wake);
  // Level 0 to 511: from black up to the picture, then on to white (the arithmetic of the MMX
  // switch in force).
  void BuildMask(u32 level) override;

 protected:
  void FreePlanes() override;

 private:
  CPlane8 m_MaskPicture;  // screen-sized
  CPlane8 m_White;        // the two ends a level mixes the picture with
  CPlane8 m_Black;
};

class CTransImageCross2 : public CMaskWipe {
 public:
  using CMaskWipe::CMaskWipe;

  // Direction 0 enters from the left edge, 1 from the top, 2 from the right, 3 from the bottom.
  // 0 (nothing starts) for another direction, else 1.
  int Start(u32 duration, const char* picture, CDirectDrawSurface* target, CDirectDrawSurface* old,
            CDirectDrawSurface* next, i32 direction, i32 wake);
  // The gradient picture moved in by 8 × s pixels.
  void BuildMask(u32 s) override;
  i32 GetDirection() const { return m_nDirection; }
  i32 GetTotalSteps() const { return m_nTotal; }

 protected:
  void FreePlanes() override;

 private:
  CPlane8 m_Gradient;  // screen-sized
  i32 m_nDirection = 0;
  i32 m_nTotal = 0;
};

// A grey picture of the archive as a plane of the screen's size: the picture at (0, 0), bytes it
// does not cover 0, so that a picture of another size is never read or written past its end.
void LoadScreenPlane(CPlane8& plane, const char* name, CArcFile* archive, i32 width, i32 height);
