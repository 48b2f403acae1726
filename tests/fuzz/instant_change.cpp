// The picture sequences' definitions: the input is InstantChange.csv, read at start-up as the
// program reads it. Every sequence it names (a key ending in "_枚数") is then started on a small
// screen over a picture archive of three pictures; one that starts runs a few frames, and a
// click must end it on the next frame.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "adv/scene/scene_effects.h"
#include "adv/script/archive_key.h"
#include "effects/trans_instant_change.h"
#include "engine/arc_file.h"
#include "engine/message_chain.h"
#include "engine/scoped_surface_format.h"
#include "engine/task_manager.h"
#include "platform/clock.h"
#include "tests/fuzz/fuzz_file.h"
#include "tests/shared/task_frame.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/grey_picture.h"

namespace {

constexpr i32 kW = 16, kH = 8;
constexpr int kMaxStarts = 8;
constexpr int kFramesBeforeClick = 4;
constexpr std::string_view kCountKey = "_枚数";

std::unique_ptr<CArcFile> OpenArchive(const std::vector<tools::ArcInput>& entries,
                                      const char* name) {
  const std::vector<u8> arc = tools::BuildArc(entries, kGameArchiveKey, true);
  auto archive = std::make_unique<CArcFile>();
  archive->SetKey(kGameArchiveKey);
  archive->Open(fuzz::WriteTempFile(arc.data(), arc.size(), name).c_str());
  return archive;
}

// The pictures the definitions may name: a.bmp, b.bmp (smaller than the screen) and c.bmp.
std::unique_ptr<CArcFile> Pictures() {
  auto grey = [](int w, int h, int v) {
    return tools::WriteBmp24(tools::GreyPicture(w, h, [v](int, int) { return v; }));
  };
  return OpenArchive(
      {{"a.bmp", grey(kW, kH, 10)}, {"b.bmp", grey(3, 2, 20)}, {"c.bmp", grey(kW, kH, 30)}},
      "Pict.arc");
}

// The names of the sequences the input defines a count for, as the table would key them.
std::vector<std::string> SequenceNames(std::string_view text) {
  std::vector<std::string> names;
  while (!text.empty() && names.size() < kMaxStarts) {
    const std::size_t end = text.find_first_of("\r\n");
    std::string key;
    for (char c : text.substr(0, std::min(end, text.find('=')))) {
      if (c != ' ' && c != '\t') key += c;
    }
    if (key.ends_with(kCountKey)) names.push_back(key.substr(0, key.size() - kCountKey.size()));
    text = end == std::string_view::npos ? "" : text.substr(end + 1);
  }
  return names;
}

struct Scene : ISequenceScene {
  int SetSeenFlag(const char*) override { return 1; }
  void SetSequenceBackground(const char*) override {}
};

struct Stage {
  Stage() { back.Create(kW, kH, plat::DDSCAPS_SYSTEMMEMORY); }
  void Frame() {
    clock.Advance(50);
    RunTaskFrame(tasks);
  }
  void Run(const std::string& name, u32 repeats) {
    if (!sequence.Start(&back, name.c_str(), repeats, scene)) return;
    CWaitLink waiter;
    sequence.GetWaitLink().SetTarget(&waiter);
    sequence.SetSkippable(1);
    waiter.SetWaiting(1);
    for (int i = 0; i < kFramesBeforeClick && tasks.Contains(&sequence); ++i) Frame();
    chain.Dispatch(nullptr, WM_LBUTTONUP, 0, 0);
    Frame();
    // A sequence a click does not end would hold the game for ever.
    if (tasks.Contains(&sequence) || !waiter.IsWoken()) std::abort();
  }

  const ScopedSurfaceFormat surfaces{plat::kFormat8888};
  plat::VirtualClock clock{1000};
  plat::ScopedClock scopedClock{&clock};
  CTaskManager tasks;
  CMessageChain chain;
  TransitionBusyFlag busy;
  CDirectDrawSurface back;
  std::unique_ptr<CArcFile> pict = Pictures();
  const TransitionEnv env{&tasks, &chain, pict.get(), kW, kH, &busy};  // the sequence keeps it
  CTransInstantChange sequence{env};
  Scene scene;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  fuzz::QuietDialogs();
  static Stage* stage = new Stage;
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  const std::unique_ptr<CArcFile> script =
      OpenArchive({{"InstantChange.csv", std::vector<u8>(bytes, bytes + size)}}, "Script.arc");
  if (!stage->sequence.LoadDefinitions(script.get())) return 0;
  u32 repeats = 1;
  for (const std::string& name : SequenceNames(text)) stage->Run(name, repeats++ % 3);
  return 0;
}
