// The movie players on the virtual clock: the frame of the stream's time in the window, the end
// and the skip waking the waiting task with the presenter suspended meanwhile, the last frame
// kept as the game's picture, mouse moves held back, and the messages for a missing or damaged
// file. The GDI presentation's device player draws scaled and ends by itself.
#include "platform/movie.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "application/movie/dx_show_movie.h"
#include "application/movie/mci_movie.h"
#include "platform/audio.h"
#include "platform/backend/headless/headless_audio.h"
#include "tests/application/app_fixture.h"
#include "tests/engine/app_harness.h"
#include "tools/lib/movie_writer.h"

namespace {

namespace fs = std::filesystem;

// A short movie smaller than the window: 160 × 120, two seconds at 25 frames.
const tools::MovieShape kSmall{160, 120, 25, 2, true};

// The run's movies, in a folder taken away when the run ends.
struct MovieFolder {
  fs::path dir = fs::temp_directory_path() / ("zel_movie_" + std::to_string(getpid()));
  MovieFolder() { fs::create_directories(dir); }
  ~MovieFolder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

fs::path Folder() {
  static const MovieFolder folder;
  return folder.dir;
}

// The movie written once per run under `name`.
std::string Movie(const char* name, const tools::MovieShape& shape) {
  const fs::path path = Folder() / name;
  if (!fs::exists(path)) {
    std::string why;
    EXPECT_TRUE(tools::WriteMovie(path.string(), shape, &why)) << why;
  }
  return path.string();
}

// The small movie with its middle overwritten: the container is there, no picture decodes.
std::string Damaged() {
  const fs::path path = Folder() / "damaged.mpg";
  if (!fs::exists(path)) {
    fs::copy_file(Movie("small.mpg", kSmall), path);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(12);
    const std::string junk(static_cast<std::size_t>(fs::file_size(path)) - 24, '\x5A');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  return path.string();
}

// A playlist that names the small movie: opening it would read another file than the one named.
std::string Playlist() {
  const fs::path path = Folder() / "list.mpg";
  if (!fs::exists(path)) {
    std::ofstream(path) << "#EXTM3U\n#EXTINF:2,\n" << Movie("small.mpg", kSmall) << "\n";
  }
  return path.string();
}

plat::Bgr ShownAt(HWND hwnd, i32 x, i32 y) {
  const plat::PixelMap& m = plat::WindowPicture(hwnd);
  return plat::ReadPixel(m.Row(y) + x * plat::BytesPerPixel(m.format), m.format);
}

plat::Bgr BackAt(CDirectDrawSurface* back, i32 x, i32 y) {
  plat::DeviceContext dc;
  back->GetDC(&dc);
  const plat::Bgr c =
      plat::ReadPixel(dc.map.Row(y) + x * plat::BytesPerPixel(dc.map.format), dc.map.format);
  back->ReleaseDC(dc);
  return c;
}

// Lossy pictures: each channel within a small distance of the colour drawn.
bool Near(plat::Bgr a, plat::Bgr b) {
  return std::abs(a.b - b.b) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.r - b.r) <= 12;
}

void FillBack(TestApp& app, u8 r, u8 g, u8 b) {
  CDirectDrawSurface* back = app.GetDraw()->GetBackSurface();
  back->FillRect(0, 0, 800, 600, r, g, b);
  back->AddDirty(0, 0, 800, 600);
}

// Counts the mouse moves that reach the handlers.
struct MoveCounter : CMessageHandler {
  int moves = 0;
  LRESULT WndProc(HWND, u32 msg, WPARAM, LPARAM) override {
    if (msg == WM_MOUSEMOVE) ++moves;
    return 0;
  }
};

// Runs frames of `ms` each until the movie leaves the list (at most `limit` ms); the elapsed time.
u32 PlayOut(AppHarness& h, TestApp& app, CTask* movie, u32 ms, u32 limit) {
  u32 elapsed = 0;
  while (app.GetTaskManager()->Contains(movie) && elapsed < limit) {
    h.clock.Advance(ms);
    elapsed += ms;
    app.Frame();
  }
  return elapsed;
}

TEST(DxShowMovie, ShowsTheFrameOfItsTimeAndEndsWakingItsWaiter) {
  // The players and handlers outlive the window, which still dispatches as it goes.
  AppHarness h;
  MoveCounter counter;
  CDxShowMovie movie(h.app);
  CWaitLink waiter;
  h.Run([&](TestApp& app) {
    app.GetTaskManager()->AddTask(app.GetDraw(), 0xFFFFFFFE);
    app.GetWindow().GetMessageChain().Register(&counter, MESSAGE_KIND_SCREEN);
    FillBack(app, 255, 0, 0);
    app.Frame();
    ASSERT_TRUE(movie.Open(Movie("small.mpg", kSmall).c_str()));
    movie.GetWaitLink().SetTarget(&waiter);
    waiter.SetWaiting(1);

    // 1.5 s in: the frame of that time at the window's corner, the game's picture kept out.
    FillBack(app, 0, 0, 255);
    for (int i = 0; i < 15; ++i) {
      h.clock.Advance(100);
      app.Frame();
    }
    const HWND hwnd = app.Hwnd();
    EXPECT_TRUE(Near(ShownAt(hwnd, 5, 60), tools::MovieColourAt(1)));
    const plat::Bgr outside = ShownAt(hwnd, 400, 300);
    EXPECT_EQ(outside.r, 255) << "the presenter showed the game while the movie played";
    std::string why;
    auto reference = plat::MovieFile::Open(Movie("small.mpg", kSmall), &why);
    ASSERT_TRUE(reference) << why;
    reference->Seek(movie.GetStream().GetTime());
    plat::PixelMemory expected;
    ASSERT_TRUE(expected.Allocate(160, 120, plat::WindowPicture(hwnd).format, 4));
    ASSERT_TRUE(reference->Render(expected.Map()));
    for (i32 y = 0; y < 120; ++y) {
      const i32 bytes = 160 * plat::BytesPerPixel(expected.Map().format);
      ASSERT_EQ(0, std::memcmp(expected.Map().Row(y), plat::WindowPicture(hwnd).Row(y), bytes))
          << "row " << y;
    }

    SendMessageA(hwnd, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(counter.moves, 0);
    EXPECT_FALSE(waiter.IsWoken());

    // The end of the stream ends it (two seconds in all), waking the waiter.
    const u32 rest = PlayOut(h, app, &movie, 100, 5000);
    EXPECT_GE(rest, 400u);
    EXPECT_LE(rest, 600u);
    EXPECT_TRUE(waiter.IsWoken());
    SendMessageA(hwnd, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(counter.moves, 1);
    FillBack(app, 0, 255, 0);
    app.Frame();
    EXPECT_EQ(ShownAt(hwnd, 400, 300).g, 255) << "the presenter did not resume";
  });
}

TEST(DxShowMovie, EnterOrAClickSkipsOnlyASkippableMovieAndKeepsTheLastFrame) {
  const struct {
    const char* name;
    u32 skippable, msg;
    WPARAM key;
    bool ends;
  } cases[] = {
      {"Enter", 1, WM_KEYUP, VK_RETURN, true},
      {"a click", 1, WM_LBUTTONUP, 0, true},
      {"another key", 1, WM_KEYUP, VK_SPACE, false},
      {"Enter, not skippable", 0, WM_KEYUP, VK_RETURN, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness h;
    CDxShowMovie movie(h.app);
    CWaitLink waiter;
    h.Run([&](TestApp& app) {
      app.GetTaskManager()->AddTask(app.GetDraw(), 0xFFFFFFFE);
      ASSERT_TRUE(movie.Open(Movie("small.mpg", kSmall).c_str()));
      movie.SetSkippable(c.skippable);
      movie.GetWaitLink().SetTarget(&waiter);
      for (int i = 0; i < 5; ++i) {
        h.clock.Advance(100);
        app.Frame();
      }
      FillBack(app, 255, 0, 255);
      SendMessageA(app.Hwnd(), c.msg, c.key, 0);
      h.clock.Advance(100);
      app.Frame();
      EXPECT_EQ(app.GetTaskManager()->Contains(&movie) == 0, c.ends);
      EXPECT_EQ(waiter.IsWoken() != 0, c.ends);
      if (c.ends) {
        // The game goes on from the frame shown, not from the picture drawn before the skip.
        EXPECT_TRUE(Near(BackAt(app.GetDraw()->GetBackSurface(), 5, 60), tools::MovieColourAt(0)));
      }
    });
  }
}

// The quit question's OK ends a playing movie; Finish on a movie that is not listed does nothing.
TEST(DxShowMovie, FinishEndsAPlayingMovieOnly) {
  AppHarness h;
  CDxShowMovie movie(h.app);
  CWaitLink waiter;
  h.Run([&](TestApp& app) {
    movie.GetWaitLink().SetTarget(&waiter);
    movie.Finish();
    EXPECT_FALSE(waiter.IsWoken());
    ASSERT_TRUE(movie.Open(Movie("small.mpg", kSmall).c_str()));
    movie.GetWaitLink().SetTarget(&waiter);
    app.Frame();
    movie.Finish();
    EXPECT_TRUE(waiter.IsWoken());
    app.Frame();
    EXPECT_FALSE(app.GetTaskManager()->Contains(&movie));
  });
}

// Four minutes: past the 2^31 units of 100 ns (about 215 seconds) that a 32-bit time holds.
TEST(DxShowMovie, AMovieLongerThan215SecondsPlaysToItsEnd) {
  const tools::MovieShape longShape{16, 16, 24, 240, false};
  AppHarness h;
  CDxShowMovie movie(h.app);
  h.Run([&](TestApp& app) {
    ASSERT_TRUE(movie.Open(Movie("long.mpg", longShape).c_str()));
    const i64 duration = movie.GetStream().GetDuration();
    EXPECT_GT(duration, i64{1} << 31);
    const u32 played = PlayOut(h, app, &movie, 5000, 300000);
    EXPECT_GE(played, duration / plat::kMovieUnitsPerMs);
    EXPECT_LT(played, duration / plat::kMovieUnitsPerMs + 5000);
  });
}

// The movie `from` with everything after its first `keep` bytes overwritten: its pictures stop
// decoding part-way, while the file keeps its size.
std::string CutShort(const std::string& from, const char* name, std::size_t keep) {
  const fs::path path = Folder() / name;
  if (!fs::exists(path)) {
    fs::copy_file(from, path);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(keep));
    f.write(std::string(static_cast<std::size_t>(fs::file_size(path)) - keep, '\x5A').data(),
            static_cast<std::streamsize>(fs::file_size(path) - keep));
  }
  return path.string();
}

// The first `keep` bytes of `from`: its pictures end there.
std::string Truncated(const std::string& from, const char* name, std::size_t keep) {
  const fs::path path = Folder() / name;
  if (!fs::exists(path)) {
    fs::copy_file(from, path);
    fs::resize_file(path, keep);
  }
  return path.string();
}

// A movie plays to the end of its streams when its file gives no length (a bare picture stream,
// whose length could only be guessed from its bit rate), and one whose
// pictures stop decoding part-way ends rather than waiting for pictures that never come, under
// both players: 8 seconds of pictures, cut after about half of them.
TEST(MoviePlayers, AMovieEndsWithItsStreamsWhateverItsFileSays) {
  const tools::MovieShape shape{160, 120, 25, 8, false};
  const std::string whole = Movie("eight.mpg", shape);
  const std::string cut = CutShort(whole, "eight_cut.mpg", fs::file_size(whole) / 2);
  tools::MovieShape bare = shape;
  bare.rawVideo = true;
  const std::string noLength = Movie("eight.m1v", bare);
  const std::string noLengthCut = Truncated(noLength, "eight_cut.m1v", fs::file_size(noLength) / 2);
  const struct {
    const char* name;
    const std::string& path;
    bool noLength;
    u32 least, most;  // ms played
  } cases[] = {
      {"no length", noLength, true, 7900, 8300},
      {"no length, cut short", noLengthCut, true, 2500, 5500},
      {"cut short", cut, false, 2500, 8300},
  };
  for (const auto& c : cases) {
    for (u32 useDib : {0u, 1u}) {
      SCOPED_TRACE(std::string(c.name) + (useDib ? ", device" : ", off-screen"));
      const std::string& path = c.path;
      AppHarness h;
      CDxShowMovie dx(h.app);
      CMciMovie mci(h.app);
      h.Run(
          [&](TestApp& app) {
            CMovieTask& movie = useDib ? static_cast<CMovieTask&>(mci) : dx;
            ASSERT_TRUE(useDib ? mci.Open(path.c_str()) : dx.Open(path.c_str()));
            if (c.noLength && !useDib) {
              EXPECT_EQ(dx.GetStream().GetDuration(), 0);
            }
            const u32 played = PlayOut(h, app, &movie, 100, 20000);
            EXPECT_GE(played, c.least);
            EXPECT_LE(played, c.most);
          },
          useDib);
    }
  }
}

TEST(MoviePlayers, AMissingOrDamagedFileShowsItsMessageAndNothingStarts) {
  const std::string missing = (Folder() / "none.mpg").string();
  const std::string damaged = Damaged(), playlist = Playlist();
  const struct {
    const char* name;
    u32 useDIB;
    const std::string& path;
    const char* text;
    const char* caption;
  } cases[] = {
      {"missing, off-screen", 0, missing, "ムービーファイルが見当たりません。", "ERROR"},
      {"missing, device", 1, missing, "ムービーファイルが見当たりません。", "ERROR.Mci"},
      {"damaged, off-screen", 0, damaged, "ムービー再生で初期化エラーが発生しました。",
       "ERROR.DxShow"},
      {"damaged, device", 1, damaged, "ムービー再生で初期化エラーが発生しました。",
       "ERROR.Mci.0x00"},
      {"a playlist, off-screen", 0, playlist, "ムービー再生で初期化エラーが発生しました。",
       "ERROR.DxShow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness h;
    CDxShowMovie dx(h.app);
    CMciMovie mci(h.app);
    h.Run(
        [&](TestApp& app) {
          h.dialogs.ClearRecords();
          const bool opened = c.useDIB ? mci.Open(c.path.c_str()) : dx.Open(c.path.c_str());
          EXPECT_FALSE(opened);
          EXPECT_FALSE(app.GetTaskManager()->Contains(&dx));
          EXPECT_FALSE(app.GetTaskManager()->Contains(&mci));
          EXPECT_EQ(mci.GetDeviceId(), 0u);
          const auto boxes = h.dialogs.Records();
          ASSERT_EQ(boxes.size(), 1u);
          EXPECT_EQ(boxes[0].text, c.text);
          EXPECT_EQ(boxes[0].caption.value_or(""), c.caption);
          EXPECT_EQ(boxes[0].type, MB_ICONSTOP);
        },
        c.useDIB);
  }
}

// The close box during the title's opening movie, answered OK, ends the movie of the current
// presentation before the program ends.
TEST(MoviePlayers, TheQuitQuestionsOkEndsThePlayingMovie) {
  for (u32 useDib : {0u, 1u}) {
    SCOPED_TRACE(useDib);
    apptest::RunningApp r;
    r.WriteInstallKey();
    CMoviePlayers& movies = r.app.GetMovies();
    CMovieTask& movie = useDib ? static_cast<CMovieTask&>(movies.Mci()) : movies.DxShow();
    int askedAt = -1;
    r.Then(0, [&](HWND) { r.app.GetGameData().GetVariables().Set("g_EVC001", 1); });
    r.windows.onFrame = [&, title = r.windows.onFrame](HWND hwnd, int frame) {
      title(hwnd, frame);
      if (askedAt >= 0 || (!movie.IsListed() && frame < 1000)) return;
      askedAt = frame;
      r.dialogs.QueueAnswer(IDOK);
      PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    };
    ASSERT_EQ(r.Run(useDib), CZELApp::kInitDone);
    EXPECT_LT(askedAt, 1000) << "the opening movie never played";
    EXPECT_FALSE(movie.IsListed());
    EXPECT_EQ(movies.Mci().GetDeviceId(), 0u) << "the device stayed open";
  }
}

// Ended from outside while it plays, as the quit question ends it, the device player closes its
// device.
TEST(MciMovie, EndedFromOutsideTheDeviceCloses) {
  AppHarness h;
  CMciMovie movie(h.app);
  h.Run(
      [&](TestApp& app) {
        ASSERT_TRUE(movie.Open(Movie("small.mpg", kSmall).c_str()));
        const MCIDEVICEID id = movie.GetDeviceId();
        h.clock.Advance(100);
        app.Frame();
        movie.Finish();
        EXPECT_EQ(movie.GetDeviceId(), 0u);
        // A closed device is not there to close again.
        EXPECT_NE(mciSendCommandA(id, MCI_CLOSE, MCI_WAIT, 0), 0u);
      },
      1);
}

TEST(MciMovie, TheDeviceDrawsScaledAndTheEndOfThePlayEndsTheMovie) {
  AppHarness h;
  CMciMovie movie(h.app);
  CWaitLink waiter;
  h.Run(
      [&](TestApp& app) {
        app.GetTaskManager()->AddTask(app.GetDraw(), 0xFFFFFFFE);
        FillBack(app, 255, 0, 0);
        ASSERT_TRUE(movie.Open(Movie("small.mpg", kSmall).c_str()));
        movie.SetSkippable(1);
        movie.GetWaitLink().SetTarget(&waiter);
        for (int i = 0; i < 15; ++i) {
          h.clock.Advance(100);
          app.Frame();
        }
        // The 160 × 120 movie fills the 800 × 600 window.
        EXPECT_TRUE(Near(ShownAt(app.Hwnd(), 25, 300), tools::MovieColourAt(1)));
        EXPECT_TRUE(Near(ShownAt(app.Hwnd(), 25, 590), tools::MovieColourAt(1)));
        EXPECT_FALSE(waiter.IsWoken());
        const u32 rest = PlayOut(h, app, &movie, 100, 5000);
        EXPECT_GE(rest, 400u);
        EXPECT_LE(rest, 700u);
        EXPECT_TRUE(waiter.IsWoken());
        EXPECT_EQ(movie.GetDeviceId(), 0u) << "the device stayed open";
      },
      1);
}

TEST(MciMovie, AClickStopsASkippableMovieAndClosesTheDevice) {
  AppHarness h;
  CMciMovie movie(h.app);
  CWaitLink waiter;
  h.Run(
      [&](TestApp& app) {
        ASSERT_TRUE(movie.Open(Movie("small.mpg", kSmall).c_str()));
        movie.SetSkippable(1);
        movie.GetWaitLink().SetTarget(&waiter);
        h.clock.Advance(100);
        app.Frame();
        SendMessageA(app.Hwnd(), WM_LBUTTONUP, 0, 0);
        h.clock.Advance(100);
        app.Frame();
        EXPECT_TRUE(waiter.IsWoken());
        EXPECT_FALSE(app.GetTaskManager()->Contains(&movie));
        EXPECT_EQ(movie.GetDeviceId(), 0u);
      },
      1);
}

// The movie `name` with its sound going to a device of the game's audio output.
std::unique_ptr<plat::MovieFile> OpenWithSound(const char* name, const tools::MovieShape& shape,
                                               std::shared_ptr<plat::SoundDevice>& device,
                                               std::string* why) {
  if (DirectSoundCreate(&device) != DS_OK) {
    *why = "no sound device";
    return nullptr;
  }
  plat::SetMovieSoundDevice(device.get());
  auto movie = plat::MovieFile::Open(Movie(name, shape), why);
  plat::SetMovieSoundDevice(nullptr);
  return movie;
}

// With a device there, the sound plays when the file has some and only then.
TEST(MovieFile, HasSoundWhenTheFileHasSome) {
  plat::HeadlessAudio output;
  plat::SetAudioOutput(&output);
  const struct {
    const char* name;
    tools::MovieShape shape;
  } cases[] = {{"small.mpg", kSmall}, {"silent.mpg", {160, 120, 25, 2, false}}};
  for (const auto& c : cases) {
    std::shared_ptr<plat::SoundDevice> device;
    std::string why;
    auto movie = OpenWithSound(c.name, c.shape, device, &why);
    ASSERT_TRUE(movie) << c.name << ": " << why;
    EXPECT_EQ(movie->HasSound(), c.shape.sound) << c.name;
  }
  plat::SetAudioOutput(nullptr);
}

// Pictures of two formats rendered in turn each get the frame in their own format, at the first
// frame and at a later one.
TEST(MovieFile, FramesConvertIntoPicturesOfEitherFormatInTurn) {
  plat::VirtualClock clock;
  plat::ScopedClock scoped(&clock);
  std::string why;
  auto movie = plat::MovieFile::Open(Movie("small.mpg", kSmall), &why);
  ASSERT_TRUE(movie) << why;
  plat::PixelMemory pictures[2];
  ASSERT_TRUE(pictures[0].Allocate(160, 120, plat::kFormat8888, 4));
  ASSERT_TRUE(pictures[1].Allocate(160, 120, plat::kFormat565, 4));
  movie->Run();
  for (i32 second = 0; second < 2; ++second) {
    for (int turn = 0; turn < 4; ++turn) {
      const plat::PixelMap& m = pictures[turn % 2].Map();
      ASSERT_TRUE(movie->Render(m));
      // Right of the bar in both frames (it sweeps from the left edge).
      const plat::Bgr shown =
          plat::ReadPixel(m.Row(60) + 120 * plat::BytesPerPixel(m.format), m.format);
      EXPECT_TRUE(Near(shown, tools::MovieColourAt(second))) << second << " " << turn;
    }
    clock.Advance(1000);
  }
}

// The sound plays through the game's device while the stream runs, and stops with it.
TEST(MovieFile, TheSoundReachesTheDeviceWhileTheStreamRuns) {
  plat::VirtualClock clock;
  plat::ScopedClock scoped(&clock);
  plat::HeadlessAudio output;
  plat::SetAudioOutput(&output);
  std::shared_ptr<plat::SoundDevice> device;
  std::string why;
  auto movie = OpenWithSound("small.mpg", kSmall, device, &why);
  ASSERT_TRUE(movie) << why;
  ASSERT_TRUE(movie->HasSound());
  const auto loudest = [&output] {
    int peak = 0;
    for (i16 s : output.Advance(4410)) peak = std::max(peak, std::abs(int{s}));
    return peak;
  };
  EXPECT_EQ(loudest(), 0);
  movie->Run();
  plat::PixelMemory frame;
  ASSERT_TRUE(frame.Allocate(160, 120, plat::kFormat8888, 4));
  for (int i = 0; i < 5; ++i) {
    clock.Advance(100);
    movie->Render(frame.Map());
    EXPECT_GT(loudest(), 3000) << i;
  }
  movie->Stop();
  EXPECT_EQ(loudest(), 0);
  plat::SetAudioOutput(nullptr);
}

// A frame loop held up (a message box over the movie) does not hold up the sound: it plays on to
// its end and is silent from then on, without a gap and without the old second again.
TEST(MovieFile, TheSoundPlaysOnWhileNoFrameIsRendered) {
  plat::VirtualClock clock;
  plat::ScopedClock scoped(&clock);
  plat::HeadlessAudio output;
  plat::SetAudioOutput(&output);
  plat::ManualTimers timers;
  plat::SetTimerService(&timers);
  std::shared_ptr<plat::SoundDevice> device;
  std::string why;
  auto movie = OpenWithSound("small.mpg", kSmall, device, &why);
  ASSERT_TRUE(movie) << why;
  movie->Run();
  // Four seconds of sound in tenths, the timers firing between them; no frame is rendered.
  std::vector<int> peaks;
  for (int i = 0; i < 40; ++i) {
    int peak = 0;
    for (i16 s : output.Advance(4410)) peak = std::max(peak, std::abs(int{s}));
    peaks.push_back(peak);
    timers.FireAll();
  }
  for (int i = 1; i < 18; ++i) EXPECT_GT(peaks[i], 3000) << "tenth " << i;
  for (int i = 23; i < 40; ++i) EXPECT_EQ(peaks[i], 0) << "tenth " << i;
  movie.reset();
  plat::SetTimerService(nullptr);
  plat::SetAudioOutput(nullptr);
}

}  // namespace

// Converting a frame writes the picture's pixels and nothing past them, whatever the width: the
// scaler's vector code works in blocks of pixels, and a picture exactly as wide as the movie has
// no slack after its last row.
TEST(MovieFile, AFrameIsWrittenWithinThePicture) {
  plat::VirtualClock clock;
  plat::ScopedClock scoped(&clock);
  constexpr std::size_t kGuard = 256;
  for (const i32 width : {34, 36, 38, 44, 50, 58, 64}) {
    const std::string name = "wide" + std::to_string(width) + ".mpg";
    std::string why;
    auto movie = plat::MovieFile::Open(Movie(name.c_str(), {width, 18, 25, 1, false}), &why);
    ASSERT_TRUE(movie) << name << ": " << why;
    movie->Run();
    for (const u32 format : {plat::kFormat8888, plat::kFormat565, plat::kFormat888}) {
      const i32 pitch = width * plat::BytesPerPixel(format);
      std::vector<u8> bytes(std::size_t(pitch) * 18 + kGuard, 0xA5);
      const plat::PixelMap map{bytes.data(), width, 18, pitch, format};
      ASSERT_TRUE(movie->Render(map)) << name << " " << format;
      movie->Seek(0);
      EXPECT_EQ(std::count(bytes.end() - kGuard, bytes.end(), 0xA5), std::ptrdiff_t(kGuard))
          << name << " format " << format;
    }
  }
}
