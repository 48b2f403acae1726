#pragma once
// What the in-game screen asks of pieces of the game that are built elsewhere: the transition,
// effect and weather objects, the window, sound and screen commands, the choice box, the sound
// channels' volumes, the save slots around choices, the backlog and the other screens. The
// defaults do nothing and answer "nothing happened"; the game application supplies the real ones.
#include "adv/script/game_state.h"
#include "platform/types.h"

class CWaitLink;

// Executor keywords, in the executor's table order (1-based as the table counts them).
enum ExecKeyword : i32 {
  kKwBgSet = 1,
  kKwChrSet,
  kKwBgMove,
  kKwChrMove,
  kKwBgSetColor,
  kKwBgSetXY,
  kKwChrSetXY,
  kKwBgSetRate,
  kKwBgSetARGB,
  kKwChrSetARGB,
  kKwChrSetPry,
  kKwChrDel,
  kKwUpDate,
  kKwEffect,
  kKwWeatherMask,
  kKwRain,
  kKwRainPow,
  kKwSnow,
  kKwSnowPow,
  kKwSnowSpeed,
  kKwWorldSize,
  kKwCameraPosition,
  kKwCameraDirection,
  kKwWindDirection,
  kKwVostiEffect,
  kKwLeaf,
  kKwLeafPow,
  kKwReversal,
  kKwMov,
  kKwAdd,
  kKwSub,
  kKwMul,
  kKwDiv,
  kKwMod,
  kKwInc,
  kKwDec,
  kKwRnd,
  kKwWinFrame,
  kKwWinClear,
  kKwWinPos,
  kKwWinFontColor,
  kKwWinFontSize,
  kKwWinCurrent,
  kKwWinSetPry,
  kKwWinDisplay,
  kKwWinImage,
  kKwWinType,
  kKwWinFrameType,
  kKwCR,
  kKwKW,
  kKwTW,
  kKwSltAdd,
  kKwSltDel,
  kKwSltRun,
  kKwSltMaskAdd,
  kKwSltMaskDel,
  kKwSltMaskRun,
  kKwSltMaskSet,
  kKwSndLoad,
  kKwSndPlay,
  kKwSndStop,
  kKwMoviePlay,
  kKwCursorSet,
  kKwSystemIcon,
  kKwTitleReturn,
  kKwWaitIcon,
  kKwSysLock,
  kKwDate,
  kKwPlayStart,
  kKwPlayEnd,
  kKwSltPlaceAdd,
  kKwSltPlaceAddR,
  kKwSltPlaceDel,
  kKwSltPlaceRun,
  kKwCount = kKwSltPlaceRun
};

inline constexpr int kExecArgs = 20;
inline constexpr int kExecFieldSize = 260;
using ExecArgs = char[kExecArgs][kExecFieldSize];

class IGameMainPorts {
 public:
  virtual ~IGameMainPorts() = default;

  // The work of an executor keyword that belongs to the transition, effect, weather, window,
  // sound and screen commands (UpDate's own transition excepted). Returns the executor result.
  virtual int ExecCommand(i32 /*keyword*/, const ExecArgs& /*args*/, GameState& /*state*/) {
    return 1;
  }
  // Starts the transition an UpDate names (args[0]) and points it at `wake`: 1 started, 0 no
  // such transition, -1 the transition refused to start.
  virtual int StartUpdateTransition(const ExecArgs& /*args*/, CWaitLink* /*wake*/) { return 0; }

  // Input and requests: 1 when a pending request was handled (the frame ends there).
  virtual int DoRequest() { return 0; }
  // The system button under (x, y), -1 none; a click on one.
  virtual i32 FindSystemButton(i32 /*x*/, i32 /*y*/) { return -1; }
  virtual void OnSystemButton(i32 /*button*/) {}
  // A click in a selection mode (1 choice box, 2 mask, 3 place); 1 when it was taken.
  virtual int OnSelectionClick(GameState& /*state*/, i32 /*x*/, i32 /*y*/) { return 0; }
  // The choice box follows the mouse or the keyboard in selection mode 1.
  virtual void TrackSelection(GameState& /*state*/) {}
  // A yes/no question of the title and menu returns: 2 yes.
  virtual int ConfirmReturn() { return 0; }
  virtual void OpenTitle(bool /*withLogo*/) {}
  virtual void OpenExtras() {}
  virtual void OpenSystemScreen(CWaitLink* /*wake*/) {}
  // The backlog: whether it holds pages; opening it.
  virtual bool BacklogHasPages() { return false; }
  virtual void OpenBacklog(CWaitLink* /*wake*/) {}
  virtual void AddBacklog(const GameState& /*state*/) {}
  virtual void ClearBacklog() {}
  // Save slots around choices.
  virtual void AutoSaveAtChoice() {}
  virtual void CommitChoiceSave() {}

  // Sound channels 0-13: whether one plays looping, and its buffer's mute flag and volume (and,
  // with alsoChannel, the channel volume).
  virtual bool IsLooping(i32 /*channel*/) { return false; }
  virtual void SetChannelVolume(i32 /*channel*/, u32 /*mute*/, i32 /*volume*/,
                                bool /*alsoChannel*/) {}
  // Weather effects stopped (Clear) and restarted from their records (scene restore).
  virtual void StopWeather() {}
  virtual void RestartWeather(const GameState& /*state*/) {}
  virtual bool AnyWeatherOn() { return false; }
  // Whether the current point of the script was read before (the read flags).
  virtual bool IsCurrentRead() { return false; }
  // Title picture and choice saves after a clear.
  virtual void AfterClear() {}
};
