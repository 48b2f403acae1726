#include "engine/math_tables.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "tools/lib/crdat_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = std::numbers::pi;

// Runs Build in a folder of the test's own, where cr.dat is whatever the test put there.
class InFolder {
 public:
  explicit InFolder(const std::string& name)
      : m_dir(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))),
        m_old(fs::current_path()) {
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    fs::current_path(m_dir);
  }
  ~InFolder() {
    fs::current_path(m_old);
    fs::remove_all(m_dir);
  }
  fs::path CrDat() const { return m_dir / "cr.dat"; }

 private:
  fs::path m_dir, m_old;
};

const CMathTables& Screen() {
  static CMathTables tables;
  static bool built = [] {
    InFolder folder("zel_math_screen");
    return tables.Build(800, 600) == 0;
  }();
  EXPECT_TRUE(built);
  return tables;
}

// The per-pixel formulas, written out for one pixel.
double Wrap(double v) { return v < 0 ? v + 1024 : std::fmod(v, 1024); }
struct PixelValues {
  int t1, t2, t3, t4, t5, t6;
  bool operator==(const PixelValues&) const = default;
};
std::ostream& operator<<(std::ostream& out, const PixelValues& v) {
  return out << v.t1 << " " << v.t2 << " " << v.t3 << " " << v.t4 << " " << v.t5 << " " << v.t6;
}
PixelValues Formula(int w, int h, int x, int y) {
  double dx = x - w / 2, dy = y - h / 2;
  double r = std::sqrt(dx * dx + dy * dy);
  return {static_cast<int>(Wrap(1024 * std::sin(std::atan2(dy, dx) / kPi))),
          static_cast<int>(std::fmod(r, 1024)),
          static_cast<int>(Wrap(1024 * std::sin(std::atan2(y, dx) / (2 * kPi)))),
          static_cast<int>(std::fmod(std::sqrt(dx * dx + double(y) * y), 1024)),
          static_cast<int>(Wrap(1024 * std::sin(2 * kPi / std::max(r * 2 / kPi, 2 * kPi)))),
          static_cast<int>(std::fmod(r, 1024))};
}

TEST(MathTables, PixelTablesFollowTheirFormulas) {
  const CMathTables& t = Screen();
  struct At {
    int x, y;
  };
  for (At p : {At{400, 300}, At{0, 0}, At{799, 599}, At{0, 599}, At{799, 0}, At{401, 300},
               At{399, 300}, At{400, 299}, At{400, 301}, At{123, 456}, At{700, 10}, At{409, 300},
               At{410, 300}, At{0, 300}, At{400, 0}}) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    std::size_t i = std::size_t(p.y) * 800 + p.x;
    PixelValues v = Formula(800, 600, p.x, p.y);
    EXPECT_EQ(t.T1()[i], v.t1);
    EXPECT_EQ(t.T2()[i], v.t2);
    EXPECT_EQ(t.T3()[i], v.t3);
    EXPECT_EQ(t.T4()[i], v.t4);
    EXPECT_EQ(t.T5()[i], v.t5);
    EXPECT_EQ(t.T6()[i], v.t6);
  }
  // Landmarks: the centre, the wave's plateau within pi^2 pixels and its corners, the far
  // corner of the top-centre distance.
  std::size_t centre = 300 * 800 + 400;
  EXPECT_EQ(t.T1()[centre], 0);
  EXPECT_EQ(t.T2()[centre], 0);
  EXPECT_EQ(t.T5()[centre], 861);
  EXPECT_EQ(t.T5()[centre + 9], 861);
  EXPECT_LT(t.T5()[centre + 10], 861);
  EXPECT_EQ(t.T5()[0], 20);
  EXPECT_EQ(t.T4()[599 * 800], 720);
  for (std::size_t i = 0; i < t.PixelCount(); ++i) ASSERT_EQ(t.T2()[i], t.T6()[i]) << i;
}

// Every pixel of every table against the formulas: the tables are computed in parallel from
// shared angles and mirrored rows, which must give the very values of the formulas. The sizes
// take in odd ones (the centre truncated), a single pixel, and distances past a turn of 1024.
TEST(MathTables, EveryPixelFollowsTheFormulasAtEverySize) {
  InFolder folder("zel_math_sizes");
  struct Size {
    int w, h;
  };
  for (Size size :
       {Size{7, 5}, Size{1, 1}, Size{2, 3}, Size{2100, 3}, Size{3, 1100}, Size{800, 600}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    CMathTables t;
    t.Build(size.w, size.h);
    for (int y = 0; y < size.h; ++y) {
      for (int x = 0; x < size.w; ++x) {
        const PixelValues v = Formula(size.w, size.h, x, y);
        const std::size_t i = std::size_t(y) * size.w + x;
        ASSERT_EQ((PixelValues{t.T1()[i], t.T2()[i], t.T3()[i], t.T4()[i], t.T5()[i], t.T6()[i]}),
                  v)
            << x << "," << y;
      }
    }
  }
  CMathTables odd;
  odd.Build(7, 5);
  EXPECT_EQ(odd.T2()[2 * 7 + 3], 0);  // centre (3, 2)
}

TEST(MathTables, SineRampAndDither) {
  const CMathTables& t = Screen();
  EXPECT_EQ(t.Sine16()[256], 1024);
  EXPECT_EQ(t.Cosine16()[512], -1024);
  EXPECT_EQ(t.Cosine16()[256], 0);
  EXPECT_EQ(t.Sine16()[0], 0);
  EXPECT_EQ(t.Cosine16()[0], 1024);
  for (int i : {1, 100, 300, 700, 1023}) {
    EXPECT_EQ(t.Sine16()[i], static_cast<int>(std::sin(i * 2 * kPi / 1024) * 1024)) << i;
    EXPECT_EQ(t.Cosine16()[i], static_cast<int>(std::cos(i * 2 * kPi / 1024) * 1024)) << i;
  }
  EXPECT_FLOAT_EQ(t.SineF()[1024], 1.0f);
  EXPECT_EQ(t.SineF()[0], 0.0f);
  EXPECT_EQ(t.SineF()[5119], static_cast<float>(std::sin(5119 * 0.00153398046875)));
  // The ramp as 1024 rows of 1024: 0 up to row 511, then (row - 512) / 2 across the row.
  for (int row : {0, 511, 512, 513, 514, 700, 1022, 1023}) {
    int want = row < 512 ? 0 : (row - 512) / 2;
    EXPECT_EQ(t.Ramp()[row * 1024], want) << row;
    EXPECT_EQ(t.Ramp()[row * 1024 + 1023], want) << row;
  }
  const u8 pattern[16] = {10, 4, 6, 8, 12, 0, 2, 14, 7, 9, 11, 5, 3, 15, 13, 1};
  for (int y : {0, 1, 2, 3, 6, 599}) {
    for (int x : {0, 1, 2, 3, 5, 799}) {
      EXPECT_EQ(t.Dither()[y * 800 + x], pattern[(y % 4) * 4 + x % 4]);
    }
  }
}

void ExpectSameTables(const CMathTables& a, const CMathTables& b) {
  std::size_t n = a.PixelCount();
  ASSERT_EQ(n, b.PixelCount());
  auto same = [](const auto* p, const auto* q, std::size_t count) {
    return std::equal(p, p + count, q);
  };
  EXPECT_TRUE(same(a.T1(), b.T1(), n) && same(a.T2(), b.T2(), n) && same(a.T3(), b.T3(), n) &&
              same(a.T4(), b.T4(), n) && same(a.T5(), b.T5(), n) && same(a.T6(), b.T6(), n));
  EXPECT_TRUE(same(a.Dither(), b.Dither(), n));
  EXPECT_TRUE(same(a.Ramp(), b.Ramp(), CMathTables::kRampSize));
  EXPECT_TRUE(same(a.Sine16(), b.Sine16(), 1024) && same(a.Cosine16(), b.Cosine16(), 1024));
}

TEST(CrDat, RoundTripAndOnlyTheExactSizeIsTaken) {
  InFolder folder("zel_math_crdat");
  CMathTables computed;
  computed.Build(64, 48);
  std::vector<u8> bytes = tools::BuildCrDat(computed);
  ASSERT_EQ(bytes.size(), CMathTables::CrDatSize(64, 48));
  EXPECT_EQ(CMathTables::CrDatSize(800, 600), 7292672u);

  // The file is read: a marked value in T5 (third per-pixel table, after dither and ramp) shows.
  std::size_t t5First = 64 * 48 + CMathTables::kRampSize + 2 * 2 * 64 * 48;
  bytes[t5First] = 0x34;
  bytes[t5First + 1] = 0x12;
  auto write = [&](const std::vector<u8>& data) {
    std::ofstream(folder.CrDat(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  };
  // Built first without a file: the computed tables kept for the size do not hide a file.
  CMathTables loaded;
  loaded.Build(64, 48);
  write(bytes);
  loaded.Build(64, 48);
  EXPECT_EQ(loaded.T5()[0], 0x1234);
  // Tables taken from a file are not kept as computed ones: without the file, the next Build of
  // the same size computes.
  std::filesystem::remove(folder.CrDat());
  loaded.Build(64, 48);
  EXPECT_EQ(loaded.T5()[0], computed.T5()[0]);

  ASSERT_TRUE(tools::WriteCrDat(folder.CrDat().string(), computed));
  loaded.Build(64, 48);
  ExpectSameTables(computed, loaded);

  // Short, padded, or made for another size: computed instead.
  std::vector<u8> shorter(bytes.begin(), bytes.end() - 1);
  std::vector<u8> longer = bytes;
  longer.push_back(0);
  for (const auto& data : {shorter, longer, std::vector<u8>{}}) {
    write(data);
    loaded.Build(64, 48);
    EXPECT_EQ(loaded.T5()[0], computed.T5()[0]);
  }
  write(bytes);
  loaded.Build(64, 47);
  EXPECT_EQ(loaded.T5()[0], Formula(64, 47, 0, 0).t5);
  // A file for an odd number of pixels is taken as well (its 16-bit tables lie on odd offsets).
  CMathTables odd;
  odd.Build(5, 3);
  std::vector<u8> oddBytes = tools::BuildCrDat(odd);
  const std::size_t oddT5 = 5 * 3 + CMathTables::kRampSize + 2 * 2 * 5 * 3;
  oddBytes[oddT5] = 0x78;
  oddBytes[oddT5 + 1] = 0x56;
  write(oddBytes);
  loaded.Build(5, 3);
  EXPECT_EQ(loaded.T5()[0], 0x5678);
  EXPECT_EQ(loaded.T6()[14], odd.T6()[14]);
  // Without a file, Builds of the same size keep giving the computed tables.
  std::filesystem::remove(folder.CrDat());
  for (int i = 0; i < 2; ++i) {
    loaded.Build(64, 47);
    EXPECT_EQ(loaded.T5()[0], Formula(64, 47, 0, 0).t5);
    EXPECT_EQ(loaded.T1()[64 + 1], Formula(64, 47, 1, 1).t1);
  }
}

}  // namespace
