#include "adv/save/save_data.h"

#include <cstring>

CSaveData::CSaveData() : m_pState(std::make_unique<GameState>()) {
  ClearRecord(*m_pState);
  std::memset(&m_SystemData, 0, sizeof(m_SystemData));
}
