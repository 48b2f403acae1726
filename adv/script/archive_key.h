#pragma once
// The key string that scrambles the index of the game's six archives. It is the default of the
// archive-key setting; the sample disc is built with it.
inline constexpr char kGameArchiveKey[] = "Tv7rKq2";
static_assert(sizeof(kGameArchiveKey) == 8, "the game archive key has 7 characters");
