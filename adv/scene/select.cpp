#include "adv/scene/select.h"

#include <algorithm>
#include <cstring>

#include "adv/text/message_draw.h"
#include "platform/sjis.h"
#include "platform/surface.h"

namespace {

constexpr i32 kStripX = 130;
constexpr i32 kStripW = 540;
constexpr i32 kStripH = 33;
// The first strip's top for 1 to 5 choices; the others follow every 33 pixels.
constexpr i32 kFirstY[kChoiceCount + 1] = {-1, 269, 251, 236, 218, 203};

// A colour as a pixel of `format` holds it: a 16-bit pixel keeps only the high bits of each
// channel, so a key is compared with what the picture could hold, not with its full bytes.
plat::Bgr AsStored(u8 r, u8 g, u8 b, u32 format) {
  u8 pixel[4] = {};
  plat::WritePixel(pixel, format, {b, g, r});
  return plat::ReadPixel(pixel, format);
}

}  // namespace

int CSelect::Init(CArcFile* pict) {
  m_dwIds = {};
  m_Picture.Release();
  m_Picture.Load("SELECT_BASE.BMP", pict);
  return 1;
}

u32 CSelect::AddChoice(u32 i, u32 id, std::string_view text) {
  if (i >= kChoices) return 0;
  m_dwIds[i] = id;
  m_szTexts[i].fill(0);
  sjis::CopyField(m_szTexts[i].data(), m_szTexts[i].size(), text);
  return 1;
}

i32 CSelect::Count() const {
  return static_cast<i32>(std::count_if(m_dwIds.begin(), m_dwIds.end(), [](u32 id) { return id; }));
}

bool CSelect::CanPick(const GameState& state, i32 i) const {
  return i >= 0 && i < kChoices && m_dwIds[i] != 0 && ChoiceY(i) >= 0 &&
         state.choices[i].noLabel == 0;
}

i32 CSelect::ChoiceY(i32 i) const {
  const i32 n = Count();
  if (i < 0 || i >= n) return -1;
  return kFirstY[n] + kStripH * i;
}

int CSelect::GetChoiceRect(i32 i, RECT* rect) const {
  const i32 y = ChoiceY(i);
  *rect = {kStripX, y, kStripX + kStripW, y + kStripH};
  return 0;
}

i32 CSelect::HitTest(const GameState& state, i32 x, i32 y, RECT* rect) const {
  for (i32 i = 0; i < kChoices; ++i) {
    if (m_dwIds[i] == 0) return -1;
    RECT r;
    GetChoiceRect(i, &r);
    if (x < r.left || x > r.right || y < r.top || y > r.bottom) continue;
    if (state.choices[i].noLabel) return -1;
    if (rect) *rect = r;
    return i;
  }
  return -1;
}

int CSelect::Draw(CDirectDrawSurface* target, i32 selected, i32 pressed,
                  const MessageDrawContext* text) {
  if (!target) return 1;
  target->Blt(0, 179, 800, 205, &m_Picture, 0, 0, 2);
  const i32 n = Count();
  if (selected == 0 || (selected >= 1 && selected <= 4 && n > selected)) {
    target->Blt(kStripX, ChoiceY(selected), kStripW, kStripH, &m_Picture, 0,
                pressed == 1 ? 238 : 205, 2);
  }
  if (!text) return 1;
  for (i32 k = 0; k < n; ++k) {
    const char* s = m_szTexts[k].data();
    const i32 len = static_cast<i32>(std::strlen(s));
    // A text wider than the strip would start left of it and lose its beginning: it starts at
    // the strip's left edge instead, and only its end is cut.
    const i32 x = std::max(400 - len * 22 / 4, kStripX);
    DrawString22(*text, target, s, x, ChoiceY(k) + 4, 255, 255, 255, 0);
  }
  return 1;
}

int CSelect::ClearMaskColors() {
  std::memset(m_KeyColors, 0, sizeof(m_KeyColors));
  m_nKeyIds.fill(-1);
  return 1;
}

u32 CSelect::SetMaskColor(u32 i, u8 r, u8 g, u8 b) {
  if (i >= kKeys) return 0;
  m_KeyColors[0][i] = r, m_KeyColors[1][i] = g, m_KeyColors[2][i] = b;
  m_nKeyIds[i] = static_cast<i32>(i);
  return 1;
}

int CSelect::LoadMask(const char* name, CArcFile* pict) {
  m_Mask.Release();
  m_Mask.Load(name, pict);
  return 1;
}

i32 CSelect::HitTestMask(i32 x, i32 y) {
  u8 r, g, b;
  // A pixel that cannot be read selects nothing (it must not pass for a red key).
  if (!GetPixelRGB(m_Mask, x, y, r, g, b)) return -1;
  const u32 format = m_Mask.GetPixelFormat();
  for (i32 i = 0; i < kKeys; ++i) {
    const plat::Bgr key = AsStored(m_KeyColors[0][i], m_KeyColors[1][i], m_KeyColors[2][i], format);
    if (key.r == r && key.g == g && key.b == b) return m_nKeyIds[i];
  }
  return -1;
}

bool GetPixelRGB(CDirectDrawSurface& image, i32 x, i32 y, u8& r, u8& g, u8& b) {
  if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return false;
  const u8* bits = image.Lock();
  if (!bits) return false;
  const u32 format = image.GetPixelFormat();
  const plat::Bgr c =
      plat::ReadPixel(bits + y * image.GetPitch() + x * plat::BytesPerPixel(format), format);
  image.Unlock();
  r = c.r, g = c.g, b = c.b;
  return true;
}
