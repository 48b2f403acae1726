#pragma once
// A picture layer moving from one point to another over a number of drawn frames, linearly or
// easing in or out on each axis.
#include "platform/types.h"

enum LayerEasing : i32 { kEaseLinear = 0, kEaseIn = 1, kEaseOut = 2 };

struct LayerMover {
  i32 active = 0;
  i32 duration = 0;  // frames
  i32 done = 0;      // frames stepped
  i32 x = 0, y = 0;  // current position
  i32 startX = 0, startY = 0;
  i32 targetX = 0, targetY = 0;
  double velocityX = 0.0, velocityY = 0.0;  // pixels a frame
  i32 easeX = kEaseLinear, easeY = kEaseLinear;
};

// The easing of a script's argument value: positive ease-in, negative ease-out, zero linear.
i32 EasingOf(i32 value);
// Offset after s of d frames at velocity v with the easing, before truncation.
double Ease(i32 easing, i32 s, i32 d, double v);
// Starts the mover at (x0, y0) towards (x1, y1).
void StartMover(LayerMover& m, i32 duration, i32 x0, i32 y0, i32 x1, i32 y1, i32 easeX, i32 easeY);
// One frame; returns whether the mover was active.
bool StepMover(LayerMover& m);
