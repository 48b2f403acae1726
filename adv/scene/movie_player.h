#pragma once
// The movie a script plays, as the MoviePlay command hands it over.
#include <string>

#include "platform/types.h"

class CWaitLink;

class IMoviePlayer {
 public:
  virtual ~IMoviePlayer() = default;
  // Whether the settings ask for movies to be left out.
  virtual bool SkipMovies() = 0;
  // The game's install folder, ending with a backslash.
  virtual std::string InstallFolder() = 0;
  // Opens the movie at `path` in the player the back surface's pixel format chooses and lets a
  // click cut it short; its wait link, or null when it could not be opened (the player has said
  // why).
  virtual CWaitLink* Open(const std::string& path) = 0;
};
