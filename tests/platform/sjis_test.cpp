#include "platform/sjis.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Sjis, LowerFoldsOnlySingleByteLetters) {
  // "表" is 0x95 0x5C and "ソ" is 0x83 0x5C; "Ａ" (full-width) is 0x82 0x60. 0x83 0x41 ("ア")
  // has a trail byte in the range of 'A'.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"ABC.TXT", "abc.txt"},
      {"\x83\x41"
       "A",
       "\x83\x41"
       "a"},
      {"表Ｘ", "表Ｘ"},
      {"MiXeD", "mixed"},
  };
  for (const auto& c : cases) EXPECT_EQ(sjis::Lower(c.in), c.out) << c.in;
}

TEST(Sjis, LowerStopsAtNulAfterLeadByte) {
  char buf[6] = {'A', '\x83', '\0', 'B', 'C', '\0'};
  sjis::LowerInPlace(buf, sizeof(buf));
  EXPECT_EQ(buf[0], 'a');
  EXPECT_EQ(buf[3], 'B');  // past the NUL: untouched
}

TEST(Sjis, CompareNoCaseKeepsTwoByteCharactersExact) {
  EXPECT_TRUE(sjis::EqualNoCase("UpDate", "update"));
  EXPECT_FALSE(sjis::EqualNoCase("ギベル", "ノベル"));
  EXPECT_FALSE(sjis::EqualNoCase("\x83\x41", "\x83\x61"));  // trail bytes are not letters
  EXPECT_LT(sjis::CompareNoCase("abc", "ABCD"), 0);
}

TEST(Sjis, CopyFieldCutsOnCharacterBoundary) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view src;
    std::size_t size;
    const char* expect;
  } cases[] = {
      {"abcdef", 4, "abc"},
      {"abあ", 4, "ab"},  // the two-byte character would leave no room for the NUL
      {"abあ", 5, "abあ"},
      {"\x83", 4, "\x83"},  // a lead byte at the end stands alone
      {"", 4, ""},
      {"ab\0cd"sv, 6, "ab"},  // a NUL ends the text, whether it fits whole or not
      {"ab\0cdefgh"sv, 4, "ab"},
      {"\x83\0a"sv, 6, "\x83"},  // a NUL is no trail byte
      {"あ\x83\0a"sv, 4, "あ\x83"},
  };
  for (const auto& c : cases) {
    char field[8];
    std::memset(field, 'x', sizeof(field));
    sjis::CopyField(field, c.size, c.src);
    EXPECT_STREQ(field, c.expect) << c.src;
    for (std::size_t i = std::strlen(c.expect); i < c.size; ++i) EXPECT_EQ(field[i], 0);
    EXPECT_EQ(field[c.size], 'x');
  }
  char field[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(sjis::CopyField(field, sizeof(field), std::string_view()), 0u);  // no address
  EXPECT_EQ(std::string_view(field, 4), std::string_view("\0\0\0\0", 4));
}

TEST(Sjis, FieldTextStopsAtNulOrEnd) {
  const char full[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(sjis::FieldText(full, 4), "abcd");
  EXPECT_EQ(sjis::FieldText("ab\0cd", 5), "ab");
}

TEST(Sjis, Utf8RoundTrip) {
  const char* sjisText = "トヴァレク表ｱ";
  std::string utf8 = sjis::ToUtf8(sjisText);
  EXPECT_EQ(utf8, reinterpret_cast<const char*>(u8"トヴァレク表ｱ"));
  EXPECT_EQ(sjis::FromUtf8(utf8), sjisText);
  EXPECT_EQ(sjis::ToUtf8("a\x81"), "a?");  // a lone lead byte does not convert
}

// Every host name comes back from the game's form byte for byte. What Shift-JIS holds as itself
// stays Shift-JIS; each other byte becomes one two-byte escape with no ASCII byte in it.
TEST(Sjis, HostNamesComeBackByteForByte) {
  const struct Case {
    const char* host;
    const char* game;  // null: only the round trip is checked
  } cases[] = {
      {"Jeux vid\xc3\xa9o", "Jeux vid\xf3\x83\xf2\xa9o"},
      {"a\\b",
       "a\xf1\x9c"
       "b"},                             // a backslash is a byte of the name, no separator
      {"\xff\xfe", "\xf3\xbf\xf3\xbe"},  // no UTF-8
      {reinterpret_cast<const char*>(u8"\U0001F3AE"), "\xf3\xb0\xf2\x9f\xf2\x8e\xf2\xae"},
      // Characters the code page would turn into others: a separator, a tilde, another sign.
      {reinterpret_cast<const char*>(u8"\u00a5\u203e\u00ac"), nullptr},
      // The user-defined area is the escapes' alone, so its own characters are escaped too.
      {reinterpret_cast<const char*>(u8"\ue000\ue0bc\ue757"), nullptr},
      {reinterpret_cast<const char*>(u8"トヴァレク表ｱ"), "トヴァレク表ｱ"},
      {reinterpret_cast<const char*>(u8"\u00c1rea de Trabalho"), nullptr},
      {reinterpret_cast<const char*>(u8"Игры Παιχνίδια 게임 游戏"), nullptr},
      {"/home/jos\xc3\xa9/.local/share", "/home/jos\xf3\x83\xf2\xa9/.local/share"},
      {"\xc3", "\xf3\x83"},  // a character cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(sjis::EscapeControls(c.host));
    const std::string game = sjis::FromHost(c.host);
    if (c.game) {
      EXPECT_EQ(game, c.game);
    }
    EXPECT_EQ(sjis::ToUtf8(game), c.host);
    // Folding the game's form for a look-up folds the name's ASCII letters and nothing else.
    std::string lower = c.host;
    for (char& ch : lower) ch = sjis::FoldAscii(ch);
    EXPECT_EQ(sjis::ToUtf8(sjis::Lower(game)), lower);
    EXPECT_EQ(game.find('?'), std::string::npos);
  }
  // Text converted as text is never read as an escape.
  EXPECT_EQ(sjis::ToUtf8(sjis::FromUtf8(reinterpret_cast<const char*>(u8"\ue000"))),
            reinterpret_cast<const char*>(u8"\ue000"));
}

}  // namespace

namespace {

// Window titles for X: each set designated to the right half once, when it starts.
TEST(Sjis, CompoundTextDesignatesEachSetAsItComes) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Tovarek 1.0", "Tovarek 1.0"},
      {"『トヴァレク』", "\x1b$)B\xa1\xd8\xa5\xc8\xa5\xf4\xa5\xa1\xa5\xec\xa5\xaf\xa1\xd9"},
      // Half-width katakana, then JIS X 0208 again, with ASCII between (no designation).
      {"ｱ-ｲ漢", "\x1b)I\xb1-\xb2\x1b$)B\xb4\xc1"},
      {"a\x81", "a?"},  // a lone lead byte does not convert
  };
  for (const auto& c : cases) EXPECT_EQ(sjis::ToCompoundText(c.in), c.out) << c.in;
}

}  // namespace

namespace {

#define U8(text) reinterpret_cast<const char*>(u8##text)

// Text for a terminal: controls shown, Shift-JIS kept readable whatever its trail bytes (0x40 to
// 0x7E included: "ソ" is 0x83 0x5C, "ー" 0x81 0x5B, "×" 0x81 0x7E).
TEST(Sjis, ToTerminalShowsControlsAndKeepsTheText) {
  struct Case {
    const char* in;  // Shift-JIS
    const char* out;
  } cases[] = {
      {"plain.txt", "plain.txt"},
      {"\x83\x5c\x81\x5b\x81\x7e\x95\x5c\x81\x40\xb1", U8("ソー×表　ｱ")},
      // A title sequence and a colour: nothing left that a terminal acts on.
      {"a\x1b]0;pwned\x07\x1b[31mred", "a\\x1b]0;pwned\\x07\\x1b[31mred"},
      {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
      {"line\r\n\tnext", "line\\r\\n\\tnext"},
      // A lead byte whose trail is a control: the lead does not convert, the control is shown.
      {"\x83\x1b[2J", "?\\x1b[2J"},
      {"\x83", "?"},
      {"back\\slash", "back\\slash"},
  };
  for (const auto& c : cases) EXPECT_EQ(sjis::ToTerminal(c.in), c.out) << c.in;
  EXPECT_EQ(sjis::ToTerminal(std::string_view("a\0b", 3)), "a\\x00b");
}

// The same for UTF-8 from outside (file names, registry values): C1 controls are shown by their
// code point, bytes that are not UTF-8 by their value, and every well-formed character kept.
TEST(Sjis, EscapeControlsShowsC1AndBytesThatAreNotUtf8) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {U8("トヴァレク\u00a0é"), U8("トヴァレク\u00a0é")},
      {"\xc2\x9bK\xc2\x85", "\\x9bK\\x85"},          // CSI erase line, NEL
      {"\x9bK", "\\x9bK"},                           // a lone continuation byte (an 8-bit CSI)
      {"\xc0\x9b\xe3\x82", "\\xc0\\x9b\\xe3\\x82"},  // overlong, then a cut character
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {U8("\U0001F600"), U8("\U0001F600")},
  };
  for (const auto& c : cases) EXPECT_EQ(sjis::EscapeControls(c.in), c.out) << c.in;
}

#undef U8

}  // namespace
