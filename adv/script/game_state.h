#pragma once
// The record of one play position. A save file stores it byte for byte, so every record here is
// a file format: sizes and offsets are fixed (checked below) and SerializeState/DeserializeState
// write and read it little-endian field by field, whatever the host.
#include <cstddef>
#include <span>
#include <vector>

#include "platform/types.h"

inline constexpr int kMessageCells = 581;
inline constexpr int kRubyRecords = 16;
inline constexpr int kRubyCells = 64;
inline constexpr int kWindowCount = 3;
inline constexpr int kVoiceNames = 9;  // channels 5 to 13
inline constexpr int kChoiceCount = 5;
inline constexpr int kMaskAreaCount = 16;
inline constexpr int kCallStackSize = 100;
inline constexpr int kSoundRecords = 14;
inline constexpr int kImageSlots = 100;
inline constexpr int kWindowLayers = 8;
inline constexpr int kPlaceRecords = 4;

// Every record lists its fields once in Visit, in order; the serializer walks that list.
#define ZEL_FIELDS(...)    \
  template <class V>       \
  void Visit(V& v) {       \
    v(__VA_ARGS__);        \
  }                        \
  template <class V>       \
  void Visit(V& v) const { \
    v(__VA_ARGS__);        \
  }

struct TextCell {
  u32 reserved0;
  char ch[3];  // one or two Shift-JIS bytes and a NUL; "■" for an inline icon
  u8 reserved7;
  i32 width;
  i32 height;
  i32 x;
  i32 y;
  u8 color[3];  // red, green, blue
  u8 reserved27[2];
  u8 icon;     // 1 for an inline icon cell
  u8 iconRow;  // row in the icon table, 255 when the key was not found
  u8 reserved31;
  ZEL_FIELDS(reserved0, ch, reserved7, width, height, x, y, color, reserved27, icon, iconRow,
             reserved31)
};
static_assert(sizeof(TextCell) == 32 && offsetof(TextCell, width) == 8 &&
              offsetof(TextCell, color) == 24 && offsetof(TextCell, icon) == 29);

struct RubyRecord {
  i32 startCell;
  char text[16];
  i32 baseLength;  // bytes of the base text; an icon counts 2
  ZEL_FIELDS(startCell, text, baseLength)
};
static_assert(sizeof(RubyRecord) == 24);

struct MessageWindow {
  TextCell cells[kMessageCells];
  char voiceNames[kVoiceNames][32];
  char speakerName[32];
  i32 cellCount;
  RubyRecord rubies[kRubyRecords];
  i32 rubyCount;
  TextCell rubyCells[kRubyCells];
  i32 rubyCellCount;
  i32 textRight;
  i32 textBottom;
  i32 speakerIndex;  // into the 40 speaker names, -1 none
  i32 reserved;
  // Whether any of the page's voice channels has a name.
  bool HasVoiceName() const {
    for (const auto& name : voiceNames) {
      if (name[0]) return true;
    }
    return false;
  }
  ZEL_FIELDS(cells, voiceNames, speakerName, cellCount, rubies, rubyCount, rubyCells, rubyCellCount,
             textRight, textBottom, speakerIndex, reserved)
};
static_assert(sizeof(MessageWindow) == 21372 && offsetof(MessageWindow, voiceNames) == 18592 &&
              offsetof(MessageWindow, speakerName) == 18880 &&
              offsetof(MessageWindow, cellCount) == 18912 &&
              offsetof(MessageWindow, rubies) == 18916 &&
              offsetof(MessageWindow, rubyCount) == 19300 &&
              offsetof(MessageWindow, rubyCells) == 19304 &&
              offsetof(MessageWindow, rubyCellCount) == 21352 &&
              offsetof(MessageWindow, textRight) == 21356 &&
              offsetof(MessageWindow, textBottom) == 21360 &&
              offsetof(MessageWindow, speakerIndex) == 21364);

struct WindowStyle {
  u8 color[3];
  u8 reserved3;
  i32 originX;
  i32 originY;
  i32 charWidth;
  i32 charHeight;
  char fontFace[32];
  u8 reserved52[3];
  u8 reserved55;
  ZEL_FIELDS(color, reserved3, originX, originY, charWidth, charHeight, fontFace, reserved52,
             reserved55)
};
static_assert(sizeof(WindowStyle) == 56 && offsetof(WindowStyle, charWidth) == 12 &&
              offsetof(WindowStyle, fontFace) == 20 && offsetof(WindowStyle, reserved52) == 52);

struct WindowSetting {
  u32 frame;  // WinFrame: 1 shows the click-wait icon on this window
  u8 reserved4[20];
  u8 reserved24[16];
  char picture[32];  // WinImage
  u8 priority;       // WinSetPry
  u8 reserved73[3];
  ZEL_FIELDS(frame, reserved4, reserved24, picture, priority, reserved73)
};
static_assert(sizeof(WindowSetting) == 76 && offsetof(WindowSetting, picture) == 40 &&
              offsetof(WindowSetting, priority) == 72);

// A mask area keeps its colour in the text field. The colour bytes are at offsets 148, 149 and 150
// of the record (text bytes 82 to 84), not of the text field: counted from the field, byte 150
// would be the first byte of the R flag. kMaskColorOffset is that record offset.
struct ChoiceRecord {
  u8 kind;   // 0 a choice, 1 a mask area
  u8 index;  // its own index
  char script[32];
  char label[32];
  char text[150];
  u32 rFlag;    // registered by SltAddR
  u32 noLabel;  // registered with a text only
  ZEL_FIELDS(kind, index, script, label, text, rFlag, noLabel)
};
static_assert(sizeof(ChoiceRecord) == 224 && offsetof(ChoiceRecord, script) == 2 &&
              offsetof(ChoiceRecord, label) == 34 && offsetof(ChoiceRecord, text) == 66 &&
              offsetof(ChoiceRecord, rFlag) == 216 && offsetof(ChoiceRecord, noLabel) == 220);
inline constexpr std::size_t kMaskColorOffset = 148;
static_assert(kMaskColorOffset + 3 <= offsetof(ChoiceRecord, rFlag));

// The red, green and blue bytes of a mask area.
u8* MaskColor(ChoiceRecord& r);
const u8* MaskColor(const ChoiceRecord& r);

struct ScriptCallStack {
  char scripts[kCallStackSize][260];
  i32 positions[kCallStackSize];
  i32 depth;  // at most 99
  ZEL_FIELDS(scripts, positions, depth)
};
static_assert(sizeof(ScriptCallStack) == 26404 && offsetof(ScriptCallStack, positions) == 26000);

struct LayerRecord {
  i32 shown;
  i32 inUse;
  i32 blitMode;
  char picture[32];
  i32 slot;  // -1 none
  i32 x;
  i32 y;
  i32 priority;
  i32 rate;
  i32 tintOn;
  u8 tintLevel;
  u8 tint[3];
  u8 color[3];
  u8 reserved75;
  ZEL_FIELDS(shown, inUse, blitMode, picture, slot, x, y, priority, rate, tintOn, tintLevel, tint,
             color, reserved75)
};
static_assert(sizeof(LayerRecord) == 76 && offsetof(LayerRecord, slot) == 44 &&
              offsetof(LayerRecord, priority) == 56 && offsetof(LayerRecord, tintLevel) == 68 &&
              offsetof(LayerRecord, color) == 72);

struct LayerSet {
  LayerRecord layers[6];
  i32 order[6];
  u8 unused480[240];
  i32 lastTinted;
  u8 unused724[32];
  i32 scrollX;
  i32 scrollY;
  char overlay[32];
  i32 overlayOn;
  i32 invert;
  ZEL_FIELDS(layers, order, unused480, lastTinted, unused724, scrollX, scrollY, overlay, overlayOn,
             invert)
};
static_assert(sizeof(LayerSet) == 804 && offsetof(LayerSet, order) == 456 &&
              offsetof(LayerSet, lastTinted) == 720 && offsetof(LayerSet, scrollX) == 756 &&
              offsetof(LayerSet, overlay) == 764 && offsetof(LayerSet, invert) == 800);

struct SoundRecord {
  char name[32];
  u32 replay;
  u32 loop;
  ZEL_FIELDS(name, replay, loop)
};
static_assert(sizeof(SoundRecord) == 40);

struct WeatherRecord {
  i32 on;
  char picture[32];
  i32 cameraPosition[3];
  i32 cameraDirection[3];
  i32 wind[3];
  i32 particles;
  i32 interval;
  ZEL_FIELDS(on, picture, cameraPosition, cameraDirection, wind, particles, interval)
};
static_assert(sizeof(WeatherRecord) == 80 && offsetof(WeatherRecord, cameraPosition) == 36 &&
              offsetof(WeatherRecord, particles) == 72);

struct ImageSlotRecord {
  i32 refCount;
  char name[32];
  u8 color[3];
  u8 padding;
  i32 width;
  i32 height;
  ZEL_FIELDS(refCount, name, color, padding, width, height)
};
static_assert(sizeof(ImageSlotRecord) == 48 && offsetof(ImageSlotRecord, width) == 40);

struct PlaceRecord {
  u8 inUse;
  u8 rFlag;
  char script[32];
  char label[32];
  char character[32];
  char panel[32];
  ZEL_FIELDS(inUse, rFlag, script, label, character, panel)
};
static_assert(sizeof(PlaceRecord) == 130 && offsetof(PlaceRecord, panel) == 98);

struct GameState {
  char scriptName[32];
  // Address of the script text while it runs. The text itself is held by the game data; this
  // field is written as 0 and ignored when read.
  u32 textAddress;
  i32 position;  // number of the next entry of the script index
  char sceneTitle[32];
  MessageWindow windows[kWindowCount];
  WindowStyle styles[kWindowCount];
  WindowSetting settings[kWindowCount];
  i32 currentWindow;
  u32 reserved64588;
  u8 reserved64592;
  u8 reserved64593[3];
  u32 reserved64596;
  ChoiceRecord choices[kChoiceCount];
  ChoiceRecord maskAreas[kMaskAreaCount];
  char maskPicture[32];
  i32 choicesShown;
  i32 maskAreasShown;
  u8 selectionPending;
  u8 reserved69345[3];
  ScriptCallStack callStack;
  i32 selectionMode;  // 0 none, 1 choice box, 2 mask selection, 3 place selection
  LayerSet shownSet;
  LayerSet preparedSet;
  LayerRecord windowLayers[kWindowLayers];
  i32 windowOrder[kWindowLayers];
  SoundRecord sounds[kSoundRecords];
  u32 systemIcon;
  WeatherRecord weather[3];  // rain, snow, leaves
  u8 reserved98808[32];
  u8 reserved98840[640];
  u32 reserved99480;
  u32 reserved99484;
  u8 reserved99488[44];
  char weatherMask[32];
  ImageSlotRecord slots[kImageSlots];
  u32 waitIcon;
  u32 sysLock;
  u32 syncTime;
  u32 display;
  u32 windowPosition;
  i32 frameType;
  u32 novel;
  u8 reserved104392[32];
  i32 hoveredPanel;
  i32 placeCount;
  PlaceRecord places[kPlaceRecords];
  u8 reserved104952[4];
  i32 savedPriorities[4];
  u8 reserved104972[4];
  u8 savedFrameShown;
  u8 reserved104977[3];
  u8 messageSpeedOn;
  u8 reserved104981[3];
  i32 messageSpeed;
  ZEL_FIELDS(scriptName, textAddress, position, sceneTitle, windows, styles, settings,
             currentWindow, reserved64588, reserved64592, reserved64593, reserved64596, choices,
             maskAreas, maskPicture, choicesShown, maskAreasShown, selectionPending, reserved69345,
             callStack, selectionMode, shownSet, preparedSet, windowLayers, windowOrder, sounds,
             systemIcon, weather, reserved98808, reserved98840, reserved99480, reserved99484,
             reserved99488, weatherMask, slots, waitIcon, sysLock, syncTime, display,
             windowPosition, frameType, novel, reserved104392, hoveredPanel, placeCount, places,
             reserved104952, savedPriorities, reserved104972, savedFrameShown, reserved104977,
             messageSpeedOn, reserved104981, messageSpeed)
};
static_assert(sizeof(GameState) == 104988);
static_assert(
    offsetof(GameState, textAddress) == 32 && offsetof(GameState, position) == 36 &&
    offsetof(GameState, sceneTitle) == 40 && offsetof(GameState, windows) == 72 &&
    offsetof(GameState, styles) == 64188 && offsetof(GameState, settings) == 64356 &&
    offsetof(GameState, currentWindow) == 64584 && offsetof(GameState, reserved64588) == 64588 &&
    offsetof(GameState, reserved64592) == 64592 && offsetof(GameState, reserved64596) == 64596 &&
    offsetof(GameState, choices) == 64600 && offsetof(GameState, maskAreas) == 65720 &&
    offsetof(GameState, maskPicture) == 69304 && offsetof(GameState, choicesShown) == 69336 &&
    offsetof(GameState, maskAreasShown) == 69340 &&
    offsetof(GameState, selectionPending) == 69344 && offsetof(GameState, callStack) == 69348 &&
    offsetof(GameState, selectionMode) == 95752 && offsetof(GameState, shownSet) == 95756 &&
    offsetof(GameState, preparedSet) == 96560 && offsetof(GameState, windowLayers) == 97364 &&
    offsetof(GameState, windowOrder) == 97972 && offsetof(GameState, sounds) == 98004 &&
    offsetof(GameState, systemIcon) == 98564 && offsetof(GameState, weather) == 98568 &&
    offsetof(GameState, reserved98808) == 98808 && offsetof(GameState, reserved98840) == 98840 &&
    offsetof(GameState, reserved99480) == 99480 && offsetof(GameState, reserved99484) == 99484 &&
    offsetof(GameState, reserved99488) == 99488 && offsetof(GameState, weatherMask) == 99532 &&
    offsetof(GameState, slots) == 99564 && offsetof(GameState, waitIcon) == 104364 &&
    offsetof(GameState, sysLock) == 104368 && offsetof(GameState, syncTime) == 104372 &&
    offsetof(GameState, display) == 104376 && offsetof(GameState, windowPosition) == 104380 &&
    offsetof(GameState, frameType) == 104384 && offsetof(GameState, novel) == 104388 &&
    offsetof(GameState, reserved104392) == 104392 && offsetof(GameState, hoveredPanel) == 104424 &&
    offsetof(GameState, placeCount) == 104428 && offsetof(GameState, places) == 104432 &&
    offsetof(GameState, reserved104952) == 104952 &&
    offsetof(GameState, savedPriorities) == 104956 &&
    offsetof(GameState, savedFrameShown) == 104976 &&
    offsetof(GameState, messageSpeedOn) == 104980 && offsetof(GameState, messageSpeed) == 104984);

inline constexpr std::size_t kGameStateSize = sizeof(GameState);

// The record as stored in a file: little-endian, the text address written as 0.
std::vector<u8> SerializeState(const GameState& state);
// Reads a stored record; false when the data is shorter than the record. The text address is
// set to 0 whatever the file holds.
bool DeserializeState(std::span<const u8> data, GameState& state);

// Zeroes the record.
void ClearRecord(GameState& state);
void ClearWindowText(MessageWindow& window);

// The picture of the current window's frame for the state's layout: the novel frame, else frame
// A, B or C for frame type 0, 1 or 2; null for any other type.
const char* FramePicture(const GameState& state);
