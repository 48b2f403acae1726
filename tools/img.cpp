// img: pictures through the engine's own loader and blits.
// topng loads the BMP into a surface of the given format (8888 unless told) and writes what the
// surface holds, with the picture's alpha plane as the PNG's alpha when it has one. blit loads
// both pictures into surfaces of the format, applies the operation over the whole picture and
// writes the destination's rows (width × bytes per pixel each, no padding).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/direct_draw_surface.h"
#include "engine/pixel/blend_tables.h"
#include "engine/pixel/plane8.h"
#include "platform/file.h"
#include "platform/png_file.h"
#include "platform/sjis.h"
#include "platform/surface.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/cli.h"
#include "tools/lib/output_file.h"
#include "tools/lib/picture_file.h"

namespace {

// Turns BMP into PNG and back, and runs a single blit on two pictures. main chooses the command,
// and Parse accepts just the options that command knows. ToPng and Blit call SetUpScreen before
// they load a picture, because the surfaces take the screen format set at that time; ToBmp needs
// no surface and moves the pixels itself. Results leave through WriteOut, after the work has
// succeeded, and its status becomes the program's.
const tools::Cli kCli(
    "img",
    "usage: img topng IN.bmp OUT.png [--format 0|555|565|888|8888]\n"
    "       img tobmp IN.png OUT.bmp [--alpha-plane|--32]\n"
    "       img blit copy|key|alpha|blend|maskblend --dst D.bmp --src S.bmp [--mask M.bmp]\n"
    "                [--level 0-255] [--format F] [--mmx 0|1] --raw OUT.bin\n"
    "topng writes the colours the game window shows for the picture in that screen format\n"
    "(16-bit pixels widened as the window widens them), with the alpha plane as PNG alpha.\n");

// Positional arguments, and the options a command accepts: --name value, or a bare flag.
struct Args {
  std::vector<std::string> positional;
  // A flag is stored with an empty value, so its presence is tested with count(). An option given
  // twice keeps its last value.
  std::map<std::string, std::string> options;
  std::string Option(const std::string& name, const std::string& otherwise) const {
    auto it = options.find(name);
    return it == options.end() ? otherwise : it->second;
  }
};

// An empty string, or why the arguments are not usable by the command.
std::string Parse(int argc, char** argv, const std::vector<std::string>& valued,
                  const std::vector<std::string>& flags, Args& a) {
  auto known = [](const std::vector<std::string>& names, const std::string& s) {
    return std::find(names.begin(), names.end(), s) != names.end();
  };
  for (int i = 2; i < argc; ++i) {
    const std::string s = argv[i];
    if (known(flags, s)) {
      a.options[s] = "";
    } else if (known(valued, s)) {
      // Checked before argv[++i], which would read the null pointer at the end of argv if the
      // option were the last word.
      if (i + 1 == argc) return s + " needs a value";
      a.options[s] = argv[++i];
    } else if (s.rfind("--", 0) == 0) {
      // An option that belongs to another command is unknown here: --mask is refused by topng.
      return "unknown option " + s + " for " + argv[1];
    } else {
      a.positional.push_back(s);
    }
  }
  return {};
}

int WriteOut(const std::string& path, const std::vector<u8>& bytes) {
  std::string error;
  return tools::WriteWholeFile(path, bytes, &error) ? tools::kExitOk : kCli.Fail(path, error);
}

// The screen format a --format value names.
bool SetUpScreen(const std::string& text, u32* format) {
  char* end = nullptr;
  const unsigned long f = std::strtoul(text.c_str(), &end, 10);
  // Empty text needs its own test: strtoul stops at once on it, *end is '\0', and it would pass as
  // format 0. Trailing characters, as in "565x", are caught by *end. Format 0 is accepted without
  // asking for its pixel size.
  if (text.empty() || *end != '\0' || (f != 0 && plat::BytesPerPixel(static_cast<u32>(f)) == 0)) {
    return false;
  }
  *format = static_cast<u32>(f);
  // This changes state of the whole process, so it has to come before the surfaces are loaded.
  tools::SetUpScreen(*format);
  return true;
}

int ToPng(const Args& a) {
  if (a.positional.size() != 2) return kCli.UsageError("topng needs a BMP and a PNG");
  u32 format = 8888;
  if (!SetUpScreen(a.Option("--format", "8888"), &format)) {
    return kCli.UsageError("unknown --format " + a.Option("--format", ""));
  }
  CDirectDrawSurface s;
  if (std::string error = tools::LoadPicture(s, a.positional[0]); !error.empty()) {
    return kCli.Fail(a.positional[0], error);
  }
  const std::vector<u8> png = plat::EncodePng(tools::ShownPicture(s));
  // An empty result is how EncodePng reports failure, so nothing is written in that case.
  if (png.empty()) return kCli.Fail(a.positional[0], "the PNG writer refuses the picture");
  return WriteOut(a.positional[1], png);
}

int ToBmp(const Args& a) {
  if (a.positional.size() != 2) return kCli.UsageError("tobmp needs a PNG and a BMP");
  std::vector<u8> file;
  std::string error;
  plat::PngImage png;
  if (!tools::ReadWholeFile(a.positional[0], file, &error)) {
    return kCli.Fail(a.positional[0], error);
  }
  if (!plat::DecodePng(file, &png)) {
    return kCli.Fail(a.positional[0], "not an 8-bit RGB or RGBA PNG, or damaged");
  }
  tools::Picture p;
  p.width = png.width;
  p.height = png.height;
  // Both options store alpha, in different layouts. Without either of them p.alpha stays empty and
  // the PNG's alpha is dropped.
  const bool wantAlpha = a.options.count("--alpha-plane") || a.options.count("--32");
  // The cast makes the multiplication run in size_t, so a large picture does not overflow int.
  for (std::size_t i = 0; i < static_cast<std::size_t>(png.width) * png.height; ++i) {
    const u8* px = png.data.data() + i * png.channels;
    // PNG pixels are RGB and the Picture's are BGR.
    p.bgr.insert(p.bgr.end(), {px[2], px[1], px[0]});
    // An RGB PNG has no alpha, so its pixels count as fully opaque.
    if (wantAlpha) p.alpha.push_back(png.channels == 4 ? px[3] : 255);
  }
  // If both options are given, --32 wins.
  return WriteOut(a.positional[1],
                  a.options.count("--32") ? tools::WriteBmp32(p) : tools::WriteBmp24(p));
}

// The number in text if it is a whole number from 0 to max.
std::optional<int> Number(const std::string& text, int max) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // A number too large for long comes back as LONG_MAX and fails the test against max, as 256 does
  // for --level. Because v is at most max, the cast to int loses nothing.
  if (text.empty() || *end != '\0' || v < 0 || v > max) return std::nullopt;
  return static_cast<int>(v);
}

int Blit(const Args& a) {
  if (a.positional.size() != 1 || !a.options.count("--dst") || !a.options.count("--src") ||
      !a.options.count("--raw")) {
    return kCli.UsageError("blit needs an operation, --dst, --src and --raw");
  }
  const std::string op = a.positional[0];
  // Modes 0 to 2 are handed to Blt as they are. -1 marks the operations that have calls of their
  // own, or an unknown word, which the next test sorts out.
  const int mode = op == "copy" ? 0 : op == "key" ? 1 : op == "alpha" ? 2 : -1;
  if (mode < 0 && op != "blend" && op != "maskblend") {
    return kCli.UsageError("unknown operation " + op);
  }
  const std::optional<int> level = Number(a.Option("--level", "128"), 255);
  // Without --mmx the choice depends on the processor. maskblend can give slightly different bytes
  // in the two settings, so a comparison across machines needs the option.
  const std::optional<int> mmx = Number(a.Option("--mmx", DetectMMX() ? "1" : "0"), 1);
  if (!level || !mmx) return kCli.UsageError("--level takes 0 to 255, --mmx 0 or 1");
  u32 format = 8888;
  if (!SetUpScreen(a.Option("--format", "8888"), &format)) {
    return kCli.UsageError("unknown --format " + a.Option("--format", ""));
  }
  // It must be a named object: it stays in force until Blit returns and so covers the operation
  // below, whereas a temporary would end with this statement.
  ScopedMMX scopedMmx(*mmx);
  CDirectDrawSurface dst, src;
  for (auto [surface, option] : {std::pair{&dst, "--dst"}, std::pair{&src, "--src"}}) {
    if (std::string error = tools::LoadPicture(*surface, a.options.at(option)); !error.empty()) {
      return kCli.Fail(a.options.at(option), error);
    }
  }
  // The destination's size sets the area for the operation and for the rows written.
  const i32 w = dst.GetWidth();
  const i32 h = dst.GetHeight();
  i32 touched[4];
  if (mode >= 0) {
    dst.Blt(0, 0, w, h, &src, 0, 0, mode);
  } else if (op == "blend") {
    // The destination is also the first of the two pictures mixed; level 0 leaves it as it was.
    dst.BlendBlt(touched, &dst, 0, 0, w, h, &src, 0, 0, static_cast<u8>(*level));
  } else {
    // Only maskblend needs a mask, so its absence is not an error for the other operations.
    if (!a.options.count("--mask")) return kCli.UsageError("maskblend needs --mask");
    const std::string& maskPath = a.options.at("--mask");
    CPlane8 mask;
    if (mask.LoadFromFile(sjis::FromHost(maskPath), nullptr) != 0) {
      return kCli.Fail(maskPath, "not a BMP picture the game can load");
    }
    // MaskBlend gets the mask as a bare pointer with no size, so the three sizes have to agree
    // before the call.
    if (mask.GetWidth() != w || mask.GetHeight() != h || src.GetWidth() != w ||
        src.GetHeight() != h) {
      return kCli.Fail(maskPath, "maskblend needs three pictures of one size");
    }
    dst.MaskBlend(&dst, &src, mask.GetPixels());
  }
  const int bpp = plat::BytesPerPixel(dst.GetPixelFormat());
  std::vector<u8> raw;
  const u8* bits = dst.Lock();
  // Rows lie GetPitch() bytes apart, which may be more than their pixels take; copying w × bpp
  // bytes of each leaves any padding out. Five pixels in 565 give 10 bytes per row. The copy is
  // made before Unlock, while the pointer from Lock is valid.
  for (i32 y = 0; y < h; ++y) {
    const u8* row = bits + static_cast<std::size_t>(y) * dst.GetPitch();
    raw.insert(raw.end(), row, row + static_cast<std::size_t>(w) * bpp);
  }
  dst.Unlock();
  return WriteOut(a.options.at("--raw"), raw);
}

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  if (tools::Cli::HelpAsked(argc, argv)) return kCli.Help();
  if (argc < 2) return kCli.UsageError("");
  const std::string cmd = argv[1];
  Args a;
  std::string why;
  if (cmd == "topng") {
    // Parse returns an empty string on success. Otherwise `why` keeps the reason and control falls
    // through to the UsageError at the end, which also serves the unknown command.
    if ((why = Parse(argc, argv, {"--format"}, {}, a)).empty()) return ToPng(a);
  } else if (cmd == "tobmp") {
    if ((why = Parse(argc, argv, {}, {"--alpha-plane", "--32"}, a)).empty()) return ToBmp(a);
  } else if (cmd == "blit") {
    const std::vector<std::string> valued = {"--dst",    "--src", "--mask", "--level",
                                             "--format", "--mmx", "--raw"};
    if ((why = Parse(argc, argv, valued, {}, a)).empty()) return Blit(a);
  } else {
    why = "unknown command " + cmd;
  }
  return kCli.UsageError(why);
}
