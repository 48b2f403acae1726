#pragma once
// The screens the title opens beside the game itself: the save and load screen, the system
// screen, the extras screen and gallery, and the opening movie. Each opening call answers
// whether the screen opened; one that opened wakes `wake` when it closes.
#include <string>

#include "platform/types.h"

class CDirectDrawSurface;
class CWaitLink;

class ITitleScreens {
 public:
  virtual ~ITitleScreens() = default;
  // The save and load screen in load mode over `back`.
  virtual bool OpenLoad(CDirectDrawSurface* back, CWaitLink* wake) = 0;
  // Whether the save and load screen loaded a game before it closed.
  virtual bool HasLoadedGame() = 0;
  virtual bool IsSaveLoadListed() = 0;
  // The quick save (slot 75): whether it exists; loading it into the game (false when it could
  // not be read, and the game is left as it was).
  virtual bool HasQuickSave() = 0;
  virtual bool LoadQuickSave() = 0;
  // The system screen prepares itself and draws its first picture into `into`; then it opens.
  virtual bool PrepareSystemScreen(CDirectDrawSurface* into) = 0;
  virtual void OpenSystemScreen(CWaitLink* wake) = 0;
  virtual bool IsSystemScreenListed() = 0;
  virtual bool OpenExtras(CDirectDrawSurface* back, CWaitLink* wake) = 0;
  virtual bool OpenGallery(CDirectDrawSurface* back, CWaitLink* wake) = 0;
  // The opening movie at `path`, skippable, in the player the movie seam chooses.
  virtual bool PlayOpeningMovie(const std::string& path, CWaitLink* wake) = 0;
};
