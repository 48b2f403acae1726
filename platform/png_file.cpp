#include "platform/png_file.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file.h"

namespace plat {

namespace {

// Deflate makes at most 1032 bytes of one, so the bytes left in a file bound the pixels it holds:
// a header claiming a huge picture over a few bytes of data is refused before anything is
// allocated for it.
constexpr u64 kMaxInflateRatio = 1032;
// No ancillary chunk is used; a text chunk claiming megabytes is refused.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;
constexpr png_uint_32 kMaxCachedChunks = 64;

// libpng reports errors by longjmp to the setjmp of ReadImage or WriteImage. Only libpng's own
// frames and the callbacks below (which hold nothing to destroy) lie between, and what those
// functions change after setjmp lives in their callers.
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Ignore(png_structp, png_const_charp) {}

struct MemoryReader {
  std::span<const u8> file;
  std::size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, std::size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > reader->file.size() - reader->at) png_error(png, "truncated");
  std::memcpy(out, reader->file.data() + reader->at, length);
  reader->at += length;
}

void WriteToMemory(png_structp png, png_bytep data, std::size_t length) {
  auto* out = static_cast<std::vector<u8>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void FlushMemory(png_structp) {}

// libpng's own allocations (row buffers, the inflate window, chunk data) are small for any
// picture we read; one larger than this comes from a chunk length the file cannot hold, and
// libpng would zero all of it before finding the file short.
constexpr png_alloc_size_t kMaxLibpngAllocation = 4 << 20;

png_voidp BoundedMalloc(png_structp, png_alloc_size_t size) {
  return size <= kMaxLibpngAllocation ? std::malloc(size) : nullptr;
}
void Free(png_structp, png_voidp p) { std::free(p); }

struct ReadStruct {
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, &Fail, &Ignore,
                                             nullptr, &BoundedMalloc, &Free);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  ~ReadStruct() { png_destroy_read_struct(&png, &info, nullptr); }
};

struct WriteStruct {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &Fail, &Ignore);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  ~WriteStruct() { png_destroy_write_struct(&png, &info); }
};

bool ReadImage(png_structp png, png_infop info, const MemoryReader& reader, PngImage* image) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  if (depth != 8 || (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGB_ALPHA) ||
      interlace != PNG_INTERLACE_NONE) {
    return false;
  }
  const int channels = colour == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
  const u64 filtered = static_cast<u64>(rowBytes + 1) * height;
  if (filtered > (reader.file.size() - reader.at) * kMaxInflateRatio) return false;

  image->width = static_cast<i32>(width);
  image->height = static_cast<i32>(height);
  image->channels = channels;
  image->data.assign(rowBytes * height, 0);
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(png, image->data.data() + rowBytes * y, nullptr);
  }
  png_read_end(png, nullptr);
  return true;
}

bool WriteImage(png_structp png, png_infop info, const PngImage& image) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8,
               image.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Unfiltered rows: captures are written often and read rarely.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * image.channels;
  for (i32 y = 0; y < image.height; ++y) {
    png_write_row(png, image.data.data() + rowBytes * static_cast<std::size_t>(y));
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::vector<u8> EncodePng(const PngImage& image) {
  if (image.width <= 0 || image.height <= 0 || image.width > kPngMaxSide ||
      image.height > kPngMaxSide || (image.channels != 3 && image.channels != 4) ||
      image.data.size() != static_cast<std::size_t>(image.width) * image.height * image.channels) {
    return {};
  }
  WriteStruct s;
  if (!s.info) return {};
  std::vector<u8> out;
  png_set_write_fn(s.png, &out, &WriteToMemory, &FlushMemory);
  if (!WriteImage(s.png, s.info, image)) return {};
  return out;
}

bool DecodePng(std::span<const u8> file, PngImage* out) {
  ReadStruct s;
  if (!s.info) return false;
  png_set_user_limits(s.png, kPngMaxSide, kPngMaxSide);
  png_set_chunk_malloc_max(s.png, kMaxChunkBytes);
  png_set_chunk_cache_max(s.png, kMaxCachedChunks);
  MemoryReader reader{file, 0};
  png_set_read_fn(s.png, &reader, &ReadFromMemory);
  PngImage image;
  if (!ReadImage(s.png, s.info, reader, &image)) return false;
  *out = std::move(image);
  return true;
}

std::vector<u8> EncodePng(const PixelMap& picture) {
  const int bpp = BytesPerPixel(picture.format);
  if (!picture.bits || picture.width <= 0 || picture.height <= 0 || bpp == 0) return {};
  // Sized once and written in place: an insert per pixel cost more than the compression.
  PngImage image{picture.width, picture.height, 3, {}};
  image.data.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  u8* out = image.data.data();
  for (i32 y = 0; y < picture.height; ++y) {
    const u8* src = picture.Row(y);
    for (i32 x = 0; x < picture.width; ++x, src += bpp, out += 3) {
      const Bgr c = ReadPixel(src, picture.format);
      out[0] = c.r;
      out[1] = c.g;
      out[2] = c.b;
    }
  }
  return EncodePng(image);
}

bool SavePng(const std::string& hostPath, const PixelMap& picture) {
  const std::vector<u8> png = EncodePng(picture);
  if (png.empty()) return false;
  // Through a new temporary file and a rename: a failed write leaves no partial picture and keeps
  // an earlier one, and a link planted at the temporary name is never written through.
  return ReplaceHostFile(hostPath, png);
}

}  // namespace plat
