/*
 * Checks what reaches the window when the drawing code flips its back surface. A test body runs
 * inside an AppHarness; where pixels matter, it paints the back surface with Fill, which leaves
 * the dirty state alone, then triggers a Flip or sends a window message, and compares ShownAt with
 * BackAt. Because painting and marking are separate, a test can tell a copy of the dirty rectangle
 * from a copy of the whole picture. Present counts, the last log message and the harness clock
 * show whether a flip did any work and how long it took.
 */
#include "engine/draw.h"

#include <gtest/gtest.h>

#include <string>

#include "app_harness.h"
#include "engine/error_log.h"

namespace {

// The fields run blue, green, red, so the 255 in last place is red. Fill takes only blue and red
// from these and puts the row number in green.
constexpr plat::Bgr kRed{0, 0, 255};
constexpr plat::Bgr kBlue{255, 0, 0};

bool Same(plat::Bgr a, plat::Bgr b) { return a.b == b.b && a.g == b.g && a.r == b.r; }

// Fills the back surface without marking anything dirty; each row gets its own green level so
// that a vertical offset shows.
void Fill(CDirectDrawSurface* back, plat::Bgr c) {
  // The ASSERT below leaves only this function when it fails; the calling test goes on with an
  // unpainted surface.
  plat::DeviceContext dc;
  ASSERT_EQ(back->GetDC(&dc), 0u);
  const int bpp = plat::BytesPerPixel(dc.map.format);
  for (i32 y = 0; y < dc.map.height; ++y) {
    for (i32 x = 0; x < dc.map.width; ++x) {
      // The green level wraps every 256 rows: row 599 gets 599 - 512 = 87, and rows 0 and 256 look
      // alike. Vertical offsets that are a multiple of 256 would go unnoticed.
      plat::WritePixel(dc.map.Row(y) + x * bpp, dc.map.format, {c.b, static_cast<u8>(y), c.r});
    }
  }
  back->ReleaseDC(dc);
}

// Reads the pixel as the surface stores it, so comparisons hold even where the pixel format can't
// keep the exact colour that was written. There is no bounds check; x and y must lie on the
// surface.
plat::Bgr BackAt(CDirectDrawSurface* back, i32 x, i32 y) {
  plat::DeviceContext dc;
  back->GetDC(&dc);
  const plat::Bgr c =
      plat::ReadPixel(dc.map.Row(y) + x * plat::BytesPerPixel(dc.map.format), dc.map.format);
  back->ReleaseDC(dc);
  return c;
}

// Coordinates count from the client area's corner, not the screen's. This matters once a menu bar
// pushes the client area down.
plat::Bgr ShownAt(HWND hwnd, i32 x, i32 y) {
  const plat::PixelMap& m = plat::WindowPicture(hwnd);
  return plat::ReadPixel(m.Row(y) + x * plat::BytesPerPixel(m.format), m.format);
}

HMENU SmallMenu() {
  HMENU menu = CreateMenu();
  AppendMenuA(menu, MF_STRING, 40121, "システム(&S)");
  return menu;
}

TEST(Draw, WindowShowsOnlyTheDirtyRectangle) {
  AppHarness h;
  h.Run([](TestApp& app) {
    CDraw* draw = app.GetDraw();
    CDirectDrawSurface* back = draw->GetBackSurface();
    Fill(back, kRed);
    // Right and bottom are exclusive: the pixel at 29, 39 is the last one copied, while column 30
    // and row 40 stay as they were.
    back->AddDirty(10, 20, 30, 40);
    const u64 before = plat::WindowPresentCount(app.Hwnd());
    draw->Flip();
    EXPECT_EQ(plat::WindowPresentCount(app.Hwnd()), before + 1);
    EXPECT_TRUE(Same(ShownAt(app.Hwnd(), 10, 20), BackAt(back, 10, 20)));
    EXPECT_TRUE(Same(ShownAt(app.Hwnd(), 29, 39), BackAt(back, 29, 39)));
    // Fill painted this pixel red on the back surface as well, so black here means that it was not
    // copied.
    EXPECT_TRUE(Same(ShownAt(app.Hwnd(), 30, 39), plat::Bgr{0, 0, 0}));
    EXPECT_TRUE(Same(ShownAt(app.Hwnd(), 10, 40), plat::Bgr{0, 0, 0}));
    EXPECT_EQ(back->IsDirty(), 0u);
    // A frame that drew nothing presents nothing.
    draw->Flip();
    EXPECT_EQ(plat::WindowPresentCount(app.Hwnd()), before + 1);
  });
}

TEST(Draw, FullScreenWithoutDrawingCopiesNothingAndLogsNothing) {
  AppHarness h;
  h.Run([](TestApp& app) {
    CDraw* draw = app.GetDraw();
    draw->SetDisplayMode(1);
    ASSERT_EQ(draw->IsFullScreen(), 1u);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_TRUE(plat::ViewOf(app.Hwnd()).fullScreen);
    // Leaves a marker as the last message; a line logged by one of the flips would replace it.
    g_ErrorLog.Write("before");
    const u64 before = plat::WindowPresentCount(app.Hwnd());
    for (int i = 0; i < 3; ++i) draw->Flip();
    EXPECT_EQ(plat::WindowPresentCount(app.Hwnd()), before);
    EXPECT_EQ(g_ErrorLog.GetLastMessage(), "before");
    // Dirty parts go to the client area at their place.
    Fill(draw->GetBackSurface(), kBlue);
    draw->GetBackSurface()->AddDirty(0, 0, 800, 600);
    draw->Flip();
    EXPECT_TRUE(Same(ShownAt(app.Hwnd(), 799, 599), BackAt(draw->GetBackSurface(), 799, 599)));
  });
}

TEST(Draw, FullScreenMenuBandHidesTheTopAndCopiesTheRestWhole) {
  AppHarness h;
  h.Run([](TestApp& app) {
    CDraw* draw = app.GetDraw();
    // The bar has to exist before the switch to full screen for the mouse moves below to hide and
    // show it.
    app.GetWindow().SetMenu(SmallMenu());
    draw->SetDisplayMode(1);
    const i32 band = GetSystemMetrics(SM_CYMENU);
    // The first move hides the bar; a move within its height shows it again.
    SendMessageA(app.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(400, 300));
    EXPECT_EQ(g_dwMenuHidden, 1u);
    EXPECT_EQ(g_ErrorLog.GetLastMessage(), "menu off");
    SendMessageA(app.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(400, 5));
    EXPECT_EQ(g_ErrorLog.GetLastMessage(), "menu on");
    RECT client;
    GetClientRect(app.Hwnd(), &client);
    // The bar takes its height from the client area: 600 rows become 600 - band, and the client
    // origin moves down to screen row band.
    EXPECT_EQ(client.bottom, 600 - band);
    POINT origin;
    ClientToScreen(app.Hwnd(), &origin);
    EXPECT_EQ(origin.y, band);
    const plat::WindowView view = plat::ViewOf(app.Hwnd());
    EXPECT_TRUE(view.fullScreen && view.menuBar);
    EXPECT_EQ(view.menuY, 0);

    Fill(draw->GetBackSurface(), kRed);  // nothing marked dirty
    draw->Flip();
    // Screen row y shows back row y: the client area's first row is back row `band`.
    EXPECT_TRUE(Same(ShownAt(app.Hwnd(), 0, 0), BackAt(draw->GetBackSurface(), 0, band)));
    EXPECT_TRUE(
        Same(ShownAt(app.Hwnd(), 799, 599 - band), BackAt(draw->GetBackSurface(), 799, 599)));
    // A move in the client area hides the bar again.
    SendMessageA(app.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(400, 5));
    // The same y of 5 that showed the bar now hides it. Mouse coordinates are relative to the
    // client area, which starts below the visible bar, so this move is at screen row band + 5.
    GetClientRect(app.Hwnd(), &client);
    EXPECT_EQ(client.bottom, 600);
  });
}

TEST(Draw, LeavingFullScreenOnAScreenOfTheGameWidthReturnsToIt) {
  // At 800 the desktop already has the game's width, and asking for windowed mode ends in full
  // screen again. At 1024 the same calls end in a window.
  for (const i32 desktopWidth : {800, 1024}) {
    AppHarness h;
    h.windows.SetDesktopSize(desktopWidth, 600);
    h.Run([&](TestApp& app) {
      CDraw* draw = app.GetDraw();
      draw->SetDisplayMode(1);
      draw->SetDisplayMode(0);
      EXPECT_EQ(draw->IsFullScreen(), desktopWidth == 800 ? 1u : 0u) << desktopWidth;
      EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktopWidth);
    });
  }
}

TEST(Draw, PictureOfTheFocusLossComesBackAfterADisplayChange) {
  AppHarness h;
  h.Run([](TestApp& app) {
    CDraw* draw = app.GetDraw();
    CDirectDrawSurface* back = draw->GetBackSurface();
    draw->SetDisplayMode(1);
    Fill(back, kRed);
    const plat::Bgr kept = BackAt(back, 5, 77);
    SendMessageA(app.Hwnd(), WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(draw->IsFullScreen(), 0u);  // losing the focus leaves full screen
    // Overwrites the picture between the focus loss and the display change. Row 77 keeps its green
    // level but blue and red swap, so the final comparison passes only if the red picture was put
    // back.
    Fill(back, kBlue);
    SendMessageA(app.Hwnd(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
    EXPECT_TRUE(Same(BackAt(back, 5, 77), kept));
  });
}

TEST(Draw, DibModePresentsTheWholePicture) {
  AppHarness h;
  h.Run(
      [](TestApp& app) {
        CDraw* draw = app.GetDraw();
        CDirectDrawSurface* back = draw->GetBackSurface();
        // The 1 passed to Run at the end of this test selects the DIB surface, which reports pixel
        // format 0.
        EXPECT_EQ(back->GetPixelFormat(), 0u);
        Fill(back, kRed);
        draw->Flip();  // no dirty rectangle: GDI copies everything
        EXPECT_TRUE(Same(ShownAt(app.Hwnd(), 0, 0), BackAt(back, 0, 0)));
        EXPECT_TRUE(Same(ShownAt(app.Hwnd(), 799, 599), BackAt(back, 799, 599)));
        // Full screen through the display settings.
        draw->SetDisplayMode(1);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
        draw->SetDisplayMode(0);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
      },
      1);
}

TEST(Draw, FlipPacesAtThirtyUnlessTheRateIsZero) {
  AppHarness h;
  h.Run([&](TestApp& app) {
    CDraw* draw = app.GetDraw();
    // Here the flips come from app.Frame() by way of the task manager, so the draw object must be
    // registered first.
    app.GetTaskManager()->AddTask(draw, TASK_PRIORITY_FLIP);
    const u32 start = h.clock.Now();
    for (int i = 0; i < 30; ++i) app.Frame();
    // 30 frames of 33 or 34 ms (the loop's 1 ms sleep inside them), then the last frame's
    // own 1 ms after its boundary.
    EXPECT_EQ(h.clock.Now() - start, 999u + 1u);
    // With rate 0 a flip must not move the clock, yet it still presents the dirty rectangle added
    // below.
    draw->SetFrameRate(0);
    const u32 skipping = h.clock.Now();
    draw->GetBackSurface()->AddDirty(0, 0, 8, 8);
    const u64 shown = plat::WindowPresentCount(app.Hwnd());
    draw->Flip();
    EXPECT_EQ(h.clock.Now(), skipping);
    EXPECT_EQ(plat::WindowPresentCount(app.Hwnd()), shown + 1);
    app.GetTaskManager()->RemoveAll();
  });
}

TEST(Draw, ExposedWindowPresentsTheWholePictureAgain) {
  AppHarness h;
  h.Run([](TestApp& app) {
    CDraw* draw = app.GetDraw();
    // Nothing is marked dirty here, so the far corner can reach the window only through the
    // repaint that follows.
    Fill(draw->GetBackSurface(), kRed);
    plat::InputExpose(app.Hwnd());
    app.Frame();  // WM_PAINT marks the back surface dirty
    draw->Flip();
    EXPECT_TRUE(Same(ShownAt(app.Hwnd(), 799, 599), BackAt(draw->GetBackSurface(), 799, 599)));
  });
}

}  // namespace
