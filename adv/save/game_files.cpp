/*
 * Builds the save files' names and finds the longest name the game opens.
 */
#include "adv/save/game_files.h"

#include <algorithm>
#include <string_view>

#include "adv/save/save_slots.h"

std::string SaveFileName(int n) { return "save\\File" + std::to_string(n) + ".sav"; }

std::size_t LongestGameFileName() {
  std::size_t longest = 0;
  for (std::string_view name : {kScriptArcFile, kPict2ArcFile, kOpeningMovieFile, kSettingFile,
                                kSystemFile, kReadFlagFile}) {
    longest = std::max(longest, name.size());
  }
  // Only the digits vary a save name's length, so the last player slot stands for those below it.
  for (int slot : {kLastPlayerSlot, kChoiceSaveSlot, kQuickSaveSlot, kAutoSaveSlot}) {
    longest = std::max(longest, SaveFileName(slot).size());
  }
  return longest;
}
