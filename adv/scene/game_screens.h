#pragma once
// The application's other screens as the in-game screen reaches them: the yes/no question, the
// title, the extras screen and the system screen. The returns to the title and to the extras
// menu are the in-game screen's own logic; this is what they call.
#include "platform/types.h"

class CWaitLink;

class IGameScreens {
 public:
  virtual ~IGameScreens() = default;
  // Asks a yes/no question (a modal box); answers 2 yes or 1 no, which GetAnswer keeps.
  virtual u32 Ask(const char* text) = 0;
  // The answer of the last question: 0 none, 1 no, 2 yes. The TitleReturn command sets 2.
  virtual u32 GetAnswer() = 0;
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
};
