// The backlog: its ring across the wrap, the page it keeps, the view that takes the in-game
// screen's place, scrolling by wheel, keys and the scrollbar, and the replay of a page's voices.
#include "adv/scene/history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adv/save/system_data.h"
#include "engine/message_chain.h"
#include "engine/mouse.h"
#include "engine/scoped_surface_format.h"
#include "engine/task_manager.h"
#include "tests/adv/adv_fixture.h"
#include "tests/adv/history_probe.h"
#include "tests/engine/sound_test_env.h"
#include "tests/shared/engine_probes.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/sound_writer.h"

namespace {

// The screen the view replaces: a task and a handler of its own, and what the view asks of it.
struct FakeOpener : IBacklogOpener {
  struct Task : CTask {};
  struct Handler : CMessageHandler {
    LRESULT WndProc(HWND, u32, WPARAM, LPARAM) override { return 0; }
  };
  CTask* GetOpenerTask() override { return &task; }
  CMessageHandler* GetOpenerHandler() override { return &handler; }
  int DoRequest() override { return ++requests, pendingRequest; }
  CDirectDrawSurface* GetSceneImage() override { return &scene; }
  void SetWindowsDrawn(u32 drawn) override { windowsDrawn = drawn; }
  bool IsStartedFromExtras() override { return false; }

  Task task;
  Handler handler;
  CDirectDrawSurface scene;
  u32 windowsDrawn = 1;
  int requests = 0, pendingRequest = 0;
};

// A state whose current window holds one page: cells "ab", the page number as speaker index and
// the given voice names.
GameState PageState(i32 number, std::vector<std::string> voices = {}) {
  GameState s{};
  s.currentWindow = 1;
  s.styles[1].charWidth = s.styles[1].charHeight = 30;
  MessageWindow& w = s.windows[1];
  w.cellCount = 2;
  std::strcpy(w.cells[0].ch, "a");
  std::strcpy(w.cells[1].ch, "b");
  w.speakerIndex = number;
  for (std::size_t k = 0; k < voices.size(); ++k) std::strcpy(w.voiceNames[k], voices[k].c_str());
  return s;
}

std::string Tone() {
  std::vector<u8> w = tools::WavePcm16(tools::Tone(44100, 2, 4410, 440, 8000), 2, 44100);
  return std::string(w.begin(), w.end());
}

// The parts picture, opaque: red, and green from the lit voice button's row (y 286) down.
std::string Parts() {
  tools::Picture p;
  p.width = 48, p.height = 315;
  for (i32 y = 0; y < p.height; ++y) {
    for (i32 x = 0; x < p.width; ++x) {
      p.bgr.insert(p.bgr.end(), {0, u8(y >= 286 ? 250 : 0), u8(y >= 286 ? 0 : 250)});
    }
  }
  p.alpha.assign(static_cast<std::size_t>(p.width) * p.height, 255);
  const std::vector<u8> bytes = tools::WriteBmp24(p);
  return std::string(bytes.begin(), bytes.end());
}

u32 PixelAt(CDirectDrawSurface& s, i32 x, i32 y) {
  const u8* p = s.Lock() + y * s.GetPitch() + x * plat::BytesPerPixel(s.GetPixelFormat());
  const plat::Bgr c = plat::ReadPixel(p, s.GetPixelFormat());
  s.Unlock();
  return (u32{c.r} << 16) | (u32{c.g} << 8) | c.b;
}

LPARAM At(i32 x, i32 y) { return MAKELPARAM(static_cast<u32>(x), static_cast<u32>(y)); }

class HistoryTest : public SoundTestEnv {
 protected:
  void SetUp() override {
    SoundTestEnv::SetUp();
    m_Pict = advtest::MakeArchive({{"LOG_PARTS.BMP", Parts()}});
    m_Voice = advtest::MakeArchive({{"v1.wav", Tone()}, {"v2.wav", Tone()}});
    ASSERT_TRUE(m_Pict && m_Voice);
    m_Back.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
    m_Opener.scene.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
    m_Opener.scene.FillRect(0, 0, 800, 600, 0, 0, 200);
    m_Tasks.AddTask(&m_Opener.task, TASK_PRIORITY_NORMAL);
    m_Tasks.AddTask(&m_Weather, TASK_PRIORITY_EFFECT);
    m_Chain.Register(&m_Opener.handler, MESSAGE_KIND_SCREEN);
    g_Mouse.SetPos(0, 0);
    HistoryContext c;
    c.tasks = &m_Tasks;
    c.chain = &m_Chain;
    c.back = &m_Back;
    c.pict = m_Pict.get();
    c.voice = m_Voice.get();
    c.sound = m_manager.get();
    c.system = &m_System;
    m_History = std::make_unique<CHistory>(c);
  }
  void TearDown() override {
    m_History.reset();
    SoundTestEnv::TearDown();
  }

  void AddPages(i32 first, i32 last) {
    for (i32 i = first; i <= last; ++i) m_History->Add(PageState(i));
  }
  // The page numbers the view shows now, top row first.
  std::vector<i32> Shown() {
    m_History->BuildPage();
    std::vector<i32> pages;
    for (i32 k = 0; k < Probe().RowCount(); ++k) {
      pages.push_back(Probe().Entry(Probe().Row(k).slot).window.speakerIndex);
    }
    return pages;
  }
  // Closed, and out of the task list and the chain as the frame's end leaves it.
  void CloseView() {
    m_History->Close();
    m_Tasks.RemoveKilled();
    m_Chain.Purge();
  }
  void Send(u32 msg, WPARAM w, LPARAM l) { m_History->WndProc(nullptr, msg, w, l); }
  void Key(u32 vk) { Send(WM_KEYUP, vk, 0); }
  void Wheel(i32 notches) {
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0u, static_cast<u16>(static_cast<i16>(notches * 120))), 0);
  }
  // A click at (x, y) carried out by the view's next logic run.
  void ClickAt(i32 x, i32 y) {
    g_Mouse.SetPos(static_cast<u32>(x), static_cast<u32>(y));
    Send(WM_LBUTTONDOWN, 0, At(x, y));
    Send(WM_LBUTTONUP, 0, At(x, y));
    m_History->EventProc();
  }
  CHistoryProbe Probe() { return CHistoryProbe(*m_History); }
  i32 Position() { return Probe().Position(); }

  ScopedSurfaceFormat m_Format{plat::kFormat8888};
  std::unique_ptr<CArcFile> m_Pict, m_Voice;
  CTaskManager m_Tasks;
  CMessageChain m_Chain;
  CDirectDrawSurface m_Back;
  FakeOpener m_Opener;
  FakeOpener::Task m_Weather;
  SystemData m_System{};
  std::unique_ptr<CHistory> m_History;
};

// A cleared ring holds no trace of what was added before, however far it had gone round.
TEST_F(HistoryTest, ClearEmptiesEveryEntry) {
  for (const i32 pages : {1, 99, 100, 150}) {
    SCOPED_TRACE(pages);
    AddPages(1, pages);
    m_History->Clear();
    for (i32 i = 0; i < kHistoryRing; ++i) {
      const HistoryEntry& e = Probe().Entry(i);
      const u8* bytes = reinterpret_cast<const u8*>(&e);
      ASSERT_TRUE(std::all_of(bytes, bytes + sizeof(e), [](u8 b) { return b == 0; })) << i;
    }
  }
}

TEST_F(HistoryTest, RingKeepsTheNewest99PagesInOrderAcrossItsWrap) {
  struct Case {
    i32 pages, head, count;
  };
  for (const Case c : {Case{1, 1, 1}, Case{99, 99, 99}, Case{100, 0, 99}, Case{101, 1, 99},
                       Case{150, 50, 99}, Case{250, 50, 99}}) {
    SCOPED_TRACE(c.pages);
    m_History->Clear();
    AddPages(1, c.pages);
    EXPECT_EQ(Probe().Head(), c.head);
    EXPECT_EQ(Probe().Count(), c.count);
    ASSERT_EQ(m_History->Open(m_Opener), 1u);
    // Every position shows consecutive pages ending no later than the newest; together the
    // positions show each of the newest pages once, and nothing older.
    const i32 oldest = c.pages - c.count + 1;
    for (i32 p = c.count - 1; p >= 0; --p) {
      ASSERT_EQ(Position(), p);
      const std::vector<i32> shown = Shown();
      ASSERT_EQ(shown.size(), static_cast<std::size_t>(std::min(5, c.count - p)));
      for (std::size_t k = 0; k < shown.size(); ++k) EXPECT_EQ(shown[k], oldest + p + i32(k));
      Wheel(1);
    }
    CloseView();
  }
}

TEST_F(HistoryTest, AfterThe150thPageTheViewShowsPages52To150) {
  AddPages(1, 150);
  ASSERT_EQ(m_History->Open(m_Opener), 1u);
  EXPECT_EQ(Shown(), std::vector<i32>{150});
  for (int i = 0; i < 30; ++i) Key(VK_PRIOR);
  EXPECT_EQ(Shown(), (std::vector<i32>{52, 53, 54, 55, 56}));
  // The 51st page is still held in the slot the next page overwrites.
  EXPECT_EQ(Probe().Entry(Probe().Head()).window.speakerIndex, 51);
}

TEST_F(HistoryTest, KeptPageIsRelaidWithBacklogCellsAndDropsRubies) {
  GameState s = PageState(7, {"v1.wav", "", "v2.wav"});
  MessageWindow& w = s.windows[1];
  std::strcpy(w.speakerName, "name");
  w.cells[0].color[0] = 10;
  w.rubyCount = 1;
  w.rubyCellCount = 2;
  s.styles[1].originX = 40;
  s.styles[1].originY = 20;
  m_History->Add(s);
  const HistoryEntry& e = Probe().Entry(0);
  EXPECT_EQ(e.windowNumber, 1);
  EXPECT_EQ(e.style.originX, 40);
  EXPECT_STREQ(e.window.speakerName, "name");
  EXPECT_STREQ(e.window.voiceNames[2], "v2.wav");
  EXPECT_EQ(e.window.rubyCount, 0);
  EXPECT_EQ(e.window.rubyCellCount, 0);
  ASSERT_EQ(e.window.cellCount, 2);
  for (int i = 0; i < 2; ++i) {
    const TextCell& c = e.window.cells[i];
    EXPECT_EQ(c.width, 21);
    EXPECT_EQ(c.height, 21);
    EXPECT_EQ(c.color[0], 255);
    // Laid out from the origin with the compact spacing of 7, which is then taken off again.
    EXPECT_EQ(c.x, 40 + 22 * i);
    EXPECT_EQ(c.y, 20);
  }
}

TEST_F(HistoryTest, PageCountOutsideTheWindowIsCutAtItsCells) {
  GameState s = PageState(1);
  s.windows[1].cellCount = 100000;
  m_History->Add(s);
  EXPECT_EQ(Probe().Entry(0).window.cellCount, kMessageCells);
  s.currentWindow = 3;
  m_History->Add(s);
  EXPECT_EQ(Probe().Count(), 1);
}

TEST_F(HistoryTest, EmptyRecordDoesNotOpen) {
  EXPECT_EQ(m_History->Open(m_Opener), 0u);
  EXPECT_FALSE(m_Tasks.Contains(m_History.get()));
  EXPECT_EQ(m_Opener.task.GetKill(), 0u);
  EXPECT_EQ(m_Opener.windowsDrawn, 1u);
}

TEST_F(HistoryTest, ViewTakesTheOpenersPlaceAndGivesItBackOnRightClick) {
  AddPages(1, 3);
  m_Back.FillRect(0, 0, 800, 600, 0, 120, 0);
  ASSERT_EQ(m_History->Open(m_Opener), 1u);
  EXPECT_TRUE(m_Tasks.Contains(m_History.get()));
  EXPECT_EQ(m_Opener.windowsDrawn, 0u);
  EXPECT_EQ(CTaskProbe::Pause(m_Weather), 1u);
  m_Tasks.RemoveKilled();
  m_Chain.Purge();
  EXPECT_FALSE(m_Tasks.Contains(&m_Opener.task));
  EXPECT_EQ(m_Chain.GetHandlers(), std::vector<CMessageHandler*>{m_History.get()});

  // The first frame draws the backdrop (the opener's scene: no LOG_BASE.BMP here).
  m_History->EventProc();
  m_History->EventProc1();
  EXPECT_EQ(PixelAt(m_Back, 400, 590), 0x0000C8u);

  Send(WM_RBUTTONUP, 0, 0);
  m_History->EventProc();
  EXPECT_EQ(PixelAt(m_Back, 400, 590), 0x007800u);  // the screen as it was
  EXPECT_TRUE(m_Tasks.Contains(&m_Opener.task));
  EXPECT_EQ(m_Opener.windowsDrawn, 1u);
  EXPECT_EQ(CTaskProbe::Pause(m_Weather), 0u);
  EXPECT_EQ(m_History->GetKill(), 1u);
  m_Tasks.RemoveKilled();
  m_Chain.Purge();
  EXPECT_EQ(m_Chain.GetHandlers(), std::vector<CMessageHandler*>{&m_Opener.handler});
  EXPECT_FALSE(m_Tasks.Contains(m_History.get()));
  // It opens again.
  EXPECT_EQ(m_History->Open(m_Opener), 1u);
}

TEST_F(HistoryTest, PendingRequestOfTheOpenerEndsTheViewsFrame) {
  AddPages(1, 9);
  m_History->Open(m_Opener);
  m_Opener.pendingRequest = 1;
  ClickAt(762, 15);  // page up, not carried out
  EXPECT_EQ(Position(), 8);
  m_Opener.pendingRequest = 0;
  m_History->EventProc();
  EXPECT_EQ(Position(), 3);
}

TEST_F(HistoryTest, OpeningWithSevenPagesAndPagingUp) {
  AddPages(1, 7);
  m_History->Open(m_Opener);
  EXPECT_EQ(Position(), 6);
  EXPECT_EQ(Shown(), std::vector<i32>{7});
  Key(VK_PRIOR);
  EXPECT_EQ(Position(), 1);
  EXPECT_EQ(Shown(), (std::vector<i32>{2, 3, 4, 5, 6}));
  Key(VK_PRIOR);
  EXPECT_EQ(Position(), 0);
}

TEST_F(HistoryTest, WheelAndKeysStayInsideTheList) {
  struct Step {
    const char* what;
    i32 wheel;  // notches, 0 for a key
    u32 key;
    i32 position;
  };
  AddPages(1, 12);
  m_History->Open(m_Opener);
  for (const Step& s : {
           Step{"wheel down at the end", -1, 0, 11},
           Step{"Down at the end", 0, VK_DOWN, 11},
           Step{"F at the end", 0, 'F', 11},
           Step{"Page Down at the end", 0, VK_NEXT, 11},
           Step{"wheel up", 1, 0, 10},
           Step{"Up", 0, VK_UP, 9},
           Step{"B", 0, 'B', 8},
           Step{"Page Up", 0, VK_PRIOR, 3},
           Step{"Page Up past the top", 0, VK_PRIOR, 0},
           Step{"wheel up at the top", 1, 0, 0},
           Step{"B at the top", 0, 'B', 0},
           Step{"Page Down", 0, VK_NEXT, 5},
           Step{"Page Down again", 0, VK_NEXT, 10},
           Step{"Page Down past the end", 0, VK_NEXT, 11},
           Step{"another key", 0, VK_RETURN, 11},
       }) {
    if (s.wheel) {
      Wheel(s.wheel);
    } else {
      Key(s.key);
    }
    EXPECT_EQ(Position(), s.position) << s.what;
  }
}

TEST_F(HistoryTest, ScrollbarClicksAtTheEnds) {
  AddPages(1, 20);
  m_History->Open(m_Opener);
  struct Click {
    i32 x, y;
    i32 position;
  };
  // From 19: the track below the thumb, the arrows, the track above it (the thumb top at 62 +
  // 378 / 19 × position), the page arrows clamped at both ends.
  for (const Click c :
       {Click{762, 585, 19}, Click{762, 15, 14}, Click{762, 45, 13}, Click{762, 65, 8},
        Click{762, 15, 3}, Click{762, 15, 0}, Click{762, 45, 0}, Click{762, 555, 1},
        Click{762, 539, 6}, Click{762, 585, 11}, Click{762, 585, 16}, Click{762, 585, 19},
        Click{762, 555, 19}, Click{740, 15, 19}}) {
    ClickAt(c.x, c.y);
    EXPECT_EQ(Position(), c.position) << c.x << "," << c.y;
  }
}

TEST_F(HistoryTest, HitCodesAndTheThumb) {
  struct Point {
    i32 x, y, code;
  };
  struct Case {
    i32 pages, position;
    std::vector<Point> points;
  };
  // 36 pages: the short thumb, 40 high, at 62 + 12 × 20 = 302 for position 20. 5 pages: no
  // thumb is drawn, yet the thumb and the track still answer.
  const Case cases[] = {
      {36,
       20,
       {{762, 303, 5},
        {762, 341, 5},
        {762, 302, 7},
        {762, 301, 6},
        {762, 342, 7},
        {751, 1, 1},
        {773, 599, 3},
        {762, 45, 2},
        {762, 555, 4},
        {750, 300, 0},
        {774, 300, 0},
        {762, 60, 0},
        {762, 30, 0}}},
      {5, 4, {{762, 441, 5}, {762, 300, 6}}},
      {5, 0, {{762, 100, 5}, {762, 500, 7}}},
      {1, 0, {{762, 450, 5}, {762, 300, 6}}},
  };
  for (const Case& c : cases) {
    m_History->Clear();
    AddPages(1, c.pages);
    m_History->Open(m_Opener);
    while (Position() > c.position) Wheel(1);
    for (const Point& p : c.points) {
      EXPECT_EQ(m_History->HitTest(p.x, p.y), p.code)
          << c.pages << " pages at " << c.position << ": " << p.x << ", " << p.y;
    }
    CloseView();
  }
}

TEST_F(HistoryTest, DraggingTheThumb) {
  struct Case {
    i32 pages, y, position;
  };
  // (y - 112) / (378 / (n - 1)) under 7 pages, (y - 82) / (438 / (n - 1)) from 7 pages on,
  // clamped; off the bar's track (above its top edge, below it) the position stays.
  for (const Case c : {Case{20, 300, 9}, Case{20, 100, 0}, Case{20, 0, 19}, Case{20, 1000, 19},
                       Case{36, 300, 18}, Case{36, 530, 35}}) {
    SCOPED_TRACE(testing::Message() << c.pages << " pages, y " << c.y);
    m_History->Clear();
    AddPages(1, c.pages);
    m_History->Open(m_Opener);
    g_Mouse.SetPos(762, 500);
    Send(WM_LBUTTONDOWN, 0, At(762, c.pages < 36 ? 500 : 520));  // on the thumb at the bottom
    Send(WM_MOUSEMOVE, 0, At(762, c.y));
    EXPECT_EQ(Position(), c.position);
    Send(WM_LBUTTONUP, 0, At(762, c.y));
    CloseView();
  }
}

TEST_F(HistoryTest, FivePagesOrFewerMoveNotByDragging) {
  AddPages(1, 5);
  m_History->Open(m_Opener);
  Send(WM_LBUTTONDOWN, 0, At(762, 500));
  Send(WM_MOUSEMOVE, 0, At(762, 100));
  EXPECT_EQ(Position(), 4);
}

// ---- Voices ---------------------------------------------------------------------------------

class HistoryVoiceTest : public HistoryTest {
 protected:
  // Pages 1 (no voice), 2 (voices in channels 5 and 7), 3 (no voice); the view at the top.
  void SetUp() override {
    HistoryTest::SetUp();
    m_History->Add(PageState(1));
    m_History->Add(PageState(2, {"v1.wav", "", "v2.wav"}));
    m_History->Add(PageState(3));
    for (u32 k = 0; k < 9; ++k) m_System.VoiceVolume[k] = 10 * k;
    m_History->Open(m_Opener);
    Key(VK_PRIOR);
    m_History->EventProc1();
  }
  i32 BufferVolume(i32 k) {
    i32 v = 1;
    if (auto* b = Probe().Voice(k).GetBuffer().GetBuffer()) b->GetVolume(&v);
    return v;
  }
  bool Playing(i32 k) { return Probe().Voice(k).GetBuffer().IsPlaying() != 0; }
  // The voice button of row k.
  static i32 ButtonY(i32 k) { return 25 + 110 * k + 40; }
};

TEST_F(HistoryVoiceTest, ButtonIsDrawnOnlyForAPageWithVoices) {
  EXPECT_EQ(PixelAt(m_Back, 110, ButtonY(1)), 0xFA0000u);
  EXPECT_EQ(PixelAt(m_Back, 110, ButtonY(0)), 0x0000C8u);
  EXPECT_EQ(PixelAt(m_Back, 110, ButtonY(2)), 0x0000C8u);
}

TEST_F(HistoryVoiceTest, ReplayPlaysThePagesVoicesAtTheLastVoicesLevel) {
  ClickAt(110, ButtonY(1));
  EXPECT_TRUE(Playing(0));
  EXPECT_FALSE(Playing(1));
  EXPECT_TRUE(Playing(2));
  // Channels 5 and 7 both take VoiceVolume[2]: the buffer as well as the channel.
  for (i32 k : {0, 2}) {
    EXPECT_EQ(Probe().Voice(k).GetVolume(), -1400) << k;
    EXPECT_EQ(BufferVolume(k), -1400) << k;
  }
  // The settings applied afterwards give each channel its own level.
  m_History->ApplyVoiceSettings();
  EXPECT_EQ(BufferVolume(0), 0);
  EXPECT_EQ(Probe().Voice(2).GetVolume(), -1400);
  EXPECT_EQ(BufferVolume(2), -1400);
  m_System.VoiceMute = 1;
  m_History->ApplyVoiceSettings();
  EXPECT_FALSE(Playing(0));
  EXPECT_FALSE(Playing(2));
}

TEST_F(HistoryVoiceTest, ButtonStaysLitWhileTheReplayPlays) {
  ClickAt(110, ButtonY(1));
  m_History->EventProc1();
  EXPECT_EQ(PixelAt(m_Back, 110, ButtonY(1)), 0x00FA00u);
  g_Mouse.SetPos(400, 10);
  m_History->EventProc();
  m_History->EventProc1();
  EXPECT_EQ(PixelAt(m_Back, 110, ButtonY(1)), 0x00FA00u);
  m_History->StopVoices();
  EXPECT_FALSE(Playing(0));
  m_History->EventProc();
  m_History->EventProc1();
  EXPECT_EQ(PixelAt(m_Back, 110, ButtonY(1)), 0xFA0000u);
}

TEST_F(HistoryVoiceTest, NothingPlaysFromAPageWithoutVoicesOrWhileMuted) {
  ClickAt(110, ButtonY(0));
  for (i32 k = 0; k < kVoiceNames; ++k) EXPECT_FALSE(Playing(k));
  m_System.VoiceMute = 1;
  ClickAt(110, ButtonY(1));
  for (i32 k = 0; k < kVoiceNames; ++k) EXPECT_FALSE(Playing(k));
}

}  // namespace
