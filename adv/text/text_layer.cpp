/*
 * Holds a page's picture off screen and copies it onto the target one rectangle at a time.
 * CTextLayerSlot::DrawPage draws the whole page into the layer, which Attach must have sized to
 * the target before. Blit then copies a rectangle's colours unchanged and works the effect and
 * level into the target's alpha plane only, so how far a character has appeared lies entirely in
 * the alpha.
 */
#include "adv/text/text_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "adv/text/message_draw.h"
#include "platform/random.h"

double g_TextWavePhase = 0.0;

void ClearLayerImage(CDirectDrawSurface* image) {
  u8* bits = image->Lock();
  if (bits) {
    // Cleared row by row, as the pitch may be larger than the bytes of a row's pixels.
    const std::size_t rowBytes =
        static_cast<std::size_t>(image->GetWidth()) * plat::BytesPerPixel(image->GetPixelFormat());
    for (i32 y = 0; y < image->GetHeight(); ++y) {
      std::memset(bits + static_cast<std::ptrdiff_t>(y) * image->GetPitch(), 0, rowBytes);
    }
    image->Unlock();
  }
  image->GetAlphaPlane().Fill(0);
}

u32 CTextLayer::Attach(CDirectDrawSurface* target) {
  // The layer is a surface of the screen format or DIB bits, whichever the surface manager makes.
  const bool made = m_Image.GetDDSurface() || m_Image.GetBits();
  if (target == m_pTarget && target && made && m_Image.GetWidth() == target->GetWidth()) {
    return 1;
  }
  m_pTarget = target;
  m_Image.Release();
  if (target) m_Image.Create(target->GetWidth(), target->GetHeight(), plat::DDSCAPS_SYSTEMMEMORY);
  Clear();
  return 1;
}

void CTextLayer::Clear() { ClearLayerImage(&m_Image); }

u32 CTextLayer::Blit(i32 effect, i32 level, i32 x, i32 y, i32 w, i32 h) {
  CDirectDrawSurface* target = m_pTarget;
  if (!target) return 0;
  const i32 tw = target->GetWidth(), th = target->GetHeight();
  // An empty rectangle passes and copies nothing. The layer is checked as well as the target,
  // because Attach compares only their widths before it keeps the image.
  if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > tw || y + h > th || x + w > m_Image.GetWidth() ||
      y + h > m_Image.GetHeight()) {
    return 0;
  }
  if (effect < 0 || effect > 4) return 1;
  const int bpp = plat::BytesPerPixel(target->GetPixelFormat());
  u8* dst = target->Lock();
  u8* src = m_Image.Lock();
  const u8* srcAlpha = m_Image.GetAlphaPlane().GetPixels();
  u8* dstAlpha = target->GetAlphaPlane().GetPixels();
  // The pixels are copied raw, so both surfaces need the same pixel size; the alpha below is set
  // even when they differ.
  if (dst && src && bpp == plat::BytesPerPixel(m_Image.GetPixelFormat())) {
    for (i32 j = 0; j < h; ++j) {
      std::memcpy(dst + static_cast<std::ptrdiff_t>(y + j) * target->GetPitch() + x * bpp,
                  src + static_cast<std::ptrdiff_t>(y + j) * m_Image.GetPitch() + x * bpp,
                  static_cast<std::size_t>(w) * bpp);
    }
  }
  if (srcAlpha && dstAlpha && target->GetAlphaPlane().GetWidth() == tw) {
    // Each level halves the alpha: 255 gives 31 at level 3 and stays 255 at level 0.
    const int shift = level & 31;
    // Never less than 1, so the remainders below cannot divide by zero.
    const i32 range = std::max(level, 0) + 1;  // random amounts run from 0 to level
    for (i32 j = 0; j < h; ++j) {
      const u8* from = srcAlpha + static_cast<std::ptrdiff_t>(y + j) * m_Image.GetWidth() + x;
      u8* to = dstAlpha + static_cast<std::ptrdiff_t>(y + j) * tw;
      i32 offset = 0;
      if (effect == 3) offset = 2 * (plat::Rand() % range);
      if (effect == 4) {
        g_TextWavePhase += 0.01;
        offset = 2 * static_cast<i32>(std::sin(g_TextWavePhase));
      }
      for (i32 i = 0; i < w; ++i) {
        // A shifted row stops at the target's edges.
        const i32 at = x + i + offset;
        if (at < 0 || at >= tw) continue;
        i32 a = from[i];
        switch (effect) {
          case 0:
            // Effect 0 has no steps between: the alpha is either copied or cleared.
            a = level != 0 ? a : 0;
            break;
          case 2:
            // The random shift back never passes the original value: 200 at level 3 becomes 25,
            // 50, 100 or 200, drawn anew for each pixel.
            a = (a >> shift) << ((plat::Rand() % range) & 31);
            break;
          default:
            a >>= shift;
            break;
        }
        to[at] = static_cast<u8>(a);
      }
    }
  }
  if (src) m_Image.Unlock();
  if (dst) target->Unlock();
  return 1;
}

u32 CTextLayerSlot::Attach(CDirectDrawSurface* target, i32, i32) {
  if (!target) return 0;
  m_pTarget = target;
  return m_Layer.Attach(target);
}

u32 CTextLayerSlot::DrawPage(const MessageDrawContext& context, const MessageWindow& window, i32 dx,
                             i32 dy, i32 readColour) {
  // The layer keeps its last page until cleared, and the new one would be drawn over it.
  m_Layer.Clear();
  DrawMessagePage(context, m_Layer.GetImage(), window, dx, dy, readColour);
  return 1;
}
