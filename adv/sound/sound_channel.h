#pragma once
// One named sound slot of the game: a sound read by name from its archive (or the second archive)
// into its own buffer, played, paused and faded. It is a task only while it fades.
#include <string_view>
#include <vector>

#include "adv/script/script_ports.h"
#include "engine/message_handler.h"
#include "engine/sound/sound_buffer.h"
#include "engine/sound/sound_manager.h"
#include "engine/task.h"

class CArcFile;
class CMessageChain;
class CSoundManager;
class CTaskManager;

// The silent end of every fade, in hundredths of a decibel.
inline constexpr i32 kFadeSilence = -5000;

class CSoundChannel : public CTask, public CMessageHandler, public ISoundChannel {
 public:
  CSoundChannel();
  ~CSoundChannel() override;
  // Where the fade task and its message handler are listed, and who creates the buffers.
  void Bind(CTaskManager* tasks, CMessageChain* chain, CSoundManager* manager);
  void SetArchive(CArcFile* archive) { m_pArchive = archive; }
  void SetSubArchive(CArcFile* archive) { m_pSubArchive = archive; }

  i32 Load(u32 flags, const char* name);
  i32 Play(u32 flags, const char* name, u32 loop);
  i32 PlayLoaded(u32 loop);
  void Stop() override;
  void Halt();
  void Release();
  void SetVolume(i32 volume);
  void PlayFadeIn(u32 flags, const char* name, u32 loop, u32 wake, u32 ms);
  void FadeOut(u32 wake, u32 ms);
  void EventProc();
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  CSoundBuffer& GetBuffer() { return m_Buffer; }
  CWaitLink& GetWaitLink() { return m_WaitLink; }
  const char* GetFileName() const { return m_szName; }
  i32 GetVolume() const { return m_lVolume; }
  bool IsFading() const;

  // The script's view: sounds are streamed, and a fade wakes no one.
  bool IsPlaying() const override;
  void Load(std::string_view name) override;
  void Play(std::string_view name, bool loop) override;
  void PlayLoaded(bool loop) override;
  void PlayFadeIn(std::string_view name, bool loop, u32 ms) override;
  void FadeOut(u32 ms) override;

 private:
  // Reads the whole entry from the first archive that holds it; false when neither does.
  bool ReadSound(const char* name, std::vector<char>& data) const;
  // 0 loaded, 1 in neither archive, 2 the buffer cannot be created.
  u32 LoadSound(u32 flags, const char* name);
  void EndRunningFade();
  void Settle();
  void EndFade();
  void StartFadeTask();
  void ComputeSteps();
  // Stops the sound and keeps it for PlayLoaded; the fade task is left alone.
  void Pause();

  CWaitLink m_WaitLink;
  CSoundBuffer m_Buffer;
  char m_szName[260] = {};
  u32 m_dwFlags = SOUND_BUFFER_STREAM;
  u32 m_dwLoop = 0;
  CArcFile* m_pArchive = nullptr;
  CArcFile* m_pSubArchive = nullptr;
  u32 m_dwFadeMode = 0;
  u32 m_dwWake = 0;
  u32 m_dwFadeDuration = 1;
  u32 m_dwFadeStart = 0;
  u32 m_dwStepTime = 1;
  u32 m_dwStepSize = 1;
  i32 m_lFadeTarget = 0;
  i32 m_lSpan = 5000;
  i32 m_lVolume = 0;

  CTaskManager* m_pTasks = nullptr;
  CMessageChain* m_pChain = nullptr;
  CSoundManager* m_pManager = nullptr;
};
