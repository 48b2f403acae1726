#pragma once
// The 100 × 75 picture of a save: made from the saved scene, drawn back on the load screen.
#include "adv/save/save_file.h"
#include "engine/dib.h"

class CDirectDrawSurface;

class CSaveThumbnail {
 public:
  // Shrinks the image into the header's thumbnail: copied into a 24-bit bitmap, stretched to
  // 500 × 375, then each 5 × 5 block averaged (truncating) per colour byte. Always 1.
  int Make(SaveHeader& header, CDirectDrawSurface& image);

 private:
  // Work bitmaps kept from one save to the next: fresh ones cost more than the shrinking.
  CDIB m_Copy;
  CDIB m_Stretched;
};

// Copies the stored thumbnail into a 100 × 75 image; 1, or 0 when the image is another size.
int DrawSaveThumbnail(const SaveHeader& header, CDirectDrawSurface& image);
