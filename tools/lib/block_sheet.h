#pragma once
// Plain pictures for the sample disc: filled boxes, rims and labels in a five-by-seven block
// font, on a 24-bit picture with an alpha plane.
#include <array>
#include <string_view>

#include "tools/lib/bmp_writer.h"

namespace tools {

struct Colour {
  u8 r, g, b;
};
constexpr Colour kKey{0, 255, 0};
constexpr Colour kWhite{250, 250, 250};
constexpr Colour kInk{20, 20, 30};
constexpr Colour kPanel{40, 50, 90};
constexpr Colour kDim{90, 100, 140};

// How a labelled face looks: as the base picture shows it, under the pointer, or chosen.
enum class Look { kDim, kHover, kLit };

// Five-by-seven glyphs of the letters and digits the labels use, one row of five bits per byte.
inline std::array<u8, 7> Glyph(char c) {
  switch (c) {
    case 'A':
      return {14, 17, 17, 31, 17, 17, 17};
    case 'B':
      return {30, 17, 17, 30, 17, 17, 30};
    case 'C':
      return {14, 17, 16, 16, 16, 17, 14};
    case 'D':
      return {30, 17, 17, 17, 17, 17, 30};
    case 'E':
      return {31, 16, 16, 30, 16, 16, 31};
    case 'F':
      return {31, 16, 16, 30, 16, 16, 16};
    case 'G':
      return {14, 17, 16, 23, 17, 17, 15};
    case 'H':
      return {17, 17, 17, 31, 17, 17, 17};
    case 'I':
      return {14, 4, 4, 4, 4, 4, 14};
    case 'K':
      return {17, 18, 20, 24, 20, 18, 17};
    case 'L':
      return {16, 16, 16, 16, 16, 16, 31};
    case 'M':
      return {17, 27, 21, 21, 17, 17, 17};
    case 'N':
      return {17, 25, 21, 19, 17, 17, 17};
    case 'O':
      return {14, 17, 17, 17, 17, 17, 14};
    case 'P':
      return {30, 17, 17, 30, 16, 16, 16};
    case 'Q':
      return {14, 17, 17, 17, 21, 18, 13};
    case 'R':
      return {30, 17, 17, 30, 20, 18, 17};
    case 'S':
      return {15, 16, 16, 14, 1, 1, 30};
    case 'T':
      return {31, 4, 4, 4, 4, 4, 4};
    case 'U':
      return {17, 17, 17, 17, 17, 17, 14};
    case 'V':
      return {17, 17, 17, 17, 17, 10, 4};
    case 'W':
      return {17, 17, 17, 21, 21, 21, 10};
    case 'X':
      return {17, 17, 10, 4, 10, 17, 17};
    case 'Y':
      return {17, 17, 10, 4, 4, 4, 4};
    case '-':
      return {0, 0, 0, 31, 0, 0, 0};
    case '0':
      return {14, 17, 19, 21, 25, 17, 14};
    case '1':
      return {4, 12, 4, 4, 4, 4, 14};
    case '2':
      return {14, 17, 1, 2, 4, 8, 31};
    case '3':
      return {30, 1, 1, 14, 1, 1, 30};
    case '4':
      return {2, 6, 10, 18, 31, 2, 2};
    case '5':
      return {31, 16, 30, 1, 1, 17, 14};
    case '6':
      return {6, 8, 16, 30, 17, 17, 14};
    case '7':
      return {31, 1, 2, 4, 8, 8, 8};
    case '8':
      return {14, 17, 17, 14, 17, 17, 14};
    case '9':
      return {14, 17, 17, 15, 1, 2, 12};
    default:
      return {};
  }
}

class Sheet {
 public:
  Sheet(int w, int h, Colour fill, u8 alpha) {
    m_pic.width = w;
    m_pic.height = h;
    m_pic.bgr.resize(static_cast<std::size_t>(w) * h * 3);
    m_pic.alpha.resize(static_cast<std::size_t>(w) * h);
    Fill(0, 0, w, h, fill, alpha);
  }
  void Fill(int x, int y, int w, int h, Colour c, u8 alpha = 255) {
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) Dot(i, j, c, alpha);
    }
  }
  // A filled box with a one-pixel rim.
  void Box(int x, int y, int w, int h, Colour face, Colour rim) {
    Fill(x, y, w, h, rim);
    Fill(x + 1, y + 1, w - 2, h - 2, face);
  }
  // A rim of `width` pixels with nothing inside (alpha 0 there).
  void Ring(int x, int y, int w, int h, int width, Colour c) {
    Fill(x, y, w, h, c, 0);
    Fill(x, y, w, width, c);
    Fill(x, y + h - width, w, width, c);
    Fill(x, y, width, h, c);
    Fill(x + w - width, y, width, h, c);
  }
  // Text in the block font at `scale` pixels a dot.
  void Text(int x, int y, std::string_view text, Colour c, int scale = 2) {
    for (char ch : text) {
      const std::array<u8, 7> rows = Glyph(ch);
      for (int j = 0; j < 7; ++j) {
        for (int i = 0; i < 5; ++i) {
          if (rows[j] >> (4 - i) & 1) Fill(x + i * scale, y + j * scale, scale, scale, c);
        }
      }
      x += 6 * scale;
    }
  }
  // A labelled face, its label at `scale` pixels a dot.
  void Button(int x, int y, int w, int h, std::string_view label, Look look, int scale = 2) {
    const Colour face = look == Look::kDim     ? kPanel
                        : look == Look::kHover ? Colour{70, 90, 150}
                                               : Colour{230, 150, 60};
    Box(x, y, w, h, face, look == Look::kDim ? kDim : kWhite);
    const Colour ink = look == Look::kDim ? kDim : look == Look::kHover ? kWhite : kInk;
    Label(x, y, w, h, label, ink, scale);
  }
  // Text centred in a box.
  void Label(int x, int y, int w, int h, std::string_view text, Colour c, int scale = 2) {
    const int tw = static_cast<int>(text.size()) * 6 * scale - scale;
    Text(x + (w - tw) / 2, y + (h - 7 * scale) / 2, text, c, scale);
  }
  const tools::Picture& Picture() const { return m_pic; }

 private:
  void Dot(int x, int y, Colour c, u8 alpha) {
    if (x < 0 || y < 0 || x >= m_pic.width || y >= m_pic.height) return;
    const std::size_t i = static_cast<std::size_t>(y) * m_pic.width + x;
    m_pic.bgr[3 * i] = c.b;
    m_pic.bgr[3 * i + 1] = c.g;
    m_pic.bgr[3 * i + 2] = c.r;
    m_pic.alpha[i] = alpha;
  }
  tools::Picture m_pic;
};

}  // namespace tools
