/*
 * Lets a test drive the in-game screen with nothing real behind its seams. FakeSeams owns one fake
 * per interface and hands the screen references to them, so the screen's calls land in the same
 * vectors and counters the test reads afterwards. Answer fields are set before the command runs,
 * and the records are checked after it. Where a call brings a wait link, several fakes keep it in
 * `woken` for comparison; only a fade reaching its end in Step and a date card with `wakeAtOnce`
 * wake it themselves.
 */
#pragma once
// Fakes of the in-game screen's seams: each records what the screen asked of it and answers what
// the test set.
#include <string>
#include <utility>
#include <vector>

#include "adv/scene/game_main_seams.h"
#include "platform/clock.h"

namespace scenario {

struct FakeEffects : ISceneEffects {
  void SetTransitionBusy(u32 busy) override { busyChanges.push_back(busy); }
  int StartUpdateTransition(const EffectCall& call) override {
    transitions.emplace_back(call.args[0]);
    // Kept whatever the result, so a set `woken` does not prove that a transition was reported as
    // started.
    woken = call.wake;
    return transitionResult;
  }
  int StartEffect(const EffectCall& call) override {
    effects.emplace_back(call.args[0]);
    woken = call.wake;
    return effectResult;
  }
  // Only the keyword is logged; the game state passed in stays untouched.
  int Exec(ExecKeyword keyword, const EffectCall&, GameState&) override {
    keywords.push_back(keyword);
    return 1;
  }
  void StopWeather() override { ++weatherStops; }
  void RestartWeather(const GameState&, CDirectDrawSurface*, CPlane8*) override {
    ++weatherRestarts;
  }
  // A fade runs for its length of the virtual clock: the step that reaches its end wakes the
  // screen, unless the test watches the fades and ends each itself.
  int CrossFade(u32 ms, CDirectDrawSurface*, CDirectDrawSurface*, CDirectDrawSurface*,
                CWaitLink* wake, i32) override {
    fades.push_back(ms);
    // There is room for one running fade: a second one replaces the link and end time, and Step
    // then no longer wakes the first.
    woken = fadeWake = wake;
    fadeEnd = timeGetTime() + ms;
    return 1;
  }
  // The clock moved to `now`.
  void Step(u32 now) {
    // The signed difference keeps the comparison right when the 32-bit clock wraps. A 100 ms fade
    // begun at 0xFFFFFFF0 ends at 84; at 0xFFFFFFF8 the difference is -92, so it still runs.
    if (!fadeWake || !fadesEndByClock || static_cast<i32>(now - fadeEnd) < 0) return;
    // The link is cleared before the wake, so each fade wakes its screen once and later steps do
    // nothing.
    std::exchange(fadeWake, nullptr)->SetWoken(1);
  }

  int transitionResult = 0, effectResult = 0;
  std::vector<std::string> transitions, effects;
  std::vector<u32> busyChanges;
  // The link last passed to a transition, an effect or a fade; unlike `fadeWake` it stays set
  // after the fade has ended.
  CWaitLink* woken = nullptr;
  std::vector<ExecKeyword> keywords;
  int weatherStops = 0, weatherRestarts = 0;
  std::vector<u32> fades;
  // When false, Step does nothing and the test has to wake the link itself.
  bool fadesEndByClock = true;
  CWaitLink* fadeWake = nullptr;  // the running fade's
  u32 fadeEnd = 0;
};

struct FakeBacklog : IBacklog {
  bool HasPages() override { return pages > 0; }
  // Only an opening that succeeds is counted; with no pages the result is 0 and `opened` stays as
  // it was.
  u32 Open(IBacklogOpener&) override { return pages > 0 ? (++opened, 1) : 0; }
  void Add(const GameState&) override { ++pages; }
  void Clear() override { pages = 0; }
  int pages = 0, opened = 0;
};

struct FakeChannelVolumes : IChannelVolumes {
  struct Volume {
    i32 channel;
    u32 mute;
    i32 volume;
    bool alsoChannel;
  };
  bool IsLooping(i32) override { return false; }
  void SetVolume(i32 channel, u32 mute, i32 volume, bool alsoChannel) override {
    volumes.push_back({channel, mute, volume, alsoChannel});
  }
  void ResetVolume(i32 channel, i32 volume) override {
    // A reset carries no mute or alsoChannel, so those two are fixed fillers; only channel and
    // volume are worth checking in `resets`.
    resets.push_back({channel, 0, volume, true});
  }
  std::vector<Volume> volumes, resets;
};

struct FakeChoiceSaves : IChoiceSaves {
  void AutoSaveAtChoice() override { ++autoSaves; }
  void CommitChoiceSave() override { ++commits; }
  void DeleteChoiceSaves() override {}
  void SaveProgress() override { ++progressSaves; }
  // Counts every call, whether or not any progress changed.
  void SaveProgressIfChanged() override { ++pageWaits; }
  int autoSaves = 0, commits = 0, progressSaves = 0, pageWaits = 0;
};

// The screens: the answer the player gives and the screens opened, in order.
struct FakeScreens : IGameScreens {
  u32 Ask(const char* text) override {
    questions.emplace_back(text);
    // The question is answered on the spot, and GetAnswer keeps returning this until another Ask
    // or SetAnswer. SetAnswer adds nothing to `questions`, so a test can tell a forced answer from
    // an asked one.
    lastAnswer = answer;
    return answer;
  }
  u32 GetAnswer() override { return lastAnswer; }
  void SetAnswer(u32 a) override { lastAnswer = a; }
  bool IsConfirmListed() override { return confirmListed; }
  bool IsStartedFromExtras() override { return fromExtras; }
  void ReturnToExtras() override {
    // Cleared so that the next IsStartedFromExtras already says no.
    fromExtras = false;
    opened.emplace_back("extras");
  }
  void StartAtTitle() override { opened.emplace_back("title"); }
  void StartWithLogo() override { opened.emplace_back("logo"); }
  void BuildTitleBackground() override {}
  void OpenSystemScreen(CWaitLink*) override { opened.emplace_back("system"); }
  void PrepareSystemScreen(CDirectDrawSurface*) override { opened.emplace_back("system prepared"); }
  void OpenSaveLoad(bool save, CWaitLink*) override { opened.emplace_back(save ? "save" : "load"); }
  void OpenOptions(i32 page) override { opened.push_back("options " + std::to_string(page)); }
  bool HasChoiceSave() override { return choiceSave; }
  // The attempt is logged even when there is no save to load; the comma then returns whether there
  // was one. QuickLoad works the same way.
  bool LoadChoiceSave() override { return opened.emplace_back("choice load"), choiceSave; }
  void RestoreChoiceSave() override { opened.emplace_back("choice restore"); }
  bool HasQuickSave() override { return quickSave; }
  void QuickSave() override { opened.emplace_back("quick save"); }
  bool QuickLoad() override { return opened.emplace_back("quick load"), quickSave; }
  void QueryQuit() override { opened.emplace_back("quit"); }
  bool IsMoviePlaying() override { return moviePlaying; }
  bool IsTitleActive() override { return titleActive; }
  void OpenLoadFromMenu() override { opened.emplace_back("title load"); }
  void OpenConfigFromMenu() override { opened.emplace_back("title config"); }
  bool IsSaveLoadOrSystemListed() override { return screenListed; }

  u32 answer = 1, lastAnswer = 0;
  bool confirmListed = false, fromExtras = false, choiceSave = false, quickSave = false,
       moviePlaying = false, titleActive = false, screenListed = false;
  // `opened` is shared by screens, saves and loads, so their order relative to each other can be
  // checked.
  std::vector<std::string> questions, opened;
};

// The date card: what it was started with; it wakes the screen at once when `wakeAtOnce`.
struct FakeDateCard : IDateCard {
  struct Card {
    u32 month, day, weekday, white;
    CDirectDrawSurface* after;
  };
  void Start(u32 month, u32 day, u32 weekday, u32 white, CDirectDrawSurface* after,
             CWaitLink* wake) override {
    cards.push_back({month, day, weekday, white, after});
    woken = wake;
    // The wake happens inside the call, so the link is already woken when Start returns.
    if (wakeAtOnce && wake) wake->SetWoken(1);
  }
  bool wakeAtOnce = false;
  CWaitLink* woken = nullptr;
  std::vector<Card> cards;
};

// The movie player: the paths it was asked to open; it opens them when `opens`.
struct FakeMovie : IMoviePlayer {
  bool SkipMovies() override { return skip; }
  std::string InstallFolder() override { return "C:\\Game\\"; }
  CWaitLink* Open(const std::string& path) override {
    // Recorded before the outcome is decided, so a movie that fails to open still leaves its path
    // here.
    paths.push_back(path);
    return opens ? &link : nullptr;
  }
  bool skip = false, opens = true;
  // Here the fake owns the link and the screen receives a pointer to it, so the fake must outlive
  // its use. The test checks that the link's target is the screen's own wait link.
  CWaitLink link;
  std::vector<std::string> paths;
};

// The mini-game's screen: what it was opened with.
struct FakePlaySelect : IPlaySelect {
  void Open(const PlaySelectSetup& setup, CWaitLink* wake) override {
    // A copy, so earlier setups can still be compared after later commands.
    setups.push_back(setup);
    woken = wake;
  }
  CWaitLink* woken = nullptr;
  std::vector<PlaySelectSetup> setups;
};

// The seams refer to these members, so this object must stay in place for as long as a screen uses
// them.
struct FakeSeams {
  GameMainSeams Seams() { return Seams(effects); }
  // The same with real transitions and effects.
  GameMainSeams Seams(ISceneEffects& realEffects) {
    // The order must match the members of GameMainSeams. With real effects passed in, `effects`
    // below records nothing.
    return {realEffects, backlog, volumes, choiceSaves, screens, dateCard, movie, playSelect};
  }
  FakeEffects effects;
  FakeBacklog backlog;
  FakeChannelVolumes volumes;
  FakeChoiceSaves choiceSaves;
  FakeScreens screens;
  FakeDateCard dateCard;
  FakeMovie movie;
  FakePlaySelect playSelect;
};

}  // namespace scenario
