/*
 * Reads a named sound into a buffer, plays it, and fades it by running as a task. A fade start
 * lists the task, EventProc sets the volume from the elapsed time, and EndFade marks the task for
 * removal. m_lVolume is the wanted level, while m_lFadeTarget is where a fade-in ends or a
 * fade-out begins. Bind and SetArchive come before the first load.
 */
#include "adv/sound/sound_channel.h"

#include <algorithm>
#include <string>

#include "adv/script/table_file.h"
#include "engine/message_chain.h"
#include "engine/task_manager.h"
#include "platform/clock.h"
#include "platform/sjis.h"

CSoundChannel::CSoundChannel() {
  SetHandler(0, static_cast<CTask::Handler>(&CSoundChannel::EventProc));
}

CSoundChannel::~CSoundChannel() { Release(); }

void CSoundChannel::Bind(CTaskManager* tasks, CMessageChain* chain, CSoundManager* manager) {
  m_pTasks = tasks;
  m_pChain = chain;
  m_pManager = manager;
}

bool CSoundChannel::IsFading() const {
  // An ended fade can stay listed until the task manager drops it, so the kill mark is checked as
  // well.
  return m_pTasks && m_pTasks->Contains(const_cast<CSoundChannel*>(this)) && !GetKill();
}

bool CSoundChannel::ReadSound(const char* name, std::vector<char>& data) const {
  return ReadArchiveEntry(m_pArchive, name, data) || ReadArchiveEntry(m_pSubArchive, name, data);
}

u32 CSoundChannel::LoadSound(u32 flags, const char* name) {
  m_dwFlags = flags;
  // Stored before the read, so the name is kept even when the load fails.
  sjis::CopyField(m_szName, sizeof(m_szName), name);
  std::vector<char> data;
  if (!ReadSound(m_szName, data)) return 1;
  if (!m_pManager) return 2;
  const u32 hr = m_pManager->CreateSoundBuffer(&m_Buffer, reinterpret_cast<const u8*>(data.data()),
                                               static_cast<u32>(data.size()), flags);
  return hr == 0 ? 0 : 2;
}

i32 CSoundChannel::Load(u32 flags, const char* name) {
  EndRunningFade();
  LoadSound(flags, name);
  return 0;
}

// Returns 0 also when neither archive has the sound; -2 means no buffer could be created and -3
// that playing failed.
i32 CSoundChannel::Play(u32 flags, const char* name, u32 loop) {
  EndRunningFade();
  const u32 loaded = LoadSound(flags, name);
  if (loaded == 1) return 0;
  if (loaded == 2) return -2;
  m_dwLoop = loop;
  return m_Buffer.Play(loop == 1 ? 1 : 0) == 0 ? 0 : -3;
}

i32 CSoundChannel::PlayLoaded(u32 loop) {
  EndRunningFade();
  m_dwLoop = loop;
  return m_Buffer.Play(loop == 1 ? 1 : 0) == 0 ? 0 : -1;
}

void CSoundChannel::Pause() {
  if (!m_Buffer.GetBuffer()) return;
  m_szName[0] = '\0';
  m_Buffer.Pause();
}

void CSoundChannel::Stop() {
  // EndFade only marks the task, which is still listed when Settle runs below and puts the volume
  // back to the fade's target.
  if (IsFading()) EndFade();
  Pause();
  Settle();
}

// Unlike Stop, this does not end a running fade; its task goes on.
void CSoundChannel::Halt() {
  Pause();
  Settle();
}

void CSoundChannel::Release() {
  Pause();
  m_Buffer.Release();
}

void CSoundChannel::SetVolume(i32 volume) {
  m_lVolume = volume;
  // Moves the target of a running fade; the buffer itself is not touched here.
  if (IsFading()) m_lFadeTarget = volume;
}

void CSoundChannel::Settle() {
  // Once the task is no longer listed this does nothing, so a volume set directly on the buffer is
  // kept.
  if (m_pTasks && m_pTasks->Contains(this)) m_Buffer.SetVolume(m_lFadeTarget);
}

void CSoundChannel::EndRunningFade() {
  if (!IsFading()) return;
  EndFade();
  Settle();
}

void CSoundChannel::EndFade() {
  if (m_dwWake == 1) m_WaitLink.WakeTarget();
  SetKill(1);
  SetRemovePending(1);
  // Makes EventProc return early if the task runs again before it is removed.
  m_WaitLink.SetWaiting(1);
}

void CSoundChannel::StartFadeTask() {
  if (m_pChain) m_pChain->Register(this, MESSAGE_KIND_ENGINE);
  SetRemovePending(0);
  // A fade that ended earlier in this frame is still listed: it runs on instead of being dropped.
  SetKill(0);
  // The Contains test keeps a restarted fade from being listed twice.
  if (m_pTasks && !m_pTasks->Contains(this)) m_pTasks->AddTask(this, TASK_PRIORITY_NORMAL);
  m_WaitLink.SetWaiting(0);
}

void CSoundChannel::ComputeSteps() {
  m_lSpan = 5000 - m_lFadeTarget;
  // Volumes stay at or below 0, so the span is positive; a larger one would divide by zero.
  const u32 span = m_lSpan > 0 ? static_cast<u32>(m_lSpan) : 1;
  // At least one of the two steps is 1. With target 0 the span is 5000: 1000 ms gives 5 units
  // every 1 ms, and 10000 ms gives 1 unit every 2 ms.
  m_dwStepTime = std::max(m_dwFadeDuration / span, 1u);
  m_dwStepSize = std::max(span / m_dwFadeDuration, 1u);
}

void CSoundChannel::PlayFadeIn(u32 flags, const char* name, u32 loop, u32 wake, u32 ms) {
  // Ended before the silent start, so the new sound never sounds at the old fade's end point.
  EndRunningFade();
  Settle();
  m_lFadeTarget = m_lVolume;
  // At or below silence there is no range to rise through, so the sound starts without a fade
  // task.
  if (m_lFadeTarget <= kFadeSilence && !m_Buffer.IsMuted()) {
    name ? Play(flags, name, loop) : PlayLoaded(loop);
    return;
  }
  m_Buffer.SetVolume(kFadeSilence);
  const bool started =
      name ? Play(flags, name, loop) == 0 && m_Buffer.GetBuffer() : m_Buffer.Play(loop == 1) == 0;
  if (!started) {
    // Undoes the silence set above, which would otherwise stay on the buffer.
    m_Buffer.SetVolume(m_lFadeTarget);
    if (IsFading()) EndFade();
    return;
  }
  m_lFadeTarget = m_lVolume;
  m_dwWake = wake;
  m_dwFadeMode = 0;
  StartFadeTask();
  m_dwFadeStart = timeGetTime();
  // ComputeSteps divides by the duration, so 0 becomes 1.
  m_dwFadeDuration = ms == 0 ? 1 : ms;
  ComputeSteps();
  m_Buffer.SetVolume(kFadeSilence);
}

void CSoundChannel::FadeOut(u32 wake, u32 ms) {
  // A fade still running jumps to its target first, so the new one starts from a settled level.
  Settle();
  m_lFadeTarget = m_lVolume;
  if (m_lFadeTarget <= kFadeSilence && !m_Buffer.IsMuted()) {
    Stop();
    return;
  }
  m_dwWake = wake;
  m_dwFadeMode = 1;
  StartFadeTask();
  m_dwFadeStart = timeGetTime();
  m_dwFadeDuration = ms == 0 ? 1 : ms;
  ComputeSteps();
}

void CSoundChannel::EventProc() {
  if (m_WaitLink.IsWoken()) {
    m_WaitLink.SetWaiting(0);
    m_WaitLink.SetWoken(0);
  }
  if (m_WaitLink.IsWaiting()) return;
  // A fade whose sound is gone ends, so a script waiting for it goes on.
  if (!m_Buffer.GetBuffer()) {
    EndFade();
    return;
  }
  // Worked out anew on each run, because SetVolume can move the target during the fade.
  ComputeSteps();
  // Counting from the start time makes the level independent of how often the task runs, and the
  // unsigned difference stays right when timeGetTime wraps. At 5 units per ms, 200 ms into a
  // fade-in gives -5000 + 1000 = -4000.
  const u32 n = (timeGetTime() - m_dwFadeStart) / m_dwStepTime;
  if (n == 0) return;
  const u64 amount = static_cast<u64>(n) * m_dwStepSize;
  if (m_dwFadeMode == 0) {
    // The steps are sized for the span from -5,000 to +5,000 - target; a quieter target is
    // reached part-way, and the fade ends there rather than rising past it.
    const i64 level = static_cast<i64>(amount) + kFadeSilence;
    const bool reached = level >= m_lFadeTarget;
    m_Buffer.SetVolume(reached ? m_lFadeTarget : static_cast<i32>(level));
    if (reached) EndFade();
    return;
  }
  const i64 volume =
      std::max<i64>(static_cast<i64>(m_lFadeTarget) - static_cast<i64>(amount), kFadeSilence);
  m_Buffer.SetVolume(static_cast<i32>(volume));
  if (volume == kFadeSilence) {
    m_szName[0] = '\0';
    m_Buffer.Pause();
    // The sound is paused by now, so the level can go back up unheard, and a later PlayLoaded does
    // not start silent.
    m_Buffer.SetVolume(m_lFadeTarget);
    EndFade();
  }
}

LRESULT CSoundChannel::WndProc(HWND, u32, WPARAM, LPARAM) { return 0; }

bool CSoundChannel::IsPlaying() const {
  return const_cast<CSoundBuffer&>(m_Buffer).IsPlaying() != 0;
}

void CSoundChannel::Load(std::string_view name) {
  // A string_view need not end in NUL, so a terminated copy is made.
  Load(SOUND_BUFFER_STREAM, std::string(name).c_str());
}

void CSoundChannel::Play(std::string_view name, bool loop) {
  Play(SOUND_BUFFER_STREAM, std::string(name).c_str(), loop ? 1 : 0);
}

// The unsigned constants select the u32 overload; a plain int would be ambiguous between u32 and
// bool.
void CSoundChannel::PlayLoaded(bool loop) { PlayLoaded(loop ? 1u : 0u); }

void CSoundChannel::PlayFadeIn(std::string_view name, bool loop, u32 ms) {
  PlayFadeIn(SOUND_BUFFER_STREAM, std::string(name).c_str(), loop ? 1 : 0, 0, ms);
}

void CSoundChannel::FadeOut(u32 ms) { FadeOut(0, ms); }
