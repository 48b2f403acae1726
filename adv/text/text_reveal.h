#pragma once
// The one-character-per-interval reveal of a page: which characters are visible and how far
// each has appeared, stepped once a frame.
#include "adv/script/game_state.h"
#include "platform/types.h"

class CTextLayer;

inline constexpr int kRevealChars = 576;

struct TextRevealChar {
  u32 visible;
  u32 finished;
  i32 x;
  i32 y;
  i32 width;
  i32 height;    // the cell's height + 2
  double level;  // 8.0 hidden to 0.0 fully shown
};

struct TextReveal {
  u32 time;      // timeGetTime of the last step
  u32 interval;  // milliseconds
  i32 next;      // index of the next character to show
  i32 count;     // characters of the page
  TextRevealChar chars[kRevealChars];
};

// The first `shown` characters visible and finished, the rest up to count hidden with a zero
// rectangle; the header changes only when shown < count.
void InitTextReveal(TextReveal& records, i32 shown, i32 count);
// As above with the window's cell rectangles for the hidden characters and the interval.
void InitTextRevealFrom(TextReveal& records, const MessageWindow& window, i32 shown, i32 count,
                        u32 interval);
// One step; 1 when the reveal has ended, else 0.
int StepTextReveal(TextReveal& records, CTextLayer& layer, i32 effect);
