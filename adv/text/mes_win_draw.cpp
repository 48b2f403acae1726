/*
 * Draws the message window layers, the system buttons and the animated click-wait icon.
 * DrawWindows paints the layers directly, while RedrawWindowsOverScene first restores the scene
 * beneath them. CMesWinDraw is the task that calls DrawWindows during one kind of wait and
 * DrawWaitIcon otherwise, after Start has listed it and turned the windows on. Everything about
 * the current screen comes from the host, but the icon's animation state is global to the program.
 */
#include "adv/text/mes_win_draw.h"

#include <algorithm>

#include "engine/task_manager.h"

namespace {

constexpr i32 kIconFrames = 7;
constexpr i32 kIconRow = 52;
constexpr i32 kFirstFrameCalls = 15;
constexpr i32 kOtherFrameCalls = 3;
constexpr i32 kChoiceBarWidth = 400;
constexpr i32 kChoiceBarHeight = 24;

// The icon's frame and the calls it has been held for, shared by the whole program.
i32 g_WaitIconFrame = 0;
i32 g_WaitIconCalls = 0;

// Calls fn(index, layer) for each window layer in the drawing order.
template <typename Fn>
void ForEachWindowLayer(GameState& state, Fn fn) {
  for (i32 k = 0; k < kWindowLayers; ++k) {
    const i32 index = state.windowOrder[k];
    // Entries outside the layer range are skipped, so the order table can hold unused places.
    if (index < 0 || index >= kWindowLayers) continue;
    fn(index, state.windowLayers[index]);
  }
}

void DrawLayerImage(CDirectDrawSurface* target, const LayerRecord& layer, CDirectDrawSurface* image,
                    i32 w, i32 h) {
  if (image) target->Blt(layer.x, layer.y, w, h, image, 0, 0, layer.blitMode);
}

}  // namespace

void DrawWindows(CDirectDrawSurface* target, IMessageWindowHost& host) {
  GameState& state = host.GetState();
  ForEachWindowLayer(state, [&](i32 index, const LayerRecord& layer) {
    if (!layer.inUse || !layer.shown) return;
    if (index == kChoiceBarLayer) {
      if (state.selectionMode == 1) host.DrawChoiceBox(target);
      return;
    }
    CDirectDrawSurface* image = host.GetSlotImage(layer.slot);
    if (image) DrawLayerImage(target, layer, image, image->GetWidth(), image->GetHeight());
  });
  host.DrawSystemButtons(target);
}

void RedrawWindowsOverScene(CDirectDrawSurface* target, IMessageWindowHost& host) {
  GameState& state = host.GetState();
  CDirectDrawSurface* scene = host.GetSceneImage();
  // The scene is restored under all layers before the second pass draws them; in a single pass,
  // restoring one layer would wipe the overlapping part of another already drawn. Layers in use
  // but not shown are restored too, which is how a hidden window disappears.
  ForEachWindowLayer(state, [&](i32 index, const LayerRecord& layer) {
    if (!layer.inUse) return;
    if (index == kChoiceBarLayer) {
      if (state.selectionMode == 1) host.DrawChoiceBox(target);
      return;
    }
    CDirectDrawSurface* image = host.GetSlotImage(layer.slot);
    if (image && scene) {
      target->Blt(layer.x, layer.y, image->GetWidth(), image->GetHeight(), scene, layer.x, layer.y,
                  0);
    }
  });
  ForEachWindowLayer(state, [&](i32 index, const LayerRecord& layer) {
    if (!layer.inUse || !layer.shown) return;
    CDirectDrawSurface* image = host.GetSlotImage(layer.slot);
    if (index == kChoiceBarLayer) {
      // Here the bar's own image is drawn at a fixed 400 × 24, and only while a choice is
      // selected.
      if (host.HasSelectedChoice()) {
        DrawLayerImage(target, layer, image, kChoiceBarWidth, kChoiceBarHeight);
      }
      return;
    }
    if (image) DrawLayerImage(target, layer, image, image->GetWidth(), image->GetHeight());
  });
  host.DrawSystemButtons(target);
}

void DrawWaitIcon(CDirectDrawSurface* target, i32 x, i32 y, IMessageWindowHost& host) {
  GameState& state = host.GetState();
  // Keeps the index into settings valid whatever the state holds.
  const i32 current = std::clamp(state.currentWindow, 0, kWindowCount - 1);
  // Returning before the counter moves freezes the animation at its present frame.
  if (host.IsWaiting() || host.IsConfirmListed() || state.selectionMode == 1 ||
      state.selectionMode == 3 || state.settings[current].frame == 0) {
    return;
  }
  // Frame 0 stays for 15 calls and the six others for 3 each, so a cycle takes 15 + 6 × 3 = 33
  // calls.
  const i32 hold = g_WaitIconFrame == 0 ? kFirstFrameCalls : kOtherFrameCalls;
  if (++g_WaitIconCalls >= hold) {
    g_WaitIconCalls = 0;
    g_WaitIconFrame = (g_WaitIconFrame + 1) % kIconFrames;
  }
  // Tested after the count, so the animation runs on unseen and the icon appears at whichever
  // frame it has reached.
  if (!host.IsWaitingForClick() || !state.waitIcon) return;
  // The screen image still holds the window under the icon; the bare scene would cut a hole in it.
  CDirectDrawSurface* screen = host.GetScreenImage();
  CDirectDrawSurface* parts = host.GetPartsImage();
  if (screen) target->Blt(x, y, kWaitIconW, kWaitIconH, screen, x, y, 0);
  if (parts) {
    // The frames lie side by side in the parts image: frame 3 starts at x = 48 × 3 = 144.
    target->Blt(x, y, kWaitIconW, kWaitIconH, parts, kWaitIconW * g_WaitIconFrame, kIconRow, 2);
  }
}

CMesWinDraw::CMesWinDraw(IMessageWindowHost* host) : m_pHost(host) {
  SetName("CMesWinDraw::EventProc");
  SetHandler(0, static_cast<CTask::Handler>(&CMesWinDraw::EventProc));
}

void CMesWinDraw::Start(CTaskManager* tasks) {
  tasks->AddTask(this, TASK_PRIORITY_MESSAGE);
  m_dwWindowsShown = 1;
}

void CMesWinDraw::EventProc() {
  if (m_pHost->IsRunThrough() || m_dwWindowsShown == 0) return;
  CDirectDrawSurface* back = m_pHost->GetBackSurface();
  if (!back) return;
  // DrawWaitIcon returns at once while the host is waiting, so the windows and the icon are not
  // drawn together.
  if (m_pHost->IsWaiting() && m_pHost->GetWaitKind() == 1 && m_pHost->GetState().display == 1) {
    DrawWindows(back, *m_pHost);
  }
  DrawWaitIcon(back, kWaitIconX, kWaitIconY, *m_pHost);
}
