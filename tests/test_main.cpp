// The main of every test program: after each test, the process-wide state a test may have
// changed goes back to what the program starts with, so no test depends on the ones before it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/direct_draw_manager.h"
#include "engine/display_mode.h"
#include "engine/error_log.h"
#include "engine/pixel/blit_kernels.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/font.h"
#include "platform/lock.h"
#include "platform/messages.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/surface.h"
#include "platform/window.h"

namespace {

class ResetGlobals : public ::testing::EmptyTestEventListener {
 public:
  ResetGlobals()
      : m_screenFormat(plat::GetScreenPixelFormat()), m_vectorLevel(blit::GetVectorLevel()) {}

  void OnTestEnd(const ::testing::TestInfo&) override {
    plat::SetClock(nullptr);
    plat::Srand(1);
    plat::SetMessageQueue(nullptr);
    plat::SetDialogService(nullptr);
    plat::SetWindowBackend(nullptr);
    plat::SetGlyphSource(nullptr);
    plat::SetRegistryFolder("");
    plat::SetLockFolder("");
    plat::SetScreenPixelFormat(m_screenFormat);
    plat::DirectDraw::FailCreate(plat::DD_OK);
    g_dwMenuHidden = 0;
    g_DirectDrawManager.ClearSurfaces();
    g_DirectDrawManager.SetPixelFormat(0);
    g_DirectDrawManager.SetArchive(nullptr);
    blit::SetVectorLevel(m_vectorLevel);
    g_ErrorLog.SetMode(0);
    g_ErrorLog.Write("");
  }

 private:
  u32 m_screenFormat;
  int m_vectorLevel;
};

}  // namespace

int main(int argc, char** argv) {
  // The tests run the game in this process: never on the machine's display or sound card, which
  // a developer's desktop has (and whose sound library leaves runtime files in the home), but on
  // the headless backend, as on a machine without them.
  ::setenv("ZEL_BACKEND", "headless", 1);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetGlobals);
  return RUN_ALL_TESTS();
}
