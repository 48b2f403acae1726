// mkwinpictures: draws the message-window pictures of the sample disc.
//   mkwinpictures OUT_DIR
// Writes into OUT_DIR (the sample's Pict folder) the parts image WIN_PARTS.BMP (bottom-bar
// buttons, the right-hand menu and the seven frames of the click-wait icon) and its twin
// SYSTEM.BMP in other colours (the parts after a sub-screen), the window frames M_frame_A/B/C.bmp
// and M_frame_NVL.bmp (with the bottom bar's buttons at rest), the speaker-name frame
// M_frame_name.bmp, the inline icons of iconlist.csv, the choice box SELECT_BASE.BMP and the
// backlog's LOG_BASE.BMP and LOG_PARTS.BMP, all 24-bit with an alpha plane and drawn from simple
// shapes, every button labelled in a Japanese face (fonts-ipafont; without one the buttons go
// without words); and the mask selection's map: map_view.bmp, the picture the player sees with
// each area's name on it, and mask_map.bmp, the same areas in their key colours (north red,
// south blue, the road between them black, which selects nothing).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/file.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/cli.h"
#include "tools/lib/text_mask.h"

namespace fs = std::filesystem;

namespace {

const tools::Cli kCli("mkwinpictures",
                      "usage: mkwinpictures OUT_DIR\n"
                      "Draws the sample disc's message-window parts, frames, inline icons, choice\n"
                      "box and mask-selection map into OUT_DIR as 24-bit BMP files.\n");

struct Rgba {
  int r, g, b, a;
};

class Canvas {
 public:
  Canvas(int w, int h) {
    m_pic.width = w;
    m_pic.height = h;
    m_pic.bgr.assign(static_cast<std::size_t>(w) * h * 3, 0);
    m_pic.alpha.assign(static_cast<std::size_t>(w) * h, 0);
  }
  void Put(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= m_pic.width || y >= m_pic.height) return;
    const std::size_t i = static_cast<std::size_t>(y) * m_pic.width + x;
    m_pic.bgr[3 * i] = static_cast<u8>(c.b);
    m_pic.bgr[3 * i + 1] = static_cast<u8>(c.g);
    m_pic.bgr[3 * i + 2] = static_cast<u8>(c.r);
    m_pic.alpha[i] = static_cast<u8>(c.a);
  }
  // A rectangle with a one-pixel border of `edge` and a vertical gradient from top to bottom.
  void Panel(int x, int y, int w, int h, Rgba top, Rgba bottom, Rgba edge) {
    for (int j = 0; j < h; ++j) {
      const int t = h > 1 ? j * 255 / (h - 1) : 0;
      const Rgba c{top.r + (bottom.r - top.r) * t / 255, top.g + (bottom.g - top.g) * t / 255,
                   top.b + (bottom.b - top.b) * t / 255, top.a + (bottom.a - top.a) * t / 255};
      for (int i = 0; i < w; ++i) {
        const bool border = i == 0 || j == 0 || i == w - 1 || j == h - 1;
        Put(x + i, y + j, border ? edge : c);
      }
    }
  }
  // Pixels (i, j) of a w × h box for which inside(u, v) holds, u and v running -1 to 1.
  void Shape(int x, int y, int w, int h, Rgba c,
             const std::function<bool(double, double)>& inside) {
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        if (inside((2.0 * i + 1) / w - 1.0, (2.0 * j + 1) / h - 1.0)) Put(x + i, y + j, c);
      }
    }
  }
  // Shift-JIS words `size` pixels high, centred in the box (x, y, w, h).
  void Words(int x, int y, int w, int h, const char* text, int size, Rgba c) {
    const int left = x + (w - tools::TextWidth(text, size)) / 2, top = y + (h - size) / 2;
    const std::vector<u8> mask = tools::TextMask(m_pic.width, m_pic.height, left, top, text, size);
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) {
        if (mask[static_cast<std::size_t>(j) * m_pic.width + i]) Put(i, j, c);
      }
    }
  }
  // The picture without its alpha plane.
  void DropAlpha() { m_pic.alpha.clear(); }
  const tools::Picture& Picture() const { return m_pic; }

 private:
  tools::Picture m_pic;
};

constexpr Rgba kEdge{230, 230, 240, 255};
constexpr Rgba kInk{255, 255, 255, 255};

// A labelled button: a panel in the two colours with its word on it.
void Button(Canvas& c, int x, int y, int w, int h, const char* word, int size, Rgba top,
            Rgba bottom, Rgba ink) {
  c.Panel(x, y, w, h, top, bottom, kEdge);
  c.Words(x, y, w, h, word, size, ink);
}

// The bottom bar's buttons: where the game draws each (x on the screen, width) and where its
// hovered face lies in the parts image (x; pressed 26 lower), with its word.
struct BarButton {
  int x, width, partsX;
  const char* word;
};
constexpr BarButton kBar[] = {{128, 72, 16, "ボイス"},    {217, 72, 105, "Qセーブ"},
                              {312, 80, 200, "Qロード"},  {420, 64, 308, "オート"},
                              {513, 64, 401, "スキップ"}, {602, 72, 490, "非表示"}};
constexpr int kBarTop = 574, kBarHeight = 26, kBarWords = 14;
// The right-hand menu's eight buttons, top to bottom.
constexpr const char* kMenuWords[] = {"セーブ",   "ロード", "履歴",     "システム",
                                      "選択肢へ", "閉じる", "タイトル", "終了"};
constexpr int kMenuWordSize = 18;
constexpr Rgba kRest{35, 45, 85, 220}, kRestDark{20, 25, 55, 220}, kRestInk{190, 200, 225, 255};

// A window frame: a translucent rounded panel with a lighter rim.
Canvas Frame(int w, int h, int px, int py, int pw, int ph, Rgba tint) {
  Canvas c(w, h);
  c.Panel(px, py, pw, ph, Rgba{tint.r, tint.g, tint.b, 190},
          Rgba{tint.r / 2, tint.g / 2, tint.b / 2, 210}, kEdge);
  c.Panel(px + 4, py + 4, pw - 8, 2, kEdge, kEdge, kEdge);
  return c;
}

// A message-window frame placed at (0, top) on the screen, with the bottom bar's buttons at rest
// on it, so the player sees them before pointing at them (the game draws only the hovered or
// pressed one, from the parts image).
Canvas BarFrame(int w, int h, int top, int px, int py, int pw, int ph, Rgba tint) {
  Canvas c = Frame(w, h, px, py, pw, ph, tint);
  for (const BarButton& b : kBar) {
    Button(c, b.x, kBarTop - top, b.width, kBarHeight, b.word, kBarWords, kRest, kRestDark,
           kRestInk);
  }
  return c;
}

// The face colours of the parts image's buttons: at rest (top, bottom of the gradient) and
// pressed.
struct PartsColours {
  Rgba face, faceDark, pressed, pressedDark;
};
constexpr PartsColours kWinParts{
    {90, 110, 170, 230}, {40, 50, 100, 230}, {200, 120, 60, 240}, {120, 60, 20, 240}};
constexpr PartsColours kSystemParts{
    {60, 140, 110, 230}, {20, 70, 50, 230}, {220, 190, 70, 240}, {130, 100, 20, 240}};

Canvas Parts(const PartsColours& k) {
  Canvas c(906, 423);
  // Bottom-bar buttons: hovered face at y 0, pressed at y 26.
  for (const BarButton& b : kBar) {
    Button(c, b.partsX, 0, b.width, kBarHeight, b.word, kBarWords, k.face, k.faceDark, kInk);
    Button(c, b.partsX, kBarHeight, b.width, kBarHeight, b.word, kBarWords, k.pressed,
           k.pressedDark, kInk);
  }
  // The click-wait icon: seven frames of 48 × 42 at (48k, 52), a diamond that turns.
  for (int k = 0; k < 7; ++k) {
    const double squeeze = std::fabs(std::cos(k * 3.14159265 / 7));
    c.Shape(48 * k + 8, 56, 32, 34, Rgba{255, 230, 120, 255}, [squeeze](double u, double v) {
      return std::fabs(u) / std::max(squeeze, 0.15) + std::fabs(v) <= 1.0;
    });
  }
  // The right-hand menu: eight buttons of 96 × 47 hovered at x 576 and pressed at x 672, and
  // its panel of 136 × 423 at x 770 with the buttons at rest where the game draws them over it
  // (18 right of and 20 below its corner).
  c.Panel(770, 0, 136, 423, Rgba{20, 30, 60, 200}, Rgba{10, 15, 30, 220}, kEdge);
  for (int i = 0; i < 8; ++i) {
    const char* word = kMenuWords[i];
    Button(c, 576, 47 * i, 96, 47, word, kMenuWordSize, k.face, k.faceDark, kInk);
    Button(c, 672, 47 * i, 96, 47, word, kMenuWordSize, k.pressed, k.pressedDark, kInk);
    Button(c, 788, 20 + 47 * i, 96, 47, word, kMenuWordSize, kRest, kRestDark, kRestInk);
  }
  return c;
}

// The choice box: the panel (800 x 205) with the five strip places marked, then the highlight
// of the choice under the mouse and the one of a choice held down (540 x 33 each).
Canvas SelectBase() {
  Canvas c(800, 271);
  c.Panel(0, 0, 800, 205, Rgba{10, 20, 50, 150}, Rgba{20, 30, 70, 170}, kEdge);
  for (int i = 0; i < 5; ++i) {
    c.Panel(130, 24 + 33 * i, 540, 33, Rgba{40, 60, 110, 120}, Rgba{30, 45, 90, 120},
            Rgba{120, 140, 190, 160});
  }
  c.Panel(0, 205, 540, 33, Rgba{120, 170, 255, 170}, Rgba{60, 100, 200, 170}, kEdge);
  c.Panel(0, 238, 540, 33, Rgba{255, 170, 80, 200}, Rgba{200, 100, 30, 200}, kEdge);
  return c;
}

// The areas of the mask selection's map: 1 north, 2 south, 0 the road between them.
int MapArea(int y) { return y < 270 ? 1 : y >= 330 ? 2 : 0; }

Canvas MapView() {
  Canvas c(800, 600);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const int area = MapArea(y);
      const Rgba field = area == 1   ? Rgba{90, 150 + (x + y) % 40, 70, 255}
                         : area == 2 ? Rgba{40, 90, 170 + (x / 8 + y / 8) % 2 * 30, 255}
                                     : Rgba{150, 140, 120, 255};
      c.Put(x, y, field);
    }
  }
  // Each area says where it leads; the road between them says nothing.
  c.Words(0, 0, 800, 270, "北の丘", 48, Rgba{255, 250, 220, 255});
  c.Words(0, 330, 800, 99, "南の海", 48, Rgba{255, 250, 220, 255});
  return c;
}

Canvas MapMask() {
  Canvas c(800, 600);
  constexpr Rgba kKeys[] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}};
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) c.Put(x, y, kKeys[MapArea(y)]);
  }
  c.DropAlpha();
  return c;
}

// A scrollbar button of 24 × 30 with a triangle pointing up or down (two for a page step).
void ScrollButton(Canvas& c, int x, int y, Rgba face, bool up, bool page) {
  c.Panel(x, y, 24, 30, face, Rgba{face.r / 2, face.g / 2, face.b / 2, face.a}, kEdge);
  const auto triangle = [up](double u, double v) { return std::fabs(u) <= (up ? v : -v) + 0.2; };
  if (page) {
    c.Shape(x + 6, y + 5, 12, 10, kEdge, triangle);
    c.Shape(x + 6, y + 15, 12, 10, kEdge, triangle);
  } else {
    c.Shape(x + 6, y + 9, 12, 12, kEdge, triangle);
  }
}

// The backlog's backdrop: a dark veil over the scene, the five rows' rules, and the idle
// scrollbar (buttons at y 0, 30, 540 and 570, the track between them) on the right edge.
Canvas LogBase() {
  Canvas c(800, 600);
  c.Panel(0, 0, 800, 600, Rgba{10, 15, 35, 200}, Rgba{5, 5, 20, 220}, Rgba{10, 15, 35, 200});
  for (int k = 0; k < 5; ++k) c.Panel(20, 25 + 110 * k + 112, 720, 1, kEdge, kEdge, kEdge);
  const Rgba idle{70, 80, 120, 230};
  ScrollButton(c, 750, 0, idle, true, true);
  ScrollButton(c, 750, 30, idle, true, false);
  ScrollButton(c, 750, 540, idle, false, false);
  ScrollButton(c, 750, 570, idle, false, true);
  c.Panel(750, 60, 24, 480, Rgba{30, 35, 60, 230}, Rgba{30, 35, 60, 230}, Rgba{90, 90, 120, 230});
  return c;
}

// The backlog's parts: the four scrollbar buttons hovered (x 0) and pressed (x 24) at y 0, 30,
// 60 and 90; the short thumb (24 × 40) at y 120 and the tall one (24 × 100) at y 159, idle at
// x 0 and hovered at x 24; the voice button (40 × 29) idle at y 258 and lit at y 286.
Canvas LogParts() {
  Canvas c(48, 315);
  const Rgba hover{90, 110, 190, 240}, pressed{200, 130, 70, 240};
  const bool up[] = {true, true, false, false}, page[] = {true, false, false, true};
  for (int i = 0; i < 4; ++i) {
    ScrollButton(c, 0, 30 * i, hover, up[i], page[i]);
    ScrollButton(c, 24, 30 * i, pressed, up[i], page[i]);
  }
  for (int x : {0, 24}) {
    const Rgba face = x ? Rgba{220, 200, 120, 240} : Rgba{150, 160, 200, 240};
    c.Panel(x, 120, 24, 40, face, face, kEdge);
    c.Panel(x, 159, 24, 100, face, face, kEdge);
  }
  const auto speaker = [](double u, double v) {
    return (u < -0.2 && std::fabs(v) < 0.3) || (u >= -0.2 && u < 0.3 && std::fabs(v) < u + 0.5);
  };
  c.Panel(0, 258, 40, 28, Rgba{60, 90, 150, 230}, Rgba{30, 45, 90, 230}, kEdge);
  c.Shape(10, 262, 20, 20, kEdge, speaker);
  c.Panel(0, 286, 40, 29, Rgba{230, 150, 70, 240}, Rgba{150, 80, 30, 240}, kEdge);
  c.Shape(10, 290, 20, 20, Rgba{255, 255, 255, 255}, speaker);
  return c;
}

Canvas Icon(const std::function<bool(double, double)>& inside, Rgba colour) {
  Canvas c(25, 25);
  c.Shape(1, 1, 23, 23, colour, inside);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  fs::path out;
  if (int end = kCli.OutputFolder(argc, argv, "", &out); end >= 0) return end;
  const std::pair<const char*, Canvas> pictures[] = {
      {"WIN_PARTS.BMP", Parts(kWinParts)},
      {"SYSTEM.BMP", Parts(kSystemParts)},
      {"SELECT_BASE.BMP", SelectBase()},
      {"map_view.bmp", MapView()},
      {"mask_map.bmp", MapMask()},
      {"LOG_BASE.BMP", LogBase()},
      {"LOG_PARTS.BMP", LogParts()},
      {"M_frame_A.bmp", BarFrame(800, 171, 429, 10, 8, 780, 160, Rgba{30, 40, 90, 0})},
      {"M_frame_B.bmp", BarFrame(800, 171, 429, 10, 8, 780, 160, Rgba{80, 30, 50, 0})},
      {"M_frame_C.bmp", BarFrame(800, 171, 429, 10, 8, 780, 160, Rgba{30, 70, 40, 0})},
      {"M_frame_NVL.bmp", BarFrame(800, 600, 0, 90, 220, 620, 360, Rgba{10, 10, 20, 0})},
      {"M_frame_name.bmp", Frame(368, 49, 60, 4, 300, 41, Rgba{60, 40, 90, 0})},
      {"icon_heart.bmp", Icon(
                             [](double u, double v) {
                               const double x = u, y = -v + 0.2;
                               const double a = x * x + y * y - 0.55;
                               return a * a * a - x * x * y * y * y <= 0;
                             },
                             Rgba{240, 60, 90, 255})},
      {"icon_star.bmp", Icon(
                            [](double u, double v) {
                              const double r = std::hypot(u, v), t = std::atan2(v, u);
                              return r <= 0.45 + 0.5 * std::pow(std::fabs(std::cos(2.5 * t)), 3);
                            },
                            Rgba{250, 210, 60, 255})},
      {"icon_note.bmp", Icon(
                            [](double u, double v) {
                              const bool head = std::hypot((u + 0.3) / 1.3, v - 0.55) <= 0.3;
                              const bool stem = u >= 0.0 && u <= 0.18 && v >= -0.9 && v <= 0.55;
                              const bool flag = u >= 0.0 && u <= 0.7 && v >= -0.9 && v <= -0.6;
                              return head || stem || flag;
                            },
                            Rgba{120, 200, 255, 255})},
  };
  for (const auto& [name, canvas] : pictures) {
    std::string error;
    if (!tools::SaveBmp24((out / name).string(), canvas.Picture(), &error)) {
      return kCli.Fail((out / name).string(), error);
    }
  }
  return tools::kExitOk;
}
