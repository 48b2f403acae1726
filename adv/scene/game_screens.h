#pragma once
// The application's other screens as the in-game screen reaches them: the yes/no question, the
// title, the extras screen and the system screen. The returns to the title and to the extras
// menu are the in-game screen's own logic; this is what they call.
#include "platform/types.h"

class CDirectDrawSurface;
class CWaitLink;

// The questions before a return to the title, and to the extras menu from a scene memory.
inline constexpr char kAskReturnToTitle[] = "タイトルに戻ります、宜しいですか？";
inline constexpr char kAskReturnToMenu[] = "メニューに戻ります、宜しいですか？";

class IGameScreens {
 public:
  virtual ~IGameScreens() = default;
  // Asks a yes/no question (a modal box); answers 2 yes or 1 no, which GetAnswer keeps.
  virtual u32 Ask(const char* text) = 0;
  // The answer of the last question: 0 none, 1 no, 2 yes. The TitleReturn command sets 2.
  virtual u32 GetAnswer() = 0;
  virtual void SetAnswer(u32 answer) = 0;
  // Whether the question's own task is listed.
  virtual bool IsConfirmListed() = 0;
  // Whether the running game was started from the extras screen (a scene memory).
  virtual bool IsStartedFromExtras() = 0;
  // A game started from the extras ends: the mark is cleared, the return command reads as a
  // return to the title again, and the extras screen opens.
  virtual void ReturnToExtras() = 0;
  // The title at its fade-in (after a return to the title), or with its logo (after a return to
  // the menu or the end of the scenario).
  virtual void StartAtTitle() = 0;
  virtual void StartWithLogo() = 0;
  // The title's picture built again for the current clear state.
  virtual void BuildTitleBackground() = 0;
  // The system screen opens over the game and wakes `wake` when it closes.
  virtual void OpenSystemScreen(CWaitLink* wake) = 0;
  // The system screen prepares itself and draws its first picture into `into`, before the
  // cross-fade that leads to it.
  virtual void PrepareSystemScreen(CDirectDrawSurface* into) = 0;
  // The save and load screen over the game, in save or load mode; it wakes `wake` when it closes.
  virtual void OpenSaveLoad(bool save, CWaitLink* wake) = 0;
  // The options dialog on page 1, 2 or 3.
  virtual void OpenOptions(i32 page) = 0;
  // The back-to-choice save (slot 70): whether it exists; loading it with the keep flag held
  // (true when it loaded); then the keep flag dropped and the loaded game restored.
  virtual bool HasChoiceSave() = 0;
  virtual bool LoadChoiceSave() = 0;
  virtual void RestoreChoiceSave() = 0;
  // The quick save (slot 75): whether it exists, writing it, loading it after its question
  // (true when it loaded).
  virtual bool HasQuickSave() = 0;
  virtual void QuickSave() = 0;
  virtual bool QuickLoad() = 0;
  // The application's quit question.
  virtual void QueryQuit() = 0;
  // Whether a movie plays (the keys that open screens wait for its end).
  virtual bool IsMoviePlaying() = 0;
  // For the window menu's Save, Load and System items: whether the title is listed and not
  // waiting; the title's own load and settings items; whether the save and load screen or the
  // system screen is listed.
  virtual bool IsTitleActive() = 0;
  virtual void OpenLoadFromMenu() = 0;
  virtual void OpenConfigFromMenu() = 0;
  virtual bool IsSaveLoadOrSystemListed() = 0;
};
