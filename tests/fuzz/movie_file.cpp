// A movie file as the players open it: the container, its video decoded frame by frame into a
// picture of the screen's format, and its sound fed into a device, on a virtual clock that runs
// the stream through to its end (a second at most), then a seek back and the first frame into a
// larger picture of a 16-bit format. A player keeps to one format, and each change of format
// makes the scaler anew, so the format changes once an input, not at every frame. The card pulls
// a tenth of the clock's time: enough to move the play cursor, so that every frame tops the
// sound up, while the mix (the same work whatever the file) costs a tenth of a whole second's.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/backend/headless/headless_audio.h"
#include "platform/clock.h"
#include "platform/movie.h"
#include "tests/fuzz/fuzz_file.h"

namespace {

struct Device {
  plat::HeadlessAudio output;
  std::shared_ptr<plat::SoundDevice> device;
  Device() {
    plat::SetAudioOutput(&output);
    DirectSoundCreate(&device);
    plat::SetMovieSoundDevice(device.get());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Device sound;
  static plat::VirtualClock clock;
  plat::SetClock(&clock);
  const std::string path = fuzz::WriteTempFile(data, size, "movie.mpg");
  std::string why;
  std::unique_ptr<plat::MovieFile> movie = plat::MovieFile::Open(path, &why);
  if (!movie) return 0;
  plat::PixelMemory screen, wide;
  screen.Allocate(movie->Width(), movie->Height(), plat::kFormat8888, 4);
  wide.Allocate(movie->Width() + 3, movie->Height() + 1, plat::kFormat565, 4);
  movie->Seek(0);
  movie->Run();
  for (int step = 0; step < 10 && movie->Time() < movie->Duration(); ++step) {
    clock.Advance(100);
    movie->Render(screen.Map());
    sound.output.Advance(441);
  }
  movie->Seek(0);
  movie->Render(wide.Map());
  movie->Stop();
  return 0;
}
