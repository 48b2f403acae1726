#pragma once
// The backlog: the record of the pages left behind, and its full-screen view.
#include "adv/script/game_state.h"

class CWaitLink;

class IBacklog {
 public:
  virtual ~IBacklog() = default;
  virtual bool HasPages() = 0;
  // The view takes the in-game screen's place and wakes `wake` when it closes.
  virtual void Open(CWaitLink* wake) = 0;
  // The current page of the state's current window goes into the record.
  virtual void Add(const GameState& state) = 0;
  virtual void Clear() = 0;
};
