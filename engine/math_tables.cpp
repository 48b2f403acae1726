#include "engine/math_tables.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/file.h"

CMathTables g_MathTables;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr std::size_t kRampZeroes = 0x80000;
constexpr std::size_t kRampRun = 2048;
constexpr u8 kDitherPattern[16] = {10, 4, 6, 8, 12, 0, 2, 14, 7, 9, 11, 5, 3, 15, 13, 1};

// Values below 0 move up by a turn; others are taken modulo a turn of 1024.
double Wrap(double v) { return v < 0 ? v + 1024.0 : std::fmod(v, 1024.0); }

// Truncation towards zero into a table entry.
i16 ToEntry(double v) { return static_cast<i16>(static_cast<i32>(v)); }

// The distance-only entries of a pixel, kept per squared distance since many pixels share one.
struct RadialEntry {
  i16 distance;  // T2 and T6
  i16 wave;      // T5
};

RadialEntry ComputeRadial(i64 d2) {
  double r = std::sqrt(static_cast<double>(d2));
  return {ToEntry(std::fmod(r, 1024.0)),
          ToEntry(Wrap(1024.0 * std::sin(2.0 * kPi / std::max(r * 2.0 / kPi, 2.0 * kPi))))};
}

// cr.dat holds little-endian values, which the host's own layout already is.
static_assert(std::endian::native == std::endian::little);

// Copies count values from the front of data and advances past them.
template <typename T>
void TakeTable(std::span<const u8>& data, T* table, std::size_t count) {
  std::size_t bytes = count * sizeof(T);
  std::memcpy(table, data.data(), bytes);
  data = data.subspan(bytes);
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
}

u32 CMathTables::Build(i32 w, i32 h) {
  // Tables already computed for this size are kept: computing them again gives the same values.
  const bool sameSize = m_pRamp && m_iWidth == std::max(w, 0) && m_iHeight == std::max(h, 0);
  if (!sameSize) Allocate(w, h);
  for (std::size_t i = 0; i < kSineFSize; ++i) {
    m_pSineF[i] = static_cast<float>(std::sin(static_cast<double>(i) * kSineFStep));
  }
  if (!ReadCrDat() && !m_bComputed) ComputeTables();
  return 0;
}

bool CMathTables::ReadCrDat() {
  plat::FilePtr f = plat::OpenFile("cr.dat", "rb");
  if (!f) return false;
  // A file for another screen size (or cut short, or padded) would fill the tables with
  // misplaced values: only a file of exactly the expected size is read.
  std::size_t expected = CrDatSize(m_iWidth, m_iHeight);
  std::optional<u64> size = plat::FileSize(f.get());
  if (!size || *size != expected) return false;
  std::vector<u8> data(expected);
  if (std::fread(data.data(), 1, expected, f.get()) != expected) return false;
  return LoadCrDat(data);
}

bool CMathTables::LoadCrDat(std::span<const u8> data) {
  if (!m_pRamp || data.size() != CrDatSize(m_iWidth, m_iHeight)) return false;
  TakeTable(data, m_pDither.get(), m_nPixels);
  TakeTable(data, m_pRamp.get(), kRampSize);
  for (i16* t : {m_pT1.get(), m_pT3.get(), m_pT5.get(), m_pT2.get(), m_pT4.get(), m_pT6.get()}) {
    TakeTable(data, t, m_nPixels);
  }
  TakeTable(data, m_pSine16.get(), kSineSize);
  TakeTable(data, m_pCosine16.get(), kSineSize);
  m_bComputed = false;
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
  const i32 cx = m_iWidth / 2;
  const i32 cy = m_iHeight / 2;
  const i32 maxDx = std::max(cx, m_iWidth - 1 - cx);
  const i32 maxDy = std::max(cy, m_iHeight - 1 - cy);
  // Entries by squared distance from the centre, filled on first use (distance -1: not yet).
  std::vector<RadialEntry> radial(
      static_cast<std::size_t>(maxDx) * maxDx + static_cast<std::size_t>(maxDy) * maxDy + 1,
      RadialEntry{-1, -1});
  for (i32 y = 0; y < m_iHeight; ++y) {
    const i32 dy = y - cy;
    const std::size_t row = static_cast<std::size_t>(y) * m_iWidth;
    for (i32 x = 0; x < m_iWidth; ++x) {
      const i32 dx = x - cx;
      const std::size_t i = row + x;
      const i64 d2 = static_cast<i64>(dx) * dx + static_cast<i64>(dy) * dy;
      RadialEntry& e = radial[d2];
      if (e.distance < 0) e = ComputeRadial(d2);
      m_pT1[i] = ToEntry(Wrap(1024.0 * std::sin(std::atan2(dy, dx) / kPi)));
      m_pT2[i] = e.distance;
      m_pT3[i] = ToEntry(Wrap(1024.0 * std::sin(std::atan2(y, dx) / (2.0 * kPi))));
      m_pT4[i] = ToEntry(
          std::fmod(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(y) * y), 1024.0));
      m_pT5[i] = e.wave;
      m_pT6[i] = e.distance;
    }
  }
}

void CMathTables::ComputeSine() {
  for (std::size_t i = 0; i < kSineSize; ++i) {
    double a = static_cast<double>(i) * 2.0 * kPi / 1024.0;
    m_pSine16[i] = ToEntry(std::sin(a) * 1024.0);
    m_pCosine16[i] = ToEntry(std::cos(a) * 1024.0);
  }
}
