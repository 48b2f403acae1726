// mkscreenpictures: draws the sample disc's system screen, save and load screen and mini-game
// panel.
//   mkscreenpictures OUT_DIR
// Writes into OUT_DIR (the sample's Pict folder) sys_base.bmp and sys_parts.bmp (sliders,
// switches and buttons of the system screen), data_base_save.bmp, data_base_load.bmp and
// data_parts.bmp (the five slot rows, page numbers, buttons and the NEW mark of the save and load
// screen) and the mini-game panel's eight pictures (its filled boxes and labels, the command
// column in three looks, the end button in two), 24-bit with an alpha plane, laid out where the
// screens hit-test and draw them. The parts are on pure green where the screens draw them through
// the colour key, and labelled in a small block font.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "tools/lib/block_sheet.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/cli.h"

namespace fs = std::filesystem;

namespace {

const tools::Cli kCli("mkscreenpictures",
                      "usage: mkscreenpictures OUT_DIR\n"
                      "Draws the sample disc's system screen, save and load screen and\n"
                      "mini-game panel pictures\n"
                      "into OUT_DIR as 24-bit BMP files with an alpha plane.\n");

using tools::Colour;
using tools::kDim;
using tools::kInk;
using tools::kKey;
using tools::kPanel;
using tools::kWhite;
using tools::Look;
using tools::Sheet;

// ---- System screen ---------------------------------------------------------------------------

// A switch face: where it stands on the screen, its row in the parts image and its label.
struct Face {
  int x, y, sourceY;
  const char* label;
};
constexpr Face kFaces[] = {
    {89, 336, 0, "OFF"},     {89, 357, 21, "ON"},      {89, 420, 42, "NORMAL"},
    {89, 441, 63, "FAST"},   {89, 462, 84, "NONE"},    {322, 232, 105, "ON"},
    {322, 253, 126, "OFF"},  {322, 316, 147, "ON"},    {322, 337, 168, "OFF"},
    {322, 400, 189, "FULL"}, {322, 421, 210, "WINDOW"}};
constexpr const char* kButtons[] = {"BACK", "TITLE", "QUIT"};

// A slider's track under the knob's travel, with its label to the left.
void Slider(Sheet& s, int x, int y, const std::string& label) {
  s.Text(x - 90, y + 5, label, kWhite);
  s.Fill(x + 8, y + 11, 120, 3, kWhite);
}

Sheet SystemBase() {
  Sheet s(800, 600, Colour{24, 30, 60}, 255);
  s.Text(300, 40, "SYSTEM", kWhite, 4);
  s.Box(40, 120, 230, 400, kPanel, kDim);
  s.Box(300, 190, 170, 270, kPanel, kDim);
  s.Box(520, 120, 260, 400, kPanel, kDim);
  s.Text(90, 145, "AUTO", kWhite);
  s.Fill(94, 181, 120, 3, kWhite);
  s.Text(90, 229, "SPEED", kWhite);
  s.Fill(94, 265, 120, 3, kWhite);
  s.Text(90, 314, "UNREAD", kWhite);
  s.Text(90, 398, "EFFECT", kWhite);
  s.Text(322, 210, "SCENE SKIP", kWhite);
  s.Text(322, 294, "VOICE CUT", kWhite);
  s.Text(322, 378, "SCREEN", kWhite);
  Slider(s, 626, 159, "MUSIC");
  Slider(s, 626, 186, "SE");
  for (int i = 0; i < 9; ++i) Slider(s, 626, 240 + 27 * i, "VOICE" + std::to_string(i + 1));
  for (const Face& f : kFaces) {
    s.Button(f.x, f.y, 128, 21, f.label, Look::kDim);
  }
  for (int i = 0; i < 3; ++i) {
    s.Button(508 + 104 * i, 544, 64, 56, kButtons[i], Look::kDim);
  }
  return s;
}

Sheet SystemParts() {
  Sheet s(256, 367, kKey, 255);
  for (const Face& f : kFaces) {
    s.Button(0, f.sourceY, 128, 21, f.label, Look::kHover);
    s.Button(128, f.sourceY, 128, 21, f.label, Look::kLit);
  }
  for (int i = 0; i < 3; ++i) {
    s.Button(64 * i, 231, 64, 56, kButtons[i], Look::kHover);
    s.Button(64 * i, 287, 64, 56, kButtons[i], Look::kLit);
  }
  s.Box(0, 343, 16, 24, Colour{200, 200, 220}, kInk);
  s.Box(16, 343, 16, 24, Colour{250, 170, 70}, kInk);
  return s;
}

// ---- Save and load screen --------------------------------------------------------------------

constexpr const char* kDataButtons[] = {"SAVE", "LOAD", "CLOSE"};

Sheet DataBase(const char* title, Colour tint) {
  Sheet s(800, 600, tint, 255);
  s.Text(20, 18, title, kWhite, 4);
  for (int r = 0; r < 5; ++r) {
    const int y = 64 + 95 * r;
    s.Box(120, y, 560, 91, Colour{225, 225, 215}, kDim);
    s.Box(129, y + 7, 102, 77, Colour{180, 180, 170}, kDim);
  }
  for (int k = 0; k < 10; ++k) {
    s.Button(10 + 40 * k, 551, 40, 49, std::to_string(k + 1), Look::kDim);
  }
  for (int i = 0; i < 3; ++i) {
    s.Button(488 + 104 * i, 544, 104, 56, kDataButtons[i], Look::kDim);
  }
  return s;
}

Sheet DataParts() {
  Sheet s(560, 417, kKey, 255);
  s.Ring(0, 0, 560, 91, 3, Colour{240, 170, 60});
  s.Ring(0, 91, 560, 91, 3, Colour{240, 90, 40});
  for (int k = 0; k < 10; ++k) {
    s.Button(40 * k, 182, 40, 50, std::to_string(k + 1), Look::kHover);
    s.Button(40 * k, 232, 40, 50, std::to_string(k + 1), Look::kLit);
  }
  for (int i = 0; i < 3; ++i) {
    s.Button(104 * i, 282, 104, 56, kDataButtons[i], Look::kHover);
    s.Button(104 * i, 338, 104, 56, kDataButtons[i], Look::kLit);
  }
  s.Fill(0, 394, 88, 23, kKey, 0);
  s.Box(0, 394, 88, 23, Colour{220, 40, 60}, kWhite);
  s.Label(0, 394, 88, 23, "NEW", kWhite);
  return s;
}

// ---- Mini-game panel ------------------------------------------------------------------------

// The command rows: their tops in the 130 × 210 command column (drawn at (438, 156)), heights
// and labels; the rows are 90 pixels wide from x 36.
struct CommandFace {
  int y, h;
  const char* label;
};
constexpr CommandFace kCommandFaces[] = {
    {5, 14, "COMMAND 0"},   {20, 16, "COMMAND 1"},  {54, 14, "COMMAND 3"},  {68, 16, "COMMAND 4"},
    {84, 16, "COMMAND 5"},  {102, 14, "COMMAND 6"}, {116, 16, "COMMAND 7"}, {132, 16, "COMMAND 8"},
    {150, 14, "COMMAND 9"}, {164, 16, "COMMAND 10"}};

// The command column in one look: at rest a filled panel with a rim, and every row in that
// look, labelled small to fit the rows.
Sheet CommandColumn(Look look) {
  Sheet s(130, 210, kPanel, 255);
  if (look == Look::kDim) s.Box(0, 0, 130, 210, kPanel, kDim);
  for (const CommandFace& f : kCommandFaces) s.Button(36, f.y, 90, f.h, f.label, look, 1);
  return s;
}

// A filled panel with a rim and its title on top; the scene does not show through it.
Sheet TitledPanel(int w, int h, const char* title) {
  Sheet s(w, h, kPanel, 255);
  s.Box(0, 0, w, h, kPanel, kDim);
  s.Text(6, 6, title, kWhite);
  return s;
}

// The six values' labels left of where the values are drawn (rows 32 pixels apart from y 8).
Sheet Parameters() {
  Sheet s = TitledPanel(130, 210, "");
  constexpr const char* kLabels[] = {"BODY", "MIND", "LOVE", "LUST", "LOYAL", "SKILL"};
  for (int k = 0; k < 6; ++k) s.Text(4, 13 + 32 * k, kLabels[k], kWhite);
  return s;
}

// Its value goes at (80, 41); the lower part, under the command column, is left empty.
Sheet Stamina() {
  Sheet s(130, 210, kPanel, 0);
  s.Box(0, 0, 130, 78, kPanel, kDim);
  s.Text(6, 10, "STAMINA", kWhite);
  return s;
}

Sheet EndButton(Look look) {
  Sheet s(130, 36, kKey, 255);
  s.Button(0, 0, 130, 36, "END", look);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  fs::path out;
  if (int end = kCli.OutputFolder(argc, argv, "", &out); end >= 0) return end;
  const std::pair<const char*, Sheet> pictures[] = {
      {"sys_base.bmp", SystemBase()},
      {"sys_parts.bmp", SystemParts()},
      {"data_base_save.bmp", DataBase("SAVE", Colour{30, 60, 50})},
      {"data_base_load.bmp", DataBase("LOAD", Colour{60, 40, 70})},
      {"data_parts.bmp", DataParts()},
  };
  // The mini-game's pictures have Japanese names, UTF-8 on disk.
  const std::pair<fs::path, Sheet> playPictures[] = {
      {fs::path(u8"パラメータ.BMP"), Parameters()},
      {fs::path(u8"コマンドA.BMP"), CommandColumn(Look::kHover)},
      {fs::path(u8"コマンドB.BMP"), CommandColumn(Look::kLit)},
      {fs::path(u8"コマンドC.BMP"), CommandColumn(Look::kDim)},
      {fs::path(u8"ルメイ体力.BMP"), Stamina()},
      {fs::path(u8"日付.BMP"), TitledPanel(120, 60, "")},
      {fs::path(u8"調教終了A.BMP"), EndButton(Look::kHover)},
      {fs::path(u8"調教終了B.BMP"), EndButton(Look::kLit)},
  };
  auto save = [&](const fs::path& name, const Sheet& sheet) {
    std::string error;
    if (tools::SaveBmp24((out / name).string(), sheet.Picture(), &error)) return tools::kExitOk;
    return kCli.Fail((out / name).string(), error);
  };
  for (const auto& [name, sheet] : pictures) {
    if (int end = save(name, sheet); end != tools::kExitOk) return end;
  }
  for (const auto& [name, sheet] : playPictures) {
    if (int end = save(name, sheet); end != tools::kExitOk) return end;
  }
  return tools::kExitOk;
}
