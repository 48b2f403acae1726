#pragma once
// Precomputed tables for the rotating and zooming blitters, the circle transition and the matrix
// rotations: per-pixel angle, distance and wave tables for the screen size, 16-bit sine and
// cosine, a ramp, a dither pattern and a float sine table. The optional file cr.dat in the
// current directory holds the ten integer tables for one screen size; it is taken only when its
// size is exactly that of the tables being built.
#include <array>
#include <cstddef>
#include <memory>
#include <span>

#include "platform/mapped_file.h"
#include "platform/types.h"

class CMathTables {
 public:
  static constexpr std::size_t kRampSize = 1048576;
  static constexpr std::size_t kSineSize = 1024;
  static constexpr std::size_t kSineFSize = 5120;
  // Table steps per full turn of sineF, and its step: 2 x 3.141592 / 4096.
  static constexpr double kSineFStep = 0.00153398046875;

  CMathTables() = default;
  virtual ~CMathTables() = default;
  CMathTables(const CMathTables&) = delete;
  CMathTables& operator=(const CMathTables&) = delete;

  // Allocates and fills every table for w x h pixels, from cr.dat when it fits, else computed.
  u32 Build(i32 w, i32 h);

  // Size of cr.dat for w x h pixels: the ten tables one after another.
  static std::size_t CrDatSize(i32 w, i32 h);
  // Takes the ten tables from the bytes of a cr.dat; false (tables unchanged) unless the bytes
  // are exactly CrDatSize of the allocated size.
  bool LoadCrDat(std::span<const u8> data);
  // Allocates the tables for w x h without filling them (Build's first step).
  void Allocate(i32 w, i32 h);
  void ComputeTables();

  i32 Width() const { return m_iWidth; }
  i32 Height() const { return m_iHeight; }
  std::size_t PixelCount() const { return m_nPixels; }
  const i16* T1() const { return View<i16>(kT1); }
  const i16* T2() const { return View<i16>(kT2); }
  const i16* T3() const { return View<i16>(kT3); }
  const i16* T4() const { return View<i16>(kT4); }
  const i16* T5() const { return View<i16>(kT5); }
  const i16* T6() const { return View<i16>(kT6); }
  const i16* Sine16() const { return View<i16>(kSine16); }
  const i16* Cosine16() const { return View<i16>(kCosine16); }
  const u8* Ramp() const { return View<u8>(kRamp); }
  const u8* Dither() const { return View<u8>(kDither); }
  const float* SineF() const { return m_pSineF.get(); }

 private:
  // The ten tables in cr.dat's order.
  enum : std::size_t { kDither, kRamp, kT1, kT3, kT5, kT2, kT4, kT6, kSine16, kCosine16 };
  template <typename T>
  const T* View(std::size_t table) const {
    return reinterpret_cast<const T*>(m_Views[table]);
  }
  // Takes cr.dat from the current directory when it has the tables' size.
  bool ReadCrDat();
  // The tables are read from cr.dat's bytes, or from those held here when null.
  void ShowTables(const u8* crDat);
  // The byte spans of the ten tables in cr.dat's order.
  std::array<std::span<u8>, 10> CrDatTables();
  void ComputeRamp();
  void ComputeDither();
  void ComputePixelTables();
  void ComputeSine();

  std::unique_ptr<i16[]> m_pT1;
  std::unique_ptr<i16[]> m_pT2;
  std::unique_ptr<i16[]> m_pT3;
  std::unique_ptr<i16[]> m_pT4;
  std::unique_ptr<i16[]> m_pT5;
  std::unique_ptr<i16[]> m_pT6;
  std::unique_ptr<i16[]> m_pSine16;
  std::unique_ptr<i16[]> m_pCosine16;
  std::unique_ptr<u8[]> m_pRamp;
  std::unique_ptr<u8[]> m_pDither;
  std::unique_ptr<float[]> m_pSineF;
  // A cr.dat the tables are read from in place: its pages are read as they are used, so a start
  // neither copies nor keeps the 7 MB that a run seldom touches.
  plat::MappedFile m_CrDat;
  std::array<const u8*, 10> m_Views{};

  i32 m_iWidth = 0;
  i32 m_iHeight = 0;
  std::size_t m_nPixels = 0;
  // The ten integer tables hold the computed values for the current size (not a cr.dat's).
  bool m_bComputed = false;
};

extern CMathTables g_MathTables;
