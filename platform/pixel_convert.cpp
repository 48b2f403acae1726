// The pixel format conversions of the GDI copies. Kept apart from the copies' clipping: the fuzz
// build leaves these loops out of its coverage instrumentation, as they run the same for any input.
#include "platform/pixel_convert.h"

#include <tmmintrin.h>

#include <cstring>
#include <type_traits>

#include "platform/surface.h"

namespace plat {

namespace {

// The conversions with the formats known when compiled, so that the loops below hold no switch.
template <u32 Format>
Bgr ReadAs(const u8* p) {
  u16 v;
  if constexpr (Format == kFormat555) {
    std::memcpy(&v, p, 2);
    return Bgr{static_cast<u8>((v & 0x1F) << 3), static_cast<u8>((v >> 2) & 0xF8),
               static_cast<u8>((v >> 7) & 0xF8)};
  } else if constexpr (Format == kFormat565) {
    std::memcpy(&v, p, 2);
    return Bgr{static_cast<u8>((v & 0x1F) << 3), static_cast<u8>((v >> 3) & 0xFC),
               static_cast<u8>((v >> 8) & 0xF8)};
  } else {
    return Bgr{p[0], p[1], p[2]};
  }
}

template <u32 Format>
void WriteAs(u8* p, Bgr c) {
  u16 v;
  if constexpr (Format == kFormat555) {
    v = static_cast<u16>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
    std::memcpy(p, &v, 2);
  } else if constexpr (Format == kFormat565) {
    v = static_cast<u16>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
    std::memcpy(p, &v, 2);
  } else {
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
    if constexpr (Format == kFormat8888) p[3] = 0;
  }
}

constexpr int BytesOf(u32 format) {
  return format == kFormat8888 ? 4 : (format == kFormat555 || format == kFormat565) ? 2 : 3;
}

// Calls fn with the format as a compile-time constant (0 and 888 are the same bytes).
template <class Fn>
void WithFormat(u32 format, Fn fn) {
  switch (format) {
    case kFormat555:
      return fn(std::integral_constant<u32, kFormat555>{});
    case kFormat565:
      return fn(std::integral_constant<u32, kFormat565>{});
    case kFormat8888:
      return fn(std::integral_constant<u32, kFormat8888>{});
    default:
      return fn(std::integral_constant<u32, kFormat888>{});
  }
}

// dst[k] = src[column(k)] for k < n, converted.
template <class Column>
void Convert(u8* dst, u32 dstFormat, const u8* src, u32 srcFormat, std::size_t n, Column column) {
  WithFormat(srcFormat, [&](auto s) {
    WithFormat(dstFormat, [&](auto d) {
      constexpr u32 from = decltype(s)::value, to = decltype(d)::value;
      for (std::size_t k = 0; k < n; ++k) {
        WriteAs<to>(dst + k * BytesOf(to), ReadAs<from>(src + column(k) * BytesOf(from)));
      }
    });
  });
}

// 24-bit pixels widened to 32 bits with a fourth byte 0, the conversion of every picture load:
// four pixels a shuffle. Each load reads 16 bytes for the 12 it uses, so the last pixels, whose
// load would pass the row's end, are left to the caller.
__attribute__((target("ssse3"))) std::size_t Widen888To8888(u8* dst, const u8* src, std::size_t n) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  std::size_t k = 0;
  for (; k + 6 <= n; k += 4) {
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * k), _mm_shuffle_epi8(in, spread));
  }
  return k;
}

bool CpuHasSSSE3() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
  }();
  return has;
}

}  // namespace

Bgr ReadPixel(const u8* p, u32 format) {
  Bgr c{};
  WithFormat(format, [&](auto f) { c = ReadAs<decltype(f)::value>(p); });
  return c;
}

void WritePixel(u8* p, u32 format, Bgr c) {
  WithFormat(format, [&](auto f) { WriteAs<decltype(f)::value>(p, c); });
}

void ConvertRow(u8* dst, u32 dstFormat, const u8* src, u32 srcFormat, i32 n) {
  std::size_t done = 0;
  if (dstFormat == kFormat8888 && BytesOf(srcFormat) == 3 && CpuHasSSSE3()) {
    done = Widen888To8888(dst, src, static_cast<std::size_t>(n));
  }
  Convert(dst + done * BytesOf(dstFormat), dstFormat, src + done * BytesOf(srcFormat), srcFormat,
          static_cast<std::size_t>(n) - done, [](std::size_t k) { return k; });
}

void ConvertColumns(u8* dst, u32 dstFormat, const u8* srcRow, u32 srcFormat,
                    std::span<const i32> columns) {
  Convert(dst, dstFormat, srcRow, srcFormat, columns.size(),
          [&](std::size_t k) { return static_cast<std::size_t>(columns[k]); });
}

}  // namespace plat
