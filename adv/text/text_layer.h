#pragma once
// A message window's text panel and the layer its page is drawn into first: the page is drawn
// whole into the layer, and the reveal copies it onto the panel one character's rectangle at a
// time.
#include "engine/direct_draw_surface.h"
#include "platform/types.h"

struct MessageDrawContext;
struct MessageWindow;

// Fills a surface black and its alpha plane with 0.
void ClearLayerImage(CDirectDrawSurface* image);

class CTextLayer {
 public:
  // Points the layer at a target; a new target (or one of another width) gets a new layer
  // image of its size, cleared. Returns 1.
  u32 Attach(CDirectDrawSurface* target);
  void Clear();
  // Copies the rectangle's colours onto the target and sets the target's alpha there by the
  // effect (0 plain, 1 faded by level, 2 speckled, 3 rows shifted at random, 4 rows waved); 0
  // when the rectangle does not lie in the target, 1 otherwise (also for unknown effects, which
  // copy nothing).
  u32 Blit(i32 effect, i32 level, i32 x, i32 y, i32 w, i32 h);

  CDirectDrawSurface* GetImage() { return &m_Image; }

 private:
  CDirectDrawSurface m_Image;
  CDirectDrawSurface* m_pTarget = nullptr;
};

// The phase of the waving reveal, shared by the whole program.
extern double g_TextWavePhase;

class CTextLayerSlot {
 public:
  // Points the slot at target and attaches its layer; 0 for no target.
  u32 Attach(CDirectDrawSurface* target, i32 width, i32 height);
  // Clears the layer and draws the page into it, moved by (dx, dy). Returns 1.
  u32 DrawPage(const MessageDrawContext& context, const MessageWindow& window, i32 dx, i32 dy,
               i32 readColour);

  CTextLayer& GetLayer() { return m_Layer; }

 private:
  CDirectDrawSurface* m_pTarget = nullptr;
  CTextLayer m_Layer;
};
