// Help texts on a dialog's controls: each tool's text lands on its own control, a control the
// dialog does not have takes nothing, and a tooltip without a window (no parent, or forgotten by
// Reset) attaches nothing while still answering true.
#include "application/screens/tool_tip.h"

#include <gtest/gtest.h>

namespace {

plat::DialogWindow Dialog() {
  plat::DialogWindow d;
  d.id = 109;
  d.controls = {{1001, plat::ControlKind::kCheckBox, "a"}, {1002, plat::ControlKind::kButton, "b"}};
  return d;
}

std::vector<std::string> Texts(const plat::DialogWindow& d) {
  std::vector<std::string> out;
  for (const plat::DialogControl& c : d.controls) out.push_back(c.toolTip);
  return out;
}

TEST(ToolTip, TextsGoOntoTheirControls) {
  const plat::Module module;
  const struct {
    const char* name;
    bool parent, reset;
    std::vector<std::string> texts;
  } cases[] = {
      {"a dialog's tooltip", true, false, {"first", "second"}},
      {"no parent", false, false, {"", ""}},
      {"forgotten", true, true, {"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plat::DialogWindow d = Dialog();
    CToolTip tip;
    tip.Create(c.parent ? &d : nullptr, &module);
    if (c.reset) {
      EXPECT_TRUE(tip.Reset());
    }
    EXPECT_TRUE(tip.AddTool(&d, 1002, "second"));
    EXPECT_TRUE(tip.AddTool(&d, 1001, "first"));
    EXPECT_TRUE(tip.AddTool(&d, 1003, "nobody"));
    EXPECT_EQ(Texts(d), c.texts);
  }
}

// A second tooltip of the same dialog is the same window; a later text replaces the earlier one.
TEST(ToolTip, OneWindowPerDialog) {
  const plat::Module module;
  plat::DialogWindow d = Dialog();
  EXPECT_EQ(plat::CreateToolTipWindow(&d, plat::TTS_ALWAYSTIP, &module),
            plat::CreateToolTipWindow(&d, plat::TTS_ALWAYSTIP, &module));
  CToolTip first, second;
  first.Create(&d, &module);
  second.Create(&d, &module);
  first.AddTool(&d, 1001, "old");
  second.AddTool(&d, 1001, "new");
  EXPECT_EQ(Texts(d), (std::vector<std::string>{"new", ""}));
}

}  // namespace
