#pragma once
// What outlives a play-through: the current play state, the settings block, the script
// variables and the read-flag position of the running script.
#include <memory>

#include "adv/script/game_state.h"
#include "adv/save/system_data.h"
#include "adv/script/variable_table.h"

class CSaveData {
 public:
  CSaveData();

  GameState* GetState() { return m_pState.get(); }
  SystemData& GetSystemData() { return m_SystemData; }
  CVariableTable& GetVariables() { return m_Variables; }
  const CVariableTable& GetVariables() const { return m_Variables; }

  int m_nReadFlagPoint = 0;   // index of the current read-flag point in the running script
  int m_nCurrentScript = -1;  // index of the running script in the read-flag table
  int m_nAlreadyRead = 0;     // 1 when the current point was read before this visit

 private:
  std::unique_ptr<GameState> m_pState;
  SystemData m_SystemData;
  CVariableTable m_Variables;
};
