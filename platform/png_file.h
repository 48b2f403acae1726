#pragma once
// Pictures saved as PNG (8-bit RGB, no interlace), for frame captures and test output.
#include <string>
#include <vector>

#include "platform/surface.h"

namespace plat {

// The PNG file of a picture in any pixel format; empty for a picture without pixels.
std::vector<u8> EncodePng(const PixelMap& picture);
// Writes it to a host path; false when the file cannot be written.
bool SavePng(const std::string& hostPath, const PixelMap& picture);

}  // namespace plat
