#pragma once
// The choice box: up to five choice strips across the middle of the screen, the one under the
// mouse highlighted, the texts centred on the strips; and the sixteen colour keys of the mask
// selection, where the colour of a full-screen picture under the mouse tells the area hit.
#include <array>
#include <string_view>

#include "adv/script/game_state.h"
#include "engine/direct_draw_surface.h"
#include "platform/window.h"

class CArcFile;
struct MessageDrawContext;

class CSelect {
 public:
  static constexpr i32 kChoices = 5;
  static constexpr i32 kKeys = 16;

  CSelect() { ClearMaskColors(); }

  // Every choice slot emptied; the box's picture loaded again.
  int Init(CArcFile* pict);
  // 0 for i past the last slot; else choice i takes `id` (non-zero) and its text: 1.
  u32 AddChoice(u32 i, u32 id, std::string_view text);
  i32 ChoiceY(i32 i) const;
  int GetChoiceRect(i32 i, RECT* rect) const;
  // The choice under (x, y) that can be picked, or -1; `rect` takes its rectangle.
  i32 HitTest(const GameState& state, i32 x, i32 y, RECT* rect) const;
  int Draw(CDirectDrawSurface* target, i32 selected, i32 pressed, const MessageDrawContext* text);

  int ClearMaskColors();
  u32 SetMaskColor(u32 i, u8 r, u8 g, u8 b);
  int LoadMask(const char* name, CArcFile* pict);
  // The id of the first key of the mask picture's colour at (x, y), or -1.
  i32 HitTestMask(i32 x, i32 y);

  // The number of filled choice slots.
  i32 Count() const;
  // Whether choice i has a strip in the box and can be picked (a text-only line cannot).
  bool CanPick(const GameState& state, i32 i) const;

 private:
  std::array<std::array<char, 260>, kChoices> m_szTexts = {};
  std::array<i32, kKeys> m_nKeyIds = {};
  u8 m_KeyColors[3][kKeys] = {};
  CDirectDrawSurface m_Picture;
  CDirectDrawSurface m_Mask;
  std::array<u32, kChoices> m_dwIds = {};
};

// The colour at (x, y) of an image; false when it has no picture there.
bool GetPixelRGB(CDirectDrawSurface& image, i32 x, i32 y, u8& r, u8& g, u8& b);
