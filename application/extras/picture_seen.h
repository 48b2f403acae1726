#pragma once
// Where the picture archive holds a picture and whether play has shown it, as the galleries ask.
#include <string_view>

#include "platform/types.h"

class CArcFile;
struct SystemData;

// The picture's place in the archive's index; null when the archive does not hold it.
const u32* PictureOrdinal(const CArcFile& pict, std::string_view file);
// Whether the archive holds the picture and its seen flag is set.
bool IsPictureSeen(const CArcFile& pict, const SystemData& sys, std::string_view file);
