/*
 * Reveals a page character by character from a fixed set of records. An Init function marks the
 * first characters as finished and the rest as hidden, then StepTextReveal, called once a frame,
 * advances each visible one, copies its rectangle from the layer and lets the next one start when
 * the interval has passed.
 */
#include "adv/text/text_reveal.h"

#include <algorithm>

#include "adv/text/text_layer.h"
#include "platform/clock.h"

namespace {

// Pages longer than the records are revealed up to the records' end; the page is drawn whole
// once the reveal ends.
i32 Fit(i32 n) { return std::clamp(n, 0, kRevealChars); }

void ShowFirst(TextReveal& r, i32 shown) {
  for (i32 i = 0; i < Fit(shown); ++i) {
    TextRevealChar& c = r.chars[i];
    c.visible = 1;
    c.finished = 1;
    c.level = 0.0;
  }
}

}  // namespace

void InitTextReveal(TextReveal& r, i32 shown, i32 count) {
  ShowFirst(r, shown);
  for (i32 i = Fit(shown); i < Fit(count); ++i) r.chars[i] = TextRevealChar{0, 0, 0, 0, 0, 0, 8.0};
  if (shown < count) {
    r.next = Fit(shown);
    r.count = Fit(count);
    r.time = 0;
    r.interval = 0;
  }
}

void InitTextRevealFrom(TextReveal& r, const MessageWindow& window, i32 shown, i32 count,
                        u32 interval) {
  ShowFirst(r, shown);
  const i32 cells = std::clamp(window.cellCount, 0, kMessageCells);
  for (i32 i = Fit(shown); i < Fit(cells); ++i) {
    // The rectangles come from the cells, so the page must be laid out before this.
    const TextCell& cell = window.cells[i];
    r.chars[i] = TextRevealChar{0, 0, cell.x, cell.y, cell.width, cell.height + 2, 8.0};
  }
  if (shown < cells) {
    r.next = Fit(shown);
    r.count = Fit(count);
    r.time = 0;
    r.interval = interval;
  }
}

int StepTextReveal(TextReveal& r, CTextLayer& layer, i32 effect) {
  if (r.count <= 0) return 1;
  const i32 count = Fit(r.count);
  for (i32 i = 0; i < count; ++i) {
    TextRevealChar& c = r.chars[i];
    if (!c.visible || c.finished) continue;
    // Effect 0 finishes on its first step, with level 1; the others go from 8.0 to 0.0 in 16 steps
    // of 0.5.
    if (effect == 0) {
      if (c.level > 1.0) {
        c.level = 1.0;
        c.finished = 1;
      } else {
        c.level = 0.0;
      }
    } else {
      c.level -= 0.5;
      if (c.level <= 0.0) c.finished = 1;
    }
    // The last character ends the reveal without a final copy of its rectangle.
    if (c.finished && i == count - 1) return 1;
    layer.Blit(effect, static_cast<i32>(c.level), c.x, c.y, c.width, c.height);
  }
  const u32 now = timeGetTime();
  // The unsigned difference stays right when the clock wraps. A character started here is first
  // copied in the next step.
  if (now - r.time > r.interval && r.next < count) {
    TextRevealChar& c = r.chars[r.next];
    c.visible = 1;
    c.level = 8.0;
    r.time = now;
    ++r.next;
  }
  return 0;
}
