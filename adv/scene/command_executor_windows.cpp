// The executor's window commands (frames, places, order, pictures, layouts) and the voice stop
// of a click wait.
#include <cstring>

#include "adv/scene/command_executor.h"
#include "adv/text/message_draw.h"
#include "adv/text/text_layer.h"

namespace {

constexpr i32 kSpeakerLayer = 7;
constexpr i32 kFirstVoice = 5;

}  // namespace

LayerRecord& CommandExecutor::Frame() { return s.windowLayers[s.currentWindow]; }
LayerRecord& CommandExecutor::TextPanel() { return s.windowLayers[s.currentWindow + 3]; }

int CommandExecutor::WinFrame() {
  if (!HasWindow()) return 1;
  Frame().shown = Is(0, "ON") ? 1 : 0;
  if (Frame().shown) TextPanel().shown = 1;
  g.m_dwRecompose = 1;
  return 1;
}

// The emptied page is drawn again and the reveal records are zeroed with it: records left from
// the cleared page would make the next page wait for characters that are gone.
int CommandExecutor::WinClear() {
  if (!HasWindow()) return 1;
  const MessageWindow& window = s.windows[s.currentWindow];
  if (CDirectDrawSurface* panel = g.m_Slots.GetSurface(TextPanel().slot); panel && g.m_pText) {
    DrawPageInto(*g.m_pText, panel, window, 0, 0, 1);
  }
  std::memset(g.m_pReveal.get(), 0, sizeof(TextReveal));
  s.windowLayers[kSpeakerLayer].shown = window.speakerName[0] ? 1 : 0;
  return 1;
}

int CommandExecutor::WinPos() {
  if (!HasWindow()) return 1;
  const bool defX = Is(0, "Def"), defY = Is(1, "Def");
  const i32 x = defX ? 0 : Value(0);
  const i32 y = defY ? 429 : Value(1);
  s.windowPosition = !defX && !defY ? 1 : 0;
  CGameMain::SetRecordPos(Frame(), x, y);
  CGameMain::SetRecordPos(TextPanel(), x + 125, y + 47);
  return 1;
}

int CommandExecutor::WinCurrent() {
  const i32 n = Value(0);
  if (n >= 0 && n < kWindowCount) s.currentWindow = n;
  return 1;
}

// A higher priority is drawn further back; each frame goes just behind its own text panel.
int CommandExecutor::WinSetPry() {
  for (i32 k = 0; k < kWindowCount; ++k) {
    const i32 p = 10 * Value(k);
    s.windowLayers[k].priority = p + 1;
    s.windowLayers[k + 3].priority = p;
  }
  return 1;
}

int CommandExecutor::WinImage() {
  if (!HasWindow()) return 1;
  g.SetImageSlotFromFile(Frame(), args[0], g.m_pPict);
  const ImageSlotRecord* frame = g.m_Slots.GetRecord(Frame().slot);
  const i32 w = frame ? frame->width : 0, h = frame ? frame->height : 0;
  g.SetImageSlotFromColor(TextPanel(), w, h, 128, 128, 128, 128);
  // The record keeps its grey, but the panel starts empty, as a drawn page leaves it: the reveal
  // copies only each character's rectangle onto the panel, so a grey fill would show around the
  // characters, and over the frame before them, until the page is drawn whole.
  if (CDirectDrawSurface* panel = g.m_Slots.GetSurface(TextPanel().slot)) ClearLayerImage(panel);
  return 1;
}

int CommandExecutor::WinType() {
  s.novel = Is(0, "novel") || Is(0, "ノベル") ? 1 : 0;
  return SetFrame();
}

int CommandExecutor::WinFrameType() {
  const i32 n = Value(0);
  s.frameType = n == 1 || n == 2 ? n : 0;
  return SetFrame();
}

int CommandExecutor::SetFrame() {
  if (HasWindow()) g.SetWindowFrame(s, kNovelCommandPlaces);
  return 1;
}

// The voices of the page play on; a voice left from an earlier page stops and is forgotten.
int CommandExecutor::KW() {
  if (!HasWindow() || Sys().VoiceStopOnAdvance != 0) return 1;
  const MessageWindow& window = s.windows[s.currentWindow];
  if (!window.HasVoiceName()) return 1;
  for (i32 ch = kFirstVoice; ch < kSoundChannels; ++ch) {
    if (window.voiceNames[ch - kFirstVoice][0]) continue;
    if (ISoundChannel* channel = g.m_Data.GetSoundChannel(ch)) channel->Stop();
    std::memset(s.sounds[ch].name, 0, sizeof(s.sounds[ch].name));
  }
  return 1;
}
