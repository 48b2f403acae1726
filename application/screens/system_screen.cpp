/*
 * Shows the settings screen and edits member copies of the system settings and the scene skip
 * variable. Prepare loads the copies and pictures and has to run before Open, again after each
 * Close, which releases the pictures. WndProc turns presses, drags and releases into slider and
 * switch changes or into an action. EventProc draws in state 1, asks the action's question in
 * state 2 and carries it out through Act in state 3. StoreSettings writes the copies back, while
 * the display mode and the music volume take effect during editing.
 */
#include "application/screens/system_screen.h"

#include <algorithm>
#include <cstdio>

#include "adv/scene/game_screens.h"
#include "application/game_app.h"
#include "engine/mouse.h"

namespace {

// Scene skip is kept in the game's variables under this name, not in SystemData with the other
// settings.
constexpr const char* kSceneSkipVariable = "g_シーンスキップ";

// Switch groups: the setting each face belongs to.
enum SwitchGroup { kSceneSkip, kVoiceCut, kSkipUnread, kEffectMode, kFullScreen };

// A switch face: its code, where it is drawn (the hit area is [x + 1, x + 127) by
// [y + 1, y + 20)), its source row in the parts image, and the option it stands for.
struct SwitchFace {
  i32 code;
  i32 x, y;
  i32 sourceY;
  SwitchGroup group;
  u32 value;
};
constexpr SwitchFace kSwitches[] = {
    {14, 322, 232, 105, kSceneSkip, 1},  {15, 322, 253, 126, kSceneSkip, 0},
    {16, 322, 316, 147, kVoiceCut, 1},   {17, 322, 337, 168, kVoiceCut, 0},
    {18, 89, 336, 0, kSkipUnread, 0},    {19, 89, 357, 21, kSkipUnread, 1},
    {20, 89, 420, 42, kEffectMode, 1},   {21, 89, 441, 63, kEffectMode, 2},
    {22, 89, 462, 84, kEffectMode, 0},   {23, 322, 400, 189, kFullScreen, 1},
    {24, 322, 421, 210, kFullScreen, 0},
};

// Gives null for 0, sliders and buttons, so callers can pass any hit code and test the result.
const SwitchFace* FindSwitch(i32 code) {
  for (const SwitchFace& s : kSwitches) {
    if (s.code == code) return &s;
  }
  return nullptr;
}

// A slider: its knob's left edge at value 0 and its row's top (the knob is drawn at
// (x + value × 120 / 100, y); the hit area is [x + 1, x + 135) by [y + 1, y + 20)).
struct SliderRow {
  i32 x, y;
};
SliderRow SliderOf(i32 code) {
  if (code == CSystemScreen::kMusic) return {626, 159};
  if (code == CSystemScreen::kEffects) return {626, 186};
  if (code == CSystemScreen::kAutoWait) return {86, 170};
  if (code == CSystemScreen::kTextSpeed) return {86, 254};
  // Any other code is taken as a voice: the first row is at y 240, the next at 267. Callers have
  // to pass a slider code.
  return {626, 240 + 27 * (code - CSystemScreen::kFirstVoice)};
}
bool IsSlider(i32 code) {
  return code >= CSystemScreen::kMusic && code <= CSystemScreen::kTextSpeed;
}
bool IsRightSlider(i32 code) {
  return code >= CSystemScreen::kMusic && code < CSystemScreen::kAutoWait;
}

// The argument is 64 bits wide so that a huge unsigned setting does not wrap: 100 - 4294967295
// stays negative and becomes 0.
i32 Clamp100(i64 v) { return static_cast<i32>(std::clamp<i64>(v, 0, 100)); }

// The value of a slider at pointer x, integer division, limited to 0 to 100.
i32 ValueAt(i32 code, i32 x) {
  // The origin lies 8 pixels right of the knob's zero position, half the knob's 16 pixels, so the
  // knob centres on the pointer. On the right, x 694 gives 60 * 100 / 120 = 50, and the knob is
  // drawn from 686 to 702.
  return Clamp100((x - (IsRightSlider(code) ? 634 : 94)) * 100 / 120);
}

bool Inside(i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

// The three buttons: drawn at x (hit [x + 1, x + 63) by [545, 599)), source x in the parts image.
constexpr i32 kButtonX[] = {508, 612, 716};

}  // namespace

CSystemScreen::CSystemScreen(CGameApp& app) : CFullScreen(app) {
  SetHandler(0, static_cast<CTask::Handler>(&CSystemScreen::EventProc));
}

CSystemScreen::~CSystemScreen() = default;

u32 CSystemScreen::Prepare() {
  LoadSettings();
  CArcFile* pict = &m_App.GetArchive(kArcPict);
  m_Base.Release();
  m_Base.Load("sys_base.bmp", pict);
  m_Parts.Release();
  m_Parts.Load("sys_parts.bmp", pict);
  return 1;
}

// Values outside the sliders' range (a system data written by another version, an options
// dialog that allows more) are brought into it here, before they are drawn or stored back.
u32 CSystemScreen::LoadSettings() {
  const SystemData& s = m_App.GetSystemData();
  m_bSceneSkip = m_App.GetGameData().GetVariables().Get(kSceneSkipVariable) == 1 ? 1 : 0;
  // Volumes are stored the other way round from the sliders: a stored 0 is slider 100, a stored 30
  // is slider 70.
  m_nMusic = Clamp100(100 - static_cast<i64>(s.BgmVolume));
  m_nEffects = Clamp100(100 - static_cast<i64>(s.SeVolume));
  for (std::size_t i = 0; i < m_nVoices.size(); ++i) {
    m_nVoices[i] = Clamp100(100 - static_cast<i64>(s.VoiceVolume[i]));
  }
  m_nAutoWait = Clamp100(10 * static_cast<i64>(s.AutoWait));
  m_nTextSpeed = Clamp100(10 * static_cast<i64>(s.TextSpeed));
  m_bFullScreen = s.FullScreen != 0 ? 1 : 0;
  // Taken over without a limit; a value other than 0, 1 or 2 leaves all three faces of its group
  // unselected.
  m_dwEffectMode = s.EffectMode;
  m_dwSkipUnread = s.SkipUnread != 0 ? 1 : 0;
  m_bVoiceCut = s.VoiceStopOnAdvance != 0 ? 1 : 0;
  return 1;
}

u32 CSystemScreen::StoreSettings() {
  SystemData& s = m_App.GetSystemData();
  m_App.GetGameData().GetVariables().Set(kSceneSkipVariable, m_bSceneSkip ? 1 : 0);
  // The setting holds tenths of the slider, and the division drops the rest: slider 57 is stored
  // as 5 and comes back as 50 at the next LoadSettings.
  s.TextSpeed = static_cast<u32>(m_nTextSpeed / 10);
  s.BgmVolume = static_cast<u32>(100 - m_nMusic);
  s.SeVolume = static_cast<u32>(100 - m_nEffects);
  for (std::size_t i = 0; i < m_nVoices.size(); ++i) {
    s.VoiceVolume[i] = static_cast<u32>(100 - m_nVoices[i]);
  }
  // One slider drives both waits; LoadSettings reads back only AutoWait.
  s.AutoWait = s.AutoVoiceWait = static_cast<u32>(m_nAutoWait / 10);
  s.FullScreen = m_bFullScreen;
  s.EffectMode = m_dwEffectMode;
  s.SkipUnread = m_dwSkipUnread;
  s.VoiceStopOnAdvance = m_bVoiceCut;
  m_App.GetGameMain().ApplySoundVolumes();
  return 1;
}

i32& CSystemScreen::Slider(i32 code) {
  if (code == kMusic) return m_nMusic;
  if (code == kEffects) return m_nEffects;
  if (code == kAutoWait) return m_nAutoWait;
  if (code == kTextSpeed) return m_nTextSpeed;
  // The remaining codes index the voice array directly, so the code must already be known to be a
  // slider.
  return m_nVoices[static_cast<std::size_t>(code - kFirstVoice)];
}

i32 CSystemScreen::GetSlider(i32 code) const {
  // The cast only lets the const getter share the lookup in Slider; nothing is changed through it.
  return const_cast<CSystemScreen*>(this)->Slider(code);
}

u32 CSystemScreen::SwitchSetting(i32 group) const {
  switch (group) {
    case kSceneSkip:
      return m_bSceneSkip;
    case kVoiceCut:
      return m_bVoiceCut;
    case kSkipUnread:
      return m_dwSkipUnread;
    case kEffectMode:
      return m_dwEffectMode;
    default:
      return m_bFullScreen;
  }
}

void CSystemScreen::SetSwitch(i32 group, u32 value) {
  switch (group) {
    case kSceneSkip:
      m_bSceneSkip = static_cast<u8>(value);
      break;
    case kVoiceCut:
      m_bVoiceCut = static_cast<u8>(value);
      break;
    case kSkipUnread:
      m_dwSkipUnread = value;
      break;
    case kEffectMode:
      m_dwEffectMode = value;
      break;
    default:
      // The display follows at once.
      m_bFullScreen = static_cast<u8>(value);
      // Written straight to the system data as well, so this switch does not wait for
      // StoreSettings.
      m_App.GetSystemData().FullScreen = value;
      m_App.SetFullScreen(value);
      break;
  }
}

bool CSystemScreen::IsSelected(i32 code) const {
  const SwitchFace* s = FindSwitch(code);
  return s && SwitchSetting(s->group) == s->value;
}

i32 CSystemScreen::HitTest(i32 x, i32 y, i32* value) const {
  for (i32 i = 0; i < 3; ++i) {
    if (Inside(x, y, kButtonX[i] + 1, 545, kButtonX[i] + 63, 599)) return kBackToGame + i;
  }
  for (const SwitchFace& s : kSwitches) {
    if (Inside(x, y, s.x + 1, s.y + 1, s.x + 127, s.y + 20)) return s.code;
  }
  // The right-hand sliders top to bottom, then the two on the left.
  for (i32 code = kMusic; code <= kTextSpeed; ++code) {
    const SliderRow r = SliderOf(code);
    if (Inside(x, y, r.x + 1, r.y + 1, r.x + 135, r.y + 20)) {
      // Filled in only for a slider hit. For buttons, switches and misses the caller's value stays
      // as it was.
      if (value) *value = ValueAt(code, x);
      return code;
    }
  }
  return 0;
}

u32 CSystemScreen::Draw(CDirectDrawSurface* target) {
  target->Blt(0, 0, 800, 600, &m_Base, 0, 0, 0);
  const MousePos pos = g_Mouse.GetPos();
  const i32 hover = HitTest(static_cast<i32>(pos.x), static_cast<i32>(pos.y), nullptr);
  for (i32 code = kMusic; code <= kTextSpeed; ++code) {
    const SliderRow r = SliderOf(code);
    // The 0 to 100 range spans 120 pixels: value 50 puts the knob 60 pixels right of the row's
    // start. The slider being dragged uses the second knob picture.
    target->Blt(r.x + GetSlider(code) * 120 / 100, r.y, 16, 24, &m_Parts,
                m_nActive == code ? 16 : 0, 343, 1);
  }
  // The screen shows the display as it is, which a focus loss may have changed.
  m_bFullScreen = m_App.GetDraw()->IsFullScreen() ? 1 : 0;
  m_App.GetSystemData().FullScreen = m_bFullScreen;
  for (const SwitchFace& s : kSwitches) {
    const bool selected = IsSelected(s.code);
    // Only selected or hovered faces are drawn. The base picture is drawn afresh each time, which
    // removes the highlights of the previous frame.
    if (!selected && s.code != hover) continue;
    target->Blt(s.x, s.y, 128, 21, &m_Parts, selected ? 128 : 0, s.sourceY, 1);
  }
  if (hover >= kBackToGame && hover <= kQuit) {
    const i32 i = hover - kBackToGame;
    target->Blt(kButtonX[i], 544, 64, 56, &m_Parts, 64 * i, m_dwButtonDown ? 287 : 231, 1);
  }
  return 1;
}

void CSystemScreen::Open() {
  Show();
  m_WaitLink.SetWaiting(0);
  m_dwState = 1;
  m_App.EnableScreenCommands(true, false, false, false);
  m_dwButtonDown = 0;
}

void CSystemScreen::Close() {
  m_Base.Release();
  m_Parts.Release();
  m_Spare.Release();
  End();
}

const char* CSystemScreen::TitleQuestion() const {
  return m_App.IsStartedFromExtras() ? kAskReturnToMenu : kAskReturnToTitle;
}

u32 CSystemScreen::AskReturnToTitle() {
  // Refused while the screen is not running or a question is already shown.
  if (!IsListed() || m_App.GetTaskManager()->Contains(&m_App.GetConfirm())) return 0;
  m_bAnswer = Ask(TitleQuestion());
  m_dwTitleRequested = 1;
  return 1;
}

// Paths that return have closed the screen; those that break, after a no, go back to state 1 and
// editing continues. Returning to the game does not look at the answer.
void CSystemScreen::Act(bool yes) {
  CGameMain& game = m_App.GetGameMain();
  switch (m_dwAction) {
    case kActionTitle:
      if (!yes) break;
      // The settings were already stored on the way here, by OnButtonUp for the button or by
      // EventProc for an outside request.
      if (m_App.GetTaskManager()->Contains(&game)) game.Close();
      if (m_App.IsStartedFromExtras()) {
        m_App.GetScreens().ReturnToExtras();
      } else {
        m_App.GetScreens().StartAtTitle();
      }
      Close();
      return;
    case kActionGame:
      // Stored first, because the history and the game apply the settings afterwards.
      StoreSettings();
      m_App.GetHistory().ApplyVoiceSettings();
      game.ApplyVolumesAndRefresh();
      Close();
      EnableCommandsAfterScreen();
      return;
    case kActionQuit:
      if (!yes) break;
      StoreSettings();
      m_App.Quit();
      Close();
      return;
    default:
      break;
  }
  m_dwState = 1;
}

void CSystemScreen::EventProc() {
  if (Waiting()) return;
  if (m_dwTitleRequested) {
    // The edits are stored before the answer is looked at, so they are kept even when the player
    // says no.
    StoreSettings();
    m_dwTitleRequested = 0;
    m_dwAction = kActionTitle;
    Act(m_bAnswer);
    return;
  }
  switch (m_dwState) {
    case 1:
      Draw(m_App.GetDraw()->GetBackSurface());
      break;
    case 2:
      if (m_dwAction == kActionTitle) {
        m_bAnswer = Ask(TitleQuestion());
      } else if (m_dwAction == kActionQuit) {
        m_bAnswer = Ask("ゲームを終了します、宜しいですか？");
      } else {
        // Returning to the game needs no question, so the answer is a plain yes.
        m_bAnswer = true;
      }
      m_dwState = 3;
      break;
    case 3:
      Act(m_bAnswer);
      break;
    default:
      break;
  }
}

void CSystemScreen::ApplyMusicVolume(bool alsoChannel) {
  // Slider 100 gives volume 0, 50 gives -3500 and 0 gives -7000. Channels 0 and 1 both receive it,
  // together with the stored mute setting.
  const i32 volume = (100 - m_nMusic) * -70;
  const u32 mute = m_App.GetSystemData().BgmMute;
  IChannelVolumes& channels = m_App.GetChannelVolumes();
  for (i32 ch = 0; ch <= 1; ++ch) channels.SetVolume(ch, mute, volume, alsoChannel);
}

void CSystemScreen::SetSlider(i32 code, i32 value) {
  Slider(code) = value;
  // Music follows the knob during the drag. The other sliders only change their copy here; effects
  // and voices are heard through PlayPreview on release.
  if (code == kMusic) ApplyMusicVolume(false);
}

void CSystemScreen::FollowPointer(i32 x, i32 y) {
  i32 value = 0;
  // Off its own row the dragged slider keeps following x. HitTest may have filled in the value of
  // another row, so it is worked out again for m_nActive: left of the track gives 0, right of it
  // 100, and x 700 on the right side gives 66 * 100 / 120 = 55.
  if (HitTest(x, y, &value) != m_nActive) {
    const bool right = IsRightSlider(m_nActive);
    value = x < (right ? 626 : 86) ? 0 : x > (right ? 746 : 206) ? 100 : ValueAt(m_nActive, x);
  }
  SetSlider(m_nActive, value);
}

bool CSystemScreen::PlayPreview(i32 code) {
  // Only effects and voices have a sample; music, the wait and the text speed give false.
  if (code != kEffects && (code < kFirstVoice || code >= kAutoWait)) return false;
  char name[32] = "se-sample.ogg";
  if (code != kEffects) std::snprintf(name, sizeof(name), "voice-sample%02d.ogg", code - 2);
  CSoundChannel& preview = m_App.GetHistory().GetPreviewChannel();
  // The history's preview channel is borrowed, so whatever it was playing is stopped before the
  // sample is loaded.
  preview.Stop();
  preview.SetArchive(&m_App.GetArchive(code == kEffects ? kArcSe : kArcVoice));
  preview.Load(SOUND_BUFFER_STATIC, name);
  // Uses the same scale as the music: slider 80 plays at -1400.
  preview.GetBuffer().SetVolume((100 - GetSlider(code)) * -70);
  preview.PlayLoaded(0u);
  return true;
}

void CSystemScreen::OnButtonUp(i32 hit) {
  // A switch reacts to the release alone, wherever the press began.
  if (const SwitchFace* s = FindSwitch(hit)) SetSwitch(s->group, s->value);
  if (hit >= kBackToGame && hit <= kQuit) {
    StoreSettings();
    // A button acts only when the press began on it too. The settings are stored on any release
    // over a button.
    if (hit == m_nActive) {
      m_dwState = 2;
      m_dwAction = hit == kBackToGame ? kActionGame : hit == kTitle ? kActionTitle : kActionQuit;
    }
  }
}

LRESULT CSystemScreen::WndProc(HWND, u32 msg, WPARAM, LPARAM) {
  if (m_WaitLink.IsWaiting() || msg < WM_MOUSEMOVE || msg > WM_RBUTTONUP) return 0;
  const MousePos pos = g_Mouse.GetPos();
  const i32 x = static_cast<i32>(pos.x), y = static_cast<i32>(pos.y);
  i32 value = 0;
  const i32 hit = HitTest(x, y, &value);
  switch (msg) {
    case WM_MOUSEMOVE:
      if (IsSlider(m_nActive)) FollowPointer(x, y);
      return 0;
    case WM_LBUTTONDOWN:
      // Presses and releases count only in state 1, so no second action can start while a question
      // or action is pending.
      if (m_dwState != 1) return 0;
      m_dwButtonDown = 1;
      m_nActive = hit;
      if (IsSlider(hit)) SetSlider(hit, value);
      return 0;
    case WM_LBUTTONUP: {
      if (m_dwState != 1) return 0;
      m_dwButtonDown = 0;
      // OnButtonUp still compares with m_nActive, so it is cleared only after that call; the copy
      // serves the volume and preview steps below.
      const i32 active = m_nActive;
      OnButtonUp(hit);
      m_nActive = 0;
      if (active == kMusic) ApplyMusicVolume(true);
      const bool preview = IsSlider(active) && PlayPreview(active);
      return preview || (hit >= kBackToGame && hit <= kQuit) ? 1 : 0;
    }
    case WM_RBUTTONUP:
      if (m_dwState != 1) return 0;
      // A right click does the same as the button back to the game: state 2 asks nothing and state
      // 3 stores and closes.
      m_dwState = 2;
      m_dwAction = kActionGame;
      return 0;
    default:
      return 0;
  }
}
