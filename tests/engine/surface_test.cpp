// Surfaces in every pixel format, the surface manager's registry, reload and lost-surface
// handling.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/arc_file.h"
#include "engine/direct_draw_manager.h"
#include "engine/direct_draw_surface.h"
#include "engine/error_log.h"
#include "engine/scoped_surface_format.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "tests/shared/engine_probes.h"
#include "tests/shared/test_folder.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/bmp_writer.h"

namespace fs = std::filesystem;

namespace {

// Code 0 is the format used in DIB mode: a surface made in it reports caps 0x800 even when 0x4000
// is asked for. The other codes name the bit layout of a pixel.
constexpr u32 kFormats[] = {0, 555, 565, 888, 8888};

// Every pixel of the picture one colour, alpha 77.
tools::Picture Solid(int w, int h, u8 b, u8 g, u8 r) {
  // The alpha plane is filled here at one byte per pixel, while bgr starts empty and grows by
  // three bytes per pixel, with no padding between rows. Solid(5, 2, ...) therefore holds 10 alpha
  // bytes and 30 colour bytes.
  tools::Picture p{w, h, {}, std::vector<u8>(w * h, 77)};
  for (int i = 0; i < w * h; ++i) p.bgr.insert(p.bgr.end(), {b, g, r});
  return p;
}

// Copies the raw bytes of one pixel while the surface is locked, so the result stays valid after
// Unlock. Rows are found through the pitch, which may be wider than the pixels. The surface must
// have pixels to give: Lock returns null on a lost one, and this helper reads through the pointer
// unchecked.
std::vector<u8> PixelBytes(CDirectDrawSurface& s, int x, int y) {
  const int bpp = plat::BytesPerPixel(s.GetPixelFormat());
  const u8* p = s.Lock() + y * s.GetPitch() + x * bpp;
  std::vector<u8> out(p, p + bpp);
  s.Unlock();
  return out;
}

// Gives each test two open archives that both hold a pic.bmp. The pictures differ in size and
// colour (4×3 in bg.arc, 5×2 in chr.arc), so a width or a pixel is enough to tell which archive a
// surface was loaded from.
class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestFolder("zel_surf");
    fs::create_directories(dir_);
    // Backgrounds and characters live in different archives with the same picture names.
    ASSERT_TRUE(tools::WriteArc((dir_ / "bg.arc").string(),
                                {{"pic.bmp", tools::WriteBmp24(Solid(4, 3, 10, 20, 30))}}, "",
                                true));
    ASSERT_TRUE(tools::WriteArc((dir_ / "chr.arc").string(),
                                {{"pic.bmp", tools::WriteBmp32(Solid(5, 2, 0xF8, 0xFC, 0xF8))}}, "",
                                true));
    // CArcFile::Open reports success as 1, while the surface calls below report it as 0.
    ASSERT_EQ(bg_.Open((dir_ / "bg.arc").string().c_str()), 1u);
    ASSERT_EQ(chr_.Open((dir_ / "chr.arc").string().c_str()), 1u);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Declared first, so it is destroyed last, after the archives.
  plat::ScopedHeadlessDialogs dialogs_;
  fs::path dir_;
  CArcFile bg_, chr_;
};

TEST_F(SurfaceTest, CreateInEveryFormat) {
  for (u32 format : kFormats) {
    ScopedSurfaceFormat env(format);
    CDirectDrawSurface s;
    EXPECT_EQ(s.GetName(), "CDirectDrawSurface");
    ASSERT_EQ(s.Create(7, 5, 0x4000), 0u) << format;
    EXPECT_EQ(s.GetPixelFormat(), format);
    EXPECT_EQ(s.GetWidth(), 7);
    EXPECT_EQ(s.GetHeight(), 5);
    // The pitch may include padding at the end of a row, so it is checked as a lower bound.
    EXPECT_GE(s.GetPitch(), 7 * plat::BytesPerPixel(format));
    EXPECT_EQ(s.GetCaps(), format == 0 ? 0x800u : 0x4000u);
    EXPECT_EQ(s.GetAlphaPlane().GetWidth(), 7);
    const u8* bits = s.Lock();
    ASSERT_NE(bits, nullptr);
    for (int i = 0; i < s.GetPitch() * 7; ++i) ASSERT_EQ(bits[i], 0) << format << " " << i;
    s.Unlock();
    // Create enters the surface in the manager's registry and Release takes it out again, as the
    // empty list below shows.
    EXPECT_EQ(CDirectDrawManagerProbe::Surfaces().size(), 1u);
    // A surface that already has pixels refuses a second Create with 1. It has to be released
    // first, after which the same object can be created again at another size.
    EXPECT_EQ(s.Create(7, 5, 0x800), 1u);
    s.Release();
    EXPECT_TRUE(CDirectDrawManagerProbe::Surfaces().empty());
    EXPECT_EQ(s.Create(3, 3, 0x800), 0u);
    EXPECT_EQ(s.Create(0, 3, 0x800), 1u);
  }
}

TEST_F(SurfaceTest, LoadConvertsIntoEveryFormat) {
  // The expected bytes are the pixel word stored low byte first. In 555 each colour byte loses its
  // low three bits, giving 31, 31, 31, or 0x7FFF, stored as FF 7F. In 565 green loses just two,
  // 0xFC >> 2 = 63, giving 0xFFFF.
  struct Case {
    u32 format;
    std::vector<u8> pixel;
  };
  // B 0xF8, G 0xFC, R 0xF8 truncated into each format; 8888's fourth byte is 0.
  const Case cases[] = {
      {0, {0xF8, 0xFC, 0xF8}},   {555, {0xFF, 0x7F}},           {565, {0xFF, 0xFF}},
      {888, {0xF8, 0xFC, 0xF8}}, {8888, {0xF8, 0xFC, 0xF8, 0}},
  };
  for (const Case& c : cases) {
    ScopedSurfaceFormat env(c.format);
    CDirectDrawSurface s;
    // The archive stores the name as "pic.bmp", so the lookup must ignore case. GetFileName below
    // still returns the spelling that was passed in.
    ASSERT_EQ(s.Load("PIC.bmp", &chr_), 0u) << c.format;
    EXPECT_EQ(s.GetWidth(), 5);
    // (4, 1) is the last pixel of the 5×2 picture, so a wrong row step or a row that stops short
    // would show here.
    EXPECT_EQ(PixelBytes(s, 4, 1), c.pixel) << c.format;
    EXPECT_EQ(s.HasAlpha(), 1u);
    EXPECT_EQ(s.GetAlphaPlane().GetRow(1)[4], 77);
    EXPECT_EQ(s.GetFileName(), "PIC.bmp");
    EXPECT_EQ(s.GetArchive(), &chr_);
    // Loading leaves the surface clean, unlike CopyFromDIB, which marks the whole surface dirty.
    EXPECT_EQ(s.IsDirty(), 0u);
    // Back into a 24-bit picture, widened without filling the low bits.
    CDIB back;
    ASSERT_EQ(back.CreateBlank(5, 2, 1, 24), 0u);
    ASSERT_EQ(back.CopyFromSurface(&s), 0u);
    // Byte 12 is the start of pixel 4, at three bytes per pixel.
    const u8* p = back.GetRow(1) + 12;
    const std::vector<u8> widened(p, p + 3);
    // Only 555 loses part of green: 0xFC >> 3 = 31, and 31 << 3 = 0xF8. The other formats keep at
    // least six green bits, which hold 0xFC exactly.
    const std::vector<u8> want =
        c.format == 555 ? std::vector<u8>{0xF8, 0xF8, 0xF8} : std::vector<u8>{0xF8, 0xFC, 0xF8};
    EXPECT_EQ(widened, want);
    CDIB other;
    ASSERT_EQ(other.CreateBlank(4, 2, 1, 24), 0u);
    // The picture must match the surface's size: 4 wide against 5 is refused with 1.
    EXPECT_EQ(other.CopyFromSurface(&s), 1u);

    CDirectDrawSurface missing;
    EXPECT_EQ(missing.Load("nothing.bmp", &chr_), 1u);
    // The one entry is s. A load that fails must not leave its surface in the registry.
    EXPECT_EQ(CDirectDrawManagerProbe::Surfaces().size(), 1u);
  }
}

// A surface loads the file's rows straight into its pixels and plane: the result is what the
// picture reader makes of the file, copied into the surface, in every format and for each kind
// of file (24-bit with padded rows, with and without an alpha plane, and 32-bit).
TEST_F(SurfaceTest, LoadGivesWhatThePictureReaderGives) {
  // Seven pixels of 24 bits take 21 bytes, which a BMP pads to 24, so a reader that ignored the
  // padding would shift the later rows. The colours change from pixel to pixel, wrapping at 256,
  // so that a misplaced row or channel changes the bytes.
  tools::Picture varied{7, 3, {}, {}};
  for (int i = 0; i < 7 * 3; ++i) {
    varied.bgr.insert(varied.bgr.end(), {static_cast<u8>(i * 37), static_cast<u8>(i * 91 + 5),
                                         static_cast<u8>(255 - i * 11)});
    varied.alpha.push_back(static_cast<u8>(i * 13 + 1));
  }
  // An empty alpha list makes o24.bmp the file without an alpha plane.
  tools::Picture opaque = varied;
  opaque.alpha.clear();
  ASSERT_TRUE(tools::WriteArc((dir_ / "kinds.arc").string(),
                              {{"a24.bmp", tools::WriteBmp24(varied)},
                               {"o24.bmp", tools::WriteBmp24(opaque)},
                               {"a32.bmp", tools::WriteBmp32(varied)}},
                              "", true));
  CArcFile kinds;
  ASSERT_EQ(kinds.Open((dir_ / "kinds.arc").string().c_str()), 1u);
  for (u32 format : {555u, 565u, 888u, 8888u}) {
    for (const char* name : {"a24.bmp", "o24.bmp", "a32.bmp"}) {
      SCOPED_TRACE(std::to_string(format) + " " + name);
      ScopedSurfaceFormat env(format);
      CDirectDrawSurface loaded, copied;
      ASSERT_EQ(loaded.Load(name, &kinds), 0u);
      CDIB picture;
      ASSERT_EQ(picture.Read(name, &kinds), 0u);
      // The reference surface takes the slower path: the picture is read into a CDIB and then
      // blitted in through a device context. The context is released before the pixels are locked
      // for the comparison.
      ASSERT_EQ(copied.Create(7, 3, plat::DDSCAPS_SYSTEMMEMORY), 0u);
      plat::DeviceContext dc;
      ASSERT_EQ(copied.GetDC(&dc), 0u);
      plat::BitBlt(dc, 0, 0, 7, 3, *picture.GetDC(), 0, 0);
      copied.ReleaseDC(dc);
      const std::size_t bytes = static_cast<std::size_t>(copied.GetPitch()) * 3;
      // The comparison covers whole rows, padding included, so it makes sense only when both
      // pitches are equal.
      ASSERT_EQ(loaded.GetPitch(), copied.GetPitch());
      const std::vector<u8> a(loaded.Lock(), loaded.Lock() + bytes);
      loaded.Unlock();
      const std::vector<u8> b(copied.Lock(), copied.Lock() + bytes);
      copied.Unlock();
      EXPECT_EQ(a, b);
      EXPECT_EQ(loaded.HasAlpha(), picture.HasAlpha());
      // The planes are compared for o24.bmp as well, so a file without alpha must also leave the
      // same plane contents as the picture reader does.
      for (int y = 0; y < 3; ++y) {
        const u8* want = picture.GetAlphaPlane().GetRow(y);
        EXPECT_EQ(std::vector<u8>(loaded.GetAlphaPlane().GetRow(y),
                                  loaded.GetAlphaPlane().GetRow(y) + 7),
                  std::vector<u8>(want, want + 7));
      }
    }
  }
}

TEST_F(SurfaceTest, CopyFromDibMarksTheWholeSurface) {
  ScopedSurfaceFormat env(565);
  CDirectDrawSurface s;
  ASSERT_EQ(s.Create(2, 2, 0x800), 0u);
  CDIB dib;
  ASSERT_EQ(dib.CreateBlank(2, 2, 1, 24), 0u);
  dib.GetRow(1)[3] = 0xFF;  // pixel (1, 1) blue
  ASSERT_EQ(s.CopyFromDIB(&dib), 0u);
  // Blue 0xFF becomes 0xFF >> 3 = 31 in the low five bits, 0x001F, stored low byte first.
  EXPECT_EQ(PixelBytes(s, 1, 1), (std::vector<u8>{0x1F, 0x00}));
  i32 d[4];
  s.GetDirty(d);
  // The right and bottom edges are exclusive, so the whole 2×2 surface is {0, 0, 2, 2}.
  EXPECT_EQ(std::vector<i32>(d, d + 4), (std::vector<i32>{0, 0, 2, 2}));
  CDIB small;
  ASSERT_EQ(small.CreateBlank(1, 2, 1, 24), 0u);
  EXPECT_EQ(s.CopyFromDIB(&small), 1u);
}

TEST_F(SurfaceTest, DirtyRectangle) {
  ScopedSurfaceFormat env(8888);
  CDirectDrawSurface s;
  ASSERT_EQ(s.Create(10, 10, 0x800), 0u);
  // An all-zero rectangle adds nothing and leaves the surface clean.
  s.AddDirty(0, 0, 0, 0);
  EXPECT_EQ(s.IsDirty(), 0u);
  s.AddDirty(3, 4, 5, 6);
  i32 d[4];
  s.GetDirty(d);
  EXPECT_EQ(std::vector<i32>(d, d + 4), (std::vector<i32>{3, 4, 5, 6}));
  // The result is the bounding box of both rectangles: left min(3, -1) = -1, top min(4, 5) = 4,
  // right max(5, 4) = 5, bottom max(6, 9) = 9. AddDirty does not clip to the surface, so -1 stays.
  s.AddDirty(-1, 5, 4, 9);
  s.GetDirty(d);
  EXPECT_EQ(std::vector<i32>(d, d + 4), (std::vector<i32>{-1, 4, 5, 9}));
  EXPECT_EQ(s.ClearDirty(), 0u);
  EXPECT_EQ(s.IsDirty(), 0u);
  // WM_PAINT makes the back buffer wholly dirty and leaves other surfaces alone.
  s.WndProc(nullptr, 15, 0, 0);
  EXPECT_EQ(s.IsDirty(), 0u);
  s.SetBackBuffer(1);
  s.WndProc(nullptr, 15, 0, 0);
  s.GetDirty(d);
  EXPECT_EQ(std::vector<i32>(d, d + 4), (std::vector<i32>{0, 0, 10, 10}));
}

TEST_F(SurfaceTest, ManagerRegistryAndClassification) {
  ScopedSurfaceFormat env(8888);
  CDirectDrawSurface a, b;
  // Neither surface has been created, so the registry holds just what these calls put there.
  // Registering a twice must leave one entry, and unregistering b, which was never added, must
  // change nothing.
  CDirectDrawManager::RegisterSurface(&a);
  CDirectDrawManager::RegisterSurface(&a);
  CDirectDrawManager::UnregisterSurface(&b);
  EXPECT_EQ(CDirectDrawManagerProbe::Surfaces(), std::vector<CDirectDrawSurface*>{&a});
  CDirectDrawManager::UnregisterSurface(&a);
  EXPECT_TRUE(CDirectDrawManagerProbe::Surfaces().empty());

  // The masks are in the order red, green, blue. The bit count alone does not decide the code: 32
  // bits with red and blue swapped gives 0, as does the 8-bit format.
  struct Case {
    plat::DDPIXELFORMAT pf;
    u32 code;
  };
  const Case cases[] = {
      {{32, 0xFF0000, 0xFF00, 0xFF}, 8888}, {{24, 0xFF0000, 0xFF00, 0xFF}, 888},
      {{16, 0xF800, 0x7E0, 0x1F}, 565},     {{16, 0x7C00, 0x3E0, 0x1F}, 555},
      {{32, 0xFF, 0xFF00, 0xFF0000}, 0},    {{8, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(g_DirectDrawManager.ClassifyPixelFormat(&c.pf), c.code);
  EXPECT_EQ(g_DirectDrawManager.GetName(), "CDirectDrawManager");
}

TEST_F(SurfaceTest, PrimaryTakesTheScreenFormat) {
  for (u32 format : {555u, 565u, 888u, 8888u}) {
    ScopedSurfaceFormat env(format);
    // Clearing the manager's format first proves that the value checked below comes from creating
    // the primary surface, not from the scoped setup.
    g_DirectDrawManager.SetPixelFormat(0);
    CDirectDrawSurface primary;
    ASSERT_EQ(g_DirectDrawManager.CreatePrimarySurface(&primary), 0u);
    EXPECT_EQ(g_DirectDrawManager.GetPixelFormat(), format);
    EXPECT_EQ(primary.GetPixelFormat(), format);
    EXPECT_EQ(primary.IsPrimary(), 1u);
    EXPECT_EQ(primary.GetCaps(), 0x4000u);
    EXPECT_EQ(primary.GetWidth(), 800);
    EXPECT_EQ(primary.GetHeight(), 600);
    // A second call on a surface that is already the primary is refused with 1.
    EXPECT_EQ(g_DirectDrawManager.CreatePrimarySurface(&primary), 1u);
  }
}

TEST_F(SurfaceTest, DibModeDoesNothingOnReloadOrLoss) {
  ScopedSurfaceFormat env(0);
  EXPECT_EQ(g_DirectDrawManager.Init(nullptr, 0, 1), 1u);
  EXPECT_EQ(g_DirectDrawManager.GetDirectDraw(), nullptr);
  const plat::DDPIXELFORMAT screen{32, 0xFF0000, 0xFF00, 0xFF};
  // The same masks give 8888 when a display exists. In DIB mode the answer is 0 whatever the
  // screen looks like.
  EXPECT_EQ(g_DirectDrawManager.ClassifyPixelFormat(&screen), 0u);
  CDirectDrawSurface s;
  ASSERT_EQ(s.Load("pic.bmp", &bg_), 0u);
  g_DirectDrawManager.Reload();
  g_DirectDrawManager.CheckSurfaceLost();
  EXPECT_EQ(PixelBytes(s, 0, 0), (std::vector<u8>{10, 20, 30}));
  CDirectDrawSurface g;
  // DIB mode needs no DirectDraw object, so null is accepted here, and the request for 0x4000 ends
  // up as 0x800.
  ASSERT_EQ(g.CreateSurface(nullptr, 2, 2, 0x4000, 0), 0u);
  EXPECT_EQ(g.GetCaps(), 0x800u);
}

TEST_F(SurfaceTest, ReloadBringsPicturesBackFromTheirOwnArchive) {
  ScopedSurfaceFormat env(565);
  // Both pictures share one name, so a reload through the manager's archive would turn the
  // character into the 4-pixel-wide background. Each surface has to remember the archive it came
  // from.
  g_DirectDrawManager.SetArchive(&bg_);  // the game hands the manager one archive
  CDirectDrawSurface background, character, blank;
  ASSERT_EQ(background.Load("pic.bmp", &bg_), 0u);
  ASSERT_EQ(character.Load("pic.bmp", &chr_), 0u);
  ASSERT_EQ(blank.Create(3, 3, 0x800), 0u);
  u8* bits = blank.Lock();
  // A mark that must be gone after the reload: a surface without a file is made again at its old
  // size with zeroed pixels.
  bits[0] = 0x55;
  blank.Unlock();
  const std::vector<u8> bgPixel = PixelBytes(background, 0, 0);
  const std::vector<u8> chrPixel = PixelBytes(character, 0, 0);

  g_DirectDrawManager.Reload();
  EXPECT_EQ(PixelBytes(background, 0, 0), bgPixel);
  EXPECT_EQ(character.GetWidth(), 5);
  EXPECT_EQ(PixelBytes(character, 0, 0), chrPixel);
  EXPECT_EQ(character.GetAlphaPlane().GetRow(0)[0], 77);
  EXPECT_EQ(blank.GetWidth(), 3);
  EXPECT_EQ(PixelBytes(blank, 0, 0), (std::vector<u8>{0, 0}));
  // Reloading must neither drop a surface from the registry nor enter it twice.
  EXPECT_EQ(CDirectDrawManagerProbe::Surfaces().size(), 3u);
}

TEST_F(SurfaceTest, LostSurfacesAreRebuiltOnce) {
  ScopedSurfaceFormat env(8888);
  CDirectDrawSurface picture, work, fine;
  ASSERT_EQ(picture.Load("pic.bmp", &chr_), 0u);
  ASSERT_EQ(g_DirectDrawManager.CreateSurface(&work, 6, 6, 0x4000), 0u);
  ASSERT_EQ(fine.Create(2, 2, 0x800), 0u);
  // Both surfaces are lost and refuse to be restored, so each must be rebuilt: picture from its
  // file and archive, work, which has no file, from its size.
  picture.GetDDSurface()->SetLost(true);
  picture.GetDDSurface()->FailRestore(plat::DDERR_GENERIC);
  work.GetDDSurface()->SetLost(true);
  work.GetDDSurface()->FailRestore(plat::DDERR_WRONGMODE);
  // A lost video-memory surface gives no pixels, and blits into it draw nothing.
  EXPECT_EQ(work.Lock(), nullptr);
  EXPECT_EQ(work.Blt(0, 0, 2, 2, &fine, 0, 0, 0), 1u);

  g_DirectDrawManager.CheckSurfaceLost();
  // The last message belongs to work, which is handled after picture.
  EXPECT_EQ(g_ErrorLog.GetLastMessage(), "Restore DDERR_WRONGMODE");
  EXPECT_EQ(PixelBytes(picture, 4, 1), (std::vector<u8>{0xF8, 0xFC, 0xF8, 0}));
  EXPECT_EQ(picture.GetArchive(), &chr_);
  EXPECT_EQ(work.GetWidth(), 6);
  EXPECT_NE(work.Lock(), nullptr);
  work.Unlock();
  // Rebuilt surfaces move to the end of the registry, behind fine, which was not lost. The list
  // therefore changes during the pass, yet each lost surface must be rebuilt just once.
  const std::vector<CDirectDrawSurface*> order{&fine, &picture, &work};
  EXPECT_EQ(CDirectDrawManagerProbe::Surfaces(), order);
}

TEST_F(SurfaceTest, RestoreNamesOnlyItsOwnFailures) {
  ScopedSurfaceFormat env(8888);
  CDirectDrawSurface s;
  ASSERT_EQ(s.Create(2, 2, 0x4000), 0u);
  const struct {
    u32 code;
    const char* logged;
  } cases[] = {
      {plat::DDERR_IMPLICITLYCREATED, "Restore DDERR_IMPLICITLYCREATED"},
      {plat::DDERR_INVALIDOBJECT, "Restore DDERR_INVALIDOBJECT"},
      {plat::DDERR_SURFACELOST, "before"},  // named elsewhere, not by Restore
      {0x80001234, "before"},
  };
  for (const auto& c : cases) {
    // The marker shows whether Restore logged: if it stays silent, "before" is still the last
    // message. The failure code is returned in both cases.
    g_ErrorLog.Write("before");
    s.GetDDSurface()->SetLost(true);
    s.GetDDSurface()->FailRestore(c.code);
    EXPECT_EQ(s.Restore(), c.code);
    EXPECT_EQ(g_ErrorLog.GetLastMessage(), c.logged) << std::hex << c.code;
  }
}

TEST_F(SurfaceTest, VideoMemoryFallsBackToSystemMemory) {
  ScopedSurfaceFormat env(8888);
  // One failure is set for requests with caps 0x4000, so the first attempt fails and the retry in
  // system memory succeeds.
  g_DirectDrawManager.GetDirectDraw()->FailCreateSurface(0x4000, plat::DDERR_OUTOFVIDEOMEMORY, 1);
  CDirectDrawSurface s;
  ASSERT_EQ(s.Create(4, 4, 0x4000), 0u);
  EXPECT_EQ(s.GetCaps(), 0x800u);

  g_DirectDrawManager.GetDirectDraw()->FailCreateSurface(0x4000, plat::DDERR_OUTOFVIDEOMEMORY, 1);
  CDirectDrawSurface loaded;
  // Loading a file takes the same fallback as Create.
  ASSERT_EQ(loaded.LoadFromFile(g_DirectDrawManager.GetDirectDraw(), "pic.bmp", 0x4000, 8888, &bg_),
            0u);
  EXPECT_EQ(loaded.GetCaps(), 0x800u);

  // Any other failure leaves the surface empty rather than drawing into nothing.
  g_DirectDrawManager.GetDirectDraw()->FailCreateSurface(0, plat::DDERR_GENERIC, 1);
  CDirectDrawSurface failed;
  EXPECT_EQ(failed.LoadFromFile(g_DirectDrawManager.GetDirectDraw(), "pic.bmp", 0x800, 8888, &bg_),
            1u);
  EXPECT_EQ(failed.GetDDSurface(), nullptr);
  // With two failures set, a second attempt would fail as well. CreateSurface passes the error
  // code on, while LoadFromFile above reports a plain 1.
  g_DirectDrawManager.GetDirectDraw()->FailCreateSurface(0, plat::DDERR_OUTOFMEMORY, 2);
  EXPECT_EQ(failed.CreateSurface(g_DirectDrawManager.GetDirectDraw(), 2, 2, 0x800, 8888),
            plat::DDERR_OUTOFMEMORY);
}

TEST_F(SurfaceTest, InitFailureLeavesNoDisplay) {
  plat::DirectDraw::FailCreate(plat::DDERR_NODIRECTDRAWHW);
  EXPECT_EQ(g_DirectDrawManager.Init(nullptr, 0, 0), plat::DDERR_NODIRECTDRAWHW);
  EXPECT_EQ(g_ErrorLog.GetLastMessage(), "DDERR_NODIRECTDRAWHW");
  EXPECT_EQ(g_DirectDrawManager.GetDirectDraw(), nullptr);
  // The forced failure applies once, and a failed Init does not stop a later one from succeeding.
  EXPECT_EQ(g_DirectDrawManager.Init(nullptr, 0, 0), 0u);
}

}  // namespace
