#pragma once
// Drawing message text: a window's page (characters, inline icons and rubies) and single
// strings, through the application's text renderer with the settings of the system data.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "adv/script/game_state.h"
#include "engine/direct_draw_surface.h"
#include "platform/types.h"

class CArcFile;
class CFontDraw;
class CIconTable;
struct SystemData;

// Icon pictures, loaded from the picture archive once each.
class CIconPictures {
 public:
  CDirectDrawSurface* Get(const char* name, CArcFile* archive);
  void Clear() { m_Pictures.clear(); }

 private:
  std::map<std::string, std::unique_ptr<CDirectDrawSurface>> m_Pictures;
};

// What message text is drawn with.
struct MessageDrawContext {
  CFontDraw* font = nullptr;
  const SystemData* system = nullptr;
  const CIconTable* icons = nullptr;
  CArcFile* pictures = nullptr;
  CIconPictures* iconPictures = nullptr;
  // The save data's already-read flag of the current point.
  std::function<bool()> isCurrentRead;
};

// The text renderer's mode for the settings' look: 4 anti-aliased and outlined, 2 anti-aliased,
// 3 outlined, 0 plain.
i32 TextMode(const SystemData& s);

// Every cell and ruby cell of the page, moved by (dx, dy); readColour 1 lets the read-text
// colour apply.
void DrawMessagePage(const MessageDrawContext& context, CDirectDrawSurface* target,
                     const MessageWindow& window, i32 dx, i32 dy, i32 readColour);
// Fills the target black and its alpha plane with 0, then draws the page; 0 for no target.
int DrawPageInto(const MessageDrawContext& context, CDirectDrawSurface* target,
                 const MessageWindow& window, i32 dx, i32 dy, i32 readColour);

// A string into an image with an alpha plane, w × h characters in (r, g, b) from (x, y).
void DrawString(const MessageDrawContext& context, CDirectDrawSurface* target, const char* text,
                i32 x, i32 y, i32 w, i32 h, i32 r, i32 g, i32 b, i32 readColour);
void DrawStringChecked(const MessageDrawContext& context, CDirectDrawSurface* target,
                       const char* text, i32 x, i32 y, i32 w, i32 h, i32 r, i32 g, i32 b,
                       i32 readColour);
void DrawNameString(const MessageDrawContext& context, CDirectDrawSurface* target, const char* text,
                    i32 x, i32 y, i32 r, i32 g, i32 b, i32 readColour);
// A string of 22 × 22 characters into an opaque image.
void DrawString22(const MessageDrawContext& context, CDirectDrawSurface* target, const char* text,
                  i32 x, i32 y, i32 r, i32 g, i32 b, i32 readColour);
