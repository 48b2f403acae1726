#include "platform/end_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

namespace plat {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Lock-free, so the handler only stores a word (async-signal-safe).
std::atomic<bool> g_requested{false};
std::atomic<bool> g_taken{false};
std::atomic<bool> g_laterEndAtOnce{true};
static_assert(std::atomic<bool>::is_always_lock_free);

struct sigaction g_previous[sizeof(kSignals) / sizeof(kSignals[0])];

std::function<void()> g_lostDisplayWrites;

// The signal's own action, which ends the program. sigaction is async-signal-safe.
void RestoreDefaultAction(int signal) {
  struct sigaction original {};
  original.sa_handler = SIG_DFL;
  sigemptyset(&original.sa_mask);
  sigaction(signal, &original, nullptr);
}

void OnEndSignal(int signal) {
  if (!g_requested.exchange(true) || !g_laterEndAtOnce) return;
  // The second one ends the program as the signal would have (raise is async-signal-safe).
  RestoreDefaultAction(signal);
  raise(signal);
}

}  // namespace

EndSignals::EndSignals(LaterSignals later) {
  g_requested = false;
  g_taken = false;
  g_laterEndAtOnce = later == LaterSignals::kEndAtOnce;
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], &action, &g_previous[i]);
  }
}

EndSignals::~EndSignals() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], &g_previous[i], nullptr);
  }
}

bool TakeEndRequest() { return g_requested && !g_taken.exchange(true); }

bool EndRequested() { return g_requested; }

void SetLostDisplayWrites(std::function<void()> writes) { g_lostDisplayWrites = std::move(writes); }

void EndForLostDisplay() {
  // Writes that must run whole (a take-back) keep the signals only noted.
  if (g_laterEndAtOnce) {
    for (int signal : kSignals) RestoreDefaultAction(signal);
  }
  std::fputs("the display went away: the session ends\n", stderr);
  if (g_lostDisplayWrites) g_lostDisplayWrites();
  std::fflush(nullptr);
  _exit(1);
}

bool SendEndSignal(const char* name) {
  static constexpr struct {
    const char* name;
    int signal;
  } kNames[] = {{"TERM", SIGTERM}, {"HUP", SIGHUP}, {"INT", SIGINT}};
  for (const auto& n : kNames) {
    if (std::strcmp(name, n.name) == 0) return kill(getpid(), n.signal) == 0;
  }
  return false;
}

}  // namespace plat
