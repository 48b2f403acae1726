/*
 * Builds small BMP files, loads them through CDIB from memory, disk or an archive, and compares
 * the result with the picture they were written from. Gradient makes pixels that depend on their
 * position, so a shifted or swapped row shows; the BMP writers turn them into file bytes, Load or
 * Read brings them back, and ExpectPicture compares. Files to be refused are mostly good ones with
 * header fields overwritten or their end cut off. The result code tells the outcomes apart: 0 is
 * success, 3 a file whose contents are refused, 1 a failure to read or create.
 */
#include "engine/dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/arc_file.h"
#include "engine/error_log.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "tests/engine/crafted_arc.h"
#include "tests/shared/test_folder.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/bmp_writer.h"

namespace fs = std::filesystem;

namespace {

// A w × h picture whose pixel (x, y) has B = x + 10y, G = 100 + y, R = 200 + x; alpha 7x + y.
tools::Picture Gradient(int w, int h, bool alpha) {
  // Rows go in top first and without padding. Without alpha the alpha vector stays empty, and a
  // file written from such a picture must load with HasAlpha 0.
  tools::Picture p{w, h, {}, {}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      p.bgr.push_back(static_cast<u8>(x + 10 * y));
      p.bgr.push_back(static_cast<u8>(100 + y));
      p.bgr.push_back(static_cast<u8>(200 + x));
      if (alpha) p.alpha.push_back(static_cast<u8>(7 * x + y));
    }
  }
  return p;
}

// An ASSERT that fails here leaves only this function; the calling test is marked as failed but
// goes on.
void ExpectPicture(CDIB& dib, const tools::Picture& p, bool alpha) {
  ASSERT_EQ(dib.GetWidth(), p.width);
  ASSERT_EQ(dib.GetHeight(), p.height);
  // Rows are rounded up to four bytes: for width 5, (15 + 3) & ~3 = 16.
  EXPECT_EQ(dib.GetStride(), (p.width * 3 + 3) & ~3);
  EXPECT_EQ(dib.HasAlpha(), alpha ? 1u : 0u);
  for (int y = 0; y < p.height; ++y) {
    EXPECT_EQ(std::memcmp(dib.GetRow(y), p.bgr.data() + y * p.width * 3, p.width * 3), 0) << y;
    for (int x = 0; x < p.width; ++x) {
      // The alpha plane can be read even when the file had no alpha; it then holds 0 throughout.
      ASSERT_EQ(dib.GetAlphaPlane().GetRow(y)[x], alpha ? p.alpha[y * p.width + x] : 0);
    }
  }
  // The two rows after the picture are zero.
  const u8* spare = dib.GetBits() + dib.GetStride() * p.height;
  for (int i = 0; i < 2 * dib.GetStride(); ++i) ASSERT_EQ(spare[i], 0);
}

u32 Load(CDIB& dib, const std::vector<u8>& file) {
  return dib.CreateFromBMP(file.data(), 0, static_cast<u32>(file.size()));
}

// Writes the low byte first, as BMP header fields are stored. The tests use it at 10 (start of the
// pixels), 18 (width) and 22 (height); the vector must already reach at + 4.
void Poke32(std::vector<u8>& f, std::size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<u8>(v >> (8 * i));
}

TEST(DibTest, ReadsTheThreeVariantsUnskewed) {
  // The widths give every possible row padding: 1 byte for 1 and 5, 2 for 6, 3 for 7 and none for
  // 8.
  for (int w : {1, 5, 6, 7, 8}) {
    SCOPED_TRACE(w);
    const tools::Picture opaque = Gradient(w, 3, false);
    const tools::Picture alpha = Gradient(w, 3, true);
    CDIB a, b, c;
    ASSERT_EQ(Load(a, tools::WriteBmp24(opaque)), 0u);
    ExpectPicture(a, opaque, false);
    ASSERT_EQ(Load(b, tools::WriteBmp24(alpha)), 0u);
    ExpectPicture(b, alpha, true);
    ASSERT_EQ(Load(c, tools::WriteBmp32(alpha)), 0u);
    ExpectPicture(c, alpha, true);
    // The image size leaves out row padding: at width 5 it is 45, although three rows of stride 16
    // take 48.
    EXPECT_EQ(c.GetImageSize(), static_cast<u32>(3 * w * 3));
  }
}

TEST(DibTest, NeverWritesIntoTheCallersBuffer) {
  for (bool wide : {false, true}) {
    const tools::Picture p = Gradient(5, 4, true);
    const std::vector<u8> file = wide ? tools::WriteBmp32(p) : tools::WriteBmp24(p);
    const std::vector<u8> copy = file;
    CDIB dib;
    ASSERT_EQ(Load(dib, file), 0u);
    EXPECT_EQ(file, copy);
  }
}

TEST(DibTest, RefusesOtherDepthsAndDamagedFiles) {
  const std::vector<u8> good = tools::WriteBmp24(Gradient(5, 4, true));
  struct Case {
    const char* what;
    std::vector<u8> file;
  };
  std::vector<Case> cases;
  // Each case edits a fresh copy of the good file, so it differs from a loadable one in that edit
  // alone.
  auto with = [&](const char* what, auto edit) {
    std::vector<u8> f = good;
    edit(f);
    cases.push_back({what, f});
  };
  with("8-bit", [](auto& f) { f[28] = 8; });
  with("16-bit", [](auto& f) { f[28] = 16; });
  // 54 bytes of headers and three of the four 16-byte rows.
  with("pixel rows cut short", [](auto& f) { f.resize(54 + 16 * 3); });
  // One missing alpha byte refuses the whole file; it is not loaded as a picture without alpha.
  with("alpha plane cut short", [](auto& f) { f.pop_back(); });
  with("bfOffBits past the end", [](auto& f) { Poke32(f, 10, 0xFFFFFF00); });
  // In a BMP a negative height means rows stored from the top down; that form is refused too.
  with("negative height", [](auto& f) { Poke32(f, 22, static_cast<u32>(-4)); });
  with("zero width", [](auto& f) { Poke32(f, 18, 0); });
  with("3 x w x h overflows",
       [](auto& f) { Poke32(f, 18, 0x7FFFFFFF), Poke32(f, 22, 0x7FFFFFFF); });
  with("header only", [](auto& f) { f.resize(54); });
  with("shorter than a header", [](auto& f) { f.resize(30); });
  for (const Case& c : cases) {
    CDIB dib;
    EXPECT_EQ(Load(dib, c.file), 3u) << c.what;
    EXPECT_EQ(dib.IsCreated(), 0u) << c.what;
    EXPECT_EQ(dib.GetBits(), nullptr) << c.what;
  }
  CDIB dib;
  EXPECT_EQ(dib.CreateFromBMP(nullptr, 0, 0), 3u);
}

TEST(DibTest, SecondCreationIsRefusedAndKeepsThePicture) {
  const tools::Picture p = Gradient(4, 2, false);
  CDIB dib;
  ASSERT_EQ(Load(dib, tools::WriteBmp24(p)), 0u);
  EXPECT_EQ(Load(dib, tools::WriteBmp24(Gradient(9, 9, false))), 1u);
  EXPECT_EQ(dib.CreateBlank(3, 3, 1, 24), 1u);
  ExpectPicture(dib, p, false);
  // Destroy also succeeds on an object already emptied, and afterwards the object can be created
  // again. The file name is then an empty string, not the "none" of a new object.
  EXPECT_EQ(dib.Destroy(), 0u);
  EXPECT_EQ(dib.GetFileName()[0], 0);
  EXPECT_EQ(dib.Destroy(), 0u);
  EXPECT_EQ(dib.CreateBlank(3, 3, 1, 24), 0u);
}

TEST(DibTest, CreateBlankReportsFailures) {
  CDIB dib;
  EXPECT_STREQ(dib.GetFileName(), "none");
  EXPECT_EQ(dib.GetName(), "CDIB");
  EXPECT_EQ(dib.CreateBlank(0, 5, 1, 24), 1u);
  EXPECT_EQ(dib.CreateBlank(5, -1, 1, 24), 1u);
  EXPECT_EQ(dib.CreateBlank(5, 5, 1, 8), 1u);
  EXPECT_EQ(dib.CreateBlank(0x7FFFFFFF, 0x7FFFFFFF, 1, 24), 1u);
  EXPECT_EQ(dib.IsCreated(), 0u);
  // The same object is used after four failed attempts, so a failure must leave nothing behind
  // that would make this call return 1.
  ASSERT_EQ(dib.CreateBlank(5, 3, 1, 24), 0u);
  EXPECT_EQ(dib.GetStride(), 16);
  EXPECT_EQ(dib.HasAlpha(), 0u);
  EXPECT_EQ(dib.GetAlphaPlane().GetWidth(), 5);
  // 16 × 5 covers the three rows and the two spare ones after them.
  for (int i = 0; i < 16 * 5; ++i) ASSERT_EQ(dib.GetBits()[i], 0);
  EXPECT_EQ(dib.GetRow(2), dib.GetBits() + 32);
}

class DibFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestFolder("zel_dib");
    fs::create_directories(dir_ / "sub");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // before the path is returned. An existing file of that name is replaced.
  std::string Write(const std::string& name, const std::vector<u8>& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  // As a member it is in force from before SetUp until after TearDown.
  plat::ScopedHeadlessDialogs dialogs_;
  fs::path dir_;
};

TEST_F(DibFileTest, ReadsFromDiskWithoutChangingFolders) {
  const tools::Picture p = Gradient(3, 3, true);
  Write("sub/Pic.bmp", tools::WriteBmp24(p));
  const fs::path before = fs::current_path();
  CDIB dib;
  ASSERT_EQ(dib.Read((dir_ / "sub" / "Pic.bmp").string().c_str(), nullptr), 0u);
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_STREQ(dib.GetFileName(), "Pic.bmp");
  ExpectPicture(dib, p, true);

  CDIB missing;
  EXPECT_EQ(missing.Read((dir_ / "none.bmp").string().c_str(), nullptr), 1u);
  // An overlong name fails with the same code as a missing file.
  EXPECT_EQ(missing.Read(std::string(300, 'a').c_str(), nullptr), 1u);
}

TEST_F(DibFileTest, ReadsFromAnArchiveAndLogsBadFormats) {
  std::vector<u8> eight = tools::WriteBmp24(Gradient(2, 2, false));
  eight[28] = 8;
  const std::string arcPath = (dir_ / "g.arc").string();
  ASSERT_TRUE(tools::WriteArc(
      arcPath, {{"bg01.bmp", tools::WriteBmp32(Gradient(4, 4, true))}, {"bad.bmp", eight}}, "key",
      true));
  CArcFile arc;
  arc.SetKey("key");
  ASSERT_EQ(arc.Open(arcPath.c_str()), 1u);
  CDIB dib;
  // The entry is found whatever the case of its name, and the object keeps the spelling it was
  // asked for.
  ASSERT_EQ(dib.Read("BG01.bmp", &arc), 0u);
  EXPECT_STREQ(dib.GetFileName(), "BG01.bmp");
  ExpectPicture(dib, Gradient(4, 4, true), true);

  CDIB missing, bad;
  EXPECT_EQ(missing.Read("nothing.bmp", &arc), 1u);
  // An entry that is found but refused gives 3 and a log line with its name; one that is not found
  // gives 1.
  EXPECT_EQ(bad.Read("bad.bmp", &arc), 3u);
  EXPECT_EQ(g_ErrorLog.GetLastMessage(), "CDIB::Readで無効なフォーマットのファイル bad.bmp");
}

TEST_F(DibFileTest, EmptyAndImpossibleArchiveEntries) {
  CArcFile arc;
  // The entry claims 0 unpacked bytes, so there is no header to read and the result is 3, as for
  // any damaged file.
  ASSERT_EQ(arc.Open(Write("empty.arc", test::CraftedArc(true, 0, {0})).c_str()), 1u);
  // Twice: the second read of the empty entry would come from the cache.
  for (int i = 0; i < 2; ++i) {
    CDIB dib;
    EXPECT_EQ(dib.Read("a", &arc), 3u);
  }
  ASSERT_EQ(
      arc.Open(
          Write("bomb.arc", test::CraftedArc(true, 0xFFFFFFF0, std::vector<u8>(60, 0xFF))).c_str()),
      1u);
  CDIB bomb;
  // The index claims almost 4 GB from 60 stored bytes. The read itself fails, hence 1 and not 3.
  EXPECT_EQ(bomb.Read("a", &arc), 1u);
}

TEST_F(DibFileTest, PicturesLargerThanTheGameLoadsAreRefusedByName) {
  auto picture = [](int w, int h) {
    return tools::WriteBmp24(tools::Picture{w, h, std::vector<u8>(std::size_t(w) * h * 3), {}});
  };
  std::vector<u8> claims = picture(1, 1);  // a header of 20000×20000 before one pixel row
  Poke32(claims, 18, 20000);
  Poke32(claims, 22, 20000);
  const struct {
    const char* name;
    std::vector<u8> bmp;
    u32 result;
  } cases[] = {
      {"widest.bmp", picture(kMaxPictureSide, 1), 0},
      {"tallest.bmp", picture(1, kMaxPictureSide), 0},
      {"wide.bmp", picture(kMaxPictureSide + 1, 1), 3},
      {"tall.bmp", picture(1, kMaxPictureSide + 1), 3},
      {"claims.bmp", claims, 3},
  };
  for (const bool packed : {false, true}) {
    std::vector<tools::ArcInput> entries;
    for (const auto& c : cases) entries.push_back({c.name, c.bmp});
    const std::string arcPath = (dir_ / "p.arc").string();
    ASSERT_TRUE(tools::WriteArc(arcPath, entries, "", packed));
    CArcFile arc;
    ASSERT_EQ(arc.Open(arcPath.c_str()), 1u);
    for (const auto& c : cases) {
      const std::string file = Write(c.name, c.bmp);
      for (CArcFile* from : {&arc, static_cast<CArcFile*>(nullptr)}) {
        // Clears the last message, so that one from an earlier case cannot satisfy the check
        // below.
        g_ErrorLog.Write("");
        CDIB dib;
        const std::string name = from ? c.name : file;
        EXPECT_EQ(dib.Read(name.c_str(), from), c.result) << name << " packed " << packed;
        if (c.result == 0) continue;
        const std::string said = g_ErrorLog.GetLastMessage();
        // rfind from position 0 tests the beginning only: the message must start with the name
        // exactly as it was passed, an entry name or a full path.
        EXPECT_EQ(said.rfind("CDIB::Read " + name + ": ", 0), 0u) << said;
      }
      CDIB dib;
      // The size limit also holds for a direct load from memory, where no file name is involved.
      EXPECT_EQ(Load(dib, c.bmp), c.result) << c.name;
    }
  }
}

}  // namespace
