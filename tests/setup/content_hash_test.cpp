// The content hash of the install log: the same value whatever blocks the bytes come in, and
// another value for other bytes, the same words in another order, or another length.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "setup/install_log.h"

namespace {

u64 HashInBlocks(const std::vector<u8>& bytes, std::size_t block) {
  CContentHash hash;
  for (std::size_t i = 0; i < bytes.size(); i += block) {
    hash.Add(bytes.data() + i, std::min(block, bytes.size() - i));
  }
  return hash.Value();
}

TEST(ContentHash, BlocksOfAnySizeGiveTheValueOfTheWhole) {
  for (const std::size_t length : {0u, 1u, 7u, 8u, 9u, 31u, 32u, 33u, 100u, 8195u}) {
    std::vector<u8> bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<u8>(i * 131 + 7);
    const u64 whole = HashInBlocks(bytes, length + 1);
    for (const std::size_t block : {1u, 3u, 5u, 8u, 13u, 8192u}) {
      EXPECT_EQ(HashInBlocks(bytes, block), whole) << length << " in blocks of " << block;
    }
    if (length == 0) continue;
    // One byte changed, anywhere; and a zero byte more or less.
    for (const std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
      std::vector<u8> other = bytes;
      other[at] ^= 0x40;
      EXPECT_NE(HashInBlocks(other, 8192), whole) << length << " at " << at;
    }
    // The same words in another order.
    if (length >= 16) {
      std::vector<u8> swapped = bytes;
      std::swap_ranges(swapped.begin(), swapped.begin() + 8, swapped.begin() + 8);
      EXPECT_NE(HashInBlocks(swapped, 8192), whole) << length;
    }
    std::vector<u8> longer = bytes;
    longer.push_back(0);
    EXPECT_NE(HashInBlocks(longer, 8192), whole) << length;
  }
}

}  // namespace
