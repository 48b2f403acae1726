#include <algorithm>
#include <new>

#include "adv/save/game_files.h"
#include "adv/save/save_data.h"
#include "adv/save/scramble.h"
#include "adv/script/game_data.h"
#include "engine/arc_file.h"
#include "engine/error_log.h"
#include "platform/dialog.h"
#include "platform/file.h"
#include "platform/sjis.h"

namespace {

void ShowError(const char* text, const char* caption = "ERROR") {
  MessageBox(nullptr, text, caption, MB_OK);
}

}  // namespace

std::vector<std::string> CSaveData::ArchiveNames() const {
  std::vector<std::string> names;
  const CArcFile* archive = m_pData ? m_pData->GetScriptArchive() : nullptr;
  if (!archive) return names;
  // Every entry of the index, an empty one too: it keeps its name with no flags.
  for (const auto& [name, indexed] : archive->Entries()) names.push_back(name);
  return names;
}

std::size_t CSaveData::ReadFlagFileLimit() const {
  // A file built from this archive has at most one flag per four bytes of script ("<KW>").
  std::size_t limit = 4 + kReadFlagSpare;
  if (const CArcFile* archive = m_pData ? m_pData->GetScriptArchive() : nullptr) {
    for (const auto& [name, indexed] : archive->Entries()) {
      limit += 36 + indexed.entry.unpackedSize / 4;
    }
  }
  return limit;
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

bool CSaveData::StoreReadFlags() {
  std::vector<u8> file = m_ReadFlags;
  ScrambleNameTable(kScrambleEncode,
                    std::span(file).subspan(4, kReadFlagNameSize * m_ReadFlagTable.Count()));
  plat::CreateFolder(FilePath("sys"));
  return NoteWrite(plat::WriteFileAtomic(FilePath(kReadFlagFile), file), kReadFlagFile);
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

bool CSaveData::BuildReadFlags(const char* failure) {
  std::vector<ReadFlagEntry> entries;
  for (std::string& name : ArchiveNames()) {
    const u32 count = static_cast<u32>(CountKeyWaits(name));
    entries.push_back({std::move(name), count});
  }
  try {
    SetReadFlagImage(BuildReadFlagImage(entries));
  } catch (const std::bad_alloc&) {
    ShowError(failure);
    return false;
  }
  return true;
}

bool CSaveData::CreateReadFlags() {
  if (!m_pData || !m_pData->GetScriptArchive()) return false;
  if (!BuildReadFlags("既読情報生成用の領域が確保できません")) return false;
  // The flags work for this run even when the file cannot be written.
  return StoreReadFlags();
}

bool CSaveData::LoadReadFlags() {
  const std::string path = FilePath(kReadFlagFile);
  if (!plat::FileExists(path)) {
    CreateReadFlags();
    return true;
  }
  // Read no further than a file of this archive can reach, whatever size the file claims.
  const std::size_t limit = ReadFlagFileLimit();
  std::vector<u8> file;
  const bool whole = plat::ReadFileUpTo(path, limit + 1, file) && file.size() <= limit;
  file.resize(std::min(file.size(), limit));
  if (file.size() >= 4) {
    u32 n = file[0] | file[1] << 8 | file[2] << 16 | static_cast<u32>(file[3]) << 24;
    // A count the file cannot hold is a damaged word, not a table: the table is looked for at
    // the archive's count, so that a file of this archive keeps every mark.
    if (n > (file.size() - 4) / 36) {
      n = static_cast<u32>(ArchiveNames().size());
      g_ErrorLog.Write(path + ": an entry count the file cannot hold; the archive's count taken");
      for (int b = 0; b < 4; ++b) file[b] = static_cast<u8>(n >> (8 * b));
    }
    if (n <= (file.size() - 4) / 36) {
      ScrambleNameTable(kScrambleDecode, std::span(file).subspan(4, kReadFlagNameSize * n));
    }
  }
  ReadFlagTable table;
  if (whole && table.Attach(file) && MatchesArchive(table)) {
    SetReadFlagImage(std::move(file));
    return true;
  }
  // A file of another script archive (the game was patched) or a damaged one: the table is made
  // for this archive, and every script that both name keeps its read marks. Throwing the file
  // away whole would cost every player their marks at each update of the scripts.
  if (!m_pData || !m_pData->GetScriptArchive()) return false;
  if (!BuildReadFlags("既読情報展開用の領域が確保できません")) return false;
  const u32 kept = CarryReadMarks(file, m_ReadFlags);
  g_ErrorLog.Write(path + ": made again for the script archive; " + std::to_string(kept) + " of " +
                   std::to_string(m_ReadFlagTable.Count()) + " scripts kept their read marks" +
                   (whole ? "" : " (the file was not read whole)"));
  StoreReadFlags();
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
