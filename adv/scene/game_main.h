#pragma once
// The in-game screen: the task that runs a script, owns the scene's images and picture slots,
// and each frame draws the scene (handler 0) and runs the script logic (handler 1).
#include <array>
#include <memory>
#include <string_view>

#include "adv/scene/game_main_seams.h"
#include "adv/scene/image_slot_table.h"
#include "adv/scene/layer_mover.h"
#include "adv/scene/select.h"
#include "adv/script/game_data.h"
#include "adv/text/mes_win_draw.h"
#include "adv/text/text_layer.h"
#include "adv/text/text_reveal.h"
#include "engine/direct_draw_surface.h"
#include "engine/message_handler.h"
#include "engine/task.h"
#include "platform/window.h"

class CArcFile;
class CTaskManager;
class CMessageChain;
class CDraw;
class CZELWindow;
struct MessageDrawContext;

// The wait timer and the auto timer.
struct TimerRecord {
  u32 running = 0;
  u32 start = 0;
  u32 duration = 0;
};
void StartTimer(TimerRecord& record, u32 ms);
// 0 while not running or not yet past its duration; once past, clears the record and answers 1.
int TimerExpired(TimerRecord& record);

// Where the current window's frame, text panel and speaker-name frame stand in a layout. The
// window commands and the scene restore place the novel layout differently.
struct WindowPlaces {
  i32 frameX, frameY, textX, textY, nameX, nameY;
};
inline constexpr WindowPlaces kNormalPlaces{0, 429, 125, 476, 0, 423};
inline constexpr WindowPlaces kNovelCommandPlaces{0, 0, 115, 248, 91, 214};
inline constexpr WindowPlaces kNovelRestorePlaces{0, 0, 128, 252, 128, 202};

// Place panel i: 320 x 109 at (341 + 30 i, 73 + 122 i).
inline constexpr i32 kPlacePanelW = 320, kPlacePanelH = 109;
constexpr i32 PlacePanelX(i32 i) { return 341 + 30 * i; }
constexpr i32 PlacePanelY(i32 i) { return 73 + 122 * i; }

// The place panels' slide in: each panel waits its start delay in frames, then comes in from the
// right as its offset runs down to 0. Nothing starts it, so the panels appear at once.
struct PlaceSlide {
  u32 active = 0;
  i32 frame = 0;
  std::array<i32, 4> delays{}, offsets{};
};

// Mute flag and volume of channel 0-13 by the settings.
void ChannelSetting(const SystemData& sys, i32 ch, u32& mute, i32& volume);

// Lines RunScript reads in one frame before it lets the frame end: a script that loops without
// a line that waits goes on in the next frame instead of holding the frame for ever.
inline constexpr int kMaxLinesPerFrame = 10000;

// The objects the screen works with, owned by the application.
struct GameMainContext {
  CGameData* data = nullptr;
  CArcFile* pict = nullptr;   // Pict.arc
  CArcFile* pict2 = nullptr;  // Pict2.arc
  CTaskManager* tasks = nullptr;
  CMessageChain* chain = nullptr;
  CDraw* draw = nullptr;  // frame rate; null in tests
  CDirectDrawSurface* back = nullptr;
  const MessageDrawContext* text = nullptr;  // null: pages are not drawn
  CZELWindow* window = nullptr;  // the main window (its menu, the cursor); null in tests
};

class CGameMain : public CTask,
                  public CMessageHandler,
                  public IScriptHost,
                  public IMessageWindowHost,
                  public ISaveScene,
                  public IBacklogOpener,
                  public ISequenceScene {
 public:
  CGameMain(const GameMainContext& context, const GameMainSeams& seams);
  ~CGameMain() override;

  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  int StartScript(std::string_view name);
  int Open();
  int Close();
  bool IsRunning() const;
  void RunScript();
  void EventProc();
  void EventProc1();
  int JumpR(GameState& state, const char* script, const char* label, u32 push);
  int EndSkip();
  int EndAutoOrSkip();
  void ClearAutoMode() override;
  void ResetButtonState() override { m_nButtonHover = -1, m_nButtonPress = 0; }
  CDirectDrawSurface* GetWorkSurface(i32 i);
  void Redraw();

  // Choice and mask selections (game_main_select.cpp).
  // The current window emptied and the choice box filled from the state's choice records; their
  // number becomes the state's choice count.
  void SetupSelect(GameState& state);
  // The mask keys from the state's mask-area records; their number becomes the state's mask
  // count.
  void SetupMaskSelect(GameState& state);
  CSelect& GetSelect() { return m_Select; }

  // The return chain of the window menu's "return to title" and the title button: asks the
  // question; 1 when it was asked (the logic acts on the answer), 0 when this screen is not
  // listed or the player stayed.
  int ConfirmReturn();
  // Leaves the game: everything cleared and the screen closed; the title starts with its logo,
  // or a game started from the extras goes back to the extras screen.
  void ReturnToTitle();
  // The TitleReturn command's request: the next logic run leaves for the title (or, with toMenu,
  // the menu) when the question's answer is yes.
  void RequestReturn(bool toMenu) { (toMenu ? m_dwMenuReturn : m_dwTitleReturn) = 1; }

  // In-game input and requests (game_main_input.cpp).
  // Carries out a pending request; 1 when one was handled (the frame ends there).
  int DoRequest() override;
  // The system button at (x, y), 0 for none; a click on one.
  i32 HitTestSystemButton(i32 x, i32 y);
  void OnSystemButton(i32 code);
  // The rectangle of menu button k (6 to 13): 0, else -1.
  int GetMenuButtonRect(i32 k, RECT* rect);
  // Raises a request (1); with the menu open auto and skip are refused (0). Code 0 drops the
  // pending request.
  int RequestCommand(i32 code);
  // With the screen listed and its windows hidden, request 17 shows them again: 1; else 0.
  u32 RequestShowWindows();
  // The window menu's Save, Load and System items: skipping ends; over the title Load and System
  // open its own items; else, with no save, load or system screen up, requests 6, 7 (not in a
  // game from the extras) and 9.
  void RequestSave() { RequestFromMenu(6); }
  void RequestLoad() { RequestFromMenu(7); }
  void RequestSystem() { RequestFromMenu(9); }
  // The menu's skip items: request 14, in read-skip mode (1) or not (0).
  void RequestSkip(u32 readSkip);
  // The window menu's return item reads "back to title" (0), "back to menu" (1) or `text`.
  void SetReturnMenuText(i32 v, const char* text = nullptr);

  // Executor.
  int ExecCommand(GameState& state);
  // The wait hand-off of a command that starts an object running as its own task: the object's
  // link (null when the object was already pointed at this screen) wakes this screen's link,
  // the screen waits, and the wait kind becomes `kind` (1 transition or effect, 0 movie; -1
  // leaves it).
  void WaitFor(CWaitLink* objectLink, i32 kind);

  // Layer operations.
  static void SetRecordPos(LayerRecord& record, i32 x, i32 y) { record.x = x, record.y = y; }
  int ClearImageSlot(LayerRecord& layer);
  int SetImageSlotFromFile(LayerRecord& layer, const char* name, CArcFile* archive);
  int SetImageSlotFromColor(LayerRecord& layer, i32 w, i32 h, u8 r, u8 g, u8 b, u8 alpha);
  static void SortChrPriority(LayerSet& set);
  static void SortWindowPriority(GameState& state);
  int SetSeenFlag(const char* picture) override;
  // The picture in the prepared background layer, both sets composed, the prepared set applied.
  void SetSequenceBackground(const char* picture) override;
  void ApplyPreparedSet(GameState& state);
  int StartMove(i32 index, i32 duration, i32 x0, i32 y0, i32 x1, i32 y1, i32 easeX, i32 easeY);
  int StepMovers();
  void StopMovers();

  // The current window's frame picture for the state's layout, loaded in place into its frame
  // layer's slot, and the window placed in the normal layout or at `novel`.
  void SetWindowFrame(GameState& state, const WindowPlaces& novel);
  // Place selection (game_main_place.cpp). The registered places' panels loaded (and with
  // draw 1 drawn into `target`), their characters hidden; 1.
  int ShowPlacePanels(CDirectDrawSurface* target, GameState& state, i32 draw);
  // One step of the panels' slide; whether it runs.
  int StepPlacePanels();
  // While the panels slide in, the registered ones drawn into `target` at their places moved
  // right by the square of their slide offsets; whether the slide runs.
  int DrawPlacePanels(CDirectDrawSurface* target);

  // Scene composition, restore and clear.
  void ComposeScene(CDirectDrawSurface& target, const LayerSet& set);
  // The pans of UpDate Scroll and Scroll2: the canvas composed from the shown set and, for
  // Scroll2, the character set in place; the character's image, or null.
  CDirectDrawSurface* PrepareScroll(GameState& state, const ExecArgs& args, bool withCharacter);
  // The first view of a pan shown at once, with the message windows.
  void ShowScrollStart(i32 x0, i32 y0);
  void ComposeSavedScene(CDirectDrawSurface& target, const LayerSet& set) override;
  int RestoreScene(GameState& state) override;
  int ReloadAfterScreen();
  int EndSkipAndReload();
  int EndSkipAndReload2();
  void Clear() override;
  void ReleaseImages();
  void RedrawWindowPages(GameState& state);

  // The rest of saving and loading a game (ISaveScene).
  void DrawSavedWindows(CDirectDrawSurface& target) override { DrawWindows(&target, *this); }
  void StoreSlotRecords(GameState& state) override;
  void LoadPartsImage(const char* name) override { m_Parts.Load(name, m_pPict); }
  void LoadFrameImage(const char* name) override;

  // Sound.
  void UpdateBgmDucking();
  void PlayRememberedVoices();
  void ReplayVoices();
  // While voices replayed from the page play, they stop and the replay ends.
  void StopReplayedVoices();
  int VoicesPlaying();
  void ApplySoundVolumes();
  void ApplyVolumesAndRefresh();

  // IScriptHost.
  bool IsSkipping() const override { return m_dwSkip != 0; }
  void SetEndOfScript() override { m_dwEndOfScript = 1; }
  void AddBacklog(const GameState& state) override;
  void ClearBacklog() override;

  // IMessageWindowHost.
  GameState& GetState() override { return *m_Data.GetSaveData().GetState(); }
  bool IsRunThrough() const override { return m_dwRunThrough != 0; }
  bool IsWaiting() const override { return m_WaitLink.IsWaiting() != 0; }
  i32 GetWaitKind() const override { return m_nWaitKind; }
  void SetWaitKind(i32 kind) { m_nWaitKind = kind; }
  bool IsConfirmListed() const override { return m_Seams.screens.IsConfirmListed(); }
  bool IsWaitingForClick() const override { return m_dwScriptWait != 0; }
  CDirectDrawSurface* GetBackSurface() override { return m_pBack; }
  CDirectDrawSurface* GetSceneImage() override { return &m_Scene; }
  CDirectDrawSurface* GetScreenImage() override { return &m_ScreenImage; }
  CDirectDrawSurface* GetPartsImage() override { return &m_Parts; }
  CDirectDrawSurface* GetSlotImage(i32 slot) override { return m_Slots.GetSurface(slot); }
  void DrawChoiceBox(CDirectDrawSurface* target) override;
  bool HasSelectedChoice() const override { return m_nSelected >= 0; }
  void DrawSystemButtons(CDirectDrawSurface* target) override;

  // IBacklogOpener.
  CTask* GetOpenerTask() override { return this; }
  CMessageHandler* GetOpenerHandler() override { return this; }
  void SetWindowsDrawn(u32 drawn) override { m_WinDraw.SetWindowsShown(drawn); }
  bool IsStartedFromExtras() override { return m_Seams.screens.IsStartedFromExtras(); }

  // The link a task this screen waits on wakes.
  CWaitLink& GetWaitLink() { return m_WaitLink; }
  // A screen that loaded a game leaves the right-hand menu closed.
  void CloseMenu() { m_dwMenuOpen = 0; }
  // The script waits (for a click, a timer or a move), and the reveal: above 0 revealing, 0 a
  // page to draw, -1 the page shown.
  u32 GetScriptWait() const { return m_dwScriptWait; }
  i32 GetRevealState() const { return m_nRevealState; }

 private:
  friend class CommandExecutor;
  // Tests look at the screen's inner state through it.
  friend class CGameMainProbe;

  SystemData& GetSystem() { return m_Data.GetSaveData().GetSystemData(); }

  CArcFile* PictureArchiveOf(const char* name) const;
  void LeaveForTitleOrExtras();
  void StartReveal(GameState& state);
  void DrawSpeakerFrame(GameState& state);
  void DrawCurrentPage(GameState& state, i32 readColour);
  void SkipDecision();
  void ShowSkipEnded();
  bool AfterRunCode(GameState& state, LineResult r);
  bool HandleWindowsShownClick(GameState& state);
  // A click ends the script's wait: the voices the page leaves behind go.
  void EndClickWait(GameState& state);
  void StepReveal(GameState& state);
  bool AnyVoicePlaying(bool ignoreLooping);
  void StopVoices();
  const CDirectDrawSurface* Overlay(const char* name);
  void DrawPlaceHighlight(CDirectDrawSurface& target, const GameState& state);
  void CreateWorkImages();
  void ApplyBufferVolumes();

  // Selections (game_main_select.cpp): a click takes the selected choice, the mask area or the
  // place under the mouse; the choice box follows the keys and the mouse, the place panels the
  // mouse.
  void OnSelectionClick(GameState& state, i32 x, i32 y);
  void TakeChoice(GameState& state);
  void TakeMaskArea(GameState& state, i32 x, i32 y);
  void TakePlace(GameState& state, i32 x, i32 y);
  void RestoreModesAfterChoice();
  // The next choice that can be picked after `from` in direction `step`, wrapping round (without
  // a selection the first one); -1 when none can be.
  i32 NextChoice(const GameState& state, i32 from, i32 step) const;
  void PlaceCursorOnChoice(i32 i);
  void SelectChoice(i32 i);
  void SelectChoiceByKey(i32 i);
  void TrackChoice(GameState& state);
  void TrackPlace(GameState& state);

  // Input and requests.
  void RaiseRequest(i32 code);
  void RequestFromMenu(i32 code);
  void OnKeyUp(WPARAM key);
  void OnWheel(i32 delta);
  void StartSkipUnlessMenu();
  void ToggleSkipRequest(i32 code);
  void HideWindowsRequest();
  void ShowWindowsAgain();
  void LeaveForScreen();
  void FadeToLoadedGame();
  // A cross-fade this screen waits on (wait kind `kind`, -1 leaves it), skippable or not;
  // nothing when none starts.
  void CrossFadeAndWait(u32 ms, CDirectDrawSurface* target, CDirectDrawSurface* from,
                        CDirectDrawSurface* to, i32 kind, i32 skippable);
  // The mouse's recorded position and the cursor moved onto (x, y) of the screen.
  void PlaceCursor(i32 x, i32 y);
  i32 NextMenuFocus(i32 from, i32 step);
  void FocusMenuButton(i32 k);
  bool MenuButtonDrawn(i32 k);

  CGameData& m_Data;
  CArcFile* m_pPict;
  CArcFile* m_pPict2;
  CTaskManager* m_pTasks;
  CMessageChain* m_pChain;
  CDraw* m_pDraw;
  CDirectDrawSurface* m_pBack;
  const MessageDrawContext* m_pText;
  CZELWindow* m_pWindow;
  GameMainSeams m_Seams;

  CWaitLink m_WaitLink;
  std::array<LayerMover, 6> m_Movers;
  u32 m_dwMoversRunning = 0;
  u32 m_dwVoiceReplay = 0;
  u32 m_dwSavedAuto = 0, m_dwCtrlSkip = 0, m_dwClickIgnore = 0;
  u32 m_dwRunThrough = 0;
  u32 m_dwVoiceButton = 0;
  u32 m_dwSavedSkip = 0, m_dwSavedReadSkip = 0;
  u32 m_dwEndOfScript = 0;
  u32 m_dwWindowsOnly = 0;
  i32 m_nFocusButton = -1;

  CDirectDrawSurface m_Scene;
  CDirectDrawSurface m_PrevScene;
  CDirectDrawSurface m_Parts;
  CDirectDrawSurface m_EffectSource;
  CDirectDrawSurface m_Snapshot;
  CDirectDrawSurface m_Work;
  CDirectDrawSurface m_ScreenImage;
  CDirectDrawSurface m_Frame;
  CDirectDrawSurface m_WeatherMask;
  CDirectDrawSurface m_ScrollCanvas;
  CDirectDrawSurface m_Work2;
  CDirectDrawSurface m_PlaceParts;
  std::array<CDirectDrawSurface, 4> m_PlacePanels;

  CImageSlotTable m_Slots;
  CTextLayerSlot m_TextLayerSlot;
  CSelect m_Select;
  CMesWinDraw m_WinDraw;

  u32 m_dwScriptEnded = 0;
  u32 m_dwRecompose = 0;
  i32 m_nWaitKind = 0;
  PlaceSlide m_PlaceSlide;
  u32 m_dwScriptWait = 0;
  u32 m_dwClick = 0;
  u32 m_dwRightClick = 0;
  i32 m_nRevealState = 0;
  i32 m_nSelected = -1;
  u32 m_dwBacklogRequest = 0;
  i32 m_nPendingRequest = 0;
  u32 m_dwRequestPending = 0;
  u32 m_dwSkip = 0;
  u32 m_dwReadSkip = 0;
  TimerRecord m_WaitTimer, m_AutoTimer;
  std::unique_ptr<TextReveal> m_pReveal;

  i32 m_nButtonHover = -1, m_nButtonPress = 0;
  u32 m_dwTitleReturn = 0, m_dwMenuReturn = 0;
  i32 m_nKeyMove = 0;
  u32 m_dwMouseDown = 0, m_dwSystemPending = 0, m_dwMenuOpen = 0;

  // The overlay picture of the last composition, kept while its name stays the same.
  CDirectDrawSurface m_Overlay;
  char m_szOverlayName[32] = {};
  u32 m_dwOverlayLoads = 0;

  // The music is lowered under voices; one flag for the whole program.
  static inline bool s_bBgmLowered = false;
};
