#include "engine/dib.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "engine/arc_file.h"
#include "engine/direct_draw_surface.h"
#include "engine/error_log.h"
#include "engine/pixel/blend_tables.h"
#include "platform/file.h"
#include "platform/sjis.h"

namespace {

u16 ReadU16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }
u32 ReadU32(const u8* p) {
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}

// The fields of a BMP file image the reader uses, checked against the data.
struct BmpLayout {
  u16 reserved1;
  u32 offBits;
  i32 width;
  i32 height;
  u16 bitCount;
  u64 rowBytes;
};

// 0 and the layout when the header describes pixel rows (and, for a 24-bit file with the alpha
// flag, an alpha plane) that lie inside the file image; 3 otherwise. A file with a negative
// height (rows stored top-down) is not one of the accepted variants.
u32 ParseBmp(const u8* image, u32 size, BmpLayout* out) {
  if (!image || size < kBmpHeaderSize) return 3;
  BmpLayout l{ReadU16(image + 6),
              ReadU32(image + 10),
              static_cast<i32>(ReadU32(image + 18)),
              static_cast<i32>(ReadU32(image + 22)),
              ReadU16(image + 28),
              0};
  if (l.bitCount != 24 && l.bitCount != 32) return 3;
  if (l.width <= 0 || l.height <= 0 || !ReadBmpSides(image).Fit()) return 3;
  l.rowBytes = l.bitCount == 24 ? (static_cast<u64>(l.width) * 3 + 3) & ~u64{3}
                                : static_cast<u64>(l.width) * 4;
  u64 end = static_cast<u64>(l.offBits) + l.rowBytes * static_cast<u64>(l.height);
  if (l.bitCount == 24 && l.reserved1 != 0) {
    end += static_cast<u64>(l.width) * static_cast<u64>(l.height);
  }
  if (end > size) return 3;
  *out = l;
  return 0;
}

// Whether the picture a header begins is one the game can hold; a refusal is logged with the
// picture's name before its pixels are read.
bool SidesFit(const u8* header, const char* name) {
  const BmpSides sides = ReadBmpSides(header);
  if (sides.Fit()) return true;
  g_ErrorLog.Printf("CDIB::Read %s: %d×%d の画像は大きすぎます (一辺 %d まで)", name, sides.width,
                    sides.height, kMaxPictureSide);
  return false;
}

// The file part of a Shift-JIS path: what follows the last backslash or slash that is not the
// second byte of a two-byte character.
std::string_view FilePart(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); i += sjis::CharLen(path, i)) {
    if (path[i] == '\\' || path[i] == '/') start = i + 1;
  }
  return path.substr(start);
}

void LogInvalid(const char* name) {
  g_ErrorLog.Printf("CDIB::Readで無効なフォーマットのファイル %s", name);
}

// The bytes of the archive entries read last, kept for the next read: a picture load then
// neither allocates nor zero-fills (and faults in afresh) a buffer the size of its file.
std::span<u8> Scratch(std::size_t size) {
  thread_local std::unique_ptr<u8[]> bytes;
  thread_local std::size_t capacity = 0;
  if (size > capacity) {
    bytes.reset();
    bytes = std::make_unique_for_overwrite<u8[]>(size);
    capacity = size;
  }
  return {bytes.get(), size};
}

// The file image of the archive entry `name`, or else of the file `name` (read into `file`);
// 1 when it cannot be found or read, 3 when its header gives sides larger than a picture may have
// (checked before the rest is read). *fileName is the name the picture keeps, set once the entry
// is found (before it is read).
u32 ReadImage(const char* name, CArcFile* archive, std::vector<u8>& file,
              std::span<const u8>* image, std::optional<std::string_view>* fileName) {
  if (archive) {
    u32 size = 0;
    if (!archive->GetFileSize(name, &size)) return 1;
    *fileName = name;
    u8 head[kBmpHeaderSize];
    if (archive->ReadHead(name, head, sizeof(head)) && !SidesFit(head, name)) return 3;
    const std::span<u8> bytes = Scratch(size);
    // An empty entry has nothing to read (and is no picture: the parser says so).
    if (size != 0 && !archive->ReadFile(name, bytes.data())) return 1;
    *image = bytes;
    return 0;
  }
  // The file is named relative to the folder the program started in, which stays the current
  // folder: the reader opens the path as it is rather than changing folders.
  const std::string_view path(name);
  if (path.size() >= kDibFileNameSize) return 1;
  u8 head[kBmpHeaderSize];
  plat::FilePtr f = plat::OpenFile(path);
  if (f && std::fread(head, 1, sizeof(head), f.get()) == sizeof(head) && !SidesFit(head, name)) {
    return 3;
  }
  if (!plat::ReadWholeFile(path, file) || file.size() > 0xFFFFFFFFu) return 1;
  *fileName = FilePart(path);
  *image = file;
  return 0;
}

}  // namespace

BmpSides ReadBmpSides(const u8* header) {
  return {static_cast<i32>(ReadU32(header + 18)), static_cast<i32>(ReadU32(header + 22))};
}

CDIB::CDIB() {
  SetName("CDIB");
  std::memset(m_szFileName, 0, sizeof(m_szFileName));
  std::memcpy(m_szFileName, "none", 4);
  g_MMX = DetectMMX();
}

CDIB::~CDIB() { CDIB::Destroy(); }

LRESULT CDIB::WndProc(HWND, u32, WPARAM, LPARAM) { return 0; }

bool CDIB::MakeSection(i32 width, i32 height) {
  auto section = plat::CreateDibSection(width, height);
  if (!section) return false;
  try {
    m_ppRows.resize(height);
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_hBitmap = std::move(section);
  const plat::PixelMap& map = m_hBitmap->Map();
  m_pBits = map.bits;
  m_nStride = map.pitch;
  m_nWidth = width;
  m_nHeight = height;
  m_dwImageSize = static_cast<u32>(3 * static_cast<u64>(width) * height);
  for (i32 y = 0; y < height; ++y) m_ppRows[y] = map.Row(y);
  m_hDC.map = map;
  m_dwCreated = 1;
  return true;
}

u32 CDIB::CreateBlank(i32 width, i32 height, u16 planes, u16 bitsPerPixel) {
  // Every failure is reported: a caller that went on with an uncreated picture would draw
  // through null rows.
  if (m_dwCreated) return 1;
  if (width <= 0 || height <= 0 || planes != 1 || bitsPerPixel != 24) return 1;
  if (m_AlphaPlane.Create(width, height) != 0) return 1;
  if (!MakeSection(width, height)) {
    m_AlphaPlane.Free();
    return 1;
  }
  return 0;
}

u32 CDIB::CreateFromBMP(const u8* fileImage, u32, u32 size) {
  if (m_dwCreated) return 1;
  // The header is read, never written: the caller's buffer stays as it was given.
  BmpLayout l;
  if (const u32 r = ParseBmp(fileImage, size, &l); r != 0) return r;
  if (!MakeSection(l.width, l.height)) return 1;
  const u32 r = l.bitCount == 24 ? ReadPixels24(fileImage, l.offBits, l.reserved1)
                                 : ReadPixels32(fileImage, l.offBits);
  if (r != 0) Destroy();
  return r;
}

u32 CDIB::ReadPixels24(const u8* fileImage, u32 offBits, u16 reserved1) {
  m_dwHasAlpha = 0;
  const u8* rows = fileImage + offBits;
  for (i32 y = 0; y < m_nHeight; ++y) {
    std::memcpy(m_ppRows[y], rows + static_cast<std::size_t>(m_nHeight - 1 - y) * m_nStride,
                m_nStride);
  }
  if (reserved1 != 0) {
    m_dwHasAlpha = 1;
    const u8* plane = rows + static_cast<std::size_t>(m_nStride) * m_nHeight;
    return m_AlphaPlane.CreateFromBottomUp(m_nWidth, m_nHeight, plane) == 0 ? 0 : 1;
  }
  return m_AlphaPlane.Create(m_nWidth, m_nHeight) == 0 ? 0 : 1;
}

u32 CDIB::ReadPixels32(const u8* fileImage, u32 offBits) {
  if (m_AlphaPlane.Create(m_nWidth, m_nHeight) != 0) return 1;
  const u8* rows = fileImage + offBits;
  const std::size_t srcRow = static_cast<std::size_t>(m_nWidth) * 4;
  for (i32 y = 0; y < m_nHeight; ++y) {
    const u8* s = rows + static_cast<std::size_t>(m_nHeight - 1 - y) * srcRow;
    u8* d = m_ppRows[y];
    u8* a = m_AlphaPlane.GetRow(y);
    for (i32 x = 0; x < m_nWidth; ++x) {
      d[3 * x] = s[4 * x];
      d[3 * x + 1] = s[4 * x + 1];
      d[3 * x + 2] = s[4 * x + 2];
      a[x] = s[4 * x + 3];
    }
  }
  m_dwHasAlpha = 1;
  return 0;
}

u32 CDIB::Read(const char* name, CArcFile* archive) {
  std::vector<u8> file;
  std::span<const u8> image;
  std::optional<std::string_view> fileName;
  const u32 read = ReadImage(name, archive, file, &image, &fileName);
  if (fileName) sjis::CopyField(m_szFileName, sizeof(m_szFileName), *fileName);
  if (read != 0) return read;
  const u32 r = CreateFromBMP(image.data(), 0, static_cast<u32>(image.size()));
  if (archive && r == 3) LogInvalid(name);
  return r;
}

u32 CDIB::ReadRows(const char* name, CArcFile* archive, BmpRows* rows) {
  thread_local std::vector<u8> file;  // a file from disk, kept as the archive's bytes are
  std::span<const u8> image;
  std::optional<std::string_view> fileName;
  if (const u32 read = ReadImage(name, archive, file, &image, &fileName); read != 0) return read;
  BmpLayout l;
  if (ParseBmp(image.data(), static_cast<u32>(image.size()), &l) != 0) {
    if (archive) LogInvalid(name);
    return 3;
  }
  rows->pixels = image.data() + l.offBits;
  rows->alpha =
      l.bitCount == 24 && l.reserved1 != 0 ? rows->pixels + l.rowBytes * l.height : nullptr;
  rows->width = l.width;
  rows->height = l.height;
  rows->bitCount = l.bitCount;
  rows->rowBytes = l.rowBytes;
  return 0;
}

void BmpRows::AlphaRow(i32 y, u8* out) const {
  if (bitCount == 24) {
    std::memcpy(out, alpha + static_cast<std::size_t>(height - 1 - y) * width, width);
    return;
  }
  const u8* s = Row(y);
  for (i32 x = 0; x < width; ++x) out[x] = s[4 * x + 3];
}

u32 CDIB::Destroy() {
  if (!m_dwCreated) return 0;
  m_AlphaPlane.Free();
  m_ppRows.clear();
  m_hDC.map = plat::PixelMap{};
  m_hBitmap.reset();
  m_pBits = nullptr;
  m_dwImageSize = 0;
  m_nWidth = m_nHeight = 0;
  m_dwCreated = 0;
  std::memset(m_szFileName, 0, sizeof(m_szFileName));
  return 0;
}

u32 CDIB::StretchBlt(i32 x, i32 y, i32 w, i32 h, CDIB* src, i32 sx, i32 sy, i32 sw, i32 sh) {
  return plat::StretchBlt(m_hDC, x, y, w, h, *src->GetDC(), sx, sy, sw, sh) ? 0 : 1;
}

u32 CDIB::CopyFromSurface(CDirectDrawSurface* src) {
  if (src->GetWidth() != m_nWidth || src->GetHeight() != m_nHeight) return 1;
  plat::DeviceContext dc;
  if (src->GetDC(&dc) != 0) return 1;
  plat::BitBlt(m_hDC, 0, 0, m_nWidth, m_nHeight, dc, 0, 0);
  src->ReleaseDC(dc);
  return 0;
}
