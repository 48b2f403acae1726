#include "platform/end_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// Each case ends the process it runs in: a child of the test's, started afresh.
class LostDisplayDeathTest : public ::testing::Test {
 protected:
  LostDisplayDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The program's writes are made, then it ends with status 1 at once: an exit handler (as SDL's
// window list's destructor is one) would call the display that is gone, and here would abort.
TEST_F(LostDisplayDeathTest, TheWritesAreMadeAndNoExitHandlerRuns) {
  EXPECT_EXIT(
      {
        std::atexit([] { std::abort(); });
        plat::SetLostDisplayWrites([] { std::fputs("progress written\n", stderr); });
        plat::EndForLostDisplay();
      },
      ::testing::ExitedWithCode(1), "display went away.*\nprogress written\n");
}

// The end does not wait for a frame that never comes: the first signal after the loss ends the
// program as the signal itself does, even where a signal only asked for the game's own end before.
// Where the program's end must run whole (a setup taking back a partial install), the signals
// stay only noted and the writes go on to their end.
TEST_F(LostDisplayDeathTest, ASignalDuringTheWritesEndsAtOnceUnlessTheyMustRunWhole) {
  const auto signalsDuringTheWrites = [](plat::LaterSignals later) {
    plat::EndSignals signals(later);
    plat::SetLostDisplayWrites([] {
      plat::SendEndSignal("TERM");
      plat::SendEndSignal("HUP");
      std::fputs("the writes went on\n", stderr);
    });
    plat::EndForLostDisplay();
  };
  EXPECT_EXIT(signalsDuringTheWrites(plat::LaterSignals::kEndAtOnce),
              ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EXIT(signalsDuringTheWrites(plat::LaterSignals::kAreNoted), ::testing::ExitedWithCode(1),
              "the writes went on\n$");
}

// Each case ends the process it runs in, or changes what the process does with its signals.
class EndSignalsDeathTest : public ::testing::Test {
 protected:
  EndSignalsDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// However many come, the end is asked for once. Later signals end the program at once where it
// asks for that; where its own end must run whole they are only noted, so that a signal that
// reaches a waiting setup and its copy alike (and is then passed on) cannot cut a take-back short.
TEST_F(EndSignalsDeathTest, LaterSignalsEndAtOnceOrAreOnlyNoted) {
  const auto threeSignals = [](plat::LaterSignals later) {
    plat::EndSignals signals(later);
    for (const char* name : {"INT", "INT", "TERM"}) plat::SendEndSignal(name);
    const bool once = plat::TakeEndRequest() && !plat::TakeEndRequest() && plat::EndRequested();
    std::fputs(once ? "asked once\n" : "not asked once\n", stderr);
    std::exit(0);
  };
  EXPECT_EXIT(threeSignals(plat::LaterSignals::kEndAtOnce), ::testing::KilledBySignal(SIGINT), "");
  EXPECT_EXIT(threeSignals(plat::LaterSignals::kAreNoted), ::testing::ExitedWithCode(0),
              "^asked once\n$");
}

}  // namespace
