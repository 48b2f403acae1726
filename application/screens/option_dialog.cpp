/*
 * Shows the options dialog and edits the settings through a private copy. Show copies the live
 * settings and RunDialog loops over events until the dialog ends; DialogProc handles the main
 * window's buttons and tabs and passes the rest to the current page's procedure. The pages are
 * built from one table, which also ties each control to its settings field, so SetControls and
 * StoreControl move values between copy and controls without a case for each setting. Only Apply
 * writes the copy back; every other way out drops the edits.
 */
#include "application/screens/option_dialog.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "adv/text/message_draw.h"
#include "application/game_app.h"
#include "engine/error_log.h"
#include "platform/sjis.h"

namespace {

using plat::ControlKind;

// The controls of the three pages, each with the field of the settings it edits (null where the
// dialog handles the control itself) and its tooltip (null: none).
struct OptionControl {
  i32 page;
  // Unique only within a page: 1037 is a check box on page 1 and a track bar on page 2. Look
  // controls up by page and id together.
  u32 id;
  ControlKind kind;
  const char* text;
  const char* toolTip;
  // A check box must have a field, as SetControls and StoreControl use it untested. Of the track
  // bars only the voice bar may go without.
  u32 SystemData::*field = nullptr;
  // The highest position of a track bar; Position also clamps to it.
  i32 rangeMax = 0;
  bool inverted = false;  // the field holds 100 - position
};

constexpr u32 kFontList = 1033;
constexpr u32 kSample = 1053;
constexpr u32 kAlphaBar = 1053;
constexpr u32 kAlphaNumber = 1054;
constexpr u32 kVoiceBar = 1049;
constexpr u32 kBgmMute = 1046, kSeMute = 1048, kVoiceMute = 1050, kAllMute = 1051;
constexpr i32 kSampleWidth = 260, kSampleHeight = 100;
constexpr i32 kSampleCell = 24;

// Controls are added to a page in the order of this table. A new setting with a plain check box or
// track bar needs only a row here.
const OptionControl kControls[] = {
    {1, kFontList, ControlKind::kList, "フォント種類", "フォントのタイプ設定です。"},
    {1, 1034, ControlKind::kCheckBox, "ｱﾝﾁｴｲﾘｱｽ", "文字のアンチエイリアス設定です。",
     &SystemData::AntiAlias},
    {1, 1035, ControlKind::kCheckBox, "影付き", "文字の影付設定です。", &SystemData::Shadow},
    {1, 1036, ControlKind::kCheckBox, "太字", "文字の太字設定です。", &SystemData::Bold},
    {1, 1037, ControlKind::kCheckBox, "縁付き", "文字の縁取り設定です。", &SystemData::Outline},
    {1, kSample, ControlKind::kPicture, "", "設定フォントの表示領域です。"},
    {2, 1037, ControlKind::kTrackBar, "テキスト速度 (速 … 遅)", "テキスト表示速度の設定です。",
     &SystemData::TextSpeed, 10},
    {2, 1038, ControlKind::kTrackBar, "オートモード待ち時間 (短 … 長)",
     "オートモード待ち時間の設定です。", &SystemData::AutoWait, 10},
    {2, 1042, ControlKind::kCheckBox, "既読文章の色を変更", "既読文章の色の設定です。",
     &SystemData::ReadTextColorOn},
    {2, 1062, ControlKind::kCheckBox, "ウィンドウ枠を非表示",
     "ウィンドウの枠の表示非表示を設定します。", &SystemData::HideWindowFrame},
    {2, kAlphaBar, ControlKind::kTrackBar, "ウィンドウ透過率", "ウィンドウの透過率を設定します。",
     &SystemData::WindowAlpha, 255},
    {2, kAlphaNumber, ControlKind::kNumber, "",
     "ウィンドウの透過率を設定します。数値は0～255の間で設定してください。"},
    {3, 1045, ControlKind::kTrackBar, "BGM (小 … 大)", "ＢＧＭのボリューム設定です。",
     &SystemData::BgmVolume, 100, true},
    {3, kBgmMute, ControlKind::kCheckBox, "ﾐｭｰﾄ", "ＢＧＭのミュート設定です。",
     &SystemData::BgmMute},
    {3, 1047, ControlKind::kTrackBar, "SE", "効果音のボリューム設定です。", &SystemData::SeVolume,
     100, true},
    {3, kSeMute, ControlKind::kCheckBox, "ﾐｭｰﾄ", "効果音のミュート設定です。", &SystemData::SeMute},
    {3, kVoiceBar, ControlKind::kTrackBar, "VOICE", "音声のボリューム設定です。", nullptr, 100,
     true},
    {3, kVoiceMute, ControlKind::kCheckBox, "ﾐｭｰﾄ", "音声のミュート設定です。",
     &SystemData::VoiceMute},
    {3, kAllMute, ControlKind::kCheckBox, "全ｻｳﾝﾄﾞﾐｭｰﾄ", "サウンド全体のミュート設定です。",
     &SystemData::AllMute},
    {3, 1052, ControlKind::kCheckBox, "音声再生中にBGM音量を下げる",
     "音声が再生中はＢＧＭの音量を下げる。", &SystemData::BgmDuck},
    {3, 1054, ControlKind::kTrackBar, "", "音声が再生中はＢＧＭの音量を下げるの音量設定です。",
     &SystemData::BgmDuckDepth, 100, true},
    {3, 1053, ControlKind::kCheckBox, "音声リピート時、ループ再生する", nullptr,
     &SystemData::VoiceRepeatLoop},
};

const OptionControl* FindControl(i32 page, u32 id) {
  for (const OptionControl& c : kControls) {
    if (c.page == page && c.id == id) return &c;
  }
  return nullptr;
}

plat::DialogWindow MakeDialog(u32 id, i32 width, i32 height) {
  plat::DialogWindow d;
  d.id = id;
  d.width = width;
  d.height = height;
  return d;
}

// The page's child dialog as its resource holds it.
plat::DialogWindow MakePage(i32 page) {
  // Pages count from 1 and the ids follow on: page 1 gets kFirstPageId, page 3 gets kFirstPageId +
  // 2.
  plat::DialogWindow d =
      MakeDialog(COptionDialog::kFirstPageId + static_cast<u32>(page) - 1, 280, 200);
  d.parent = COptionDialog::kDialogId;
  for (const OptionControl& c : kControls) {
    if (c.page != page) continue;
    plat::DialogControl control{c.id, c.kind, c.text};
    control.rangeMax = c.rangeMax;
    if (c.kind == ControlKind::kPicture) {
      control.width = kSampleWidth;
      control.height = kSampleHeight;
    }
    d.controls.push_back(std::move(control));
  }
  return d;
}

i32 Position(const OptionControl& c, u32 value) {
  // Widened to signed 64 bits so that an inverted value over 100 goes negative and is clamped, not
  // wrapped. A stored 30 shows at 70; a stored 150 gives -50 and shows at 0.
  const i64 v = c.inverted ? 100 - static_cast<i64>(value) : value;
  return static_cast<i32>(std::clamp<i64>(v, 0, c.rangeMax));
}

u32 FieldValue(const OptionControl& c, i32 position) {
  // The reverse of Position for values in range: position 70 on an inverted bar is stored as 30.
  return static_cast<u32>(c.inverted ? 100 - position : position);
}

// The number typed into a field: what a dialog reads as its integer, 0 when it holds none.
i64 TypedNumber(const std::string& text) {
  i64 n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be a number: "12a", an empty field or a number too large for 64 bits gives
  // 0. "-5" is read as -5 and left to the caller to clamp.
  return error == std::errc() && end == text.data() + text.size() ? n : 0;
}

}  // namespace

COptionDialog::COptionDialog(CGameApp& app) : m_App(app), m_Copy() {
  m_Dialog = MakeDialog(kDialogId, 300, 300);
  m_Dialog.caption = "オプション設定";
  plat::DialogControl tabs{kTabs, ControlKind::kTabs, ""};
  m_Dialog.controls = {tabs,
                       {kApply, ControlKind::kButton, "更新"},
                       {kCancel, ControlKind::kButton, "取り消し"},
                       {kDefaults, ControlKind::kButton, "初期値"}};
}

COptionDialog::~COptionDialog() = default;

plat::DialogWindow* COptionDialog::PageWindow() {
  // ShowPage clears every slot before it fills one, so the first window found is the current page.
  // The result is null before a page has been shown.
  for (std::optional<plat::DialogWindow>& w : m_PageWindows) {
    if (w) return &*w;
  }
  return nullptr;
}

u32 COptionDialog::Show(i32 page) {
  if (!plat::GetDialogHost()) {
    g_ErrorLog.Write("the options dialog cannot be shown: no dialog host");
    return 0;
  }
  std::memset(&m_Copy, 0, sizeof m_Copy);
  // From here on the pages read and write only this copy, so cancelling needs no undo.
  std::memcpy(&m_Copy, &m_App.GetSystemData(), sizeof m_Copy);
  m_dwPage = static_cast<u32>(page);
  // Returns only when the dialog has ended; the 1 below says that it was shown, not that anything
  // was applied.
  RunDialog();
  return 1;
}

void COptionDialog::RunDialog() {
  plat::DialogHost& host = *plat::GetDialogHost();
  m_bEnded = false;
  OnInitDialog();
  while (!m_bEnded) {
    // Built anew each turn, because a change of tab replaces the page window and an older pointer
    // would dangle.
    plat::DialogWindow* shown[] = {&m_Dialog, PageWindow()};
    // Nobody left to answer: the dialog ends as if closed.
    if (!host.WaitEvent(shown)) break;
    // A wait may end with no event to take; the loop then simply waits again.
    if (std::optional<plat::DialogEvent> e = host.PeekEvent(shown, false)) DialogProc(*e);
  }
  m_Dialog.shown = false;
  for (std::optional<plat::DialogWindow>& w : m_PageWindows) w.reset();
  Reset();
  host.Dismiss();
}

void COptionDialog::OnInitDialog() {
  // Kept from before any edit, so that Apply can tell whether this setting changed.
  m_dwVoiceLoopAtOpen = m_Copy.VoiceRepeatLoop;
  m_Dialog.Find(kTabs)->items = {"フォント設定", "メッセージ＆ウィンドウ設定", "サウンド設定"};
  m_Dialog.shown = true;
  ShowPage(static_cast<i32>(m_dwPage));
}

void COptionDialog::DialogProc(const plat::DialogEvent& e) {
  using Kind = plat::DialogEvent::Kind;
  // Any id other than the main dialog's is taken for the current page, and closing the page ends
  // the whole dialog.
  if (e.dialog != kDialogId) {
    if (e.kind == Kind::kClose) return EndDialog();
    if (m_dwPage == 1) FontPageProc(e);
    if (m_dwPage == 2) MessagePageProc(e);
    if (m_dwPage == 3) SoundPageProc(e);
    return;
  }
  if (e.kind == Kind::kClose) return EndDialog();
  if (e.kind == Kind::kNotify && e.control == kTabs) {
    // Tabs count from 0 and pages from 1.
    ShowPage(m_Dialog.Find(kTabs)->selected + 1);
    return;
  }
  if (e.kind != Kind::kCommand) return;
  switch (e.control) {
    case kCancel:
      EndDialog();
      break;
    case kDefaults:
      // Only the copy is reset, so the defaults can still be cancelled. The page is built again
      // because its controls hold the old values.
      m_App.GetGameData().GetSaveData().ResetSettings(m_Copy, 1);
      ShowPage(static_cast<i32>(m_dwPage));
      break;
    case kApply:
      Apply();
      break;
    default:
      break;
  }
}

void COptionDialog::Apply() {
  SystemData& system = m_App.GetSystemData();
  std::memset(&system, 0, sizeof system);
  // The live settings are replaced before the calls below, which bring the menu, the history and
  // the running game into line with them.
  std::memcpy(&system, &m_Copy, sizeof system);
  EndDialog();
  m_App.UpdateMenuChecks(&system);
  m_App.GetHistory().ApplyVoiceSettings();
  CGameMain& game = m_App.GetGameMain();
  game.ApplyVolumesAndRefresh();
  // A voice replayed from the page keeps looping under the old setting until stopped.
  if (system.VoiceRepeatLoop != m_dwVoiceLoopAtOpen) game.StopReplayedVoices();
}

// Beyond the three pages there is no page to show.
u32 COptionDialog::ShowPage(i32 page) {
  if (page < 1 || page > kPageCount) return 0;
  // The old page must go first: PageWindow returns the first slot in use, so with page 1 still
  // held the code for page 2 would work on page 1's controls.
  for (std::optional<plat::DialogWindow>& w : m_PageWindows) w.reset();
  Reset();
  // Set before the controls are filled, as SetControls and PaintSample look at the current page
  // number.
  m_dwPage = static_cast<u32>(page);
  std::optional<plat::DialogWindow>& window = m_PageWindows[static_cast<std::size_t>(page - 1)];
  window = MakePage(page);
  // The window must already be in its slot here, because EnumFontProc finds the list through
  // PageWindow.
  if (page == 1) FillFontList();
  SetControls(*window);
  Create(&*window, m_App.GetModule());
  for (const OptionControl& c : kControls) {
    if (c.page == page && c.toolTip) AddTool(&*window, static_cast<i32>(c.id), c.toolTip);
  }
  // Shown only once its values and tooltips are in place.
  window->shown = true;
  m_Dialog.Find(kTabs)->selected = page - 1;
  return 1;
}

void COptionDialog::FillFontList() {
  // Counts the names added so far, which is also the index of the next one; a count left from an
  // earlier visit would select the wrong row.
  m_dwFontCount = 0;
  plat::EnumFontFamiliesA(
      [this](const plat::LOGFONTA& font, u32 type) { return EnumFontProc(font, type); });
}

int COptionDialog::EnumFontProc(const plat::LOGFONTA& font, u32 fontType) {
  plat::DialogWindow* page = PageWindow();
  plat::DialogControl* list = page ? page->Find(kFontList) : nullptr;
  // Keeps only TrueType faces with the Shift-JIS character set, and drops those starting with '@',
  // which Windows lists for vertical writing.
  if (!list || !(fontType & plat::TRUETYPE_FONTTYPE) || font.lfCharSet != plat::SHIFTJIS_CHARSET ||
      font.lfFaceName[0] == '@') {
    // A font that is passed over also answers 1, since 0 would stop the enumeration.
    return 1;
  }
  const std::string_view name = sjis::FieldText(font.lfFaceName, sizeof font.lfFaceName);
  list->items.emplace_back(name);
  if (name == sjis::FieldText(m_Copy.FontName, sizeof m_Copy.FontName)) {
    // The count has not been raised yet, so it is the index of the name just added. When the saved
    // font is not installed, no row is selected here.
    list->selected = static_cast<i32>(m_dwFontCount);
  }
  ++m_dwFontCount;
  return 1;
}

void COptionDialog::SetControls(plat::DialogWindow& page) {
  for (plat::DialogControl& control : page.controls) {
    const OptionControl* c = FindControl(static_cast<i32>(m_dwPage), control.id);
    // A control missing from the table keeps the state it was built with.
    if (!c) continue;
    if (c->kind == ControlKind::kTrackBar) {
      // The voice bar stands for the nine voice volumes: it shows the first.
      control.position = Position(*c, c->field ? m_Copy.*(c->field) : m_Copy.VoiceVolume[0]);
    } else if (c->kind == ControlKind::kCheckBox) {
      control.checked = m_Copy.*(c->field) != 0;
    } else if (c->kind == ControlKind::kNumber) {
      control.text = std::to_string(m_Copy.WindowAlpha);
    }
  }
  // A freshly built font page has no sample picture yet, so it is painted here.
  if (m_dwPage == 1) PaintSample();
}

void COptionDialog::StoreControl(const plat::DialogControl& control) {
  const OptionControl* c = FindControl(static_cast<i32>(m_dwPage), control.id);
  if (!c) return;
  if (c->kind == ControlKind::kCheckBox) {
    m_Copy.*(c->field) = control.checked ? 1 : 0;
    return;
  }
  // The list, the picture and the number field are not stored here; the font and message page
  // procedures deal with the list and the number.
  if (c->kind != ControlKind::kTrackBar) return;
  const u32 value = FieldValue(*c, control.position);
  if (c->id == kVoiceBar) {
    // One bar sets all the voice volumes alike, so moving it levels any differences between them.
    std::fill(std::begin(m_Copy.VoiceVolume), std::end(m_Copy.VoiceVolume), value);
    return;
  }
  m_Copy.*(c->field) = value;
  // The wait after a voice has no control of its own here and follows the auto mode bar.
  if (c->field == &SystemData::AutoWait) m_Copy.AutoVoiceWait = value;
}

void COptionDialog::FontPageProc(const plat::DialogEvent& e) {
  plat::DialogWindow* page = PageWindow();
  plat::DialogControl* c = page->Find(e.control);
  if (e.kind != plat::DialogEvent::Kind::kCommand || !c) return;
  if (e.control == kFontList) {
    // Without a valid selection the font name stays as it was and nothing is repainted.
    if (c->selected < 0 || c->selected >= static_cast<i32>(c->items.size())) return;
    // A face name longer than the field is cut on a character boundary, never overrun.
    sjis::CopyField(m_Copy.FontName, sizeof m_Copy.FontName,
                    c->items[static_cast<std::size_t>(c->selected)]);
  } else {
    StoreControl(*c);
  }
  // Every command from a known control of this page repaints, as each of them can change how the
  // sample looks.
  PaintSample();
}

void COptionDialog::MessagePageProc(const plat::DialogEvent& e) {
  plat::DialogWindow* page = PageWindow();
  plat::DialogControl* c = page->Find(e.control);
  if (!c) return;
  if (e.kind == plat::DialogEvent::Kind::kScroll) {
    StoreControl(*c);
    // The bar and the number show the same value, so moving one rewrites the other.
    if (e.control == kAlphaBar) page->Find(kAlphaNumber)->text = std::to_string(c->position);
    return;
  }
  if (e.kind != plat::DialogEvent::Kind::kCommand) return;
  if (e.control != kAlphaNumber) return StoreControl(*c);
  const i64 typed = TypedNumber(c->text);
  const i64 alpha = std::clamp<i64>(typed, 0, 255);
  // The text is replaced only when the value was out of range: 300 becomes 255 and -5 becomes 0,
  // while 128 stays as typed.
  if (alpha != typed) c->text = std::to_string(alpha);
  m_Copy.WindowAlpha = static_cast<u32>(alpha);
  // The number field has no settings field in the table, so the copy and the bar are both updated
  // here by hand.
  page->Find(kAlphaBar)->position = static_cast<i32>(alpha);
}

void COptionDialog::SoundPageProc(const plat::DialogEvent& e) {
  plat::DialogWindow* page = PageWindow();
  plat::DialogControl* c = page->Find(e.control);
  if (!c) return;
  if (e.kind == plat::DialogEvent::Kind::kScroll) return StoreControl(*c);
  if (e.kind != plat::DialogEvent::Kind::kCommand) return;
  StoreControl(*c);
  if (e.control == kAllMute) {
    // Ticking or clearing "all" carries over to the three single mutes.
    for (u32 id : {kBgmMute, kSeMute, kVoiceMute}) SetMute(id, c->checked);
  } else if ((e.control == kBgmMute || e.control == kSeMute || e.control == kVoiceMute) &&
             !c->checked) {
    // "All" cannot stay ticked once one of the three is cleared. The other two keep their ticks,
    // and ticking all three one by one does not tick "all".
    SetMute(kAllMute, false);
  }
}

void COptionDialog::SetMute(u32 id, bool on) {
  plat::DialogControl* tick = PageWindow()->Find(id);
  tick->checked = on;
  // Stored directly and not through SoundPageProc, so clearing "all" from a single mute does not
  // clear the other two.
  StoreControl(*tick);
}

void COptionDialog::PaintSample() {
  plat::DialogWindow* page = PageWindow();
  if (!page || m_dwPage != 1) return;
  // Made on first use and kept for later paints; if it cannot be made, the page goes without a
  // sample.
  if (!m_pSample) m_pSample = plat::CreateDibSection(kSampleWidth, kSampleHeight);
  if (!m_pSample) return;
  const plat::PixelMap& map = m_pSample->Map();
  // The outermost pixel on each side is left out of the fill. At three bytes a pixel, the row
  // pointer starts 3 bytes in to skip the first column.
  for (i32 y = 1; y < map.height - 1; ++y) {
    u8* p = map.Row(y) + 3;
    for (i32 x = 1; x < map.width - 1; ++x, p += 3) {
      // The bitmap stores blue, green, red, so the colour's three parts are written in reverse
      // order.
      p[0] = static_cast<u8>(m_Copy.WindowColor[2]);
      p[1] = static_cast<u8>(m_Copy.WindowColor[1]);
      p[2] = static_cast<u8>(m_Copy.WindowColor[0]);
    }
  }
  CFontDraw& font = m_App.GetFontDraw();
  plat::DeviceContext dc{map};
  // Copied into a string because SetFaceName needs a terminated text and the view is bounded by
  // its length only.
  const std::string face(sjis::FieldText(m_Copy.FontName, sizeof m_Copy.FontName));
  // This is the application's font object, not one kept for the sample, so the face, size, weight,
  // colour and mode are all set on each paint.
  font.SetFaceName(face.c_str());
  font.SetSize(kSampleCell, kSampleCell);
  font.SetWeight(10 * static_cast<i32>(m_Copy.Bold));
  const std::string sample = "文字のサンプル";
  const auto draw = [&](i32 dx, i32 dy) {
    // Goes two bytes at a time, one double-byte character to each 24-pixel cell: bytes 4 and 5 are
    // the third character, drawn at x 20 + 48 = 68.
    for (std::size_t i = 0; i + 1 < sample.size(); i += 2) {
      font.SetPos(20 + kSampleCell * static_cast<i32>(i / 2) + dx, 60 + dy);
      font.DrawToDC(&dc, sample.substr(i, 2).c_str());
    }
  };
  // The shadow is drawn first, two pixels right and down, so that the white text lies over it.
  if (m_Copy.Shadow == 1) {
    font.SetColor(0, 0, 0);
    font.SetMode(m_Copy.AntiAlias ? 2 : 0);
    draw(2, 2);
  }
  font.SetColor(255, 255, 255);
  // The mode comes from the edited copy, so the sample shows the choices before they are applied.
  font.SetMode(TextMode(m_Copy));
  draw(0, 0);
  page->picture = {map.width, map.height, map.pitch, map.bits};
}
