/*
 * Builds the program's resources in code: the strings and menu are literals, the icon is computed
 * pixel by pixel in coordinates scaled to 0..1, and GameModule files each under its id.
 */
#include "resources/game_resources.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<plat::MenuTemplateItem> WindowMenu() {
  return {
      {MF_POPUP,
       0,
       "ﾌｧｲﾙ(&F)",
       {{MF_STRING, IDM_SAVE, "セーブ(&S)", {}},
        {MF_STRING, IDM_LOAD, "ロード(&L)", {}},
        {MF_STRING, IDM_RETURN_TO_TITLE, "タイトル画面に戻る(&T)", {}},
        {MF_SEPARATOR, 0, "", {}},
        {MF_STRING, IDM_EXIT, "終了(&X)", {}}}},
      {MF_STRING, IDM_SYSTEM, "システム(&S)", {}},
      {MF_POPUP, 0, "ﾍﾙﾌﾟ(&H)", {{MF_STRING, IDM_ABOUT, "ﾊﾞｰｼﾞｮﾝ情報(&V)", {}}}},
  };
}

u8 Mix(double a, double b, double t) {
  // Clamped before the cast, as converting an out-of-range double to u8 is undefined; the fraction
  // is dropped.
  return static_cast<u8>(std::clamp(a + (b - a) * t, 0.0, 255.0));
}

}  // namespace

// A night-blue field with a pale crescent moon, drawn at any size.
plat::Icon GameIcon(i32 size) {
  plat::Icon icon{size, size, std::vector<u8>(static_cast<std::size_t>(size) * size * 4)};
  const double s = size;
  for (i32 y = 0; y < size; ++y) {
    for (i32 x = 0; x < size; ++x) {
      const double u = (x + 0.5) / s, v = (y + 0.5) / s;
      const double outer = std::hypot(u - 0.5, v - 0.5);
      const double inner = std::hypot(u - 0.62, v - 0.40);
      // Coverage of the crescent, softened over about one pixel.
      const double edge = 1.0 / s;
      // Inside the large disc and outside the smaller one shifted up and right. At size 32, a
      // pixel centre on a rim gives 0.5 and one 1/64 further in gives 1.
      const double in = std::clamp((0.34 - outer) / edge + 0.5, 0.0, 1.0) *
                        std::clamp((inner - 0.27) / edge + 0.5, 0.0, 1.0);
      u8* p = &icon.bgra[(static_cast<std::size_t>(y) * size + x) * 4];
      // The inner Mix shades the sky downwards, the outer blends in the moon: at v = 0.5 and in =
      // 0.5, blue goes from 90 to 145.
      p[0] = Mix(Mix(120, 60, v), 200, in);  // blue
      p[1] = Mix(Mix(40, 20, v), 240, in);   // green
      p[2] = Mix(Mix(30, 15, v), 250, in);   // red
      p[3] = 255;
    }
  }
  return icon;
}

plat::Module GameModule() {
  plat::Module m;
  m.strings[IDS_TITLE] = "『トヴァレク』";
  m.strings[IDS_CLASS_NAME] = "TOVAREK";
  m.icons[IDI_GAME] = GameIcon(32);
  m.menus[IDR_WINDOW_MENU] = WindowMenu();
  return m;
}
