// Choices and mask selections on the in-game screen, played on the sample disc.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sjis.h"
#include "tests/scenario/game_main_fixture.h"

namespace {

using scenario::GameMainFixture;

void SetChoice(ChoiceRecord& r, u8 kind, const char* label, const char* text) {
  r = ChoiceRecord{};
  r.kind = kind;
  sjis::CopyField(r.label, sizeof(r.label), label);
  sjis::CopyField(r.text, sizeof(r.text), text);
  r.noLabel = label[0] == 0;
}

TEST(ChoiceSetup, RecordsKeepTheirPlacesAndOnlyChoicesWithTextCount) {
  GameMainFixture f;
  f.screen->StartScript("text.txt");
  ASSERT_TRUE(f.RunToWait());
  GameState& s = f.State();
  ASSERT_GT(s.windows[s.currentWindow].cellCount, 0);
  SetChoice(s.choices[0], 0, "yes", "A");
  SetChoice(s.choices[2], 0, "", "only a line");
  SetChoice(s.choices[3], 1, "mask", "B");  // a mask area's kind: not a choice
  f.screen->SetupSelect(s);
  EXPECT_EQ(s.choicesShown, 2);
  EXPECT_EQ(s.windows[s.currentWindow].cellCount, 0) << "the page is emptied";
  const CSelect& box = f.screen->GetSelect();
  EXPECT_EQ(box.Count(), 2);
  EXPECT_EQ(box.ChoiceY(0), 251) << "two strips";
  // Record 1 is empty: the hit test stops there and never reaches the line in slot 2.
  EXPECT_EQ(box.HitTest(s, 400, 260, nullptr), 0);
  EXPECT_EQ(box.HitTest(s, 400, 290, nullptr), -1);

  s.choices[0] = ChoiceRecord{};
  s.choices[2] = ChoiceRecord{};
  s.choices[3] = ChoiceRecord{};
  f.screen->SetupSelect(s);
  EXPECT_EQ(s.choicesShown, 0);
  EXPECT_EQ(box.Count(), 0);
}

TEST(ChoiceSetup, MaskAreasAreCountedByTheirKind) {
  GameMainFixture f;
  f.screen->StartScript("text.txt");
  GameState& s = f.State();
  SetChoice(s.maskAreas[0], 1, "red", "");
  SetChoice(s.maskAreas[5], 1, "black", "");
  SetChoice(s.maskAreas[7], 0, "choice", "C");
  f.screen->SetupMaskSelect(s);
  EXPECT_EQ(s.maskAreasShown, 2);
  s.maskAreas[0] = s.maskAreas[5] = ChoiceRecord{};
  f.screen->SetupMaskSelect(s);
  EXPECT_EQ(s.maskAreasShown, 0);
}

}  // namespace
