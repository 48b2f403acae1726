// img: pictures through the engine's own loader and blits.
//   img topng IN.bmp OUT.png [--format 0|555|565|888|8888]
//   img tobmp IN.png OUT.bmp [--alpha-plane|--32]
//   img blit OP --dst D.bmp --src S.bmp [--mask M.bmp] [--level L] [--format F] [--mmx 0|1]
//            --raw OUT.bin        (OP: copy, key, alpha, blend, maskblend)
// topng loads the BMP into a surface of the given format (8888 unless told) and writes what the
// surface holds, with the picture's alpha plane as the PNG's alpha when it has one. blit loads
// both pictures into surfaces of the format, applies the operation over the whole picture and
// writes the destination's rows (width × bytes per pixel each, no padding).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/direct_draw_manager.h"
#include "engine/direct_draw_surface.h"
#include "engine/pixel/blend_tables.h"
#include "engine/pixel/plane8.h"
#include "platform/png_file.h"
#include "platform/sjis.h"
#include "platform/surface.h"
#include "tools/lib/bmp_writer.h"

namespace {

int Usage() {
  std::fputs(
      "usage: img topng IN.bmp OUT.png [--format 0|555|565|888|8888]\n"
      "       img tobmp IN.png OUT.bmp [--alpha-plane|--32]\n"
      "       img blit copy|key|alpha|blend|maskblend --dst D.bmp --src S.bmp [--mask M.bmp]\n"
      "                [--level L] [--format F] [--mmx 0|1] --raw OUT.bin\n",
      stderr);
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "img: %s\n", message.c_str());
  return 1;
}

// --name value pairs and bare flags after the positional arguments.
struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
};

Args Parse(int argc, char** argv) {
  Args a;
  for (int i = 2; i < argc; ++i) {
    std::string s = argv[i];
    if (s.rfind("--", 0) == 0) {
      const bool flag = s == "--alpha-plane" || s == "--32";
      a.options[s] = (!flag && i + 1 < argc) ? argv[++i] : "";
    } else {
      a.positional.push_back(s);
    }
  }
  return a;
}

bool WriteFile(const std::string& path, const std::vector<u8>& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

bool ReadFile(const std::string& path, std::vector<u8>& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// Sets up the surface manager the way the program does for a screen of this format.
bool SetUpScreen(const std::string& text, u32* format) {
  char* end = nullptr;
  const unsigned long f = std::strtoul(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || (f != 0 && plat::BytesPerPixel(static_cast<u32>(f)) == 0)) {
    return false;
  }
  *format = static_cast<u32>(f);
  if (*format != 0) plat::SetScreenPixelFormat(*format);
  g_DirectDrawManager.Init(nullptr, 0, *format == 0 ? 1 : 0);
  u32 code = 0;
  if (plat::DirectDraw* dd = g_DirectDrawManager.GetDirectDraw()) {
    plat::DDPIXELFORMAT pf;
    dd->GetDisplayPixelFormat(&pf);
    code = g_DirectDrawManager.ClassifyPixelFormat(&pf);
  }
  g_DirectDrawManager.SetPixelFormat(code);
  return true;
}

bool LoadSurface(CDirectDrawSurface& s, const std::string& path) {
  return s.Load(sjis::FromUtf8(path), nullptr) == 0;
}

int ToPng(const Args& a) {
  if (a.positional.size() != 2) return Usage();
  u32 format = 8888;
  if (!SetUpScreen(a.options.count("--format") ? a.options.at("--format") : "8888", &format)) {
    return Usage();
  }
  CDirectDrawSurface s;
  if (!LoadSurface(s, a.positional[0])) return Fail("cannot load " + a.positional[0]);
  const bool alpha = s.HasAlpha() != 0;
  plat::PngImage png;
  png.width = s.GetWidth();
  png.height = s.GetHeight();
  png.channels = alpha ? 4 : 3;
  png.data.reserve(static_cast<std::size_t>(png.width) * png.height * png.channels);
  const u8* bits = s.Lock();
  const int bpp = plat::BytesPerPixel(s.GetPixelFormat());
  for (i32 y = 0; y < png.height; ++y) {
    const u8* row = bits + static_cast<std::size_t>(y) * s.GetPitch();
    for (i32 x = 0; x < png.width; ++x) {
      const plat::Bgr c = plat::ReadPixel(row + x * bpp, s.GetPixelFormat());
      png.data.insert(png.data.end(), {c.r, c.g, c.b});
      if (alpha) png.data.push_back(s.GetAlphaPlane().GetRow(y)[x]);
    }
  }
  s.Unlock();
  if (!WriteFile(a.positional[1], plat::EncodePng(png)))
    return Fail("cannot write " + a.positional[1]);
  return 0;
}

int ToBmp(const Args& a) {
  if (a.positional.size() != 2) return Usage();
  std::vector<u8> file;
  plat::PngImage png;
  if (!ReadFile(a.positional[0], file) || !plat::DecodePng(file, &png)) {
    return Fail("cannot read PNG " + a.positional[0]);
  }
  tools::Picture p;
  p.width = png.width;
  p.height = png.height;
  const bool wantAlpha = a.options.count("--alpha-plane") || a.options.count("--32");
  for (std::size_t i = 0; i < static_cast<std::size_t>(png.width) * png.height; ++i) {
    const u8* px = png.data.data() + i * png.channels;
    p.bgr.insert(p.bgr.end(), {px[2], px[1], px[0]});
    if (wantAlpha) p.alpha.push_back(png.channels == 4 ? px[3] : 255);
  }
  const std::vector<u8> bmp = a.options.count("--32") ? tools::WriteBmp32(p) : tools::WriteBmp24(p);
  if (!WriteFile(a.positional[1], bmp)) return Fail("cannot write " + a.positional[1]);
  return 0;
}

int Blit(const Args& a) {
  if (a.positional.size() != 1 || !a.options.count("--dst") || !a.options.count("--src") ||
      !a.options.count("--raw")) {
    return Usage();
  }
  const std::string op = a.positional[0];
  u32 format = 8888;
  if (!SetUpScreen(a.options.count("--format") ? a.options.at("--format") : "8888", &format)) {
    return Usage();
  }
  ScopedMMX mmx(a.options.count("--mmx") ? (a.options.at("--mmx") == "0" ? 0 : 1) : DetectMMX());
  CDirectDrawSurface dst, src;
  if (!LoadSurface(dst, a.options.at("--dst"))) return Fail("cannot load " + a.options.at("--dst"));
  if (!LoadSurface(src, a.options.at("--src"))) return Fail("cannot load " + a.options.at("--src"));
  const i32 w = dst.GetWidth();
  const i32 h = dst.GetHeight();
  const int level = a.options.count("--level") ? std::atoi(a.options.at("--level").c_str()) : 128;
  i32 touched[4];
  if (op == "copy" || op == "key" || op == "alpha") {
    dst.Blt(0, 0, w, h, &src, 0, 0, op == "copy" ? 0 : (op == "key" ? 1 : 2));
  } else if (op == "blend") {
    dst.BlendBlt(touched, &dst, 0, 0, w, h, &src, 0, 0, static_cast<u8>(level));
  } else if (op == "maskblend") {
    CPlane8 mask;
    if (!a.options.count("--mask") ||
        mask.LoadFromFile(sjis::FromUtf8(a.options.at("--mask")), nullptr) != 0) {
      return Fail("maskblend needs a readable --mask picture");
    }
    if (mask.GetWidth() != w || mask.GetHeight() != h || src.GetWidth() != w ||
        src.GetHeight() != h) {
      return Fail("maskblend needs three pictures of one size");
    }
    dst.MaskBlend(&dst, &src, mask.GetPixels());
  } else {
    return Usage();
  }
  const int bpp = plat::BytesPerPixel(dst.GetPixelFormat());
  std::vector<u8> raw;
  const u8* bits = dst.Lock();
  for (i32 y = 0; y < h; ++y) {
    const u8* row = bits + static_cast<std::size_t>(y) * dst.GetPitch();
    raw.insert(raw.end(), row, row + static_cast<std::size_t>(w) * bpp);
  }
  dst.Unlock();
  if (!WriteFile(a.options.at("--raw"), raw)) return Fail("cannot write " + a.options.at("--raw"));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string cmd = argv[1];
  const Args a = Parse(argc, argv);
  if (cmd == "topng") return ToPng(a);
  if (cmd == "tobmp") return ToBmp(a);
  if (cmd == "blit") return Blit(a);
  return Usage();
}
