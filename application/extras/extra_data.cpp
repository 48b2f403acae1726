#include "application/extras/extra_data.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <string>

#include "adv/script/table_file.h"
#include "engine/arc_file.h"
#include "engine/ini_file.h"
#include "engine/zel_app.h"
#include "platform/dialog.h"
#include "platform/sjis.h"

namespace {

void ShowError(const char* name, const char* reason) {
  const std::string text = std::string(name) + reason;
  MessageBox(g_pApp ? g_pApp->GetWindow().GetHandle() : nullptr, text.c_str(), "ERROR", MB_OK);
}

// A scene's mark, as it begins the scene's name, and the kind it gives.
struct SceneMark {
  const char* mark;
  i32 kind;
};
const SceneMark kSceneMarks[] = {{"□", 3}, {"○", 1}, {"×", 2}};

// The value of `key`, empty when the file has none. Unlike GetValue it adds no pair for an absent
// key, so the pairs can be walked while the entries are filled.
std::string_view ValueOf(const CIniFile& ini, const std::string& key) {
  const auto it = ini.Map().find(key);
  return it == ini.Map().end() ? std::string_view() : std::string_view(it->second);
}

// The entry an entry key names by what follows its prefix: a decimal index without leading zeros;
// -1 for anything else.
i32 EntryIndex(std::string_view digits) {
  i32 index = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  const bool exact = error == std::errc() && end == digits.data() + digits.size() && index >= 0 &&
                     std::to_string(index) == digits;
  return exact ? index : -1;
}

}  // namespace

std::string PictureFileName(const char (&name)[36]) {
  return std::string(sjis::FieldText(name, sizeof(name))) + ".bmp";
}

std::string_view MusicTrackName(const CExtraData& data, i32 index) {
  if (index < 0 || index >= data.GetBgmCount()) return {};
  return sjis::FieldText(data.GetBgmTable()[index].track, sizeof(ExtraBgmEntry::track));
}

std::string MusicTrackFile(const CExtraData& data, i32 index) {
  return std::string(MusicTrackName(data, index)) + ".ogg";
}

std::string SceneScriptName(const ExtraSceneEntry& entry, i32* kind) {
  std::string_view scene = sjis::FieldText(entry.scene, sizeof(entry.scene));
  i32 found = 0;
  for (const SceneMark& m : kSceneMarks) {
    if (scene.starts_with(m.mark)) {
      found = m.kind;
      scene.remove_prefix(std::string_view(m.mark).size());
      break;
    }
  }
  if (kind) *kind = found;
  return std::string(scene) + ".txt";
}

u32 CExtraData::LoadCsv(const char* name) {
  m_FileBuffer = {};
  m_dwFileSize = 0;
  u32 size = 0;
  if (!m_Script.GetFileSize(name, &size)) {
    ShowError(name, "のサイズ取得が出来ませんでした。");
    return 0;
  }
  try {
    m_FileBuffer.resize(size);
  } catch (const std::bad_alloc&) {
    ShowError(name, "の領域確保が出来ませんでした。");
    return 0;
  }
  m_dwFileSize = size;
  // An empty entry has nothing to read.
  if (size != 0 && m_Script.ReadFile(name, m_FileBuffer.data()) != 1) {
    ShowError(name, "が読み込めませんでした。");
    return 0;
  }
  return 1;
}

// A column longer than a field is cut on a character boundary; columns past the last field are
// dropped. An empty column keeps its place, so the columns after it keep their meaning.
i32 CExtraData::SplitLine(std::string_view value) {
  m_nFieldCount = static_cast<i32>(
      std::min<std::size_t>(std::count(value.begin(), value.end(), ',') + 1, kExtraMaxFields));
  for (auto& field : m_szFields) std::fill(std::begin(field), std::end(field), '\0');
  std::size_t pos = 0;
  for (i32 i = 0; i < m_nFieldCount; ++i) {
    sjis::CopyField(m_szFields[i], kExtraFieldSize, NextField(value, pos, ","));
  }
  return m_nFieldCount;
}

void CExtraData::Free() {
  m_FileBuffer = {};
  m_dwFileSize = 0;
  // A count left over a freed table would send its readers past its end.
  m_BgmTable.Clear(), m_nBgmCount = 0;
  m_CgTable.Clear(), m_nCgCount = 0;
  m_MemTable.Clear(), m_nMemCount = 0;
  m_ExtTable.Clear(), m_nExtCount = 0;
}

void CExtraData::FillPictureSet(ExtraPictureSet& set, std::string_view value, const CIniFile& ini) {
  set.pictureCount = std::min(SplitLine(value) - 1, kExtraMaxPictures);
  for (i32 k = 0; k < set.pictureCount; ++k) {
    sjis::CopyField(set.pictures[k].name, sizeof(set.pictures[k].name), m_szFields[k + 1]);
  }
  for (i32 k = 0; k < set.pictureCount; ++k) {
    ExtraPicture& p = set.pictures[k];
    const std::string_view definition = ValueOf(ini, p.name);
    if (definition.empty()) {
      p.p5 = 1000;
      continue;
    }
    if (SplitLine(definition) != 6) continue;
    i32* values[] = {&p.displayType, &p.p1, &p.p2, &p.p3, &p.p4, &p.p5};
    for (i32 f = 0; f < 6; ++f) *values[f] = Atoi(m_szFields[f]);
  }
}

template <class Entry, class Fill>
u32 CExtraData::LoadTable(const char* name, const char* prefix, ZeroedTable<Entry>& table,
                          i32& count, Fill fill) {
  if (LoadCsv(name) == 0) return 0;
  CIniFile ini;
  ini.Parse(reinterpret_cast<const char*>(m_FileBuffer.data()), m_dwFileSize);
  const i32 n = std::max(Atoi(ValueOf(ini, "count")), 0);
  if (n > kExtraMaxEntries || !table.Assign(static_cast<std::size_t>(n))) {
    ShowError(name, "の領域確保が出来ませんでした。");
    return 0;
  }
  count = n;
  // Only the keys the file has are visited: a count may name thousands of entries that it leaves
  // empty. An entry fills from its key alone, so the order they come in does not matter.
  const std::string_view head(prefix);
  for (auto it = ini.Map().lower_bound(prefix); it != ini.Map().end(); ++it) {
    const std::string_view key(it->first);
    if (!key.starts_with(head)) break;
    const i32 i = EntryIndex(key.substr(head.size()));
    if (i >= 0 && i < n && !it->second.empty()) {
      fill(table[static_cast<std::size_t>(i)], it->second, ini);
    }
  }
  return 1;
}

u32 CExtraData::LoadAll() {
  Free();
  auto pictures = [this](ExtraPictureSet& set, std::string_view value, const CIniFile& ini) {
    FillPictureSet(set, value, ini);
  };
  auto bgm = [this](ExtraBgmEntry& e, std::string_view value, const CIniFile&) {
    SplitLine(value);
    sjis::CopyField(e.track, sizeof(e.track), m_szFields[0]);
  };
  auto mem = [this](ExtraSceneEntry& e, std::string_view value, const CIniFile&) {
    SplitLine(value);
    sjis::CopyField(e.scene, sizeof(e.scene), m_szFields[0]);
    sjis::CopyField(e.unlockVariable, sizeof(e.unlockVariable), m_szFields[1]);
  };
  if (!LoadTable("extra_cg.csv", "cg", m_CgTable, m_nCgCount, pictures) ||
      !LoadTable("extra_bgm.csv", "bgm", m_BgmTable, m_nBgmCount, bgm) ||
      !LoadTable("extra_mem.csv", "mem", m_MemTable, m_nMemCount, mem) ||
      !LoadTable("extra_ext.csv", "ext", m_ExtTable, m_nExtCount, pictures)) {
    return 0;
  }
  m_FileBuffer = {};
  m_dwFileSize = 0;
  return 1;
}
