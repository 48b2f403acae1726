// The play state record: its stored layout and its reset for a new game.
#include "adv/script/game_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "adv/script/game_data.h"
#include "tools/lib/game_state_writer.h"

namespace {

// Checks that a play state survives the trip between its stored bytes and the GameState struct,
// and that starting a new game resets the fields it should and leaves others alone. The layout
// tests build a byte image by hand, load it with DeserializeState into a record from NewState, and
// compare fields; SerializeState then takes the record back to bytes. The reset test starts
// instead from a record full of a marker byte, so that a field InitState skipped can be told from
// one it set.
std::unique_ptr<GameState> NewState() {
  auto s = std::make_unique<GameState>();
  ClearRecord(*s);
  return s;
}

// Every field named in the record's tables, written at its offset by the independent writer, is
// read into the field of the same meaning, and writing the record back gives the same bytes.
TEST(GameStateLayout, FieldsAtTheirOffsets) {
  // Positions below are absolute byte offsets, put together as table start + index × record size +
  // field offset: the picture name of setting 2 is at 64356 + 2 × 76 + 40 = 64548. Moving or
  // resizing a stored field shifts every offset after it.
  tools::GameStateBytes b;
  b.Str(0, 32, "main.txt");
  b.I32(36, 1234);
  b.Str(40, 32, "序章");
  // Window 1: cell 2, a voice name, the speaker, counts and edges.
  const std::size_t w1 = 72 + 21372;
  // The character field is three bytes long, room for a two-byte character and its terminator.
  b.Str(w1 + 2 * 32 + 4, 3, "あ");
  b.I32(w1 + 2 * 32 + 8, 22);
  // A negative value shows that the coordinate is read back as signed.
  b.I32(w1 + 2 * 32 + 20, -7);
  b.U8(w1 + 2 * 32 + 24, 200);
  b.U8(w1 + 2 * 32 + 29, 1);
  b.U8(w1 + 2 * 32 + 30, 255);
  b.Str(w1 + 18592 + 3 * 32, 32, "v.ogg");
  b.Str(w1 + 18880, 32, "ルメイ");
  b.I32(w1 + 18912, 3);
  // Ruby records are 24 bytes, so the lone 24 selects record 1 and the last number is the field
  // inside it.
  b.I32(w1 + 18916 + 24 + 0, 5);
  b.Str(w1 + 18916 + 24 + 4, 16, "るび");
  b.I32(w1 + 18916 + 24 + 20, 4);
  b.I32(w1 + 19300, 2);
  // Index 63 is the last ruby cell: 19304 + 64 × 32 = 21352, exactly where the ruby cell count
  // follows. A wrong cell size or count would push one into the other.
  b.I32(w1 + 19304 + 63 * 32 + 16, 99);
  b.I32(w1 + 21352, 6);
  b.I32(w1 + 21356, 500);
  b.I32(w1 + 21360, 300);
  b.I32(w1 + 21364, 39);
  // Style and setting of window 2.
  b.U8(64188 + 2 * 56 + 1, 128);
  // The styles start right after three windows of 21372 bytes: 72 + 3 × 21372 = 64188.
  b.I32(64188 + 2 * 56 + 12, 24);
  b.Str(64188 + 2 * 56 + 20, 32, "ＭＳ ゴシック");
  b.U32(64356 + 2 * 76, 1);
  b.Str(64356 + 2 * 76 + 40, 32, "win.bmp");
  b.U8(64356 + 2 * 76 + 72, 9);
  b.I32(64584, 2);
  // Choice 4 and mask area 15 with its colour.
  b.U8(64600 + 4 * 224 + 1, 4);
  b.Str(64600 + 4 * 224 + 2, 32, "s.txt");
  b.Str(64600 + 4 * 224 + 34, 32, "L1");
  // The strings of a choice lie end to end: 2 + 32 = 34, 34 + 32 = 66, and 66 + 150 = 216, where
  // the first flag begins.
  b.Str(64600 + 4 * 224 + 66, 150, "選ぶ");
  b.U32(64600 + 4 * 224 + 216, 1);
  b.U32(64600 + 4 * 224 + 220, 1);
  b.U8(65720 + 15 * 224, 1);
  b.U8(65720 + 15 * 224 + 148, 10);
  b.U8(65720 + 15 * 224 + 149, 20);
  b.U8(65720 + 15 * 224 + 150, 30);
  b.Str(69304, 32, "mask.bmp");
  b.I32(69336, 3);
  b.I32(69340, 4);
  b.U8(69344, 1);
  // Call stack: the third return point.
  b.Str(69348 + 2 * 260, 260, "sub.txt");
  // Script names and positions are separate arrays, 100 names of 260 bytes and then the positions,
  // so one return point is the same index in both. Depth 3 makes index 2 the top entry.
  b.I32(69348 + 26000 + 2 * 4, 77);
  b.I32(69348 + 26400, 3);
  b.I32(95752, 2);
  // Layer 3 of the prepared set, the order and the overlay of the shown set.
  b.I32(96560 + 3 * 76 + 44, 12);
  b.I32(96560 + 3 * 76 + 56, -1);
  b.U8(96560 + 3 * 76 + 68, 255);
  b.U8(96560 + 3 * 76 + 74, 5);
  // The drawing order follows the six layers of the set, 6 × 76 = 456 bytes in.
  b.I32(95756 + 456 + 5 * 4, 4);
  b.I32(95756 + 720, 2);
  b.I32(95756 + 760, -30);
  b.Str(95756 + 764, 32, "ov.bmp");
  b.I32(95756 + 800, 1);
  b.I32(97364 + 6 * 76 + 56, -1);
  b.I32(97972 + 7 * 4, 6);
  b.Str(98004 + 13 * 40, 32, "voice.ogg");
  b.U32(98004 + 13 * 40 + 32, 1);
  b.U32(98004 + 13 * 40 + 36, 1);
  b.U32(98564, 1);
  b.Str(98648 + 4, 32, "flake.bmp");
  b.I32(98728 + 72, 50);
  b.I32(98728 + 76, 33);
  b.Str(99532, 32, "wmask.bmp");
  // The last of 100 slots: 99564 + 100 × 48 = 104364, the offset of the flag written after it.
  b.I32(99564 + 99 * 48, 2);
  b.Str(99564 + 99 * 48 + 4, 32, "指定無し");
  b.I32(99564 + 99 * 48 + 44, 600);
  b.U32(104364, 1);
  b.U32(104368, 1);
  // Too large for a signed 32-bit integer, so the time has to be kept as unsigned.
  b.U32(104372, 0xDEADBEEF);
  b.U32(104376, 1);
  b.U32(104380, 1);
  b.I32(104384, 2);
  b.U32(104388, 1);
  b.I32(104424, 3);
  b.I32(104428, 4);
  b.U8(104432 + 3 * 130, 1);
  b.Str(104432 + 3 * 130 + 98, 32, "panel.bmp");
  b.I32(104956 + 3 * 4, 42);
  b.U8(104976, 1);
  b.U8(104980, 1);
  b.I32(104984, 3);

  auto s = NewState();
  ASSERT_TRUE(DeserializeState(b.Bytes(), *s));
  EXPECT_STREQ(s->scriptName, "main.txt");
  EXPECT_EQ(s->position, 1234);
  EXPECT_STREQ(s->sceneTitle, "序章");
  const MessageWindow& w = s->windows[1];
  EXPECT_STREQ(w.cells[2].ch, "あ");
  EXPECT_EQ(w.cells[2].width, 22);
  EXPECT_EQ(w.cells[2].y, -7);
  EXPECT_EQ(w.cells[2].color[0], 200);
  EXPECT_EQ(w.cells[2].icon, 1);
  EXPECT_EQ(w.cells[2].iconRow, 255);
  EXPECT_STREQ(w.voiceNames[3], "v.ogg");
  EXPECT_STREQ(w.speakerName, "ルメイ");
  EXPECT_EQ(w.cellCount, 3);
  EXPECT_EQ(w.rubies[1].startCell, 5);
  EXPECT_STREQ(w.rubies[1].text, "るび");
  EXPECT_EQ(w.rubies[1].baseLength, 4);
  EXPECT_EQ(w.rubyCount, 2);
  EXPECT_EQ(w.rubyCells[63].x, 99);
  EXPECT_EQ(w.rubyCellCount, 6);
  EXPECT_EQ(w.textRight, 500);
  EXPECT_EQ(w.textBottom, 300);
  EXPECT_EQ(w.speakerIndex, 39);
  EXPECT_EQ(s->styles[2].color[1], 128);
  EXPECT_EQ(s->styles[2].charWidth, 24);
  EXPECT_STREQ(s->styles[2].fontFace, "ＭＳ ゴシック");
  EXPECT_EQ(s->settings[2].frame, 1u);
  EXPECT_STREQ(s->settings[2].picture, "win.bmp");
  EXPECT_EQ(s->settings[2].priority, 9);
  EXPECT_EQ(s->currentWindow, 2);
  const ChoiceRecord& c = s->choices[4];
  EXPECT_EQ(c.index, 4);
  EXPECT_STREQ(c.script, "s.txt");
  EXPECT_STREQ(c.label, "L1");
  EXPECT_STREQ(c.text, "選ぶ");
  EXPECT_EQ(c.rFlag, 1u);
  EXPECT_EQ(c.noLabel, 1u);
  EXPECT_EQ(s->maskAreas[15].kind, 1);
  // MaskColor must find the three bytes stored at 148 to 150 of the area.
  EXPECT_EQ(MaskColor(s->maskAreas[15])[0], 10);
  EXPECT_EQ(MaskColor(s->maskAreas[15])[1], 20);
  EXPECT_EQ(MaskColor(s->maskAreas[15])[2], 30);
  EXPECT_EQ(s->maskAreas[15].rFlag, 0u);
  EXPECT_STREQ(s->maskPicture, "mask.bmp");
  EXPECT_EQ(s->choicesShown, 3);
  EXPECT_EQ(s->maskAreasShown, 4);
  EXPECT_EQ(s->selectionPending, 1);
  EXPECT_STREQ(s->callStack.scripts[2], "sub.txt");
  EXPECT_EQ(s->callStack.positions[2], 77);
  EXPECT_EQ(s->callStack.depth, 3);
  EXPECT_EQ(s->selectionMode, 2);
  EXPECT_EQ(s->preparedSet.layers[3].slot, 12);
  EXPECT_EQ(s->preparedSet.layers[3].priority, -1);
  EXPECT_EQ(s->preparedSet.layers[3].tintLevel, 255);
  EXPECT_EQ(s->preparedSet.layers[3].color[2], 5);
  EXPECT_EQ(s->shownSet.order[5], 4);
  EXPECT_EQ(s->shownSet.lastTinted, 2);
  EXPECT_EQ(s->shownSet.scrollY, -30);
  EXPECT_STREQ(s->shownSet.overlay, "ov.bmp");
  EXPECT_EQ(s->shownSet.invert, 1);
  EXPECT_EQ(s->windowLayers[6].priority, -1);
  EXPECT_EQ(s->windowOrder[7], 6);
  EXPECT_STREQ(s->sounds[13].name, "voice.ogg");
  EXPECT_EQ(s->sounds[13].replay, 1u);
  EXPECT_EQ(s->sounds[13].loop, 1u);
  EXPECT_EQ(s->systemIcon, 1u);
  EXPECT_STREQ(s->weather[1].picture, "flake.bmp");
  EXPECT_EQ(s->weather[2].particles, 50);
  EXPECT_EQ(s->weather[2].interval, 33);
  EXPECT_STREQ(s->weatherMask, "wmask.bmp");
  EXPECT_EQ(s->slots[99].refCount, 2);
  EXPECT_STREQ(s->slots[99].name, "指定無し");
  EXPECT_EQ(s->slots[99].height, 600);
  EXPECT_EQ(s->waitIcon, 1u);
  EXPECT_EQ(s->sysLock, 1u);
  EXPECT_EQ(s->syncTime, 0xDEADBEEFu);
  EXPECT_EQ(s->display, 1u);
  EXPECT_EQ(s->windowPosition, 1u);
  EXPECT_EQ(s->frameType, 2);
  EXPECT_EQ(s->novel, 1u);
  EXPECT_EQ(s->hoveredPanel, 3);
  EXPECT_EQ(s->placeCount, 4);
  EXPECT_EQ(s->places[3].inUse, 1);
  EXPECT_STREQ(s->places[3].panel, "panel.bmp");
  EXPECT_EQ(s->savedPriorities[3], 42);
  EXPECT_EQ(s->savedFrameShown, 1);
  EXPECT_EQ(s->messageSpeedOn, 1);
  EXPECT_EQ(s->messageSpeed, 3);

  // Comparing the whole image also catches a stored value that is read into the wrong place or
  // dropped without any field check above noticing. It can only match because bytes 32 to 35, the
  // text address, were left unset.
  EXPECT_EQ(SerializeState(*s), b.Bytes());
}

TEST(GameStateLayout, TextAddressIsZeroInFilesAndIgnoredWhenRead) {
  tools::GameStateBytes b;
  // A nonzero address in the input must not reach the record.
  b.U32(32, 0x12345678);
  auto s = NewState();
  ASSERT_TRUE(DeserializeState(b.Bytes(), *s));
  EXPECT_EQ(s->textAddress, 0u);
  s->textAddress = 0xCAFEF00D;
  std::vector<u8> bytes = SerializeState(*s);
  ASSERT_EQ(bytes.size(), kGameStateSize);
  // The OR is zero only if all four bytes are zero, whatever address the record held in memory.
  EXPECT_EQ(bytes[32] | bytes[33] | bytes[34] | bytes[35], 0);
  // Data even one byte short of the full size is refused.
  std::vector<u8> shortData(kGameStateSize - 1);
  EXPECT_FALSE(DeserializeState(shortData, *s));
}

TEST(InitState, ResetsForANewGame) {
  auto data = std::make_unique<CGameData>();
  CVariableTable& vars = data->GetVariables();
  vars.Define(0, "x", 5, 0, 99);
  vars.Define(1, "G_sys", 1, 0, 99);
  vars.SetCount(2);
  // Both variables are moved off their starting values, so the checks at the end can tell a reset
  // from a value that was kept.
  vars.Set("x", 50);
  vars.Set("G_sys", 60);

  auto s = NewState();
  // Every byte becomes 0x5A, so a skipped byte field reads 0x5A and a skipped 32-bit field
  // 0x5A5A5A5A. Starting from zeros, a field reset to 0 would look the same as one never touched.
  std::memset(s.get(), 0x5A, sizeof(*s));
  ASSERT_EQ(data->InitState(*s), 1);
  for (int w = 0; w < 3; ++w) {
    EXPECT_EQ(s->windows[w].cellCount, 0);
    EXPECT_EQ(s->windows[w].speakerIndex, -1);
    EXPECT_EQ(s->styles[w].color[0], 255);
    EXPECT_EQ(s->styles[w].charWidth, 22);
    EXPECT_EQ(s->styles[w].charHeight, 22);
    EXPECT_EQ(s->styles[w].originX, 0);
    EXPECT_STREQ(s->styles[w].fontFace, "ＭＳ ゴシック");
    EXPECT_EQ(s->settings[w].frame, 0u);
    EXPECT_EQ(s->settings[w].priority, 0x5A);  // kept
  }
  for (const LayerSet* set : {&s->shownSet, &s->preparedSet}) {
    // Layer 0 starts at priority 100 and layers 1 to 5 at 0 to 4, so a layer's index is not its
    // priority.
    const int priorities[6] = {100, 0, 1, 2, 3, 4};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(set->layers[i].priority, priorities[i]);
      EXPECT_EQ(set->layers[i].slot, -1);
      EXPECT_EQ(set->layers[i].rate, 0);
    }
  }
  for (int i = 0; i < 8; ++i) {
    // Window layer 6 is the exception, with -1 where the other seven have 100.
    EXPECT_EQ(s->windowLayers[i].priority, i == 6 ? -1 : 100);
    EXPECT_EQ(s->windowLayers[i].slot, -1);
  }
  EXPECT_EQ(s->position, 0);
  EXPECT_EQ(s->scriptName[0], 0);
  EXPECT_EQ(s->callStack.depth, 0);
  EXPECT_EQ(s->windowPosition, 1u);
  EXPECT_EQ(s->display, 0u);
  EXPECT_EQ(s->placeCount, 0);
  EXPECT_EQ(s->savedFrameShown, 0);
  EXPECT_EQ(s->messageSpeed, 0);
  // Not touched: selection mode, mask picture, slots, flags of the game start.
  EXPECT_EQ(s->selectionMode, 0x5A5A5A5A);
  EXPECT_EQ(s->waitIcon, 0x5A5A5A5Au);
  EXPECT_EQ(s->reserved104392[0], 0x5A);
  // x returns to the 5 it was defined with, while G_sys keeps the 60 set during play.
  EXPECT_EQ(vars.Get("x"), 5);
  EXPECT_EQ(vars.Get("G_sys"), 60);

  // A second reset must change nothing, so no result may depend on what the record held before.
  // The bytes are compared rather than the structs, which leaves out the text address, as it is
  // stored as zero.
  std::vector<u8> once = SerializeState(*s);
  data->InitState(*s);
  EXPECT_EQ(SerializeState(*s), once);
}

}  // namespace
