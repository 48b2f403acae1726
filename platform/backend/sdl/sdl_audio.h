#pragma once
// The sound card through SDL audio.
#include <memory>
#include <string>

#include "platform/audio.h"

namespace plat {

// Null, with the reason, when SDL has no real audio driver (none, or only its dummy one).
std::unique_ptr<AudioOutput> OpenSdlAudio(std::string* reason);

}  // namespace plat
