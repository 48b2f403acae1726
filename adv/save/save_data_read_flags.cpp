#include <new>

#include "adv/save/save_data.h"
#include "adv/save/scramble.h"
#include "adv/script/game_data.h"
#include "engine/arc_file.h"
#include "platform/dialog.h"
#include "platform/file.h"
#include "platform/sjis.h"

namespace {

constexpr char kReadFlagFile[] = "sys\\kidoku.dat";

void ShowError(const char* text, const char* caption = "ERROR") {
  MessageBox(nullptr, text, caption, MB_OK);
}

}  // namespace

std::vector<std::string> CSaveData::ArchiveNames() const {
  std::vector<std::string> names;
  const CArcFile* archive = m_pData ? m_pData->GetScriptArchive() : nullptr;
  if (!archive) return names;
  // Only the entries the archive holds: an entry stored empty counts as missing.
  for (const auto& [name, indexed] : archive->Entries()) {
    if (indexed.entry.storedSize != 0) names.push_back(name);
  }
  return names;
}

bool CSaveData::MatchesArchive(const ReadFlagTable& table) const {
  const std::vector<std::string> names = ArchiveNames();
  if (table.Count() != names.size()) return false;
  for (u32 i = 0; i < table.Count(); ++i) {
    if (!sjis::EqualNoCase(table.Name(i), names[i])) return false;
  }
  return true;
}

void CSaveData::SetReadFlagImage(std::vector<u8> image) {
  m_ReadFlags = std::move(image);
  m_ReadFlagTable.Attach(m_ReadFlags);
}

bool CSaveData::StoreReadFlags() const {
  std::vector<u8> file = m_ReadFlags;
  ScrambleNameTable(kScrambleEncode,
                    std::span(file).subspan(4, kReadFlagNameSize * m_ReadFlagTable.Count()));
  plat::CreateFolder(FilePath("sys"));
  return plat::WriteFileAtomic(FilePath(kReadFlagFile), file);
}

int CSaveData::CountKeyWaits(std::string_view name) {
  if (IsTableName(name)) return 0;
  const std::string entry(name);
  CArcFile* archive = m_pData ? m_pData->GetScriptArchive() : nullptr;
  u32 size = 0;
  if (!archive || !archive->GetFileSize(entry.c_str(), &size) || size == 0) {
    ShowError("既読情報がありません", entry.c_str());
    return 0;
  }
  std::vector<char> text;
  try {
    text.resize(size);
  } catch (const std::bad_alloc&) {
    ShowError("既読領域が確保できませんでした");
    return 0;
  }
  if (archive->ReadFile(entry.c_str(), text.data()) != 1) {
    ShowError("既読情報がありません", entry.c_str());
    return 0;
  }
  return static_cast<int>(CountKeyWaitTags({text.data(), text.size()}));
}

int CSaveData::CountKeyWaitsToLine(int line) const {
  return m_pData ? m_pData->GetScriptIndex().CountKeyWaitsToLine(line) : 0;
}

bool CSaveData::CreateReadFlags() {
  if (!m_pData || !m_pData->GetScriptArchive()) return false;
  std::vector<ReadFlagEntry> entries;
  for (std::string& name : ArchiveNames()) {
    const u32 count = static_cast<u32>(CountKeyWaits(name));
    entries.push_back({std::move(name), count});
  }
  try {
    SetReadFlagImage(BuildReadFlagImage(entries));
  } catch (const std::bad_alloc&) {
    ShowError("既読情報生成用の領域が確保できません");
    return false;
  }
  // The flags work for this run even when the file cannot be written.
  return StoreReadFlags();
}

bool CSaveData::LoadReadFlags() {
  const std::string path = FilePath(kReadFlagFile);
  if (!plat::FileExists(path)) {
    CreateReadFlags();
    return true;
  }
  std::vector<u8> file;
  bool sound = plat::ReadWholeFile(path, file) && file.size() >= 4;
  if (sound) {
    const u32 n = file[0] | file[1] << 8 | file[2] << 16 | static_cast<u32>(file[3]) << 24;
    sound = n <= (file.size() - 4) / 36;
    if (sound) {
      ScrambleNameTable(kScrambleDecode, std::span(file).subspan(4, kReadFlagNameSize * n));
    }
  }
  ReadFlagTable table;
  // A file that is damaged or was built from another script archive would point the flags of
  // one script at another's (or outside the file): it is built again, and the answer false
  // tells the player the read marks were reset.
  if (!sound || !table.Attach(file) || !MatchesArchive(table)) {
    CreateReadFlags();
    return false;
  }
  SetReadFlagImage(std::move(file));
  return true;
}

bool CSaveData::WriteReadFlags() {
  if (m_ReadFlags.empty()) return false;
  return StoreReadFlags();
}

int CSaveData::FindScript(std::string_view name) {
  if (m_ReadFlags.empty()) {
    ShowError("既読情報が設定されていません");
    return -1;
  }
  // Archive names ignore case, and the table keeps them as the archive's index does.
  for (u32 i = 0; i < m_ReadFlagTable.Count(); ++i) {
    if (sjis::EqualNoCase(m_ReadFlagTable.Name(i), name)) return static_cast<int>(i);
  }
  ShowError("既読ファイル名が検索できませんでした");
  return -1;
}

u8* CSaveData::FlagAt(int script, int point) {
  if (m_ReadFlags.empty()) {
    ShowError("既読情報が設定されていません");
    return nullptr;
  }
  if (script < 0 || static_cast<u32>(script) >= m_ReadFlagTable.Count() || point < 0) {
    return nullptr;
  }
  const std::size_t at = m_ReadFlagTable.FlagArea() +
                         m_ReadFlagTable.FirstFlag(static_cast<u32>(script)) +
                         static_cast<std::size_t>(point);
  return at < m_ReadFlags.size() ? &m_ReadFlags[at] : nullptr;
}

bool CSaveData::GetReadFlag(int script, int point, int* out) {
  const u8* flag = FlagAt(script, point);
  if (!flag) return false;
  *out = static_cast<i8>(*flag);
  return true;
}

bool CSaveData::SetReadFlag(int script, int point, int value) {
  u8* flag = FlagAt(script, point);
  if (!flag) return false;
  *flag = static_cast<u8>(value);
  return true;
}
