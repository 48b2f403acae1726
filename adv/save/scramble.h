#pragma once
// The two scrambles of the game's files and their fixed keys: the save body's running-key
// scramble and the read-flag name table's fixed four-byte one.
#include <span>

#include "platform/types.h"

// Files written with one key can only be read with the same key.
inline constexpr char kSaveKey[] = "Nk4wTz8q";
inline constexpr char kReadFlagKey[] = "Rd3k";
static_assert(sizeof(kSaveKey) == 9 && sizeof(kReadFlagKey) == 5);

inline constexpr int kScrambleEncode = 0;
inline constexpr int kScrambleDecode = 1;

// Adds (encode) or subtracts (decode) a key that grows by j + 1 at position j each time it is
// used; every call starts from the stored key.
void ScrambleBytes(int mode, const char* key, std::span<u8> data);

// Adds (encode) or subtracts (decode) key[i mod 4] at byte i.
void ScrambleNameTable(int mode, std::span<u8> names);
