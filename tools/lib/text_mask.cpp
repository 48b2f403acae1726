#include "tools/lib/text_mask.h"

#include <cstring>

#include "platform/font.h"

namespace tools {

namespace {

// The bold face the sample's pictures are lettered in, `size` pixels high; null without one.
plat::HFONT LetteringFont(int size) {
  plat::LOGFONTA request;
  request.lfHeight = -size;
  request.lfWeight = plat::FW_BOLD;
  std::strcpy(request.lfFaceName, "ＭＳ ゴシック");
  return plat::CreateFontIndirectA(&request);
}

}  // namespace

std::vector<u8> TextMask(int w, int h, int x, int y, const char* text, int size) {
  std::vector<u8> mask(static_cast<std::size_t>(w) * h, 0);
  plat::HFONT font = LetteringFont(size);
  if (!font) return mask;
  // Drawn white on black into a picture of its own, read back as coverage.
  const int pitch = (w * 3 + 3) & ~3;
  std::vector<u8> dib(static_cast<std::size_t>(pitch) * h, 0);
  plat::TextDC dc;
  dc.map = {dib.data(), w, h, pitch, plat::kFormatDib};
  plat::SelectObject(&dc, font);
  plat::SetBkMode(&dc, plat::TRANSPARENT);
  plat::SetTextColor(&dc, plat::RGB(255, 255, 255));
  plat::TextOutA(&dc, x, y, text, static_cast<i32>(std::strlen(text)));
  plat::DeleteObject(font);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      mask[static_cast<std::size_t>(j) * w + i] =
          dib[static_cast<std::size_t>(j) * pitch + 3 * i] ? 1 : 0;
    }
  }
  return mask;
}

int TextWidth(const char* text, int size) {
  plat::HFONT font = LetteringFont(size);
  if (!font) return 0;
  plat::TextDC dc;
  plat::SelectObject(&dc, font);
  plat::SIZE extent;
  plat::GetTextExtentPoint32A(&dc, text, static_cast<i32>(std::strlen(text)), &extent);
  plat::DeleteObject(font);
  return extent.cx;
}

}  // namespace tools
