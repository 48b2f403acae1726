/*
 * Runs the application and its window through a whole life inside AppHarness and checks start-up,
 * the frame loop, message routing and window size. Init itself calls the program's Run, so the
 * lambda given to the harness executes while the window exists, and the window is gone once h.Run
 * returns. What must be checked later is therefore copied into locals, and a Recorder registered
 * in the window's message chain notes what arrives there.
 */
#include "engine/zel_app.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app_harness.h"
#include "engine/error_log.h"

namespace {

// Records the messages that reach it and answers with `answer`.
class Recorder : public CMessageHandler {
 public:
  std::vector<u32> seen;
  // A nonzero answer comes back as the result of SendMessageA, which tells a message that was
  // handled here from a swallowed one, whose result is 0.
  LRESULT answer = 0;
  LRESULT WndProc(HWND, u32 msg, WPARAM, LPARAM) override {
    seen.push_back(msg);
    return answer;
  }
};

TEST(ZelApp, InitBringsTheEngineUpInOrderAndRunsTheProgram) {
  AppHarness h;
  std::vector<std::string> names;
  RECT client{};
  const u32 result = h.Run([&](TestApp& app) {
    for (CMessageHandler* handler : app.GetWindow().GetMessageChain().GetHandlers()) {
      names.push_back(handler->GetName());
    }
    GetClientRect(app.Hwnd(), &client);
    EXPECT_TRUE(IsWindowVisible(app.Hwnd()));
    EXPECT_EQ(g_pApp, &app);
    EXPECT_EQ(plat::WindowTitle(app.Hwnd()), "タイトル");
    EXPECT_EQ(plat::WindowClassName(app.Hwnd()), "ZelTestClass");
  });
  EXPECT_EQ(result, CZELApp::kInitDone);
  EXPECT_EQ(h.app.runs, 1);
  EXPECT_EQ(names, (std::vector<std::string>{"CZELWindow", "CZELApp", "CDirectDrawManager", "CDraw",
                                             "CDirectDrawSurface", "CSoundManager", "CMouse"}));
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
  // The window is gone after Run; its destruction posted the quit message.
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
}

TEST(ZelApp, InitReportsAWindowThatCannotBeCreated) {
  AppHarness h;
  h.windows.FailCreateWindow(1);
  EXPECT_EQ(h.Run(nullptr), CZELApp::kInitNoWindow);
  EXPECT_EQ(h.app.runs, 0);
  const auto boxes = h.dialogs.Records();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Create Window error.");
  EXPECT_EQ(boxes[0].caption, "err");
  EXPECT_EQ(g_pApp, nullptr);
}

TEST(ZelApp, StartDirectoryEndsInOneBackslashHoweverLong) {
  const std::filesystem::path before = std::filesystem::current_path();
  // A folder of this process's own: test runs of other build folders may run at the same time.
  const std::filesystem::path top =
      std::filesystem::temp_directory_path() / ("zel_start_dir_" + std::to_string(::getpid()));
  std::filesystem::path deep = top;
  // Twelve names of 30 letters with a separator each make 12 * 31 = 372 characters, over the 360
  // tested below whatever the temporary folder is. The last name is all 'l', so finding it shows
  // that the end was not cut off.
  for (int i = 0; i < 12; ++i) deep /= std::string(30, static_cast<char>('a' + i));
  std::filesystem::create_directories(deep);
  // The root is the other edge: its path already ends in a separator, and a second one must not be
  // added.
  for (const std::filesystem::path& dir : {deep, std::filesystem::path("/")}) {
    std::filesystem::current_path(dir);
    AppHarness h;
    h.Run(nullptr);
    const std::string& start = CZELApp::GetStartDirectory();
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(start.back(), '\\');
    EXPECT_EQ(start.find("\\\\"), std::string::npos);
    if (dir != "/") {
      EXPECT_GT(start.size(), 360u);  // past the 260 bytes a fixed buffer would hold
      EXPECT_NE(start.find(std::string(30, 'l') + "\\"), std::string::npos);
    } else {
      EXPECT_EQ(start, "\\");
    }
  }
  // The process leaves the folder before it is removed.
  std::filesystem::current_path(before);
  std::filesystem::remove_all(top);
}

TEST(ZelApp, FrameLoopTakesOneMessagePerFrame) {
  AppHarness h;
  Recorder recorder;
  std::vector<std::size_t> queued;
  std::vector<std::size_t> handled;
  h.Run([&](TestApp& app) {
    app.GetWindow().GetMessageChain().Register(&recorder, 0);
    for (u32 i = 0; i < 3; ++i) PostMessageA(app.Hwnd(), WM_KEYDOWN, VK_F5 + i, 0);
    PostQuitMessage(0);
    // Frame returns false when it meets the quit message, so that call records nothing. The quit
    // comes out only after the three key messages, although it was posted before the first frame.
    while (app.Frame()) {
      queued.push_back(plat::GetMessageQueue().Size());
      handled.push_back(recorder.seen.size());
    }
  });
  EXPECT_EQ(queued, (std::vector<std::size_t>{2, 1, 0}));
  EXPECT_EQ(handled, (std::vector<std::size_t>{1, 2, 3}));
  // One millisecond of sleep per frame; no message, no wait.
  EXPECT_EQ(h.clock.Now(), 1003u);
}

TEST(ZelApp, ClosingTheWindowEndsTheBaseLoop) {
  AppHarness h;
  h.app.body = nullptr;
  // The base Run is the plain message loop: the close box destroys the window, the
  // application posts its quit message and the loop ends.
  struct BaseApp : CZELApp {
    bool closed = false;
    u32 Run() override {
      // The close has to be requested before the base Run is entered, as that call returns only
      // when the loop has ended.
      plat::InputClose(GetWindow().GetHandle());
      const u32 r = CZELApp::Run();
      closed = !IsWindow(GetWindow().GetHandle());
      return r;
    }
  } app;
  EXPECT_EQ(app.Init(800, 600, 0x800, 0), CZELApp::kInitDone);
  EXPECT_TRUE(app.closed);
}

TEST(ZelWindow, SwallowedMessageReachesNoHandler) {
  AppHarness h;
  Recorder recorder;
  recorder.answer = 7;
  h.Run([&](TestApp& app) {
    app.GetWindow().GetMessageChain().Register(&recorder, 0);
    app.GetWindow().SetSwallowedMessage(WM_MOUSEMOVE);
    EXPECT_EQ(SendMessageA(app.Hwnd(), WM_MOUSEMOVE, 0, 0), 0);
    EXPECT_EQ(SendMessageA(app.Hwnd(), WM_KEYDOWN, 0, 0), 7);
    app.GetWindow().SetSwallowedMessage(0);
    EXPECT_EQ(SendMessageA(app.Hwnd(), WM_MOUSEMOVE, 0, 0), 7);
  });
  // The first WM_MOUSEMOVE is missing because it was swallowed; the second came after 0 had
  // switched swallowing off. WM_DESTROY arrives after the lambda, so the recorder must outlive it.
  EXPECT_EQ(recorder.seen, (std::vector<u32>{WM_KEYDOWN, WM_MOUSEMOVE, WM_DESTROY}));
}

TEST(ZelWindow, FirstMessagesFindTheObjectThroughTheCreationParameter) {
  AppHarness h;
  // A second object, not the one behind the real window, so that an answer of 5 can only have come
  // through lpCreateParams. WM_KEYDOWN carries the same pointer but must not be read that way, and
  // gives 0.
  CZELWindow window;
  Recorder recorder;
  recorder.answer = 5;
  window.GetMessageChain().Register(&recorder, 0);
  h.Run([&](TestApp& app) {
    // A window without the property: only the creation messages carry the object.
    CREATESTRUCTA cs;
    cs.lpCreateParams = &window;
    const LPARAM lp = reinterpret_cast<LPARAM>(&cs);
    RemovePropA(app.Hwnd(), CZELWindow::kPropName);
    EXPECT_EQ(CZELWindow::StaticWndProc(app.Hwnd(), WM_NCCREATE, 0, lp), 5);
    EXPECT_EQ(CZELWindow::StaticWndProc(app.Hwnd(), WM_CREATE, 0, lp), 5);
    EXPECT_EQ(CZELWindow::StaticWndProc(app.Hwnd(), WM_KEYDOWN, 0, lp), 0);
    // Puts the property back so that the window's remaining messages, its destruction included,
    // find their object again.
    SetPropA(app.Hwnd(), CZELWindow::kPropName, &app.GetWindow());
  });
  EXPECT_EQ(recorder.seen, (std::vector<u32>{WM_NCCREATE, WM_CREATE}));
}

TEST(ZelWindow, ClientStaysAtTheGameSizeWhenAMenuIsSet) {
  AppHarness h;
  h.Run([&](TestApp& app) {
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, 40121, "システム(&S)");
    EXPECT_EQ(app.GetWindow().SetMenu(menu), nullptr);
    RECT client, outer;
    GetClientRect(app.Hwnd(), &client);
    GetWindowRect(app.Hwnd(), &outer);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    // The outer window grows by the height of the menu bar; the client area does not shrink.
    EXPECT_EQ(outer.bottom - outer.top, 600 + GetSystemMetrics(SM_CYCAPTION) +
                                            GetSystemMetrics(SM_CYMENU) +
                                            2 * GetSystemMetrics(SM_CYFIXEDFRAME));
    EXPECT_EQ(app.GetWindow().SetMenu(nullptr), menu);
    GetClientRect(app.Hwnd(), &client);
    EXPECT_EQ(client.bottom, 600);
    // The menu is detached by now, so the window will not destroy it.
    DestroyMenu(menu);
  });
}

TEST(ZelWindow, CentredOnTheScreen) {
  AppHarness h;
  // Set before Run, which creates the window. The odd size brings in the rounding: an outer width
  // of 806, say, would give (1025 - 806) / 2 = 109, the half being dropped.
  h.windows.SetDesktopSize(1025, 769);
  h.Run([&](TestApp& app) {
    RECT outer;
    GetWindowRect(app.Hwnd(), &outer);
    EXPECT_EQ(outer.left, (1025 - (outer.right - outer.left)) / 2);
    EXPECT_EQ(outer.top, (769 - (outer.bottom - outer.top)) / 2);
  });
}

}  // namespace
