/*
 * Loads a menu from a template held in a Module, then finds, checks, greys, renames and deletes
 * its items through the Win32 menu calls. The steps share one menu, so later expectations rest on
 * earlier changes. Two smaller tests cover label text and module resources.
 */
#include "platform/menu.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/module.h"

namespace {

// The shape of the game's window menu.
std::vector<plat::MenuTemplateItem> GameMenu() {
  // Pop-ups and the separator carry id 0, so the tests reach them by position.
  return {
      {MF_POPUP,
       0,
       "ﾌｧｲﾙ(&F)",
       {{MF_STRING, 40102, "セーブ(&S)", {}},
        {MF_STRING, 40103, "ロード(&L)", {}},
        {MF_STRING, 40088, "タイトル画面に戻る(&T)", {}},
        {MF_SEPARATOR, 0, "", {}},
        {MF_STRING, 40047, "終了(&X)", {}}}},
      {MF_STRING, 40121, "システム(&S)", {}},
      {MF_POPUP, 0, "ﾍﾙﾌﾟ(&H)", {{MF_STRING, 40046, "ﾊﾞｰｼﾞｮﾝ情報(&V)", {}}}},
  };
}

TEST(Menu, ItemsAreFoundByCommandInSubMenus) {
  plat::Module module;
  module.menus[115] = GameMenu();
  HMENU menu = LoadMenuA(&module, 115);
  ASSERT_TRUE(IsMenu(menu));
  EXPECT_EQ(LoadMenuA(&module, 116), nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 3);
  HMENU file = GetSubMenu(menu, 0);
  EXPECT_EQ(GetMenuItemCount(file), 5);
  EXPECT_EQ(GetMenuItemID(file, 4), 40047u);
  EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION), static_cast<u32>(MF_SEPARATOR));

  // The return value is the state before the call, so the second line proves that the first took
  // effect inside the sub-menu.
  EXPECT_EQ(CheckMenuItem(menu, 40046, MF_CHECKED), static_cast<i32>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(menu, 40046, MF_UNCHECKED), static_cast<i32>(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(menu, 40015, MF_CHECKED), -1);  // in no menu

  EXPECT_EQ(EnableMenuItem(menu, 40103, MF_GRAYED), static_cast<i32>(MF_ENABLED));
  MENUITEMINFOA info;
  info.fMask = MIIM_STATE;
  ASSERT_TRUE(GetMenuItemInfoA(menu, 40103, 0, &info));
  EXPECT_EQ(info.fState & MFS_GRAYED, static_cast<u32>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(menu, 40103, MF_ENABLED), static_cast<i32>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(menu, 40103, MF_BYCOMMAND), 0u);

  ASSERT_TRUE(ModifyMenuA(menu, 40088, MF_BYCOMMAND | MF_STRING, 40088, "メニューに戻る(&T)"));
  char text[64];
  info.fMask = MIIM_STRING;
  info.dwTypeData = text;
  info.cch = sizeof(text);
  ASSERT_TRUE(GetMenuItemInfoA(menu, 40088, 0, &info));
  EXPECT_STREQ(text, "メニューに戻る(&T)");

  EXPECT_TRUE(DeleteMenu(menu, 2, MF_BYPOSITION));  // the help pop-up goes with its items
  EXPECT_EQ(GetMenuState(menu, 40046, MF_BYCOMMAND), 0xFFFFFFFFu);
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(menu));
  EXPECT_FALSE(IsMenu(file));
}

TEST(Menu, LabelsDropMnemonicMarksOnCharacterBoundaries) {
  struct Case {
    std::string text, label;
    // A byte offset into the label, not the text, or npos where no character is marked: a doubled
    // mark is a literal "&", and a trailing one is dropped.
    std::size_t mnemonic;
  };
  const Case cases[] = {
      {"ﾌｧｲﾙ(&F)", "ﾌｧｲﾙ(F)", std::string("ﾌｧｲﾙ(").size()},
      {"&Move", "Move", 0},
      {"A&&B", "A&B", std::string::npos},
      {"end&", "end", std::string::npos},
      {"終了(&X)", "終了(X)", std::string("終了(").size()},
  };
  for (const Case& c : cases) {
    // The npos cases fail if MenuLabel leaves this 0 untouched.
    std::size_t mnemonic = 0;
    EXPECT_EQ(plat::MenuLabel(c.text, &mnemonic), c.label);
    EXPECT_EQ(mnemonic, c.mnemonic) << c.label;
  }
}

TEST(Module, StringsAreCutOnACharacterBoundary) {
  plat::Module module;
  module.strings[1] = "『トヴァレク』";
  char buffer[6];
  // Five bytes are left beside the terminator; these characters take two each, so a third would
  // end at 6 and the cut falls back to 4.
  EXPECT_EQ(LoadStringA(&module, 1, buffer, sizeof(buffer)), 4);
  EXPECT_EQ(std::string(buffer), std::string("『トヴァレク』").substr(0, 4));
  // A missing id empties the buffer, which still held the cut text.
  EXPECT_EQ(LoadStringA(&module, 2, buffer, sizeof(buffer)), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  EXPECT_EQ(LoadIconA(&module, 103), nullptr);
}

}  // namespace
