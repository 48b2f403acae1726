#pragma once
// Rows of pixels read in one format and written in another, as ReadPixel then WritePixel.
#include <span>

#include "platform/types.h"

namespace plat {

// n pixels of a row.
void ConvertRow(u8* dst, u32 dstFormat, const u8* src, u32 srcFormat, i32 n);
// The pixels at `columns` of a source row, written side by side.
void ConvertColumns(u8* dst, u32 dstFormat, const u8* srcRow, u32 srcFormat,
                    std::span<const i32> columns);

}  // namespace plat
