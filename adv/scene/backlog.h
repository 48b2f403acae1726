#pragma once
// The backlog: the record of the pages left behind, and its full-screen view.
#include "adv/script/game_state.h"

class CDirectDrawSurface;
class CMessageHandler;
class CTask;

// What the view needs of the screen whose place it takes while it is open.
class IBacklogOpener {
 public:
  virtual ~IBacklogOpener() = default;
  virtual CTask* GetOpenerTask() = 0;
  virtual CMessageHandler* GetOpenerHandler() = 0;
  // The opener's pending request carried out; 1 when one was (the view's frame ends there).
  virtual int DoRequest() = 0;
  // The opener's scene, which the view's backdrop is made from.
  virtual CDirectDrawSurface* GetSceneImage() = 0;
  // The message windows and their click-wait icon drawn or not.
  virtual void SetWindowsDrawn(u32 drawn) = 0;
  virtual bool IsStartedFromExtras() = 0;
};

class IBacklog {
 public:
  virtual ~IBacklog() = default;
  virtual bool HasPages() = 0;
  // The view takes the opener's place in the task list and the message chain until the player
  // closes it, then gives it back. 0 (nothing changes) when the record is empty.
  virtual u32 Open(IBacklogOpener& opener) = 0;
  // The current page of the state's current window goes into the record.
  virtual void Add(const GameState& state) = 0;
  virtual void Clear() = 0;
};
