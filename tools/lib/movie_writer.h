#pragma once
// Test and sample movies: MPEG-1 video with MPEG audio in an MPEG program stream, written through
// FFmpeg's encoders. Each second of the picture has its own flat colour (ColourAt) with a white
// bar sweeping from left to right across the whole movie, so a frame shown at the wrong time or
// a picture shifted or scaled shows; the sound is a steady tone.
#include <string>

#include "platform/surface.h"
#include "platform/types.h"

namespace tools {

struct MovieShape {
  i32 width = 800;
  i32 height = 600;
  i32 fps = 25;  // a rate MPEG-1 knows: 24, 25, 30, 50 or 60
  i32 seconds = 3;
  bool sound = true;
  // The picture stream alone, in no container (sound must be false): nothing in the file tells
  // its length.
  bool rawVideo = false;
};

// The background colour of second `second`.
plat::Bgr MovieColourAt(i32 second);
// The left edge and width of the bar in frame `frame`.
i32 MovieBarLeft(const MovieShape& shape, i32 frame);
i32 MovieBarWidth(const MovieShape& shape);

// Writes the movie; false with the reason when the encoders or the file refuse.
bool WriteMovie(const std::string& hostPath, const MovieShape& shape, std::string* why);

}  // namespace tools
