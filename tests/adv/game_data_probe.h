#pragma once
// Test access to the game data's parsed command and its tables.
#include "adv/script/game_data.h"

class CGameDataProbe {
 public:
  explicit CGameDataProbe(CGameData& data) : d(data) {}

  const char* Command() const { return d.m_szCommand; }
  int ArgCount() const { return d.m_nArgCount; }
  int HighlightCount() const { return d.m_nHighlightCount; }

 private:
  CGameData& d;
};
