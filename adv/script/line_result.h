#pragma once
// The interpreter's answer for one script line: whether the in-game screen runs the executor for
// it and whether it goes on reading or waits.
#include "platform/types.h"

enum LineResult : i32 {
  kLineNothing = 0,         // false If/Ifs, no keyword, not a command: read on
  kLineExec = 1,            // executor, then read on
  kLineKeyWait = 2,         // KW
  kLineTimedWait = 3,       // TW
  kLineWindowImage = 6,     // WinImage, WinType, WinFrameType
  kLineSound = 9,           // SndPlay, SndStop
  kLineRenderSet = 10,      // no executor call
  kLineLayer = 11,          // layer commands: compose the prepared set
  kLineStopFrame = 12,      // moves, UpDate, Effect, ...: stop reading for this frame
  kLineRenderUpdate = 13,   // RenderUpdate
  kLineWindowRedraw = 14,   // WinFrame, WinPos, ..., Return at an empty stack
  kLineJumped = 16,         // a jump was made: read on from the new position
  kLineSelect = 17,         // SltRun
  kLineMaskSelect = 18,     // SltMaskRun
  kLinePlaceSelect = 19,    // SltPlaceRun
  kLineSpeakerParsed = 20,  // speaker line, from ParseLine
  kLineEnd = 21,            // "#": the end of the script
  kLineError = 22,          // an error, or a command that must not act now
  kLineSpeaker = 23,        // speaker line, from NextLine
};
