// window_check: opens the game window (800 × 600 client area, a menu bar)
// and shows a picture that a task draws every frame, paced by the presenter at 30 frames per
// second. After the first second it writes OUTDIR/back.png (the back surface) and OUTDIR/ready
// (the client area's screen position "x y") so that a screenshot can be compared with it. Each
// menu command the window receives is printed as "command ID"; the first one after ready ends
// the run, so a check that clicks ends it as soon as the click arrived, however busy the machine.
// At the end it prints the frames shown per second and closes the window. With "full" it
// switches to full screen first and shows the menu bar as a pointer at the top edge does.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/task.h"
#include "engine/time.h"
#include "engine/zel_app.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/png_file.h"
#include "platform/shown_colours.h"
#include "tools/lib/cli.h"
#include "tools/lib/output_file.h"

namespace {

const tools::Cli kCli("window_check",
                      "usage: window_check OUTDIR [SECONDS [full]]\n"
                      "Shows a test picture in the game window, writes OUTDIR/back.png and\n"
                      "OUTDIR/ready after the first second, and ends at the first menu command\n"
                      "after that or after SECONDS (at least 2, 3 unless given); then prints the\n"
                      "frames shown per second. \"full\" switches to full screen.\n");

constexpr i32 kWidth = 800;
constexpr i32 kHeight = 600;

// A picture with smooth gradients, hard edges and single-pixel lines, so that any scaling,
// offset or channel swap shows in the comparison.
plat::Bgr PictureAt(i32 x, i32 y) {
  const i32 dx = x - 400, dy = y - 300;
  if (dx * dx + dy * dy < 150 * 150) return {40, 40, static_cast<u8>(255 - y / 3)};
  if (x % 100 == 0 || y % 100 == 0) return {255, 255, 255};
  if (((x / 50) + (y / 50)) % 2 == 0 && y > 500) return {0, 0, 0};
  return {static_cast<u8>(x * 255 / (kWidth - 1)), static_cast<u8>(y * 255 / (kHeight - 1)),
          static_cast<u8>((x + y) % 256)};
}

class CPictureTask : public CTask {
 public:
  explicit CPictureTask(CDirectDrawSurface* back) : m_pBack(back) {
    SetHandler(0, static_cast<CTask::Handler>(&CPictureTask::EventProc));
  }
  void EventProc() {
    u8* bits = m_pBack->Lock();
    if (!bits) return;
    const u32 format = m_pBack->GetPixelFormat() ? m_pBack->GetPixelFormat() : plat::kFormatDib;
    const int bpp = plat::BytesPerPixel(format);
    for (i32 y = 0; y < kHeight; ++y) {
      u8* row = bits + static_cast<std::ptrdiff_t>(y) * m_pBack->GetPitch();
      for (i32 x = 0; x < kWidth; ++x) plat::WritePixel(row + x * bpp, format, PictureAt(x, y));
    }
    m_pBack->Unlock();
    m_pBack->AddDirty(0, 0, kWidth, kHeight);
  }

 private:
  CDirectDrawSurface* m_pBack;
};

class CCheckApp : public CZELApp {
 public:
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_COMMAND) {
      std::printf("command %u\n", static_cast<unsigned>(LOWORD(wParam)));
      std::fflush(stdout);
      if (m_Ready) m_Commanded = true;
    }
    return CZELApp::WndProc(hwnd, msg, wParam, lParam);
  }
  CCheckApp(std::string outDir, u32 seconds, bool full)
      : m_OutDir(std::move(outDir)), m_Seconds(seconds), m_Full(full) {}

  // The exit status of a failed write, or 0.
  int Failed() const { return m_Failed; }

  u32 Run() override {
    HMENU menu = LoadMenuA(GetModule(), 115);
    GetWindow().SetMenu(menu);
    CPictureTask picture(GetDraw()->GetBackSurface());
    GetTaskManager()->AddTask(&picture, TASK_PRIORITY_NORMAL);
    GetTaskManager()->AddTask(GetDraw(), TASK_PRIORITY_FLIP);
    if (m_Full) {
      GetDraw()->SetDisplayMode(1);
      SetCursorPos(400, 300);  // hides the menu bar
      PumpMessage();
      SetCursorPos(400, 2);  // and the top edge shows it
    }
    // The schedule starts with the loop, not with the start-up before it.
    GetDraw()->SetFrameRate(30);
    const u32 start = GetTime();
    u32 frames = 0;
    while (PumpMessage()) {
      CTaskManager* tasks = GetTaskManager();
      tasks->BeginFrame();
      tasks->Run(0);
      tasks->Run(1);
      tasks->EndFrame();
      Sleep(1);
      ++frames;
      const u32 elapsed = GetTime() - start;
      if (!m_Ready && elapsed >= 1000) {
        m_Ready = WriteReady();
        if (m_Failed) GetWindow().Destroy();
      }
      if (m_Commanded || elapsed >= m_Seconds * 1000) {
        std::printf("frames %u in %u ms: %.1f per second\n", frames, elapsed,
                    frames * 1000.0 / elapsed);
        GetWindow().Destroy();
      }
    }
    GetTaskManager()->RemoveAll();
    return 0;
  }

 private:
  // Writes back.png (the back surface as the window shows it) and ready; false with a message
  // when either cannot be written.
  bool WriteReady() {
    plat::DeviceContext back;
    CDirectDrawSurface* surface = GetDraw()->GetBackSurface();
    if (surface->GetDC(&back) != 0) return false;
    plat::PngImage png;
    png.width = back.map.width;
    png.height = back.map.height;
    png.data.resize(static_cast<std::size_t>(png.width) * png.height * 3);
    for (i32 y = 0; y < png.height; ++y) {
      plat::ShownRow(back.map, y, png.data.data() + static_cast<std::size_t>(y) * png.width * 3);
    }
    surface->ReleaseDC(back);
    POINT origin;
    ClientToScreen(GetWindow().GetHandle(), &origin);
    const std::string position = std::to_string(origin.x) + ' ' + std::to_string(origin.y) + '\n';
    const std::pair<std::string, std::vector<u8>> files[] = {
        {m_OutDir + "/back.png", plat::EncodePng(png)},
        {m_OutDir + "/ready", std::vector<u8>(position.begin(), position.end())}};
    for (const auto& [path, bytes] : files) {
      std::string error;
      if (!tools::WriteWholeFile(path, bytes, &error)) {
        m_Failed = kCli.Fail(path, error);
        return false;
      }
    }
    return true;
  }
  std::string m_OutDir;
  u32 m_Seconds;
  bool m_Full;
  bool m_Ready = false;
  bool m_Commanded = false;  // a menu command arrived after ready
  int m_Failed = tools::kExitOk;
};

plat::Module MakeModule() {
  plat::Module m;
  m.strings[1] = "『トヴァレク』ウィンドウ確認";
  m.strings[2] = "TovarekWindowCheck";
  plat::Icon icon{16, 16, std::vector<u8>(16 * 16 * 4)};
  for (std::size_t i = 0; i < icon.bgra.size(); i += 4) {
    icon.bgra[i] = 0x40, icon.bgra[i + 1] = 0x80, icon.bgra[i + 2] = 0xE0, icon.bgra[i + 3] = 0xFF;
  }
  m.icons[103] = icon;
  m.menus[115] = {
      {MF_POPUP,
       0,
       "ﾌｧｲﾙ(&F)",
       {{MF_STRING, 40102, "セーブ(&S)", {}},
        {MF_GRAYED, 40103, "ロード(&L)", {}},
        {MF_STRING, 40088, "タイトル画面に戻る(&T)", {}},
        {MF_SEPARATOR, 0, "", {}},
        {MF_STRING, 40047, "終了(&X)", {}}}},
      {MF_STRING, 40121, "システム(&S)", {}},
      {MF_POPUP, 0, "ﾍﾙﾌﾟ(&H)", {{MF_STRING, 40046, "ﾊﾞｰｼﾞｮﾝ情報(&V)", {}}}},
  };
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  if (tools::Cli::HelpAsked(argc, argv)) return kCli.Help();
  if (argc < 2 || argc > 4 || argv[1][0] == '-') return kCli.UsageError("");
  char* end = nullptr;
  const long seconds = argc > 2 ? std::strtol(argv[2], &end, 10) : 3;
  if ((argc > 2 && *end != '\0') || seconds < 2 || seconds > 3600) {
    return kCli.UsageError("SECONDS is a whole number from 2 to 3600");
  }
  if (argc > 3 && std::string(argv[3]) != "full")
    return kCli.UsageError("unknown mode " + std::string(argv[3]));
  plat::Module module = MakeModule();
  CZELApp::InitApp(&module, nullptr, "", SW_SHOW, 103, 1, 2);
  CCheckApp app(argv[1], static_cast<u32>(seconds), argc > 3);
  if (app.Init(kWidth, kHeight, plat::DDSCAPS_SYSTEMMEMORY, 0) != CZELApp::kInitDone) {
    return app.Failed() ? app.Failed() : kCli.Fail("window", "the game window cannot be opened");
  }
  return app.Failed() ? app.Failed() : kCli.Finish();
}
