/*
 * Runs the in-game screen as a task: it sets up the layers and image slots for a script, reads
 * script lines until one has to stop, and steps the page, the clicks, the timers and the sounds.
 * EventProc1 is the centre: it handles pending flags first, then clicks, then either reads on
 * through RunScript or steps the shown page through StepReveal. m_dwScriptWait, the wait timer and
 * selectionMode decide which of the two happens, while clicks from the player, from auto mode and
 * from skip all arrive through m_dwClick. StartScript fills the state, and Open puts the screen on
 * the task list.
 */
#include "adv/scene/game_main.h"

#include <cstring>

#include "adv/save/system_data.h"
#include "adv/scene/game_screens.h"
#include "adv/scene/screen_copy.h"
#include "adv/text/message_draw.h"
#include "engine/arc_file.h"
#include "engine/draw.h"
#include "engine/message_chain.h"
#include "engine/mouse.h"
#include "engine/task_manager.h"
#include "platform/clock.h"
#include "platform/sjis.h"

namespace {

constexpr u32 kTaskPriority = 0x80000000u;
constexpr i32 kFirstVoice = 5;
constexpr i32 kLastVoice = 13;

bool IsScriptStop(LineResult r) {
  switch (r) {
    case kLineKeyWait:
    case kLineTimedWait:
    case kLineWindowImage:
    case kLineSound:
    case kLineLayer:
    case kLineStopFrame:
    case kLineRenderUpdate:
    case kLineWindowRedraw:
    case kLineSelect:
    case kLineMaskSelect:
    case kLinePlaceSelect:
    case kLineEnd:
      return true;
    default:
      return false;
  }
}

// While the run-through flag is on these codes read on as plain commands.
bool CountsAsExecInRunThrough(LineResult r) {
  switch (r) {
    case kLineKeyWait:
    case kLineTimedWait:
    case kLineWindowImage:
    case kLineSound:
    case kLineLayer:
    case kLineStopFrame:
    case kLineRenderUpdate:
    case kLineWindowRedraw:
    case kLineSpeaker:
      return true;
    default:
      return false;
  }
}

}  // namespace

void StartTimer(TimerRecord& record, u32 ms) {
  record.running = 1;
  record.start = timeGetTime();
  record.duration = ms;
}

int TimerExpired(TimerRecord& record) {
  // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms. The
  // elapsed time must exceed the duration, so a timer of 500 expires at 501 ms at the earliest.
  if (!record.running || timeGetTime() - record.start <= record.duration) return 0;
  // Clearing the record makes each start report its expiry once.
  record = TimerRecord{};
  return 1;
}

CGameMain::CGameMain(const GameMainContext& context, const GameMainSeams& seams)
    : m_Data(*context.data),
      m_pPict(context.pict),
      m_pPict2(context.pict2),
      m_pTasks(context.tasks),
      m_pChain(context.chain),
      m_pDraw(context.draw),
      m_pBack(context.back),
      m_pText(context.text),
      m_pWindow(context.window),
      m_Seams(seams),
      m_WinDraw(this),
      m_pReveal(std::make_unique<TextReveal>()) {
  std::memset(m_pReveal.get(), 0, sizeof(TextReveal));
  CTask::SetName("CGameMain::EventProc");
  ResetButtonState();
  SetHandler(0, static_cast<CTask::Handler>(&CGameMain::EventProc));
  SetHandler(1, static_cast<CTask::Handler>(&CGameMain::EventProc1));
  // The destructor takes both registrations back, so the data, which this object only refers to,
  // is not left pointing at a screen that is gone.
  m_Data.SetScriptHost(this);
  m_Data.GetSaveData().SetScene(this);
}

CGameMain::~CGameMain() {
  Clear();
  m_Data.GetSaveData().SetScene(nullptr);
  m_Data.SetScriptHost(nullptr);
}

int CGameMain::StartScript(std::string_view name) {
  GameState& state = GetState();
  m_Data.InitState(state);
  m_Data.LoadScript(state, name);
  state.systemIcon = 0;
  state.selectionMode = 0;
  Clear();
  m_Parts.Load("WIN_PARTS.BMP", m_pPict);
  m_Frame.Load("M_frame_A.bmp", m_pPict);
  m_PlaceParts.Load("場所選択パーツ.bmp", m_pPict);
  m_PlaceSlide = {};
  std::memset(state.reserved104392, 0, sizeof(state.reserved104392));
  const SystemData& sys = GetSystem();
  // Window k uses layer and slot k for its frame and 3 + k for its text panel, and only window 0
  // starts shown. The panel sits 125 to the right of the frame and 47 below it, so a frame at 0,
  // 429 puts it at 125, 476, the same offsets that WinPos keeps.
  for (i32 k = 0; k < kWindowCount; ++k) {
    LayerRecord& frame = state.windowLayers[k];
    frame.inUse = 1, frame.blitMode = 2, frame.slot = k, frame.shown = k == 0;
    SetRecordPos(frame, 0, 429);
    m_Slots.SetColorSlot(k, 1, 800, 600, static_cast<u8>(sys.WindowColor[0]),
                         static_cast<u8>(sys.WindowColor[1]), static_cast<u8>(sys.WindowColor[2]));
    // The name goes into the slot record now, because the records are copied into the state
    // further down and RestoreScene works from that copy.
    sjis::CopyField(m_Slots.GetRecord(k)->name, 32, "M_frame_A.bmp");
    LayerRecord& panel = state.windowLayers[3 + k];
    panel.inUse = 1, panel.blitMode = 2, panel.slot = 3 + k, panel.shown = k == 0;
    SetRecordPos(panel, 125, 476);
    m_Slots.SetColorSlot(3 + k, 1, 800, 600, 0, 0, 0);
  }
  state.shownSet.layers[0].slot = 6;
  m_Slots.SetColorSlot(6, 1, 800, 600, 0, 0, 0);
  state.preparedSet.layers[0].slot = 7;
  m_Slots.SetColorSlot(7, 1, 800, 600, 0, 0, 0);
  LayerRecord& bar = state.windowLayers[6];
  bar.slot = 9, bar.inUse = 1, bar.blitMode = 2, bar.shown = 0;
  m_Slots.SetColorSlot(9, 1, 480, 23, 200, 200, 200);
  LayerRecord& nameFrame = state.windowLayers[7];
  nameFrame.slot = 10, nameFrame.shown = 1, nameFrame.inUse = 1, nameFrame.blitMode = 2;
  nameFrame.priority = 0;
  SetRecordPos(nameFrame, 0, 423);
  m_Slots.SetColorSlot(10, 1, 368, 49, 200, 200, 200);
  sjis::CopyField(m_Slots.GetRecord(10)->name, 32, "M_frame_name.bmp");
  // The restore rebuilds the slots from the records in the state.
  for (i32 i = 0; i < kImageSlots; ++i) state.slots[i] = *m_Slots.GetRecord(i);
  RestoreScene(state);
  ComposeScene(m_Scene, state.shownSet);
  ComposeScene(m_PrevScene, state.preparedSet);
  m_dwScriptWait = 0;
  return 1;
}

int CGameMain::Open() {
  if (m_pChain) m_pChain->Register(this, MESSAGE_KIND_SCREEN);
  if (m_pTasks) m_pTasks->AddTask(this, kTaskPriority);
  m_WaitLink.SetWaiting(0);
  m_nWaitKind = 0;
  if (m_pDraw) m_pDraw->SetFrameRate(30);
  if (m_pTasks) m_WinDraw.Start(m_pTasks);
  ResetButtonState();
  m_dwMenuOpen = 0;
  return 1;
}

int CGameMain::Close() {
  // Leaving the game is one of the moments the player's progress reaches the disk.
  if (IsRunning()) m_Seams.choiceSaves.SaveProgress();
  SetRemovePending(1);
  SetKill(1);
  m_WaitLink.SetWaiting(1);
  m_nWaitKind = 1;
  Clear();
  return 1;
}

bool CGameMain::IsRunning() const {
  return m_pTasks && m_pTasks->Contains(const_cast<CGameMain*>(this));
}

int CGameMain::JumpR(GameState& state, const char* script, const char* label, u32 push) {
  // The return point is taken before the load, while the state still stands in the calling script.
  // A failed push or load gives 0 and no jump; an empty script name jumps within the present
  // script.
  if (push == 1 && !m_Data.PushReturnPoint(state)) return 0;
  if (script && script[0] && !m_Data.LoadScript(state, script)) return 0;
  return m_Data.JumpToLabel(state, label) ? 1 : 0;
}

// Returns 0 when a skip was running and has been ended, 1 when there was nothing to end.
int CGameMain::EndSkip() {
  const bool was = m_dwSkip != 0;
  if (was) ShowSkipEnded();
  m_dwSkip = 0;
  return was ? 0 : 1;
}

// The skip button goes dark wherever the game waits (a selection composes nothing by itself).
void CGameMain::ShowSkipEnded() {
  if (m_pDraw) m_pDraw->SetFrameRate(30);
  m_dwRecompose = 1;
}

// Ends one mode per call, auto mode before skip, so with both on the skip needs a second call. As
// in EndSkip, 0 means that something was switched off.
int CGameMain::EndAutoOrSkip() {
  SystemData& sys = GetSystem();
  if (sys.AutoMode) {
    sys.AutoMode = 0;
    m_AutoTimer = TimerRecord{};
    return 0;
  }
  return EndSkip();
}

void CGameMain::ClearAutoMode() {
  GetSystem().AutoMode = 0;
  m_dwSavedAuto = m_dwCtrlSkip = m_dwSavedSkip = m_dwSavedReadSkip = 0;
}

CDirectDrawSurface* CGameMain::GetWorkSurface(i32 i) {
  return i == 0 ? &m_Scene : i == 1 ? &m_PrevScene : nullptr;
}

void CGameMain::Redraw() {
  m_dwRecompose = 1;
  EventProc();
}

void CGameMain::AddBacklog(const GameState& state) { m_Seams.backlog.Add(state); }
void CGameMain::ClearBacklog() { m_Seams.backlog.Clear(); }

int CGameMain::ConfirmReturn() {
  IGameScreens& screens = m_Seams.screens;
  screens.BuildTitleBackground();
  if (!IsRunning()) return 0;
  if (screens.IsConfirmListed()) return 1;
  if (screens.IsStartedFromExtras()) {
    // Here the answer is used straight away, and 2 is the one that leaves; on the other path
    // EventProc1 reads it later through GetAnswer.
    if (screens.Ask(kAskReturnToMenu) != 2) return 0;
    ReturnToTitle();
    return 1;
  }
  // The logic acts on the answer in its next run.
  screens.Ask(kAskReturnToTitle);
  m_dwTitleReturn = 1;
  return 1;
}

void CGameMain::ReturnToTitle() {
  Clear();
  Close();
  m_nSelected = -1;
  GetState().selectionMode = 0;
  LeaveForTitleOrExtras();
}

// A game from the extras goes back to them, mark cleared; any other game's end brings the title
// back with its logo, or nothing would be left on the screen.
void CGameMain::LeaveForTitleOrExtras() {
  IGameScreens& screens = m_Seams.screens;
  if (screens.IsStartedFromExtras()) {
    screens.ReturnToExtras();
  } else {
    screens.StartWithLogo();
  }
}

// The second archive wins when it holds the name; otherwise the first is returned without a look
// inside, so the result does not prove that the picture exists.
CArcFile* CGameMain::PictureArchiveOf(const char* name) const {
  return m_pPict2 && m_pPict2->Find(name) ? m_pPict2 : m_pPict;
}

// ---- Script reading -------------------------------------------------------------------------

void CGameMain::RunScript() {
  GameState& state = GetState();
  LineResult r = kLineNothing;
  bool stopped = false;
  for (int lines = 0; lines < kMaxLinesPerFrame; ++lines) {
    r = m_Data.NextLine(state);
    // Under run-through a key wait becomes kLineExec and reading goes on, but a selection or the
    // script's end keeps its code and still stops.
    if (m_dwRunThrough && CountsAsExecInRunThrough(r)) r = kLineExec;
    if (r == kLineExec || r == kLineSpeaker) {
      ExecCommand(state);
      continue;
    }
    if (IsScriptStop(r)) {
      stopped = true;
      break;
    }
  }
  // A script that ran the frame's lines without a stop goes on in the next frame.
  if (!stopped) return;
  ExecCommand(state);
  AfterRunCode(state, r);
}

// There are three cases. A running skip with m_dwReadSkip set ends at the first unread page. With
// m_dwReadSkip set but no skip running, a read page files request 14 unless the menu is open.
// Otherwise an unread page ends the skip when SkipUnread is off, except in auto mode.
void CGameMain::SkipDecision() {
  // The already-read flag of the page's click wait, as the interpreter left it.
  const bool read = m_Data.GetSaveData().m_nAlreadyRead != 0;
  if (m_dwReadSkip && m_dwSkip) {
    if (!read) {
      PlayRememberedVoices();
      EndSkip();
    }
  } else if (m_dwReadSkip) {
    if (read && !m_dwMenuOpen) m_nPendingRequest = 14, m_dwRequestPending = 1;
  } else if (!GetSystem().SkipUnread && !read) {
    if (m_dwSkip) PlayRememberedVoices();
    if (!GetSystem().AutoMode) EndSkipAndReload();
  }
}

void CGameMain::DrawCurrentPage(GameState& state, i32 readColour) {
  const i32 c = state.currentWindow;
  if (c < 0 || c >= kWindowCount) return;
  CDirectDrawSurface* panel = m_Slots.GetSurface(state.windowLayers[3 + c].slot);
  if (!panel) return;
  // StepReveal writes through this layer slot, so the panel must be attached here before a reveal
  // begins.
  m_TextLayerSlot.Attach(panel, panel->GetWidth(), panel->GetHeight());
  if (m_pText) m_TextLayerSlot.DrawPage(*m_pText, state.windows[c], 0, 0, readColour);
  m_dwRecompose = 1;
  SortWindowPriority(state);
}

void CGameMain::DrawSpeakerFrame(GameState& state) {
  const i32 c = state.currentWindow;
  CDirectDrawSurface* frame = m_Slots.GetSurface(10);
  if (!frame || c < 0 || c >= kWindowCount) return;
  const MessageWindow& w = state.windows[c];
  if (w.speakerName[0] && state.novel == 0) {
    // The name is drawn into the picture itself, so a fresh copy is loaded each time to remove the
    // last one.
    frame->Release();
    frame->Load("M_frame_name.bmp", m_pPict);
    if (m_pText) DrawNameString(*m_pText, frame, w.speakerName, 72, 13, 255, 255, 255, 1);
    state.windowLayers[7].shown = 1;
  } else {
    frame->GetAlphaPlane().SafeFill(0);
    state.windowLayers[7].shown = 0;
  }
}

void CGameMain::StartReveal(GameState& state) {
  DrawSpeakerFrame(state);
  m_dwScriptWait = 1;
  m_nRevealState = 8;
  const i32 c = state.currentWindow;
  const MessageWindow& w = state.windows[c];
  const u32 speed =
      state.messageSpeedOn ? static_cast<u32>(state.messageSpeed) : GetSystem().TextSpeed;
  const i32 count = w.cellCount < kRevealChars ? w.cellCount : kRevealChars;
  // Characters already revealed stay: with 12 shown and a page grown to 30 cells, the reveal runs
  // from 12 to 30. After WinClear has zeroed the records it starts from 0 again.
  const i32 shown = m_pReveal->count < count ? m_pReveal->count : count;
  InitTextRevealFrom(*m_pReveal, w, shown, count, speed * 20);
  // A speed of 0 leaves out the reveal: state 0 makes StepReveal draw the whole page at once.
  if (speed == 0) m_nRevealState = 0;
}

bool CGameMain::AfterRunCode(GameState& state, LineResult r) {
  const bool page = r == kLineKeyWait || r == kLineTimedWait || r == kLineSelect;
  if (page) {
    SkipDecision();
    // The window index comes from the state (a saved game may hold anything).
    if (state.currentWindow >= 0 && state.currentWindow < kWindowCount &&
        state.windowLayers[3 + state.currentWindow].slot != -1) {
      DrawCurrentPage(state, r == kLineSelect ? 0 : 1);
    }
  }
  switch (r) {
    case kLineKeyWait:
    case kLineTimedWait:
      if (state.currentWindow >= 0 && state.currentWindow < kWindowCount) StartReveal(state);
      break;
    case kLineWindowImage:
    case kLineWindowRedraw:
      if (m_dwSkip) break;
      ComposeScene(m_EffectSource, state.preparedSet);
      DrawWindows(&m_EffectSource, *this);
      // The fade draws into m_pBack, so its starting picture has to be a copy of the screen and
      // not m_pBack itself.
      CopyScreen(&m_Snapshot, m_pBack);
      CrossFadeAndWait(100, m_pBack, &m_Snapshot, &m_EffectSource, -1, kFadeSkippable);
      m_dwRecompose = 1;
      break;
    case kLineLayer:
      SortChrPriority(state.preparedSet);
      ComposeScene(m_PrevScene, state.preparedSet);
      break;
    case kLineSelect:
      // Without a shown choice no selection opens, so the script can read on instead of waiting
      // for a pick that cannot be made.
      if (state.choicesShown > 0) {
        state.selectionMode = 1;
        m_dwScriptWait = 1;
        m_nRevealState = 0;
        m_Seams.choiceSaves.AutoSaveAtChoice();
      }
      break;
    case kLineMaskSelect:
      if (state.maskAreasShown > 0) state.selectionMode = 2;
      break;
    case kLinePlaceSelect:
      if (state.placeCount > 0) state.selectionMode = 3;
      break;
    case kLineEnd:
      m_dwScriptEnded = 1;
      break;
    default:
      break;
  }
  return true;
}

// ---- Per-frame logic ------------------------------------------------------------------------

void CGameMain::StopVoices() {
  for (i32 ch = kFirstVoice; ch <= kLastVoice; ++ch) {
    if (ISoundChannel* s = m_Data.GetSoundChannel(ch)) s->Stop();
  }
}

bool CGameMain::AnyVoicePlaying(bool ignoreLooping) {
  for (i32 ch = kFirstVoice; ch <= kLastVoice; ++ch) {
    ISoundChannel* s = m_Data.GetSoundChannel(ch);
    if (s && s->IsPlaying() && !(ignoreLooping && m_Seams.volumes.IsLooping(ch))) return true;
  }
  return false;
}

// A true result ends this run of EventProc1; false lets it go on to the script or the page.
bool CGameMain::HandleWindowsShownClick(GameState& state) {
  if (m_dwClick) {
    m_dwClick = 0;
    const MousePos pos = g_Mouse.GetPos();
    if (!m_dwSkip) {
      const i32 button = HitTestSystemButton(pos.x, pos.y);
      if (m_dwMenuOpen && button == 0) return true;
      const bool shown = state.systemIcon == 1 && GetSystem().SystemButtons == 1;
      if (button != 0 || m_dwMenuOpen) {
        if (shown && m_dwClickIgnore) {
          m_dwClickIgnore = 0;
        } else if (!GetSystem().AutoMode) {
          OnSystemButton(button);
          return true;
        }
      }
    }
    if (state.sysLock) return false;
    // A click during the reveal only completes it: state 8 becomes 0, StepReveal draws the whole
    // page and sets -1, and the next click ends the wait.
    if (m_dwScriptWait && m_nRevealState > 0) {
      m_nRevealState = 0;
    } else {
      // SltRun leaves the script waiting with its choices already shown: a player's click that
      // ends that wait is also the pick (swallowing it lost the first click on a choice). The
      // click a skip makes only ends the wait.
      const bool picks = !m_dwScriptWait || !m_dwSkip;
      if (m_dwScriptWait) EndClickWait(state);
      if (picks) OnSelectionClick(state, static_cast<i32>(pos.x), static_cast<i32>(pos.y));
    }
  }
  if (m_dwRightClick) {
    m_dwRightClick = 0;
    if (!m_dwSkip) {
      m_dwRecompose = 1;
      m_dwMenuOpen = !m_dwMenuOpen;
    }
    return true;
  }
  if (state.selectionMode == 1) TrackChoice(state);
  if (state.selectionMode == 3) TrackPlace(state);
  return false;
}

void CGameMain::EndClickWait(GameState& state) {
  m_dwScriptWait = 0;
  if (GetSystem().VoiceStopOnAdvance) StopVoices();
  for (i32 ch = kFirstVoice; ch <= kLastVoice; ++ch) {
    if (!state.sounds[ch].loop) std::memset(state.sounds[ch].name, 0, 32);
  }
  // Called for its side effect: it drops the replay flag when no voice sounds any more.
  VoicesPlaying();
}

// A reveal state above 0 means that characters are still appearing, 0 that the whole page is to be
// drawn in this run, and below 0 that it has been drawn and only the auto delay may still have to
// start.
void CGameMain::StepReveal(GameState& state) {
  const i32 c = state.currentWindow;
  if (c < 0 || c >= kWindowCount || state.windowLayers[3 + c].slot == -1) return;
  SystemData& sys = GetSystem();
  if (m_nRevealState > 0) {
    if (!m_pText || StepTextReveal(*m_pReveal, m_TextLayerSlot.GetLayer(), 0)) {
      m_nRevealState = 0;
    }
    m_dwWindowsOnly = 1;
  } else if (m_nRevealState < 0) {
    // Starts the auto delay late, for a page whose voice was still playing when it was drawn or on
    // which auto mode was switched on afterwards. Looping voices are ignored, since waiting for
    // their end would hold the page for good. AutoVoiceWait 3 gives 1500 ms.
    if (!m_AutoTimer.running && sys.AutoMode && !m_WaitTimer.running && !state.selectionMode &&
        !AnyVoicePlaying(true)) {
      StartTimer(m_AutoTimer, sys.AutoVoiceWait * 500);
    }
  } else {
    CDirectDrawSurface* panel = m_Slots.GetSurface(state.windowLayers[3 + c].slot);
    if (m_pText) DrawPageInto(*m_pText, panel, state.windows[c], 0, 0, state.selectionMode != 1);
    m_dwRecompose = 1;
    // The click is taken in the next run, where it ends the page's wait.
    if (m_dwSkip) m_dwClick = 1;
    if (sys.AutoMode && !m_WaitTimer.running && !state.selectionMode &&
        (!AnyVoicePlaying(false) || sys.VoiceMute)) {
      // One step is added to the setting, so that 0 still waits 500 ms; 3 gives 2000 ms.
      StartTimer(m_AutoTimer, (sys.AutoWait + 1) * 500);
    }
    m_nRevealState = -1;
  }
}

void CGameMain::EventProc1() {
  if (m_WaitLink.IsWoken()) {
    m_WaitLink.SetWoken(0);
    m_WaitLink.SetWaiting(0);
    m_nWaitKind = 0;
  }
  if (m_WaitLink.IsWaiting()) return;
  GameState& state = GetState();
  IGameScreens& screens = m_Seams.screens;
  if (m_dwEndOfScript) {
    m_dwEndOfScript = 0;
    ReturnToTitle();
    return;
  }
  if (m_dwMouseDown) {
    // The place selection shows the prepared set, whose panels and pressed frame change here.
    if (state.selectionMode == 3) ComposeScene(m_Scene, state.preparedSet);
    m_dwRecompose = 1;
  }
  if (StepPlacePanels()) {
    ComposeScene(m_Scene, state.preparedSet);
    m_dwRecompose = 1;
    return;
  }
  if (m_WinDraw.GetWindowsShown()) VoicesPlaying();
  if (m_dwScriptEnded) {
    Close();
    return;
  }
  // A closed screen reads no more of its script: what the script would start next (a panel, a
  // transition, a movie) would take the screen from the title, which would wait for ever.
  if (m_dwTitleReturn) {
    m_dwTitleReturn = 0;
    if (screens.GetAnswer() == 2) {
      Close();
      screens.StartAtTitle();
      return;
    }
  }
  if (m_dwMenuReturn) {
    m_dwMenuReturn = 0;
    if (screens.GetAnswer() == 2) {
      Close();
      LeaveForTitleOrExtras();
      return;
    }
  }
  if (m_dwSystemPending) {
    m_dwSystemPending = 0;
    screens.OpenSystemScreen(&m_WaitLink);
    m_WaitLink.SetWaiting(1);
  }
  if (DoRequest()) return;
  if (m_dwBacklogRequest) {
    m_dwBacklogRequest = 0;
    if (m_Seams.backlog.HasPages()) {
      StopVoices();
      if (m_WinDraw.GetWindowsShown()) m_Seams.backlog.Open(*this);
    }
  }
  UpdateBgmDucking();
  // With the windows hidden a click only brings them back. Both flags are cleared so that the same
  // click does not also turn the page, and no script line is read meanwhile.
  if (!m_WinDraw.GetWindowsShown()) {
    if (m_dwClick || m_dwRightClick) {
      m_dwClick = m_dwRightClick = 0;
      ShowWindowsAgain();
    }
    return;
  }
  if (HandleWindowsShownClick(state)) return;
  if (TimerExpired(m_WaitTimer)) m_dwScriptWait = 0;
  // Set again on each run while the movers go, so that neither a click nor the timer above can let
  // the script on early.
  if (m_dwMoversRunning) m_dwScriptWait = 1;
  if (!m_dwScriptWait && !m_WaitTimer.running && state.selectionMode == 0) {
    RunScript();
    // The script has moved on, so a delay counted for the old page must not turn the new one.
    m_AutoTimer = TimerRecord{};
    return;
  }
  if (GetSystem().AutoMode && m_nRevealState <= 0 && TimerExpired(m_AutoTimer)) m_dwClick = 1;
  if (m_dwSkip) m_nRevealState = 0;
  // A seen flag or system variable the script set reaches the disk while the page waits, so a
  // crash or a logout keeps what the player has seen.
  if (m_dwScriptWait) m_Seams.choiceSaves.SaveProgressIfChanged();
  StepReveal(state);
}

// ---- Sound ----------------------------------------------------------------------------------

void CGameMain::UpdateBgmDucking() {
  const SystemData& sys = GetSystem();
  ISoundChannel* m0 = m_Data.GetSoundChannel(0);
  ISoundChannel* m1 = m_Data.GetSoundChannel(1);
  if (sys.BgmDuck != 1 || !((m0 && m0->IsPlaying()) || (m1 && m1->IsPlaying()))) return;
  const i32 base = -70 * static_cast<i32>(sys.BgmVolume);
  const bool voice = AnyVoicePlaying(false);
  // The flag makes each change between voice and silence set the volumes once, not on every run.
  if (voice && !s_bBgmLowered) {
    // The depth moves the volume from base towards -7000. BgmVolume 20 and depth 50 give base
    // -1400, then (7000 - 1400) / 100 = 56 and 56 * 50 = 2800, so -4200; depth 100 gives -7000.
    const i32 lowered = base - ((7000 - 70 * static_cast<i32>(sys.BgmVolume)) / 100) *
                                   static_cast<i32>(sys.BgmDuckDepth);
    for (i32 ch = 0; ch < 2; ++ch) m_Seams.volumes.SetVolume(ch, sys.BgmMute, lowered, true);
    s_bBgmLowered = true;
  } else if (!voice && s_bBgmLowered) {
    for (i32 ch = 0; ch < 2; ++ch) m_Seams.volumes.SetVolume(ch, sys.BgmMute, base, true);
    s_bBgmLowered = false;
  }
}

void CGameMain::PlayRememberedVoices() {
  const MessageWindow& w = GetState().windows[0];
  for (i32 ch = kFirstVoice; ch <= kLastVoice; ++ch) {
    ISoundChannel* s = m_Data.GetSoundChannel(ch);
    if (!s) continue;
    if (s->IsPlaying()) s->Stop();
    // Channel 5 takes name 0 and channel 13 takes name 8, each read as a field of 32 bytes. A
    // channel without a name has been stopped above and stays silent.
    const char* name = w.voiceNames[ch - kFirstVoice];
    if (name[0]) s->Play(sjis::FieldText(name, 32), false);
  }
}

void CGameMain::ReplayVoices() {
  const MessageWindow& w = GetState().windows[0];
  if (!w.HasVoiceName()) return;
  for (i32 ch = kFirstVoice; ch <= kLastVoice; ++ch) {
    ISoundChannel* s = m_Data.GetSoundChannel(ch);
    if (!s) continue;
    if (s->IsPlaying()) s->Stop();
    const char* name = w.voiceNames[ch - kFirstVoice];
    if (name[0]) s->Play(sjis::FieldText(name, 32), GetSystem().VoiceRepeatLoop != 0);
  }
  // The flag marks these voices as a replay, so that VoicesPlaying can notice their end and
  // StopReplayedVoices knows that there is something to stop.
  m_dwVoiceReplay = 1;
  m_dwRecompose = 1;
}

void CGameMain::StopReplayedVoices() {
  if (!m_dwVoiceReplay) return;
  for (i32 ch = kFirstVoice; ch <= kLastVoice; ++ch) {
    ISoundChannel* s = m_Data.GetSoundChannel(ch);
    if (s && s->IsPlaying()) s->Stop();
  }
  m_dwVoiceReplay = 0;
}

// Returns 1 only during a replay; voices that play as part of the page give 0. Once the replay has
// ended, the flag is dropped and the screen is composed again.
int CGameMain::VoicesPlaying() {
  if (!m_dwVoiceReplay) return 0;
  if (AnyVoicePlaying(false)) return 1;
  m_dwVoiceReplay = 0;
  m_dwRecompose = 1;
  return 0;
}

// The volume settings count downwards: 0 gives volume 0 and 100 gives -7000. Channels 0 and 1
// follow the music setting and 2 to 4 the Se setting, while from 5 on each channel has its own
// voice volume: channel 7 with VoiceVolume[2] at 30 gives -2100.
void ChannelSetting(const SystemData& sys, i32 ch, u32& mute, i32& volume) {
  if (ch < 2) {
    mute = sys.BgmMute, volume = -70 * static_cast<i32>(sys.BgmVolume);
  } else if (ch < kFirstVoice) {
    mute = sys.SeMute, volume = -70 * static_cast<i32>(sys.SeVolume);
  } else {
    mute = sys.VoiceMute, volume = -70 * static_cast<i32>(sys.VoiceVolume[ch - kFirstVoice]);
  }
}

void CGameMain::ApplySoundVolumes() {
  for (i32 ch = 0; ch < kSoundChannels; ++ch) {
    u32 mute;
    i32 volume;
    ChannelSetting(GetSystem(), ch, mute, volume);
    m_Seams.volumes.SetVolume(ch, mute, volume, true);
  }
}

// The volumes are applied whether or not the screen runs; the pages are redrawn only while it is
// on the task list.
void CGameMain::ApplyVolumesAndRefresh() {
  const bool running = IsRunning();
  if (running) RedrawWindowPages(GetState());
  ApplyBufferVolumes();
  if (running) m_dwRecompose = 1;
}

// Sends the same settings as ApplySoundVolumes, but with false as the last argument of SetVolume.
void CGameMain::ApplyBufferVolumes() {
  for (i32 ch = 0; ch < kSoundChannels; ++ch) {
    u32 mute;
    i32 volume;
    ChannelSetting(GetSystem(), ch, mute, volume);
    m_Seams.volumes.SetVolume(ch, mute, volume, false);
  }
}
