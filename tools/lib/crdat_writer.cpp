/*
 * Lays the maths tables end to end as bytes and saves them. The dither and ramp tables go out a
 * byte an element, the others as 16-bit values, low byte first.
 */
#include "tools/lib/crdat_writer.h"

#include <cstdio>

namespace tools {

namespace {

void PutBytes(std::vector<u8>& out, const u8* p, std::size_t n) { out.insert(out.end(), p, p + n); }

void PutTable(std::vector<u8>& out, const i16* t, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned, so that the shift gives the plain high byte: -2 becomes 0xFFFE and is stored as FE
    // FF.
    u16 v = static_cast<u16>(t[i]);
    out.push_back(static_cast<u8>(v & 0xFF));
    out.push_back(static_cast<u8>(v >> 8));
  }
}

}  // namespace

std::vector<u8> BuildCrDat(const CMathTables& tables) {
  std::size_t n = tables.PixelCount();
  std::vector<u8> out;
  out.reserve(CMathTables::CrDatSize(tables.Width(), tables.Height()));
  PutBytes(out, tables.Dither(), n);
  PutBytes(out, tables.Ramp(), CMathTables::kRampSize);
  // The odd tables come before the even ones; the file has no markers between tables, so the order
  // alone identifies them.
  for (const i16* t :
       {tables.T1(), tables.T3(), tables.T5(), tables.T2(), tables.T4(), tables.T6()}) {
    PutTable(out, t, n);
  }
  PutTable(out, tables.Sine16(), CMathTables::kSineSize);
  PutTable(out, tables.Cosine16(), CMathTables::kSineSize);
  return out;
}

bool WriteCrDat(const std::string& hostPath, const CMathTables& tables) {
  std::vector<u8> data = BuildCrDat(tables);
  std::FILE* f = std::fopen(hostPath.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose comes first so that it runs even after a short write; it also flushes, so a full disk
  // may show only here.
  return std::fclose(f) == 0 && ok;
}

}  // namespace tools
