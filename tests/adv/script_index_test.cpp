// Cutting a script into entries and labels.
#include "adv/script/script_index.h"

#include <gtest/gtest.h>

#include "tools/lib/table_writer.h"

namespace {

// Pins down how script text is cut into entries with line numbers, and how labels and key waits
// are then looked up by entry position. The table cases go through a helper that builds a fresh
// index and copies its entries out as plain values, compared whole, so a wrong text, line or entry
// count fails alike. Tests that need the build result, the labels or a second build hold the index
// themselves.
struct Cut {
  std::string text;
  i32 line;
  bool operator==(const Cut&) const = default;
};
// Found by argument-dependent lookup, so it must stay in the namespace of Cut for gtest to print
// readable entries on a failure.
std::ostream& operator<<(std::ostream& os, const Cut& c) {
  return os << "{\"" << c.text << "\"," << c.line << "}";
}

std::vector<Cut> Entries(const CScriptIndex& index) {
  std::vector<Cut> out;
  for (int i = 0; i < index.GetCount(); ++i) {
    std::string_view text;
    i32 line = 0;
    index.GetEntry(i, &text, &line);
    // Copies the text, since Build's index is destroyed before its caller compares the entries.
    out.push_back({std::string(text), line});
  }
  return out;
}

std::vector<Cut> Build(const std::string& text) {
  CScriptIndex index;
  index.Build(text);
  return Entries(index);
}

TEST(ScriptIndex, CutsEntries) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<Cut> entries;
  };
  // A line break after text opens a new text entry, which stays empty if a tag or the end follows:
  // "a\r\n<KW>" gives "a", "", "<KW>". Breaks after a tag or label, or at the start, add none. An
  // entry carries the line it starts on; a break inside a tag does not advance the count, one
  // inside a block comment does.
  std::vector<Case> cases = {
      {"text, tag, text",
       "a\r\n<KW>\r\nb\r\n",
       {{"a", 1}, {"", 2}, {"<KW>", 2}, {"b", 3}, {"", 4}}},
      {"label then tag", "[start]\r\n<KW>\r\n", {{"<KW>", 2}}},
      {"> inside parentheses", "<Cmd (a>b),c>", {{"<Cmd (a>b),c>", 1}}},
      {"tag over two lines", "<A\r\nB>\r\nx\r\n", {{"<A\r\nB>", 1}, {"x", 2}, {"", 3}}},
      {"speaker then text", "【名前】text", {{"【名前】", 1}, {"text", 1}}},
      {"text then speaker", "text【名前】", {{"text", 1}, {"【名前】", 1}}},
      {"open speaker at the end", "text【名前", {{"text", 1}, {"【名前", 1}}},
      {"tag in the middle of a line", "text<KW>", {{"text", 1}, {"<KW>", 1}}},
      {"line comment as last line", "a\r\n// end", {{"a", 1}, {"", 2}}},
      {"line comment", "// c\r\n<KW>", {{"<KW>", 2}}},
      {"block comment over lines", "/* a\r\nb */<KW>", {{"<KW>", 2}}},
      {"/*/ is a whole comment", "/*/<KW>", {{"<KW>", 1}}},
      {"lone slash starts text", "a/b", {{"a", 1}, {"/b", 1}}},
      {"slash as last byte", "/", {{"/", 1}}},
      {"text lines one entry each", "a\r\nb\r\n", {{"a", 1}, {"b", 2}, {"", 3}}},
      {"empty lines", "\r\n\r\n<KW>", {{"<KW>", 3}}},
      // ー (0x81 0x5B) and ソ (0x83 0x5C) have a mark as second byte; ／ is 0x81 0x5E.
      {"second byte [ is no label", "ーー\r\n", {{"ーー", 1}, {"", 2}}},
      {"second byte / is no comment", "／／x", {{"／／x", 1}}},
      {"unterminated tag dropped", "a\r\n<KW", {{"a", 1}, {"", 2}}},
      {"unterminated block comment", "x\r\n/* never", {{"x", 1}, {"", 2}}},
      {"star as last byte in a comment", "/*", {}},
      {"unterminated label", "[lab", {}},
      {"CR as the last byte", "a\r", {{"a", 1}, {"", 2}}},
      {"lead byte as the last byte", "a\x82", {{"a\x82", 1}}},
      {"lead byte last inside a tag", "<a\x82", {}},
      {"stops at NUL", std::string("a\0<KW>", 6), {{"a", 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Build(c.text), c.entries) << c.what;
}

TEST(ScriptIndex, Labels) {
  CScriptIndex index;
  ASSERT_EQ(index.Build("[L]\r\n<A>\r\n[L]\r\n[M]\r\n<B>\r\n[Lab\r\nel]<C>"), 1);
  // A label's value is the position of the entry after it: <A>, <B> and <C> are 0, 1 and 2. The
  // repeated [L] still adds to the count.
  const CLabelTable& labels = index.GetLabelTable();
  EXPECT_EQ(labels.GetCount(), 4);
  EXPECT_EQ(labels.ValueOf("L"), 0);  // first definition wins
  EXPECT_EQ(labels.ValueOf("M"), 1);
  EXPECT_EQ(labels.ValueOf("Lab\r\nel"), 2);
  // Names are case-sensitive, and 0 is a real position, so a missing label gives -1.
  EXPECT_EQ(labels.ValueOf("l"), -1);
  EXPECT_EQ(labels.Contains("M"), 1);
  EXPECT_EQ(labels.Contains("X"), 0);
}

TEST(ScriptIndex, EmptyTextKeepsIndex) {
  CScriptIndex index;
  ASSERT_EQ(index.Build("<A>"), 1);
  EXPECT_EQ(index.Build(""), 0);
  // The explicit length keeps the bytes behind the NUL, which a plain literal would lose.
  EXPECT_EQ(index.Build(std::string("\0<B>", 4)), 0);
  EXPECT_EQ(Entries(index), (std::vector<Cut>{{"<A>", 1}}));
}

TEST(ScriptIndex, LongEntriesAreWhole) {
  std::string text(5000, 'x');
  std::string tag = "<T " + std::string(3000, 'y') + ">";
  auto entries = Build(text + "\r\n" + tag);
  // The middle entry is the empty text between the line break and the tag.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].text, text);
  EXPECT_EQ(entries[2].text, tag);
}

TEST(ScriptIndex, CountKeyWaitsToLine) {
  CScriptIndex index;
  index.Build(tools::ToGameText("<KW>\n<A>\n<KW>\n<KW>\n#\n<KW>\n"));
  // Entries: <KW> <A> <KW> <KW> "#" "" <KW> "".
  EXPECT_EQ(index.CountKeyWaitsToLine(-1), 0);
  EXPECT_EQ(index.CountKeyWaitsToLine(0), 1);
  EXPECT_EQ(index.CountKeyWaitsToLine(1), 1);
  // The given position is included: 0 to 3 holds waits at 0, 2 and 3.
  EXPECT_EQ(index.CountKeyWaitsToLine(3), 3);
  // Position 4 is the "#" entry; the <KW> behind it is not counted.
  EXPECT_EQ(index.CountKeyWaitsToLine(4), -1);
  EXPECT_EQ(index.CountKeyWaitsToLine(100), -1);
}

}  // namespace
