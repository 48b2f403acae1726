#pragma once
// A save file (save\File<N>.sav): the plain header with the date, title, text and thumbnail of
// the save, then the play state and the 2,000 variable values, scrambled as one body.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "adv/script/game_state.h"
#include "adv/script/variable_table.h"
#include "platform/clock.h"
#include "platform/types.h"

inline constexpr int kThumbnailWidth = 100;
inline constexpr int kThumbnailHeight = 75;
inline constexpr std::size_t kThumbnailBytes = kThumbnailWidth * kThumbnailHeight * 3;

struct SaveHeader {
  u32 year;
  u32 month;
  u32 day;
  u32 hour;
  u32 minute;
  char dateText[18];  // "%d/%02d/%02d/%02d:%02d"
  char title[40];
  char text[260];
  u8 zero338[2];
  u32 zero340;
  u32 zero344;
  u8 thumbnail[kThumbnailBytes];  // blue, green, red; rows top to bottom, no padding
};
static_assert(sizeof(SaveHeader) == 22848);
static_assert(offsetof(SaveHeader, minute) == 16 && offsetof(SaveHeader, dateText) == 20 &&
              offsetof(SaveHeader, title) == 38 && offsetof(SaveHeader, text) == 78 &&
              offsetof(SaveHeader, zero338) == 338 && offsetof(SaveHeader, zero340) == 340 &&
              offsetof(SaveHeader, thumbnail) == 348);

inline constexpr std::size_t kSaveHeaderSize = sizeof(SaveHeader);
inline constexpr std::size_t kSaveVariablesSize = CVariableTable::kCapacity * 4;
inline constexpr std::size_t kSaveBodySize = kGameStateSize + kSaveVariablesSize;
inline constexpr std::size_t kSaveFileSize = kSaveHeaderSize + kSaveBodySize;
static_assert(kSaveBodySize == 112988 && kSaveFileSize == 135836);

using SavedValues = std::array<i32, CVariableTable::kCapacity>;

// The whole file: header, then the scrambled body of the state and the values.
std::vector<u8> BuildSaveFile(const SaveHeader& header, const GameState& state,
                              const SavedValues& values);
// Reads a file into the three parts from its first kSaveFileSize bytes (what lies behind them
// is no part of the save); false, with nothing written, when the data is shorter or its header or
// state is not sound (see IsSoundSavedState).
bool ParseSaveFile(std::span<const u8> data, SaveHeader& header, GameState& state,
                   SavedValues& values);
// The header alone, from the first bytes of a file; false when they are short or its texts are
// not terminated.
bool ParseSaveHeader(std::span<const u8> data, SaveHeader& header);

// A play state read from a file is used only when every count and index lies in its table and
// every name is terminated within its field.
bool IsSoundSavedState(const GameState& state);

// The date fields and the date text of the header.
void SetHeaderDate(SaveHeader& header, const plat::LocalDateTime& time);
// The header text: "選択肢" while a choice is open, else the current window's page with "\r\n"
// between its lines, cut to fit its field.
std::string MakeHeaderText(const GameState& state);

// File name of save slot n below the base folder: "save\File<n>.sav".
std::string SaveFilePath(const char* basePath, int n);

// What a load of a save that cannot be used says, from the load screen or another way.
inline constexpr char kDamagedSaveMessage[] = "このセーブデータはロードできません";
