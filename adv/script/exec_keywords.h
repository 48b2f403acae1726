/*
 * One macro list is expanded twice here, into the keyword numbers and into the table of names and
 * owners, so a word's number and its row cannot drift apart. Whoever expands the list defines a
 * macro with five parameters, passes it as X and undefines it afterwards. Numbers follow the
 * position in the list: inserting or moving a word renumbers those after it, and the table moves
 * along with them. Neither expansion here uses the op, result and handler columns.
 */
#pragma once
// The script keywords that reach the in-game screen's executor, written once: the executor's
// keyword numbers, its dispatch and the interpreter's entries for these words all come from
// this list.
#include "adv/script/line_result.h"
#include "platform/types.h"

// X(keyword, interpreter op, line result, executor owner, executor handler), in the executor's
// order of testing. The owner says who does the executor's work: Scene (the in-game screen
// itself, with the handler named last), Effects (the weather commands) or None (the interpreter
// did all of it). For the last two the handler is the owner's name again.
#define ZEL_EXEC_KEYWORDS(X)                                    \
  X(BgSet, None, kLineLayer, Scene, BgSet)                      \
  X(ChrSet, None, kLineLayer, Scene, ChrSet)                    \
  X(BgMove, None, kLineStopFrame, Scene, Move)                  \
  X(ChrMove, None, kLineLayer, Scene, Move)                     \
  X(BgSetColor, None, kLineLayer, Scene, BgSetColor)            \
  X(BgSetXY, None, kLineLayer, Scene, BgSetXY)                  \
  X(ChrSetXY, None, kLineLayer, Scene, ChrSetXY)                \
  X(BgSetRate, None, kLineLayer, Scene, BgSetRate)              \
  X(BgSetARGB, None, kLineLayer, Scene, SetARGB)                \
  X(ChrSetARGB, None, kLineLayer, Scene, SetARGB)               \
  X(ChrSetPry, None, kLineLayer, Scene, ChrSetPry)              \
  X(ChrDel, None, kLineLayer, Scene, ChrDel)                    \
  X(UpDate, None, kLineStopFrame, Scene, UpDate)                \
  X(Effect, None, kLineStopFrame, Scene, Effect)                \
  X(WeatherMask, None, kLineExec, Effects, Effects)             \
  X(Rain, None, kLineExec, Effects, Effects)                    \
  X(RainPow, None, kLineExec, Effects, Effects)                 \
  X(Snow, None, kLineExec, Effects, Effects)                    \
  X(SnowPow, None, kLineExec, Effects, Effects)                 \
  X(SnowSpeed, None, kLineExec, Effects, Effects)               \
  X(WorldSize, None, kLineExec, None, None)                     \
  X(CameraPosition, None, kLineExec, Effects, Effects)          \
  X(CameraDirection, None, kLineExec, Effects, Effects)         \
  X(WindDirection, None, kLineExec, Effects, Effects)           \
  X(VostiEffect, None, kLineStopFrame, Scene, VostiEffect)      \
  X(Leaf, None, kLineExec, Effects, Effects)                    \
  X(LeafPow, None, kLineExec, Effects, Effects)                 \
  X(Reversal, None, kLineStopFrame, Scene, Reversal)            \
  X(Mov, Mov, kLineExec, None, None)                            \
  X(Add, Add, kLineExec, None, None)                            \
  X(Sub, Sub, kLineExec, None, None)                            \
  X(Mul, Mul, kLineExec, None, None)                            \
  X(Div, Div, kLineExec, None, None)                            \
  X(Mod, Mod, kLineExec, None, None)                            \
  X(Inc, Inc, kLineExec, None, None)                            \
  X(Dec, Dec, kLineExec, None, None)                            \
  X(Rnd, Rnd, kLineExec, None, None)                            \
  X(WinFrame, WinFrame, kLineWindowRedraw, Scene, WinFrame)     \
  X(WinClear, WinClear, kLineExec, Scene, WinClear)             \
  X(WinPos, None, kLineWindowRedraw, Scene, WinPos)             \
  X(WinFontColor, WinFontColor, kLineExec, None, None)          \
  X(WinFontSize, WinFontSize, kLineExec, None, None)            \
  X(WinCurrent, WinCurrent, kLineExec, Scene, WinCurrent)       \
  X(WinSetPry, WinSetPry, kLineWindowRedraw, Scene, WinSetPry)  \
  X(WinDisplay, WinDisplay, kLineExec, None, None)              \
  X(WinImage, WinImage, kLineWindowImage, Scene, WinImage)      \
  X(WinType, None, kLineWindowImage, Scene, WinType)            \
  X(WinFrameType, None, kLineWindowImage, Scene, WinFrameType)  \
  X(CR, CR, kLineExec, None, None)                              \
  X(KW, KW, kLineKeyWait, Scene, KW)                            \
  X(TW, None, kLineTimedWait, Scene, TW)                        \
  X(SltAdd, SltAdd, kLineExec, None, None)                      \
  X(SltDel, SltDel, kLineExec, None, None)                      \
  X(SltRun, SltRun, kLineSelect, Scene, SltRun)                 \
  X(SltMaskAdd, SltMaskAdd, kLineExec, None, None)              \
  X(SltMaskDel, SltMaskDel, kLineExec, None, None)              \
  X(SltMaskRun, SltMaskRun, kLineMaskSelect, Scene, SltMaskRun) \
  X(SltMaskSet, SltMaskSet, kLineExec, Scene, SltMaskSet)       \
  X(SndLoad, SndLoad, kLineExec, None, None)                    \
  X(SndPlay, SndPlay, kLineSound, Scene, Sound)                 \
  X(SndStop, SndStop, kLineSound, Scene, Sound)                 \
  X(MoviePlay, None, kLineExec, Scene, MoviePlay)               \
  X(CursorSet, None, kLineExec, None, None)                     \
  X(SystemIcon, None, kLineWindowRedraw, Scene, SystemIcon)     \
  X(TitleReturn, None, kLineWindowRedraw, Scene, TitleReturn)   \
  X(WaitIcon, WaitIcon, kLineExec, None, None)                  \
  X(SysLock, SysLock, kLineExec, None, None)                    \
  X(Date, None, kLineStopFrame, Scene, Date)                    \
  X(PlayStart, None, kLineStopFrame, Scene, PlaySelect)         \
  X(PlayEnd, None, kLineStopFrame, Scene, PlaySelect)           \
  X(SltPlaceAdd, None, kLineExec, Scene, SltPlaceAdd)           \
  X(SltPlaceAddR, None, kLineExec, Scene, SltPlaceAdd)          \
  X(SltPlaceDel, None, kLineExec, Scene, SltPlaceDel)           \
  X(SltPlaceRun, None, kLinePlaceSelect, Scene, SltPlaceRun)

// Executor keyword numbers, 1-based in the list's order.
enum ExecKeyword : i32 {
  // Zero is kept for no keyword, which is why the numbers start at 1 and a table index is the
  // number less 1.
  kKwNone = 0,
// Pastes the word onto kKw and ignores the other four columns: BgSet becomes kKwBgSet. The comma
// belongs to the macro because the list has no separators between its entries.
#define ZEL_EXEC_ENUM(name, op, result, owner, handler) kKw##name,
  // With no values given, each enumerator is one more than the last: kKwBgSet is 1, kKwChrSet 2,
  // kKwBgMove 3. kKwEnd comes directly after the final word and so is one past the highest keyword
  // number.
  ZEL_EXEC_KEYWORDS(ZEL_EXEC_ENUM)
#undef ZEL_EXEC_ENUM
      kKwEnd
};
// Numbering starts at 1, so the end marker less 1 is the number of words: a list of three would
// give kKwEnd 4 and a count of 3. It also sizes kExecKeywords, which is filled from the same list
// and therefore has no empty rows.
inline constexpr int kKwCount = kKwEnd - 1;

// The enumerators must be spelled as in the list's fourth column, because the table macro pastes
// that column after ExecOwner::. A new owner in the list needs its enumerator here or the table
// does not compile. The None of the op column is a separate thing and does not refer to this type.
enum class ExecOwner { Scene, Effects, None };

// The row does not store its number: keyword k is at kExecKeywords[k - 1], valid for k from 1 to
// kKwCount. kKwNone must be ruled out before the lookup, as it would give index -1. The name is a
// string literal made from the list's word, so the pointer stays valid for the whole run.
struct ExecKeywordEntry {
  const char* name;
  ExecOwner owner;
};

// The list as data, indexed by keyword number - 1.
inline constexpr ExecKeywordEntry kExecKeywords[kKwCount] = {
#define ZEL_EXEC_ENTRY(name, op, result, owner, handler) {#name, ExecOwner::owner},
    ZEL_EXEC_KEYWORDS(ZEL_EXEC_ENTRY)
#undef ZEL_EXEC_ENTRY
};

// The executor's copy of a command's arguments: the first 20, 260 bytes each.
inline constexpr int kExecArgs = 20;
// The size includes the terminating zero, which leaves 259 bytes of text. ExecArgs is one block of
// 20 × 260 = 5200 bytes, with argument i starting at byte 260 × i. Pass it by reference: as a
// plain parameter it would decay to a pointer to its first row and lose the count of 20.
inline constexpr int kExecFieldSize = 260;
using ExecArgs = char[kExecArgs][kExecFieldSize];
