#pragma once
// The 100 × 75 picture of a save: made from the saved scene, drawn back on the load screen.
#include "adv/save/save_file.h"

class CDirectDrawSurface;

// Shrinks the image into the header's thumbnail: stretched to 500 × 375, then each 5 × 5 block
// averaged (truncating) per colour byte. Always 1.
int MakeSaveThumbnail(SaveHeader& header, CDirectDrawSurface& image);
// Copies the stored thumbnail into a 100 × 75 image; 1, or 0 when the image is another size.
int DrawSaveThumbnail(const SaveHeader& header, CDirectDrawSurface& image);
