#pragma once
// LZSS encoder for the archives' format (see engine/lzss.h): greedy longest match over the last
// 4095 bytes through hash chains.
#include <span>
#include <vector>

#include "platform/types.h"

namespace tools {
std::vector<u8> EncodeLzss(std::span<const u8> data);
}
