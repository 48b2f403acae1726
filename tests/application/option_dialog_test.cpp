// The options dialog in the running program, answered through the headless dialog host: what
// each page's controls show and store, that only "更新" puts the copy in force, the defaults, the
// tabs, the font list, and the window commands and in-game requests that open it.
#include "application/screens/option_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>

#include "platform/backend/headless/headless_dialog_host.h"
#include "tests/application/screen_steps.h"

namespace {

using apptest::ScreenRun;

// The headless host with a look at the dialogs when the dialog first waits for the player.
struct LookingHost : plat::HeadlessDialogHost {
  // The host installs itself for the whole process and its destructor leaves none installed,
  // rather than restoring an earlier one. So two hosts must not overlap: let one go out of scope
  // before the next takes its place.
  explicit LookingHost(const std::vector<std::string>& lines) : HeadlessDialogHost(Read(lines)) {
    plat::SetDialogHost(this);
  }
  ~LookingHost() override { plat::SetDialogHost(nullptr); }

  // The look runs before the base class handles the wait, so it sees the dialogs before this
  // wait's scripted action. It is taken out of the field before the call and so runs once; a test
  // that wants another look must set it again.
  bool WaitEvent(std::span<plat::DialogWindow* const> dialogs) override {
    ++waits;
    if (look) std::exchange(look, nullptr)(dialogs);
    return HeadlessDialogHost::WaitEvent(dialogs);
  }

  // Static because it builds the argument of the base constructor, before any member exists. A
  // line that does not parse fails the test but does not stop it, and its action is still queued.
  static std::deque<plat::ScriptedAction> Read(const std::vector<std::string>& lines) {
    std::deque<plat::ScriptedAction> out;
    for (const std::string& line : lines) {
      plat::ScriptedAction a;
      EXPECT_TRUE(plat::ParseDialogAction(line, a)) << line;
      out.push_back(a);
    }
    return out;
  }

  std::function<void(std::span<plat::DialogWindow* const>)> look;
  int waits = 0;
};

// Settings away from every default and every end of a control's range.
void Baseline(SystemData& s) {
  s.AntiAlias = s.Shadow = s.Bold = s.Outline = 0;
  s.TextSpeed = s.AutoWait = s.AutoVoiceWait = 5;
  s.ReadTextColorOn = s.HideWindowFrame = 0;
  s.WindowAlpha = 100;
  s.BgmVolume = s.SeVolume = s.BgmDuckDepth = 50;
  for (u32& v : s.VoiceVolume) v = 40;
  s.BgmMute = s.SeMute = s.VoiceMute = s.AllMute = s.BgmDuck = s.VoiceRepeatLoop = 0;
  // These two are the player's records rather than settings. They are nonzero so that a comparison
  // of the whole structure notices if they are lost.
  s.SeenFlags[3] = 1;
  s.SystemVariables[7] = 9;
}

struct OptionDialogTest : ::testing::Test, ScreenRun {
  OptionDialogTest() { r.ChooseNewGame(r.app); }
  CGameApp& App() { return r.app; }
  SystemData& System() { return r.app.GetSystemData(); }
  COptionDialog& Dialog() { return r.app.GetOptionDialog(); }
  // Runs `check` in the game, then ends the program.
  void InGame(std::function<void()> check) {
    // The check runs inside the running program, from a step on its window, and the step that
    // quits is queued behind it. Run returns only afterwards, so locals captured by reference stay
    // alive.
    s.After(2, [check](HWND) { check(); });
    s.Quit();
    ScreenRun::Run();
  }
};

// The same ids recur on different pages, for example 1053 on all three, and the first match wins,
// so the page's identity has to be checked separately. The outer dialog and null entries are
// passed over. A missing control fails the test and yields an empty one, so the caller can go on
// without a null check.
const plat::DialogControl& Control(std::span<plat::DialogWindow* const> dialogs, u32 id) {
  static const plat::DialogControl none;
  for (const plat::DialogWindow* d : dialogs) {
    if (!d || d->id == COptionDialog::kDialogId) continue;
    if (const plat::DialogControl* c = d->Find(id)) return *c;
  }
  ADD_FAILURE() << "no control " << id;
  return none;
}

TEST_F(OptionDialogTest, EachControlStoresItsFieldOnlyWhenApplied) {
  const std::string firstFace =
      plat::EnumJapaneseFontFamilies().empty() ? "" : plat::EnumJapaneseFontFamilies()[0];
  using Expect = std::function<void(SystemData&)>;
  // Each row's expect turns a copy of the baseline into the settings that should result. Volume
  // and ducking bars run backwards: a position of 30 stores 100 - 30 = 70. A typed alpha is held
  // to 0..255, so 300 gives 255 and -5 gives 0, and "1x" counts as 0. Clearing one mute after "all
  // mute" also clears AllMute but leaves the other two set.
  const struct {
    const char* name;
    i32 page;
    std::vector<std::string> actions;  // "click 1029" follows
    Expect expect;
  } cases[] = {
      {"anti-alias", 1, {"click 1034"}, [](SystemData& s) { s.AntiAlias = 1; }},
      {"shadow", 1, {"click 1035"}, [](SystemData& s) { s.Shadow = 1; }},
      {"bold", 1, {"click 1036"}, [](SystemData& s) { s.Bold = 1; }},
      {"outline", 1, {"click 1037"}, [](SystemData& s) { s.Outline = 1; }},
      {"font",
       1,
       {"select 1033 0"},
       [&](SystemData& s) { sjis::CopyField(s.FontName, sizeof s.FontName, firstFace); }},
      {"text speed", 2, {"slide 1037 9"}, [](SystemData& s) { s.TextSpeed = 9; }},
      {"auto wait", 2, {"slide 1038 2"}, [](SystemData& s) { s.AutoWait = s.AutoVoiceWait = 2; }},
      {"read colour", 2, {"click 1042"}, [](SystemData& s) { s.ReadTextColorOn = 1; }},
      {"frame hidden", 2, {"click 1062"}, [](SystemData& s) { s.HideWindowFrame = 1; }},
      {"alpha bar", 2, {"slide 1053 200"}, [](SystemData& s) { s.WindowAlpha = 200; }},
      {"alpha number", 2, {"type 1054 17"}, [](SystemData& s) { s.WindowAlpha = 17; }},
      {"alpha over", 2, {"type 1054 300"}, [](SystemData& s) { s.WindowAlpha = 255; }},
      {"alpha under", 2, {"type 1054 -5"}, [](SystemData& s) { s.WindowAlpha = 0; }},
      {"alpha no number", 2, {"type 1054 1x"}, [](SystemData& s) { s.WindowAlpha = 0; }},
      {"music", 3, {"slide 1045 30"}, [](SystemData& s) { s.BgmVolume = 70; }},
      {"effects", 3, {"slide 1047 100"}, [](SystemData& s) { s.SeVolume = 0; }},
      {"voices",
       3,
       {"slide 1049 25"},
       [](SystemData& s) {
         // One bar serves every voice: position 25 stores 100 - 25 = 75 in each entry.
         for (u32& v : s.VoiceVolume) v = 75;
       }},
      {"ducking depth", 3, {"slide 1054 0"}, [](SystemData& s) { s.BgmDuckDepth = 100; }},
      {"ducking", 3, {"click 1052"}, [](SystemData& s) { s.BgmDuck = 1; }},
      {"voice loop", 3, {"click 1053"}, [](SystemData& s) { s.VoiceRepeatLoop = 1; }},
      {"one mute", 3, {"click 1048"}, [](SystemData& s) { s.SeMute = 1; }},
      {"all mute",
       3,
       {"click 1051"},
       [](SystemData& s) { s.AllMute = s.BgmMute = s.SeMute = s.VoiceMute = 1; }},
      {"all mute off", 3, {"click 1051", "click 1051"}, [](SystemData&) {}},
      {"one mute cleared",
       3,
       {"click 1051", "click 1050"},
       [](SystemData& s) { s.BgmMute = s.SeMute = 1; }},
      // Edits survive a change of page; the tab control shows any page.
      {"across pages",
       1,
       {"click 1034", "select 1032 2", "slide 1045 0", "select 1032 0"},
       [](SystemData& s) {
         s.AntiAlias = 1;
         s.BgmVolume = 100;
       }},
  };
  InGame([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      Baseline(System());
      SystemData before, expected;
      // Copied as raw bytes, padding included, because the checks below use memcmp; a member-wise
      // copy need not carry the padding over.
      std::memcpy(&before, &System(), sizeof before);
      std::memcpy(&expected, &System(), sizeof expected);
      c.expect(expected);
      // Dropped: the settings stay as they were.
      for (const char* end : {"click 1030", "close"}) {
        std::vector<std::string> lines = c.actions;
        lines.push_back(end);
        LookingHost host(lines);
        // Show returns 1 here as well, though nothing is stored, so its result does not tell a
        // dropped dialog from an applied one.
        EXPECT_EQ(Dialog().Show(c.page), 1u);
        EXPECT_TRUE(host.Failure().empty()) << host.Failure();
        // Comparing the whole structure also catches a control that writes to some field other
        // than its own.
        EXPECT_EQ(std::memcmp(&before, &System(), sizeof before), 0) << end;
      }
      // The applied run comes last because it changes the settings in force; both dropped runs
      // need them still equal to the baseline.
      std::vector<std::string> lines = c.actions;
      lines.push_back("click 1029");
      LookingHost host(lines);
      EXPECT_EQ(Dialog().Show(c.page), 1u);
      EXPECT_TRUE(host.Failure().empty()) << host.Failure();
      EXPECT_EQ(std::memcmp(&expected, &System(), sizeof expected), 0);
    }
  });
}

TEST_F(OptionDialogTest, PagesShowTheSettingsWithTheirTooltips) {
  InGame([&] {
    SystemData& s = System();
    Baseline(s);
    s.Bold = 1;
    s.WindowAlpha = 300;  // beyond the bar: it stands at its end, the field shows the value
    s.BgmVolume = 30;
    // Only the first voice differs from the baseline's 40. The bar is expected at 100 - 10 = 90,
    // so it must take its position from entry 0.
    s.VoiceVolume[0] = 10;
    s.SeMute = 1;
    s.WindowColor[0] = 10;
    s.WindowColor[1] = 20;
    s.WindowColor[2] = 30;
    // Position is compared only for track bars, and an empty text means the text is not compared.
    // Rows are picked by page first, since an id alone is ambiguous.
    const struct {
      i32 page;
      u32 id;
      i32 position;
      bool checked;
      std::string text;
      bool toolTip;
    } controls[] = {
        {1, 1036, 0, true, "太字", true},
        {1, 1034, 0, false, "ｱﾝﾁｴｲﾘｱｽ", true},
        {1, 1053, 0, false, "", true},
        {2, 1037, 5, false, "", true},
        {2, 1038, 5, false, "", true},
        {2, 1053, 255, false, "", true},
        {2, 1054, 0, false, "300", true},
        {3, 1045, 70, false, "", true},
        {3, 1047, 50, false, "", true},
        {3, 1049, 90, false, "", true},
        {3, 1054, 50, false, "", true},
        {3, 1048, 0, true, "ﾐｭｰﾄ", true},
        {3, 1053, 0, false, "音声リピート時、ループ再生する", false},
    };
    for (i32 page = 1; page <= 3; ++page) {
      SCOPED_TRACE(page);
      LookingHost host({"close"});
      host.look = [&](std::span<plat::DialogWindow* const> dialogs) {
        const plat::DialogControl* tabs = dialogs[0]->Find(COptionDialog::kTabs);
        EXPECT_EQ(dialogs[0]->caption, "オプション設定");
        EXPECT_EQ(tabs->items, (std::vector<std::string>{
                                   "フォント設定", "メッセージ＆ウィンドウ設定", "サウンド設定"}));
        EXPECT_EQ(tabs->selected, page - 1);
        // The outer dialog comes first in the span and the page second. Page ids follow one
        // another from kFirstPageId while pages count from 1, hence the subtraction. A failed
        // ASSERT leaves only this lambda; the dialog still runs on to its scripted close.
        ASSERT_EQ(dialogs[1]->id, COptionDialog::kFirstPageId + static_cast<u32>(page) - 1);
        EXPECT_TRUE(dialogs[1]->shown);
        if (page == 1) {
          // The sample: the window colour inside a one-pixel edge, white characters on it.
          const plat::DialogPicture& p = dialogs[1]->picture;
          ASSERT_TRUE(p.bits);
          // Three bytes a pixel, with rows stride bytes apart.
          const auto at = [&](i32 x, i32 y) { return p.bits + y * p.stride + 3 * x; };
          EXPECT_EQ(at(0, 0)[0], 0);
          // The bytes lie in the reverse order of WindowColor: 10, 20, 30 in the settings appears
          // as 30, 20, 10 in the picture.
          EXPECT_EQ(std::vector<u8>(at(5, 5), at(5, 5) + 3), (std::vector<u8>{30, 20, 10}));
          // Counts pixels whose first byte is 255 in a strip of seven 24-pixel cells, x from 20 to
          // 187. The background has 30 there and cannot count. The limit is loose because the
          // number of lit pixels depends on the font's glyphs.
          int white = 0;
          for (i32 y = 60; y < 84; ++y) {
            for (i32 x = 20; x < 20 + 7 * 24; ++x) white += at(x, y)[0] == 255;
          }
          EXPECT_GT(white, 50);
        }
        for (const auto& c : controls) {
          if (c.page != page) continue;
          SCOPED_TRACE(c.id);
          const plat::DialogControl& control = Control(dialogs, c.id);
          if (control.kind == plat::ControlKind::kTrackBar) {
            EXPECT_EQ(control.position, c.position);
          }
          EXPECT_EQ(control.checked, c.checked);
          if (!c.text.empty()) {
            EXPECT_EQ(control.text, c.text);
          }
          EXPECT_EQ(!control.toolTip.empty(), c.toolTip);
        }
      };
      Dialog().Show(page);
      // One wait means the single "close" ended the dialog, and also that the look above really
      // ran.
      EXPECT_EQ(host.waits, 1);
    }
  });
}

// "初期値" resets the copy as the settings' defaults do, keeping the player's records; the pages
// then show the defaults.
TEST_F(OptionDialogTest, DefaultsResetTheCopyAndKeepTheRecords) {
  InGame([&] {
    Baseline(System());
    SystemData expected;
    std::memcpy(&expected, &System(), sizeof expected);
    App().GetGameData().GetSaveData().ResetSettings(expected, 1);
    // Guards the test itself: if the baseline equalled the defaults, the comparisons below would
    // prove nothing.
    ASSERT_NE(std::memcmp(&expected, &System(), sizeof expected), 0);
    EXPECT_EQ(expected.SeenFlags[3], 1u);
    {
      LookingHost host({"click 1031", "close"});
      Dialog().Show(2);
      EXPECT_NE(std::memcmp(&expected, &System(), sizeof expected), 0) << "dropped";
    }
    // The bold click comes before the reset, so its edit must be gone from what is applied. Tab
    // index 0 is page 1, which GetPage still reports after the dialog has closed.
    LookingHost host({"click 1036", "click 1031", "select 1032 0", "click 1029"});
    Dialog().Show(1);
    EXPECT_EQ(std::memcmp(&expected, &System(), sizeof expected), 0);
    EXPECT_EQ(Dialog().GetPage(), 1);
  });
}

// The list holds the Japanese outline faces without the vertical ones, and selects the face in
// use.
TEST_F(OptionDialogTest, FontListTakesJapaneseOutlineFaces) {
  InGame([&] {
    sjis::CopyField(System().FontName, sizeof System().FontName, "面");
    LookingHost host({"close"});
    host.look = [&](std::span<plat::DialogWindow* const>) {
      plat::DialogControl* list = Dialog().PageWindow()->Find(1033);
      // The list already holds whatever fonts the machine has, so only the entries added after
      // this count are checked.
      const std::size_t listed = list->items.size();
      // Each rejected face breaks one condition: the "@" prefix, the character set, or the
      // TrueType flag. The last face carries an extra type bit, so the flag must be tested as a
      // bit and not by equality.
      const struct {
        const char* face;
        u8 charSet;
        u32 type;
      } faces[] = {{"甲", plat::SHIFTJIS_CHARSET, plat::TRUETYPE_FONTTYPE},
                   {"@甲", plat::SHIFTJIS_CHARSET, plat::TRUETYPE_FONTTYPE},
                   {"Latin", plat::DEFAULT_CHARSET, plat::TRUETYPE_FONTTYPE},
                   {"Raster", plat::SHIFTJIS_CHARSET, 0},
                   {"面", plat::SHIFTJIS_CHARSET, plat::TRUETYPE_FONTTYPE | 0x1}};
      for (const auto& f : faces) {
        plat::LOGFONTA font;
        font.lfCharSet = f.charSet;
        sjis::CopyField(font.lfFaceName, sizeof font.lfFaceName, f.face);
        // Rejected faces return 1 too: in a Windows font enumeration 0 would stop it, and later
        // faces would be missed.
        EXPECT_EQ(Dialog().EnumFontProc(font, f.type), 1);
      }
      EXPECT_EQ(std::vector<std::string>(list->items.begin() + listed, list->items.end()),
                (std::vector<std::string>{"甲", "面"}));
      // "面" is the second face accepted, so it stands one past the first added entry.
      EXPECT_EQ(list->selected, static_cast<i32>(listed) + 1);
      // Beyond the three pages there is none to show: the page shown stays.
      for (i32 page : {0, 4, -1}) {
        EXPECT_EQ(Dialog().ShowPage(page), 0u) << page;
        EXPECT_EQ(Dialog().GetPage(), 1) << page;
      }
    };
    Dialog().Show(1);
  });
}

// Window commands in no menu open the dialog: from the title directly, in the game through the
// in-game screen's requests 1, 2 and 4; each on its page.
TEST_F(OptionDialogTest, CommandsOpenTheirPages) {
  const struct {
    u32 command;
    u32 page;
  } commands[] = {{40034, 110}, {40114, 110}, {40032, 111}, {40118, 111},
                  {40033, 111}, {40035, 112}, {40119, 112}};
  std::vector<u32> shown;
  LookingHost host({});
  auto record = [&] {
    // The look is used up by each dialog, so it has to be set again before every command. The
    // second window in the span is the page.
    host.look = [&](std::span<plat::DialogWindow* const> d) { shown.push_back(d[1]->id); };
  };
  r.Then(1, [&](HWND hwnd) {
    record();
    SendMessageA(hwnd, WM_COMMAND, 40119, 0);
  });
  // In the game, each command once the dialog of the one before has come and gone; then quit.
  std::size_t next = 0;
  // The hook already installed is kept and called first on every frame, since the steps queued on
  // the run may depend on it.
  auto previous = r.windows.onFrame;
  r.windows.onFrame = [&, previous](HWND hwnd, int frame) {
    if (previous) previous(hwnd, frame);
    // Gives up waiting at frame 3000 so that a command which opens nothing fails the test; the
    // code then carries on with the next step. Once the quit is sent, next is past the table's
    // size and this no longer applies.
    const bool stuck = frame == 3000 && next <= std::size(commands);
    if (stuck) ADD_FAILURE() << "no dialog after command " << next;
    // The title's dialog is already in shown, so the first command, with next at 0, waits for one
    // entry. After all seven there are eight entries and the quit goes out; next then becomes 8,
    // which would need a ninth entry, so it is sent only once.
    if (!stuck && (!App().GetGameMain().IsRunning() || shown.size() != next + 1)) return;
    if (next >= std::size(commands)) {
      // The answer is queued before the close is posted, so it is ready when the question about
      // quitting appears.
      r.dialogs.QueueAnswer(IDOK);
      PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      ++next;
      return;
    }
    record();
    // Posted rather than sent, so the dialog opens after this frame's callback has returned and
    // not inside it.
    PostMessageA(hwnd, WM_COMMAND, commands[next++].command, 0);
  };
  ScreenRun::Run();
  // The leading 112 is the dialog opened from the title by command 40119.
  std::vector<u32> expected = {112};
  for (const auto& c : commands) expected.push_back(c.page);
  EXPECT_EQ(shown, expected);
}

}  // namespace
