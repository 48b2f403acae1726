// The sample played to each of its five endings, headless, as a player plays it: every branch
// shows its own last pages and sets its ending flag; afterwards the title shows every ending
// (its third picture, with the gallery item), the extras open, every track of the music room
// plays, and the bonus gallery opens. A few frames are checked by checksum.
#include <gtest/gtest.h>

#include <array>

#include "application/extras/extra_gallery.h"
#include "tests/application/extras_run.h"
#include "tests/application/sample_play.h"

namespace {

using apptest::Click;
using apptest::MouseMove;
using apptest::PageLog;

struct Ending {
  const char* flag;
  const char* page;
};
constexpr std::array<Ending, 5> kEndings = {
    {{"g_EDQA", "海の結末：二人で波の音を聞いた。"},
     {"g_EDQB", "星の結末：夜空に流れ星を三つ数えた。"},
     {"g_EDQC", "歌の結末：窓を開けて、同じ歌を歌った。"},
     {"g_EDQD", "手紙の結末：明日の自分へ手紙を書いた。"},
     {"g_EDQE", "眠りの結末：灯りを消して、早めに眠った。"}}};

// The title's extras and gallery items.
constexpr i32 kItemX = 100, kExtrasY = 437, kGalleryY = 499;
// Music track i's place in the music room.
i32 TrackX(i32 i) { return 152 + 240 * (i / 10); }
i32 TrackY(i32 i) { return 135 + 37 * (i % 10); }

// FNV-1a over the window's picture, without the click-wait icon's place (its frame turns with
// time).
u64 FrameChecksum(HWND hwnd) {
  const plat::PixelMap& m = plat::WindowPicture(hwnd);
  const i32 bytes = plat::BytesPerPixel(m.format);
  u64 h = 1469598103934665603ull;
  for (i32 y = 0; y < m.height; ++y) {
    for (i32 x = 0; x < m.width; ++x) {
      if (x >= 694 && x < 742 && y >= 525 && y < 567) continue;
      for (i32 b = 0; b < bytes; ++b) h = (h ^ m.Row(y)[x * bytes + b]) * 1099511628211ull;
    }
  }
  return h;
}

struct SampleRun : apptest::ExtrasScreenRun<CExtraMode, &CGameApp::GetExtraMode> {
  // Five times through the story, then the extras.
  SampleRun() : ExtrasScreenRun(20000) {}
  CGameMain& Game() { return r.app.GetGameMain(); }
  i32 Flag(const char* name) { return r.app.GetGameData().GetVariables().Get(name); }
  bool TitleIdle() {
    return Title().State() == CTitle::kIdle && !r.app.GetTitle().GetWaitLink().IsWaiting();
  }
  std::string Playing() {
    auto* c = dynamic_cast<CSoundChannel*>(r.app.GetGameData().GetSoundChannel(0));
    return r.app.IsBgmPlaying() && c ? c->GetFileName() : "";
  }
};

TEST(SampleEndings, EachBranchSetsItsFlagAndTheExtrasOpenAfterwards) {
  SampleRun t;
  std::array<PageLog, 5> logs;
  std::array<std::array<i32, 5>, 5> flagsAfter{};  // the ending flags after each ending
  std::array<i32, 5> clearedAfter{};
  u64 lastPageFrame = 0, endingChoiceFrame = 0, titleFrame = 0;
  bool hovered = false;
  for (i32 k = 0; k < 5; ++k) {
    t.When([&t] { return t.TitleIdle(); },
           [](HWND h) { Click(h, apptest::kNewGameX, apptest::kNewGameY); });
    t.When([&t] { return t.Game().IsRunning(); }, [](HWND) {});
    // Clicked through to the end of the story, on the k-th ending's row at the last choice.
    t.When(
        [&t, &logs, &lastPageFrame, &endingChoiceFrame, &hovered, k] {
          if (!t.Game().IsRunning()) return true;
          logs[k].Look(t.Game());
          const GameState& s = t.Game().GetState();
          // The first page after the movie, read to its end, and the last choice with the
          // mouse on its first row: each taken on the frame before the next click.
          const bool beforeClick = t.frame % apptest::kClickEvery == apptest::kClickEvery - 1;
          if (k == 0 && !lastPageFrame && beforeClick && !logs[k].pages.empty() &&
              logs[k].pages.back() == "「今日はここまで。最後に、どう過ごしましょうか。」") {
            lastPageFrame = FrameChecksum(t.r.windows.hwnd);
          }
          if (k == 0 && !endingChoiceFrame && apptest::EndingChoice(s)) {
            if (!hovered) {
              MouseMove(t.r.windows.hwnd, 400, apptest::ChoiceRowY(0));
              hovered = true;
              return false;
            }
            if (beforeClick) endingChoiceFrame = FrameChecksum(t.r.windows.hwnd);
          }
          apptest::PlayOn(t.r.app, t.r.windows.hwnd, t.frame, k);
          return false;
        },
        [&t, &flagsAfter, &clearedAfter, k](HWND) {
          for (i32 e = 0; e < 5; ++e) flagsAfter[k][e] = t.Flag(kEndings[e].flag);
          clearedAfter[k] = t.Flag("g_clear_flg");
        });
  }
  // Back at the title, the mouse off its menu: every ending seen.
  t.When([&t] { return t.TitleIdle(); }, [](HWND h) { MouseMove(h, 700, 100); });
  t.When([] { return true; }, [](HWND) {});
  t.When([&t] { return t.TitleIdle(); },
         [&t, &titleFrame](HWND h) {
           titleFrame = FrameChecksum(h);
           Click(h, kItemX, kExtrasY);
         });
  // The extras: the music room, where every track plays.
  t.WhenIdle([](HWND h) { Click(h, apptest::ButtonX(1), apptest::kButtonY); });
  std::array<std::string, 27> played, listed;
  for (i32 i = 0; i < 27; ++i) {
    t.When([&t] { return t.Idle() && t.Screen().GetMode() == CExtraMode::kMusic; },
           [i](HWND h) { Click(h, TrackX(i), TrackY(i)); });
    t.When([&t, i] { return t.Idle() && t.Screen().GetSelected() == i && !t.Playing().empty(); },
           [&t, &played, &listed, i](HWND) {
             played[i] = t.Playing();
             listed[i] = std::string(t.r.app.GetExtraData().GetBgmTable()[i].track) + ".ogg";
           });
  }
  t.LeaveToTitle(apptest::ButtonX(3), [] {});
  // And the bonus gallery, offered once all five endings are seen.
  t.When([&t] { return t.TitleIdle(); }, [](HWND h) { Click(h, kItemX, kGalleryY); });
  t.When(
      [&t] {
        CExtraGallery& g = t.r.app.GetExtraGallery();
        return g.IsListed() && !g.GetWaitLink().IsWaiting();
      },
      [](HWND) {});
  t.Run();

  for (i32 k = 0; k < 5; ++k) {
    SCOPED_TRACE(kEndings[k].flag);
    EXPECT_TRUE(
        logs[k].Saw({"訓練が終わった。", "「今日はここまで。最後に、どう過ごしましょうか。」",
                     kEndings[k].page, "おしまい。"}))
        << logs[k].Listed();
    EXPECT_EQ(logs[k].pages.empty() ? "" : logs[k].pages.back(), "おしまい。");
    for (i32 e = 0; e < 5; ++e) EXPECT_EQ(flagsAfter[k][e], e <= k ? 1 : 0) << kEndings[e].flag;
    EXPECT_EQ(clearedAfter[k], 1);
  }
  for (i32 i = 0; i < 27; ++i) EXPECT_EQ(played[i], listed[i]) << "track " << i + 1;
  // The sky under the first page after the movie, the last choice with its first row lit, and
  // the title with every ending seen (its third picture, the gallery item offered).
  EXPECT_EQ(lastPageFrame, 0x8d23acd29453a135u);
  EXPECT_EQ(endingChoiceFrame, 0x368f8d474a7eb1deu);
  EXPECT_EQ(titleFrame, 0xcbb3bba6b3e3a799u);
}

}  // namespace
