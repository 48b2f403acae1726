/*
 * Cuts a script into numbered entries in one forward walk and then answers questions about them.
 * Build copies the text, and Builder steps through that copy: a handler starts at m_p, consumes a
 * comment, label, tag, speaker part or text run, and says whether the walk goes on. Entries hold
 * offsets into the copy; a label adds no entry but records the number of the next one. The <KW>
 * counts are made on demand, so a change to the entries must reset m_bCounted.
 */
#include "adv/script/script_index.h"

#include <cstring>

#include "platform/sjis.h"

namespace {

constexpr u8 kCR = '\r';
// 【 and 】 in Shift-JIS.
constexpr u8 kOpenName[2] = {0x81, 0x79};
constexpr u8 kCloseName[2] = {0x81, 0x7A};

}  // namespace

// Walks the text once. Every read is checked against the end, so a lead byte or a CR as the last
// byte, or a comment, tag or label left open at the end, stops the walk inside the text.
class CScriptIndex::Builder {
 public:
  Builder(CScriptIndex& index) : m_Index(index), m_Text(index.m_Text) {}

  void Run() {
    while (!AtEnd() && LineStart()) {
    }
  }

 private:
  bool AtEnd() const { return m_p >= m_Text.size(); }
  u8 Byte(std::size_t i) const { return static_cast<u8>(m_Text[i]); }
  std::size_t CharLen() const {
    return (sjis::IsLead(Byte(m_p)) && m_p + 1 < m_Text.size()) ? 2 : 1;
  }
  // The second byte of a Shift-JIS character can equal "[" or "]", so a mark counts only where a
  // one-byte character starts.
  bool IsMark(char c) const { return CharLen() == 1 && m_Text[m_p] == c; }
  bool IsWide(const u8 (&mark)[2]) const {
    return CharLen() == 2 && Byte(m_p) == mark[0] && Byte(m_p + 1) == mark[1];
  }
  bool NextIs(char c) const { return m_p + 1 < m_Text.size() && m_Text[m_p + 1] == c; }
  void Advance() { m_p += CharLen(); }
  // A CR and the byte after it (the LF) end a source line.
  void SkipLineEnd() {
    ++m_L;
    m_p = m_p + 2 < m_Text.size() ? m_p + 2 : m_Text.size();
  }
  void Add(std::size_t start, std::size_t end) {
    m_Index.m_Entries.push_back({u32(start), u32(end - start), m_L});
  }

  // One step from a line start; false when the build stops.
  bool LineStart() {
    if (IsMark(kCR)) {
      SkipLineEnd();
      return true;
    }
    if (IsMark('/') && NextIs('/')) return LineComment();
    if (IsMark('/') && NextIs('*')) return BlockComment();
    if (IsMark('[')) return Label();
    if (IsMark('<')) return Tag();
    if (IsWide(kOpenName)) return Speaker();
    return Text();
  }

  bool LineComment() {
    ++m_p;
    while (!AtEnd()) {
      if (IsMark(kCR)) {
        SkipLineEnd();
        return true;
      }
      Advance();
    }
    return false;
  }

  bool BlockComment() {
    ++m_p;  // now at the "*"
    while (!AtEnd()) {
      if (IsMark(kCR)) {
        SkipLineEnd();
      } else if (IsMark('*')) {
        if (m_p + 1 >= m_Text.size()) return false;
        ++m_p;
        if (IsMark('/')) {
          ++m_p;
          return true;
        }
      } else {
        Advance();
      }
    }
    return false;
  }

  bool Label() {
    std::size_t start = m_p;
    while (!AtEnd()) {
      bool close = IsMark(']');
      Advance();
      if (close) {
        // The value is the number of entries so far, which is the index of the next entry: a label
        // after three entries gets 3.
        m_Index.m_Labels.AddLabel(std::string_view(m_Text).substr(start, m_p - start),
                                  static_cast<i32>(m_Index.m_Entries.size()));
        return true;
      }
    }
    return false;
  }

  bool Tag() {
    std::size_t start = m_p;
    Advance();
    bool inParens = false;
    while (!AtEnd()) {
      // Inside parentheses a ">" is an operand, so "<If a,(b>1)>" ends at its last byte.
      // Parentheses do not nest; the first ")" ends them.
      if (IsMark('(')) inParens = true;
      if (IsMark(')')) inParens = false;
      bool close = !inParens && IsMark('>');
      Advance();
      if (close) {
        Add(start, m_p);
        return true;
      }
    }
    return false;
  }

  // The part read so far is an entry even when the text ends before the closing bracket.
  bool Speaker() {
    std::size_t start = m_p;
    Advance();
    while (!AtEnd()) {
      bool close = IsWide(kCloseName);
      Advance();
      if (close) {
        Add(start, m_p);
        return true;
      }
    }
    Add(start, m_p);
    return false;
  }

  bool Text() {
    std::size_t start = m_p;
    // The first character is taken untested. A lone "/" also arrives here, and without this step
    // the loop would stop on it again and the walk would not move.
    Advance();
    while (!AtEnd()) {
      if (IsMark(kCR)) {
        if (m_p > start) Add(start, m_p);
        SkipLineEnd();
        start = m_p;
      } else if (IsMark('<') || IsMark('[') || IsMark('/')) {
        // Added even when empty, unlike the two guarded cases: "abc", a line end and "<KW>" give
        // the entries "abc", "" and "<KW>". A guard here would shift the later entry numbers.
        Add(start, m_p);
        return true;
      } else if (IsWide(kOpenName)) {
        if (m_p > start) Add(start, m_p);
        return Speaker();
      } else {
        Advance();
      }
    }
    Add(start, m_p);
    return false;
  }

  CScriptIndex& m_Index;
  const std::string& m_Text;
  std::size_t m_p = 0;
  i32 m_L = 1;
};

void CScriptIndex::Clear() {
  m_bCounted = false;
  m_Text.clear();
  m_Entries.clear();
  m_Labels.Clear();
}

int CScriptIndex::Build(std::string_view text) {
  std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  if (text.empty()) return 0;
  Clear();
  // Clear has just emptied m_Text, so the text passed in must not be a view that GetEntry of this
  // index gave out.
  m_Text.assign(text);
  m_Entries.reserve(m_Text.size() / 16);
  Builder(*this).Run();
  return 1;
}

void CScriptIndex::AddLine(std::string_view text, i32 line) {
  u32 offset = static_cast<u32>(m_Text.size());
  m_Text.append(text);
  m_Entries.push_back({offset, static_cast<u32>(text.size()), line});
  m_bCounted = false;
}

// Entries "<KW>", "abc", "<KW>" give the running counts 1, 1, 2, so a later question is a single
// array read.
void CScriptIndex::CountKeyWaits() const {
  m_KeyWaits.resize(m_Entries.size());
  m_nFirstEnd = -1;
  i32 count = 0;
  for (std::size_t i = 0; i < m_Entries.size(); ++i) {
    std::string_view text =
        std::string_view(m_Text).substr(m_Entries[i].offset, m_Entries[i].length);
    if (text.starts_with("<KW>")) ++count;
    if (m_nFirstEnd < 0 && text.starts_with('#')) m_nFirstEnd = static_cast<int>(i);
    m_KeyWaits[i] = count;
  }
  m_bCounted = true;
}

int CScriptIndex::CountKeyWaitsToLine(int line) const {
  if (!m_bCounted) CountKeyWaits();
  if (line < 0 || m_Entries.empty()) return 0;
  if (line >= GetCount()) line = GetCount() - 1;
  if (m_nFirstEnd >= 0 && m_nFirstEnd <= line) return -1;
  return m_KeyWaits[line];
}

// The view points into m_Text and lasts only until Build, AddLine or Clear changes that string.
// Both outputs stay untouched when 0 is returned.
int CScriptIndex::GetEntry(int i, std::string_view* text, i32* line) const {
  if (i < 0 || i >= GetCount()) return 0;
  const Entry& e = m_Entries[i];
  *text = std::string_view(m_Text).substr(e.offset, e.length);
  *line = e.line;
  return 1;
}
