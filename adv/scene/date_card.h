#pragma once
// The date card between two scenes, as the Date command starts it.
#include "platform/types.h"

class CDirectDrawSurface;
class CWaitLink;

class IDateCard {
 public:
  virtual ~IDateCard() = default;
  // Shows month and day with weekday 0 (Sunday) to 6 (Saturday), a white card with black text
  // when `white` is 1, and fades out to a copy of `after`; `wake` is woken when the card has
  // gone.
  virtual void Start(u32 month, u32 day, u32 weekday, u32 white, CDirectDrawSurface* after,
                     CWaitLink* wake) = 0;
};
