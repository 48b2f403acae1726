#include "engine/math_tables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <system_error>
#include <thread>
#include <vector>

CMathTables g_MathTables;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr std::size_t kRampZeroes = 0x80000;
constexpr std::size_t kRampRun = 2048;
constexpr u8 kDitherPattern[16] = {10, 4, 6, 8, 12, 0, 2, 14, 7, 9, 11, 5, 3, 15, 13, 1};

// Values below 0 move up by a turn; others are taken modulo a turn of 1024 (which leaves a
// value under a turn exactly as it is, without the division's cost).
double Wrap(double v) { return v < 0 ? v + 1024.0 : v < 1024.0 ? v : std::fmod(v, 1024.0); }

// A distance modulo 1024, as Wrap for a value that is never negative.
double Remainder(double r) { return r < 1024.0 ? r : std::fmod(r, 1024.0); }

// Truncation towards zero into a table entry.
i16 ToEntry(double v) { return static_cast<i16>(static_cast<i32>(v)); }

i16 Wave(double r) {
  return ToEntry(Wrap(1024.0 * std::sin(2.0 * kPi / std::max(r * 2.0 / kPi, 2.0 * kPi))));
}

// The six per-pixel tables of one size, filled a set of rows at a time.
struct PixelTables {
  i16* t[6];  // T1 to T6
  i32 w, h;
};

// Rows first, first + step, ... of every table. The angle of (dx, y) above the centre row serves
// T3's row y and T1's rows cy + y and cy - y (atan2 and sine are odd in their argument, exactly:
// the sign is taken off first), so each row's angles are found once.
void ComputeRows(const PixelTables& p, i32 first, i32 step) {
  const i32 cx = p.w / 2, cy = p.h / 2;
  const i32 maxDx = std::max(cx, p.w - 1 - cx), maxDy = std::max(cy, p.h - 1 - cy);
  // T5 by squared distance from the centre, filled on first use (-1: not yet): many pixels
  // share one.
  std::vector<i16> waves(
      static_cast<std::size_t>(maxDx) * maxDx + static_cast<std::size_t>(maxDy) * maxDy + 1, -1);
  std::vector<double> sines(p.w);
  const auto [t1, t2, t3, t4, t5, t6] = p.t;
  for (i32 y = first; y < p.h; y += step) {
    const std::size_t row = static_cast<std::size_t>(y) * p.w;
    const i32 dy = y - cy;
    for (i32 x = 0; x < p.w; ++x) {
      const i32 dx = x - cx;
      const i64 d2 = static_cast<i64>(dx) * dx + static_cast<i64>(dy) * dy;
      const double r = std::sqrt(static_cast<double>(d2));
      i16& wave = waves[d2];
      if (wave < 0) wave = Wave(r);
      t2[row + x] = t6[row + x] = ToEntry(Remainder(r));
      t5[row + x] = wave;
      t4[row + x] =
          ToEntry(Remainder(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(y) * y)));
      const double angle = std::atan2(y, dx);
      t3[row + x] = ToEntry(Wrap(1024.0 * std::sin(angle / (2.0 * kPi))));
      if (y <= maxDy) sines[x] = 1024.0 * std::sin(angle / kPi);
    }
    if (cy + y < p.h) {
      i16* out = t1 + static_cast<std::size_t>(cy + y) * p.w;
      for (i32 x = 0; x < p.w; ++x) out[x] = ToEntry(Wrap(sines[x]));
    }
    if (y > 0 && y <= cy) {
      i16* out = t1 + static_cast<std::size_t>(cy - y) * p.w;
      for (i32 x = 0; x < p.w; ++x) out[x] = ToEntry(Wrap(-sines[x]));
    }
  }
}

// cr.dat holds little-endian values, which the host's own layout already is.
static_assert(std::endian::native == std::endian::little);

// A table's bytes.
template <typename T>
std::span<u8> Bytes(T* table, std::size_t count) {
  return {reinterpret_cast<u8*>(table), count * sizeof(T)};
}

}  // namespace

std::size_t CMathTables::CrDatSize(i32 w, i32 h) {
  std::size_t n =
      static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0));
  return n + kRampSize + 6 * 2 * n + 2 * 2 * kSineSize;
}

void CMathTables::Allocate(i32 w, i32 h) {
  m_bComputed = false;
  m_iWidth = std::max(w, 0);
  m_iHeight = std::max(h, 0);
  m_nPixels = static_cast<std::size_t>(m_iWidth) * static_cast<std::size_t>(m_iHeight);
  for (auto* t : {&m_pT1, &m_pT2, &m_pT3, &m_pT4, &m_pT5, &m_pT6}) {
    *t = std::make_unique_for_overwrite<i16[]>(m_nPixels);
  }
  m_pSine16 = std::make_unique_for_overwrite<i16[]>(kSineSize);
  m_pCosine16 = std::make_unique_for_overwrite<i16[]>(kSineSize);
  m_pRamp = std::make_unique_for_overwrite<u8[]>(kRampSize);
  m_pDither = std::make_unique_for_overwrite<u8[]>(m_nPixels);
  m_pSineF = std::make_unique_for_overwrite<float[]>(kSineFSize);
  m_CrDat = {};
  ShowTables(nullptr);
}

u32 CMathTables::Build(i32 w, i32 h) {
  // Tables already computed for this size are kept: computing them again gives the same values.
  const bool sameSize = m_pRamp && m_iWidth == std::max(w, 0) && m_iHeight == std::max(h, 0);
  if (!sameSize) Allocate(w, h);
  for (std::size_t i = 0; i < kSineFSize; ++i) {
    m_pSineF[i] = static_cast<float>(std::sin(static_cast<double>(i) * kSineFStep));
  }
  m_CrDat = {};
  if (!ReadCrDat() && !m_bComputed) ComputeTables();
  ShowTables(m_CrDat.Empty() ? nullptr : m_CrDat.Bytes().data());
  return 0;
}

void CMathTables::ShowTables(const u8* crDat) {
  std::size_t at = 0;
  const std::array<std::span<u8>, 10> held = CrDatTables();
  for (std::size_t k = 0; k < held.size(); ++k) {
    m_Views[k] = crDat ? crDat + at : held[k].data();
    at += held[k].size();
  }
}

std::array<std::span<u8>, 10> CMathTables::CrDatTables() {
  return {Bytes(m_pDither.get(), m_nPixels), Bytes(m_pRamp.get(), kRampSize),
          Bytes(m_pT1.get(), m_nPixels),     Bytes(m_pT3.get(), m_nPixels),
          Bytes(m_pT5.get(), m_nPixels),     Bytes(m_pT2.get(), m_nPixels),
          Bytes(m_pT4.get(), m_nPixels),     Bytes(m_pT6.get(), m_nPixels),
          Bytes(m_pSine16.get(), kSineSize), Bytes(m_pCosine16.get(), kSineSize)};
}

bool CMathTables::ReadCrDat() {
  plat::MappedFile file("cr.dat");
  // A file for another screen size (or cut short, or padded) would give misplaced values: only
  // a file of exactly the expected size is taken.
  if (file.Bytes().size() != CrDatSize(m_iWidth, m_iHeight)) return false;
  // After an odd number of pixels the 16-bit tables would lie on odd addresses: copied instead.
  if (m_nPixels % 2 != 0) return LoadCrDat(file.Bytes());
  m_CrDat = std::move(file);
  return true;
}

bool CMathTables::LoadCrDat(std::span<const u8> data) {
  if (!m_pRamp || data.size() != CrDatSize(m_iWidth, m_iHeight)) return false;
  for (const std::span<u8> table : CrDatTables()) {
    std::memcpy(table.data(), data.data(), table.size());
    data = data.subspan(table.size());
  }
  m_bComputed = false;
  m_CrDat = {};
  ShowTables(nullptr);
  return true;
}

void CMathTables::ComputeTables() {
  ComputeRamp();
  ComputeDither();
  ComputePixelTables();
  ComputeSine();
  m_bComputed = true;
}

void CMathTables::ComputeRamp() {
  std::memset(m_pRamp.get(), 0, kRampZeroes);
  for (std::size_t v = 0; v < 256; ++v) {
    std::memset(m_pRamp.get() + kRampZeroes + v * kRampRun, static_cast<int>(v), kRampRun);
  }
}

void CMathTables::ComputeDither() {
  for (i32 y = 0; y < m_iHeight; ++y) {
    u8* row = m_pDither.get() + static_cast<std::size_t>(y) * m_iWidth;
    for (i32 x = 0; x < m_iWidth; ++x) row[x] = kDitherPattern[(y % 4) * 4 + (x % 4)];
  }
}

void CMathTables::ComputePixelTables() {
  const PixelTables tables{
      {m_pT1.get(), m_pT2.get(), m_pT3.get(), m_pT4.get(), m_pT5.get(), m_pT6.get()},
      m_iWidth,
      m_iHeight};
  // The rows are shared out among the processors, every worker taking every n-th row.
  const i32 workers = static_cast<i32>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  std::vector<std::thread> threads;
  std::vector<i32> unstarted;  // done here when the system gives no thread for them
  for (i32 k = 1; k < workers; ++k) {
    try {
      threads.emplace_back(ComputeRows, tables, k, workers);
    } catch (const std::system_error&) {
      unstarted.push_back(k);
    }
  }
  ComputeRows(tables, 0, workers);
  for (const i32 k : unstarted) ComputeRows(tables, k, workers);
  for (std::thread& t : threads) t.join();
}

void CMathTables::ComputeSine() {
  for (std::size_t i = 0; i < kSineSize; ++i) {
    double a = static_cast<double>(i) * 2.0 * kPi / 1024.0;
    m_pSine16[i] = ToEntry(std::sin(a) * 1024.0);
    m_pCosine16[i] = ToEntry(std::cos(a) * 1024.0);
  }
}
