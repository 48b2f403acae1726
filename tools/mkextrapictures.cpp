// mkextrapictures: draws the sample disc's extras screen.
//   mkextrapictures OUT_DIR
// Writes into OUT_DIR (the sample's Pict folder) the page backgrounds base_pic.bmp, base_mem.bmp
// and base_music.bmp, the character pictures chara_change_pic_chara01.bmp to 06 and
// chara_change_mem_chara01.bmp to 06 (440 × 544), the thumbnail sheets cg_sum<tab>-<page>.bmp and
// scene_sum<tab>-1.bmp (4 × 4 thumbnails of 120 × 90), the parts omake_parts.bmp (tabs, frames,
// highlights, memory plates, page strips and buttons, the gallery's category buttons) and the
// music room's parts_music.bmp (each track under the pointer, pressed and playing); for the bonus
// gallery its page backgrounds base_ex_ED.bmp, base_ex_LA.bmp and base_ex_Etc.bmp and thumbnail
// sheets extra_sum<category>-<page>.bmp; 24-bit with an alpha plane, laid out where the screens
// draw them. What the screen draws through the colour key stands on pure green.
// Also the music player's sound_BG.bmp, sound_parts.bmp (the lit repeat, continuous and stop
// controls, 59 × 70 each) and sound_title.bmp (fourteen 400 × 25 track titles), and the music
// menu's music_menu_BG.bmp and music_menu_parts.bmp (its four rows under the pointer, pressed
// and playing, and its close button under the pointer and pressed).
// And the stand-alone picture gallery's cg_mode_base.bmp, its page buttons おまけパーツ.BMP and
// its locked thumbnail dummy.bmp; the scene replay's recollect_BG.bmp, its page buttons and
// locked plate recollect_parts.bmp and its scene titles recollect_title.bmp.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/sjis.h"
#include "tools/lib/block_sheet.h"
#include "tools/lib/cli.h"

namespace fs = std::filesystem;

namespace {

using tools::Colour;
using tools::kDim;
using tools::kInk;
using tools::kKey;
using tools::kPanel;
using tools::kWhite;
using tools::Look;
using tools::Sheet;

const tools::Cli kCli("mkextrapictures",
                      "usage: mkextrapictures OUT_DIR\n"
                      "Draws the sample disc's extras screen pictures into OUT_DIR as 24-bit BMP\n"
                      "files with an alpha plane.\n");

constexpr int kGalleryPages[] = {2, 2, 2, 2, 2, 4};
constexpr Colour kTabColours[] = {{200, 80, 90},  {80, 150, 210},  {110, 180, 90},
                                  {210, 170, 60}, {160, 100, 200}, {90, 190, 190}};
constexpr const char* kModes[] = {"GALLERY", "MUSIC", "MEMORY", "EXIT"};
// The bonus gallery's categories and their pages.
constexpr const char* kCategories[] = {"ED", "LA", "Etc"};
// The block font has capitals only.
constexpr const char* kCategoryLabels[] = {"ED", "LA", "ETC"};
constexpr int kCategoryPages[] = {2, 2, 1};

std::string Two(int n) {
  char text[16];
  std::snprintf(text, sizeof(text), "%02d", n);
  return text;
}

Sheet Base(const char* title, Colour tint, const char* const (&buttons)[4] = kModes) {
  Sheet s(800, 600, tint, 255);
  s.Text(20, 18, title, kWhite, 4);
  s.Box(10, 58, 530, 392, Colour{30, 34, 60}, kDim);
  for (int i = 0; i < 4; ++i) s.Button(384 + 104 * i, 544, 104, 56, buttons[i], Look::kDim);
  return s;
}

// The last three tracks are the endings': they play once an ending unlocks them. A row keeps its
// label at rest, under the pointer, pressed and playing.
std::string TrackLabel(int i) { return (i < 24 ? "TRACK " : "ED TRACK ") + Two(i + 1); }

Sheet MusicBase() {
  Sheet s(800, 600, Colour{30, 50, 60}, 255);
  s.Text(20, 18, "MUSIC", kWhite, 4);
  // The screen draws no row of its own at rest, so the page shows them all.
  for (int i = 0; i < 27; ++i) {
    s.Button(40 + 240 * (i / 10), 117 + 37 * (i % 10), 224, 37, TrackLabel(i), Look::kDim);
  }
  for (int i = 0; i < 4; ++i) s.Button(384 + 104 * i, 544, 104, 56, kModes[i], Look::kDim);
  return s;
}

// A standing figure in the tab's colour, on the colour key.
Sheet Character(int tab, bool memory) {
  Sheet s(440, 544, kKey, 255);
  const Colour c = kTabColours[tab];
  const Colour shade{static_cast<u8>(c.r / 2), static_cast<u8>(c.g / 2), static_cast<u8>(c.b / 2)};
  s.Box(250, 90, 100, 110, memory ? shade : c, kWhite);
  s.Box(210, 210, 180, 334, memory ? shade : c, kWhite);
  s.Text(230, 300, "CHARA " + std::to_string(tab + 1), kWhite, 2);
  return s;
}

// Sixteen thumbnails, each labelled with its table entry.
Sheet Thumbnails(const char* kind, int tab, int firstEntry) {
  Sheet s(480, 360, kPanel, 255);
  const Colour c = kTabColours[tab];
  for (int k = 0; k < 16; ++k) {
    const int x = 120 * (k % 4), y = 90 * (k / 4);
    const u8 step = static_cast<u8>(12 * (k % 5));
    s.Box(x, y, 120, 90, Colour{static_cast<u8>(c.r - step), c.g, static_cast<u8>(c.b - step)},
          kInk);
    s.Label(x, y, 120, 90, std::string(kind) + " " + std::to_string(firstEntry + k), kWhite);
  }
  return s;
}

Sheet Parts() {
  Sheet s(944, 494, kKey, 0);
  // The tab bar and each tab as the current one.
  for (int k = 0; k < 6; ++k) {
    s.Button(72 * k, 0, 72, 85, std::to_string(k + 1), Look::kDim);
    s.Box(72 * k, 85, 72, 85, kTabColours[k], kWhite);
    s.Label(72 * k, 85, 72, 85, std::to_string(k + 1), kInk, 3);
  }
  // The frame around a thumbnail, the highlight under the pointer and pressed.
  s.Ring(432, 0, 128, 95, 4, kDim);
  s.Ring(432, 95, 128, 95, 4, Colour{240, 170, 60});
  s.Ring(560, 95, 128, 95, 4, Colour{240, 90, 40});
  // Memory plates of the marks "□", "○" and "×".
  const std::pair<int, const char*> plates[] = {{560, "LOCKED"}, {688, "O"}, {816, "X"}};
  for (const auto& [x, label] : plates) {
    s.Box(x, 0, 128, 95, Colour{60, 60, 80}, kDim);
    s.Label(x, 0, 128, 95, label, kDim, 3);
  }
  // Page strips of 2, 3 and 4 pages and the page buttons.
  for (int pages = 2; pages <= 4; ++pages) {
    const int y = 194 + 50 * (pages - 2);
    s.Fill(432, y, 280, 50, kKey);
    for (int k = 0; k < pages; ++k) {
      s.Button(432 + 40 * k, y, 40, 50, std::to_string(k + 1), Look::kDim);
    }
  }
  for (int k = 0; k < 5; ++k) {
    s.Button(40 * k, 394, 40, 50, std::to_string(k + 1), Look::kHover);
    s.Button(40 * k, 444, 40, 50, std::to_string(k + 1), Look::kLit);
  }
  for (int i = 0; i < 4; ++i) {
    s.Button(104 * i, 170, 104, 56, kModes[i], Look::kLit);
    s.Button(104 * i, 226, 104, 56, kModes[i], Look::kHover);
  }
  for (int i = 0; i < 3; ++i) {
    s.Button(104 * i, 282, 104, 56, kCategoryLabels[i], Look::kLit);
    s.Button(104 * i, 338, 104, 56, kCategoryLabels[i], Look::kHover);
  }
  return s;
}

Sheet MusicParts() {
  Sheet s(672, 999, kKey, 255);
  for (int i = 0; i < 27; ++i) {
    const std::string label = TrackLabel(i);
    s.Button(0, 37 * i, 224, 37, label, Look::kHover);
    s.Button(224, 37 * i, 224, 37, label, Look::kLit);
    s.Button(448, 37 * i, 224, 37, label + " PLAY", Look::kLit);
  }
  return s;
}

// The music player's three controls: repeat, continuous, stop.
constexpr struct {
  int x, y;
  const char* label;
} kSoundControls[] = {{433, 233, "REP"}, {433, 313, "CONT"}, {501, 352, "STOP"}};

Sheet SoundBase() {
  Sheet s(800, 600, Colour{40, 30, 60}, 255);
  for (int i = 0; i < 14; ++i) s.Box(10, 12 + 33 * i, 400, 25, kPanel, kDim);
  for (const auto& c : kSoundControls) s.Button(c.x, c.y, 59, 70, c.label, Look::kDim);
  s.Text(440, 40, "SOUND", kWhite, 4);
  return s;
}

Sheet SoundParts() {
  Sheet s(177, 70, kKey, 255);
  for (int k = 0; k < 3; ++k) s.Button(59 * k, 0, 59, 70, kSoundControls[k].label, Look::kLit);
  return s;
}

Sheet SoundTitles() {
  Sheet s(400, 350, kKey, 255);
  for (int i = 0; i < 14; ++i) s.Text(10, 25 * i + 5, "TRACK " + Two(i + 1), kWhite);
  return s;
}

Sheet MusicMenuBase() {
  Sheet s(800, 600, Colour{30, 40, 50}, 255);
  s.Text(15, 180, "MUSIC MENU", kWhite, 4);
  for (int r = 0; r < 4; ++r) {
    s.Button(15, 232 + 28 * r, 432, 28, "TRACK " + std::to_string(r + 1), Look::kDim);
  }
  s.Button(15, 544, 120, 56, "CLOSE", Look::kDim);
  return s;
}

Sheet MusicMenuParts() {
  Sheet s(432, 392, kKey, 255);
  for (int r = 0; r < 4; ++r) {
    const std::string label = "TRACK " + std::to_string(r + 1);
    s.Button(0, 28 * r, 432, 28, label, Look::kHover);
    s.Button(0, 112 + 28 * r, 432, 28, label, Look::kLit);
    s.Button(0, 224 + 28 * r, 432, 28, label + " PLAY", Look::kLit);
  }
  s.Button(0, 336, 120, 56, "CLOSE", Look::kHover);
  s.Button(120, 336, 120, 56, "CLOSE", Look::kLit);
  return s;
}

// The stand-alone gallery's grid of 4 × 4 thumbnails (118 × 88) with its page buttons' places.
Sheet CgModeBase() {
  Sheet s(800, 600, Colour{40, 30, 50}, 255);
  for (int k = 0; k < 16; ++k) s.Box(11 + 128 * (k % 4), 16 + 98 * (k / 4), 118, 88, kPanel, kDim);
  s.Text(560, 30, "CG MODE", kWhite, 4);
  return s;
}

// The stand-alone screens' next and previous buttons side by side; below them, when `plate` is
// given, the plate of a scene not yet open.
Sheet PageButtons(int height, int plate) {
  Sheet s(236, height + plate, kKey, 255);
  s.Button(0, 0, 118, height, "NEXT", Look::kHover);
  s.Button(118, 0, 118, height, "PREV", Look::kHover);
  if (plate > 0) s.Button(0, height, 198, plate, "LOCKED", Look::kDim);
  return s;
}

Sheet LockedThumbnail() {
  Sheet s(118, 88, Colour{60, 60, 80}, 255);
  s.Label(0, 0, 118, 88, "LOCKED", kDim);
  return s;
}

Sheet RecollectBase() {
  Sheet s(800, 600, Colour{30, 40, 50}, 255);
  s.Text(460, 30, "RECOLLECT", kWhite, 4);
  return s;
}

// A 198 × 48 title for each scene of two pages, scene n at y 48n.
Sheet RecollectTitles() {
  constexpr int kTitles = 28;
  Sheet s(198, 48 * kTitles, kPanel, 255);
  for (int n = 0; n < kTitles; ++n) s.Button(0, 48 * n, 198, 48, "SCENE " + Two(n), Look::kLit);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  fs::path out;
  if (int end = kCli.OutputFolder(argc, argv, "", &out); end >= 0) return end;
  std::vector<std::pair<std::string, Sheet>> pictures;
  pictures.emplace_back("base_pic.bmp", Base("GALLERY", Colour{50, 30, 40}));
  pictures.emplace_back("base_mem.bmp", Base("MEMORY", Colour{30, 40, 60}));
  pictures.emplace_back("base_music.bmp", MusicBase());
  pictures.emplace_back("omake_parts.bmp", Parts());
  pictures.emplace_back("parts_music.bmp", MusicParts());
  pictures.emplace_back("sound_BG.bmp", SoundBase());
  pictures.emplace_back("sound_parts.bmp", SoundParts());
  pictures.emplace_back("sound_title.bmp", SoundTitles());
  pictures.emplace_back("music_menu_BG.bmp", MusicMenuBase());
  pictures.emplace_back("music_menu_parts.bmp", MusicMenuParts());
  pictures.emplace_back("cg_mode_base.bmp", CgModeBase());
  // The tool's literals are Shift-JIS; the file name on disk is UTF-8.
  pictures.emplace_back(sjis::ToUtf8("おまけパーツ.BMP"), PageButtons(58, 0));
  pictures.emplace_back("dummy.bmp", LockedThumbnail());
  pictures.emplace_back("recollect_BG.bmp", RecollectBase());
  pictures.emplace_back("recollect_parts.bmp", PageButtons(48, 48));
  pictures.emplace_back("recollect_title.bmp", RecollectTitles());
  int firstPage = 0;
  for (int tab = 0; tab < 6; ++tab) {
    const std::string n = std::to_string(tab + 1);
    pictures.emplace_back("chara_change_pic_chara" + Two(tab + 1) + ".bmp", Character(tab, false));
    pictures.emplace_back("chara_change_mem_chara" + Two(tab + 1) + ".bmp", Character(tab, true));
    for (int page = 0; page < kGalleryPages[tab]; ++page) {
      pictures.emplace_back("cg_sum" + n + "-" + std::to_string(page + 1) + ".bmp",
                            Thumbnails("CG", tab, 16 * (firstPage + page)));
    }
    firstPage += kGalleryPages[tab];
    pictures.emplace_back("scene_sum" + n + "-1.bmp", Thumbnails("SCENE", tab, 16 * tab));
  }
  const char* const galleryButtons[4] = {kCategoryLabels[0], kCategoryLabels[1], kCategoryLabels[2],
                                         "EXIT"};
  for (int c = 0, firstPage = 0; c < 3; firstPage += kCategoryPages[c++]) {
    const std::string n = std::to_string(c + 1);
    pictures.emplace_back("base_ex_" + std::string(kCategories[c]) + ".bmp",
                          Base(kCategoryLabels[c], Colour{40, 30, 50}, galleryButtons));
    for (int page = 0; page < kCategoryPages[c]; ++page) {
      pictures.emplace_back("extra_sum" + n + "-" + std::to_string(page + 1) + ".bmp",
                            Thumbnails("EX", c, 16 * (firstPage + page)));
    }
  }
  for (const auto& [name, sheet] : pictures) {
    std::string error;
    if (!tools::SaveBmp24((out / name).string(), sheet.Picture(), &error)) {
      return kCli.Fail((out / name).string(), error);
    }
  }
  return tools::kExitOk;
}
