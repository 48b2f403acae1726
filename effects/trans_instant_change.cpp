#include "effects/trans_instant_change.h"

#include <new>
#include <string>

#include "adv/scene/scene_effects.h"
#include "adv/script/table_file.h"
#include "engine/arc_file.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/sjis.h"

namespace {

constexpr const char* kFileName = "InstantChange.csv";

int ShowError(const std::string& text) {
  MessageBox(nullptr, text.c_str(), "ERROR", MB_OK);
  return 0;
}

}  // namespace

int CTransInstantChange::LoadDefinitions(CArcFile* script) {
  u32 size = 0;
  if (!script->GetFileSize(kFileName, &size) || size == 0) {
    return ShowError(std::string(kFileName) + "のサイズ取得が出来ませんでした。");
  }
  // The size comes from the archive's index: a damaged one may ask for more than there is.
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
  if (!buffer) return ShowError(std::string(kFileName) + "の領域確保が出来ませんでした。");
  if (!script->ReadFile(kFileName, buffer.get())) {
    return ShowError(std::string(kFileName) + "が読み込めませんでした。");
  }
  m_Definitions.Clear();
  m_Definitions.Parse(buffer.get(), size);
  return 1;
}

int CTransInstantChange::Refuse(int code) {
  FreeRecords();
  return ShowError("InstantChange.csvの定義に誤りがあります。0ｘ0" + std::to_string(code));
}

void CTransInstantChange::FreeRecords() {
  m_Frames.clear();
  m_nCount = 0;
}

int CTransInstantChange::Start(CDirectDrawSurface* target, const char* name, u32 repeats,
                               ISequenceScene& scene) {
  FreeRecords();
  const std::string sequence = name;
  const std::string countText = m_Definitions.GetValue(sequence + "_枚数");
  const i32 count = Atoi(countText);
  if (sequence.size() > kMaxNameBytes || countText.empty() || count < 1) return Refuse(0);
  if (const int error = LoadRecords(sequence, count)) return Refuse(error);
  List(1);
  m_nIndex = 0;
  m_dwStart = timeGetTime();
  m_pTarget = target;
  m_nRepeats = repeats;
  Show(0);
  for (const FrameRecord& f : m_Frames) scene.SetSeenFlag(f.name);
  scene.SetSequenceBackground(m_Frames.back().name);
  return 1;
}

// A picture line is "picture,time": a third field, or a field that does not fit its 32-byte
// buffer, makes the line invalid rather than cutting it into another picture's name. A record is
// made only for a line that is there, so a declared count far beyond the lines allocates nothing
// before the missing line refuses it.
int CTransInstantChange::LoadRecords(const std::string& name, i32 count) {
  for (i32 i = 0; i < count; ++i) {
    const std::string line = m_Definitions.GetValue(name + "_" + std::to_string(i));
    if (line.empty()) return 2;
    FrameRecord& f = m_Frames.emplace_back();
    f.picture = std::make_unique<CDirectDrawSurface>();
    std::size_t pos = 0;
    bool more = false;
    const std::string_view picture = NextField(line, pos, ",", &more);
    std::string_view time;
    m_nFields = 1;
    if (more) {
      time = NextField(line, pos, ",", &more);
      m_nFields = more ? 3 : 2;
    }
    if (m_nFields > 2 || picture.size() >= kFieldSize || time.size() >= kFieldSize) return 2;
    sjis::CopyField(m_szField[0], kFieldSize, picture);
    sjis::CopyField(m_szField[1], kFieldSize, time);
    sjis::CopyField(f.name, sizeof(f.name), m_szField[0]);
    f.time = Atoi(m_szField[1]);
    if (f.picture->Load(f.name, Env().pict) != 0) return 1;
  }
  m_nCount = count;
  return 0;
}

void CTransInstantChange::Show(i32 index) {
  m_pTarget->Blt(0, 0, ScreenWidth(), ScreenHeight(), m_Frames[index].picture.get(), 0, 0, 0);
}

void CTransInstantChange::Frame() {
  // A start refused while a run was still listed freed its pictures: nothing is left to show.
  if (m_Frames.empty()) return End();
  const u32 now = timeGetTime();
  if (static_cast<i64>(ElapsedSince(m_dwStart, now)) <= m_Frames[m_nIndex].time) return;
  if (m_nIndex < m_nCount - 1) return Show(++m_nIndex);
  if (m_nRepeats == 1) return Finish();
  // Each further cycle runs at the pace of the first, from picture 0, rather than flashing
  // through the pictures one per frame because every time has already gone by.
  --m_nRepeats;
  m_nIndex = 0;
  m_dwStart = now;
  Show(0);
}

// The running flag UpDate raised is lowered here too, so the weather and F2 do not stay
// blocked after a sequence until some other transition ends.
void CTransInstantChange::Finish() {
  if (!m_Frames.empty()) Show(m_nCount - 1);
  FreeRecords();
  End();
}
