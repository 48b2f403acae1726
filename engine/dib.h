#pragma once
// A 24-bit picture in memory (the stand-in for a GDI DIB section with its memory device
// context): rows top-down, bytes B, G, R, `stride` bytes apart, two zero rows after the last.
// It carries an 8-bit alpha plane and the name of the file it was read from, and reads BMP
// files (24-bit, optionally followed by an alpha plane, and 32-bit) from disk or an archive.
#include <vector>

#include "engine/message_handler.h"
#include "engine/pixel/plane8.h"
#include "platform/surface.h"
#include "platform/types.h"

class CArcFile;
class CDirectDrawSurface;

inline constexpr std::size_t kDibFileNameSize = 256;
// The largest width or height of a picture: the game's screens are 800×600 and its scroll
// pictures a few screens long, and a larger side would take gigabytes before anything is drawn.
inline constexpr i32 kMaxPictureSide = 16384;
inline constexpr u32 kBmpHeaderSize = 54;  // file header 14 + BITMAPINFOHEADER 40

// The width and height a BMP header (its first kBmpHeaderSize bytes) gives.
struct BmpSides {
  i32 width;
  i32 height;
  bool Fit() const { return width <= kMaxPictureSide && height <= kMaxPictureSide; }
};
BmpSides ReadBmpSides(const u8* header);

// The pixel rows of a BMP file image the reader checked, as the file stores them: bottom-up,
// 24-bit (with an alpha plane after them when the file says so) or 32-bit (B, G, R, alpha).
struct BmpRows {
  const u8* pixels = nullptr;
  const u8* alpha = nullptr;  // the 24-bit file's alpha plane, bottom-up; null without one
  i32 width = 0;
  i32 height = 0;
  u16 bitCount = 0;
  std::size_t rowBytes = 0;

  // Row y counted from the top.
  const u8* Row(i32 y) const {
    return pixels + static_cast<std::size_t>(height - 1 - y) * rowBytes;
  }
  bool HasAlpha() const { return bitCount == 32 || alpha; }
  // The alpha values of row y counted from the top into `out` (width bytes).
  void AlphaRow(i32 y, u8* out) const;
};

class CDIB : public CMessageHandler {
 public:
  CDIB();
  ~CDIB() override;
  CDIB(const CDIB&) = delete;
  CDIB& operator=(const CDIB&) = delete;

  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;
  // Builds the picture from a BMP file image (which stays the caller's and is never written).
  // 1 when already created or the pixels cannot be allocated, 3 for a bit depth other than 24
  // and 32 or a file image whose header and data do not agree, 0 done.
  virtual u32 CreateFromBMP(const u8* fileImage, u32 ignored, u32 size);
  virtual u32 Destroy();

  // A zero-filled picture. 1 when already created, for a size that is not positive, for a depth
  // other than 1 plane of 24 bits, or when the pixels cannot be allocated; 0 done.
  u32 CreateBlank(i32 width, i32 height, u16 planes, u16 bitsPerPixel);
  // A BMP from the archive entry `name`, or else from the file `name` relative to the current
  // folder. 1 when it cannot be found or read, else the result of CreateFromBMP.
  u32 Read(const char* name, CArcFile* archive);
  // Reads and checks the BMP as Read does without making a picture of it, into a buffer that the
  // next call on the same thread reuses: a surface converts the rows straight into its pixels.
  // 0 with *rows, or Read's 1 or 3.
  static u32 ReadRows(const char* name, CArcFile* archive, BmpRows* rows);

  plat::DeviceContext* GetDC() { return &m_hDC; }
  u8* GetBits() const { return m_pBits; }
  char* GetFileName() { return m_szFileName; }
  CPlane8& GetAlphaPlane() { return m_AlphaPlane; }
  u32 HasAlpha() const { return m_dwHasAlpha; }
  u32 Unlock() { return 0; }
  i32 GetWidth() const { return m_nWidth; }
  i32 GetHeight() const { return m_nHeight; }
  i32 GetStride() const { return m_nStride; }
  u8* GetRow(i32 y) const { return m_ppRows[y]; }
  u32 GetImageSize() const { return m_dwImageSize; }
  u32 IsCreated() const { return m_dwCreated; }

  u32 StretchBlt(i32 x, i32 y, i32 w, i32 h, CDIB* src, i32 sx, i32 sy, i32 sw, i32 sh);
  // 0 copied; 1 when the sizes differ.
  u32 CopyFromSurface(CDirectDrawSurface* src);

  // The blits on 24-bit pictures (the twins of CDirectDrawSurface's).
  void Blt(i32 x, i32 y, i32 w, i32 h, CDIB* src, i32 sx, i32 sy, i32 mode);
  u32 AlphaBlt(i32 x, i32 y, i32 w, i32 h, CDIB* src, i32 sx, i32 sy);
  i32* BlendBlt(i32 out[4], CDIB* first, i32 x, i32 y, i32 w, i32 h, CDIB* second, i32 sx, i32 sy,
                u8 level);
  void MaskBlend(CDIB* a, CDIB* b, const u8* map);

  // Colour, fill, line and noise operations (see surface_color_ops.cpp, line_ops.cpp).
  void FillRect(i32 x, i32 y, i32 w, i32 h, u8 b, u8 g, u8 r);
  u32 FillRectAlpha(i32 x, i32 y, i32 w, i32 h, u8 level, u8 r, u8 g, u8 b);
  u32 FadeToColor(u8 level, u8 r, u8 g, u8 b);
  void TintBlt(i32 x, i32 y, i32 w, i32 h, CDIB* src, i32 sx, i32 sy, u8 r, u8 g, u8 b, u8 level);
  u32 ScreenBlt(i32 x, i32 y, i32 w, i32 h, CDIB* src, i32 sx, i32 sy);
  u32 AddBlt(i32 x, i32 y, i32 w, i32 h, CDIB* src, CPlane8* mask);
  u32 Brighten(CDIB* src, u8 add);
  void Invert();
  u32 Noise(i32 a, i32 b, i32 c, i32 d);
  void DrawLine(i32 x0, i32 y0, i32 x1, i32 y1, u8 level);
  void DrawMaskedLine(i32 x0, i32 y0, i32 x1, i32 y1, u8 level, CPlane8* mask);
  void PlotLight(i32 x, i32 y, u8 level);
  void PlotLightMasked(i32 x, i32 y, u8 level, CPlane8* mask);

  // Rotating and zooming blits (see rotate_blit.cpp, zoom_blit.cpp).
  u32 RotZoomBlt(i32 ox, i32 oy, i32 cx, i32 cy, CDIB* src, u32 angle, float scale);
  u32 RotateBlt(i32 x, i32 y, CDIB* src, i32 sx, i32 sy, i32 w, i32 h, u32 angle, float scale);
  u32 RotateMaskedBlt(i32 x, i32 y, CDIB* src, i32 sx, i32 sy, i32 w, i32 h, u32 angle, float scale,
                      CPlane8* mask);
  u32 ZoomAlphaBlt(i32 x, i32 y, CDIB* src, i32 scale);

 protected:
  // The DIB section, its rows and its device context; false when it cannot be allocated.
  bool MakeSection(i32 width, i32 height);
  void SetHasAlpha(u32 flag) { m_dwHasAlpha = flag; }

 private:
  u32 ReadPixels24(const u8* fileImage, u32 offBits, u16 reserved1);
  u32 ReadPixels32(const u8* fileImage, u32 offBits);

  u8* m_pBits = nullptr;
  std::vector<u8*> m_ppRows;
  u32 m_dwHasAlpha = 0;
  CPlane8 m_AlphaPlane;
  plat::DeviceContext m_hDC;
  i32 m_nStride = 0;
  i32 m_nWidth = 0;
  i32 m_nHeight = 0;
  char m_szFileName[kDibFileNameSize];
  std::unique_ptr<plat::PixelMemory> m_hBitmap;
  u32 m_dwImageSize = 0;
  u32 m_dwCreated = 0;
};
