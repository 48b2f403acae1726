#pragma once
// Transitions run headless: a task manager and a message chain of their own, the virtual clock,
// surfaces of one pixel format filled with one grey each, a picture archive written for the
// test, and a waiter whose link the transition wakes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "adv/scene/scene_effects.h"
#include "effects/transition.h"
#include "engine/arc_file.h"
#include "engine/direct_draw_surface.h"
#include "engine/message_chain.h"
#include "engine/pixel/blend_tables.h"
#include "engine/scoped_surface_format.h"
#include "engine/task_manager.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "platform/clock.h"
#include "tests/shared/task_frame.h"
#include "tests/shared/test_folder.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/grey_picture.h"

namespace transtest {

// A picture archive of named BMPs in a temporary folder, opened.
class PictureArchive {
 public:
  explicit PictureArchive(const std::vector<tools::ArcInput>& entries) {
    m_dir = TestFolder("zel_trans");
    std::filesystem::create_directories(m_dir);
    const std::string path = (m_dir / "Pict.arc").string();
    EXPECT_TRUE(tools::WriteArc(path, entries, "", true));
    EXPECT_EQ(m_arc.Open(path.c_str()), 1u);
  }
  ~PictureArchive() { std::filesystem::remove_all(m_dir); }
  CArcFile* Get() { return &m_arc; }

 private:
  std::filesystem::path m_dir;
  CArcFile m_arc;
};

// The raw bytes of a pixel.
inline u32 Raw(CDirectDrawSurface& s, i32 x, i32 y) {
  const int bpp = plat::BytesPerPixel(s.GetPixelFormat());
  u32 v = 0;
  std::memcpy(&v, s.Lock() + y * s.GetPitch() + x * bpp, bpp);
  s.Unlock();
  return v;
}

// Pictures p0.bmp to p2.bmp of 16 × 8 in the greys 10, 20 and 30, and InstantChange.csv with
// sequence "a" of the three until 100, 200 and 300 ms, "flat" of the three with no time or 0,
// and definitions wrong in each way.
inline std::vector<tools::ArcInput> SequenceEntries() {
  std::vector<tools::ArcInput> entries;
  for (int i = 0; i < 3; ++i) {
    entries.push_back(
        {"p" + std::to_string(i) + ".bmp",
         tools::WriteBmp24(tools::GreyPicture(16, 8, [i](int, int) { return 10 * (i + 1); }))});
  }
  std::string csv =
      "// sequences\r\n"
      "a_枚数=3\r\na_0=p0.bmp,100\r\na_1 = p1.bmp, 200\r\na_2=p2.bmp,300\r\n"
      "flat_枚数=3\r\nflat_0=p0.bmp\r\nflat_1=p1.bmp,0\r\nflat_2=p2.bmp,0\r\n"
      "zero_枚数=0\r\nneg_枚数=-2\r\nword_枚数=abc\r\nhuge_枚数=100000\r\n"
      "gap_枚数=3\r\ngap_0=p0.bmp,10\r\ngap_2=p2.bmp,30\r\n"
      "lost_枚数=2\r\nlost_0=p0.bmp,10\r\nlost_1=nosuch.bmp,20\r\n"
      "three_枚数=1\r\nthree_0=p0.bmp,10,5\r\n"
      "long_枚数=1\r\nlong_0=p0_with_a_name_of_thirty_two.bmp,10\r\n"
      "sequence_name_of_27_bytes_x_枚数=1\r\nsequence_name_of_27_bytes_x_0=p0.bmp,10\r\n"
      "vast_枚数=2147483647\r\nvast_0=p0.bmp,10\r\n";
  // A sequence of 300 pictures, each shown for one millisecond.
  csv += "many_枚数=300\r\n";
  for (int i = 0; i < 300; ++i) {
    csv += "many_" + std::to_string(i) + "=p" + std::to_string(i % 3) + ".bmp," +
           std::to_string(i + 1) + "\r\n";
  }
  entries.push_back({"InstantChange.csv", std::vector<u8>(csv.begin(), csv.end())});
  return entries;
}

// The in-game screen's side of a picture sequence, recorded.
struct SequenceSceneRecord : ISequenceScene {
  int SetSeenFlag(const char* picture) override {
    seen.emplace_back(picture);
    return 1;
  }
  void SetSequenceBackground(const char* picture) override { background = picture; }
  std::vector<std::string> seen;
  std::string background;
};

struct TransitionFixture {
  TransitionFixture(i32 w, i32 h, CArcFile* pict = nullptr, u32 format = plat::kFormat8888)
      : screen(format), mmx(0) {
    env = TransitionEnv{&tasks, &chain, pict, w, h, &busy};
    for (CDirectDrawSurface* s : {&back, &old, &next}) s->Create(w, h, plat::DDSCAPS_SYSTEMMEMORY);
    Fill(old, 0);
    Fill(next, 255);
    Fill(back, 77);
  }

  static void Fill(CDirectDrawSurface& s, u8 v) {
    s.FillRect(0, 0, s.GetWidth(), s.GetHeight(), v, v, v);
  }
  // The blue byte of a pixel (8888, 888) or its blue field widened (16-bit formats).
  static u32 At(CDirectDrawSurface& s, i32 x, i32 y) {
    const u8* p = s.Lock() + y * s.GetPitch() + x * plat::BytesPerPixel(s.GetPixelFormat());
    const u32 b = plat::ReadPixel(p, s.GetPixelFormat()).b;
    s.Unlock();
    return b;
  }
  // The blue byte of the old and the new grey mixed at `level` by the format's cross-fade.
  u32 Mixed(u8 level) {
    CDirectDrawSurface a, b, out;
    for (CDirectDrawSurface* s : {&a, &b, &out}) s->Create(1, 1, plat::DDSCAPS_SYSTEMMEMORY);
    Fill(a, 0);
    Fill(b, 255);
    Fill(out, 0);
    i32 rect[4];
    out.BlendBlt(rect, &a, 0, 0, 1, 1, &b, 0, 0, level);
    return At(out, 0, 0);
  }
  // The transition's task waits on `waiter` as the in-game screen does.
  void Wait(CTransition& t) {
    t.GetWaitLink().SetTarget(&waiter);
    t.SetSkippable(1);
    waiter.SetWaiting(1);
  }
  // One frame of the game's loop at the current virtual time.
  void Frame() { RunTaskFrame(tasks); }
  // The clock moved to `ms` after the start, then a frame.
  void FrameAt(u32 start, u32 ms) {
    clock.Set(start + ms);
    Frame();
  }
  void Send(u32 msg, WPARAM wParam = 0) { chain.Dispatch(nullptr, msg, wParam, 0); }
  bool Listed(CTask& t) { return tasks.Contains(&t) != 0; }

  ScopedSurfaceFormat screen;
  ScopedMMX mmx;  // the table arithmetic: a fade from 0 to 255 shows its level exactly
  plat::VirtualClock clock{1000};
  plat::ScopedClock scopedClock{&clock};
  plat::ScopedHeadlessDialogs dialogs;
  CTaskManager tasks;
  CMessageChain chain;
  TransitionBusyFlag busy;
  TransitionEnv env;
  CDirectDrawSurface back, old, next;
  CWaitLink waiter;
};

}  // namespace transtest
