#pragma once
// Shift-JIS (code page 932) text: character walking, single-byte case folding, bounded copies
// into fixed fields, and conversion to and from UTF-8 for the host's edges.
#include <string>
#include <string_view>

#include "platform/types.h"

namespace sjis {

// A byte that starts a two-byte character.
constexpr bool IsLead(u8 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
constexpr bool IsLead(char c) { return IsLead(static_cast<u8>(c)); }

// Length of the character at s[i] within s: 2 for a lead byte with a trail byte that is not NUL,
// else 1.
inline std::size_t CharLen(std::string_view s, std::size_t i) {
  return (IsLead(s[i]) && i + 1 < s.size() && s[i + 1] != '\0') ? 2 : 1;
}

constexpr char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
constexpr char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Lower-cases single-byte letters in place over at most max bytes, stopping at NUL; both bytes
// of a two-byte character stay as they are.
void LowerInPlace(char* s, std::size_t max);
std::string Lower(std::string_view s);

// Compares with single-byte letters folded; two-byte characters compare exactly.
int CompareNoCase(std::string_view a, std::string_view b);
inline bool EqualNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }

// The longest prefix of s (up to its first NUL) of at most max bytes that ends on a character
// boundary.
std::size_t FitLength(std::string_view s, std::size_t max);

// Copies src into a fixed field of fieldSize bytes: cut on a character boundary so that the NUL
// terminator fits, rest of the field zeroed. Returns the bytes of text copied.
std::size_t CopyField(char* field, std::size_t fieldSize, std::string_view src);

// Text of a fixed field: the bytes up to its first NUL or its end.
std::string_view FieldText(const char* field, std::size_t fieldSize);

// Text for the host: bytes that do not convert become '?', and the escapes FromHost makes become
// the bytes they stand for again.
std::string ToUtf8(std::string_view sjisText);
// Text from the host: what has no Shift-JIS form becomes '?'.
std::string FromUtf8(std::string_view utf8Text);
// A host path or name (any bytes) as Shift-JIS that ToUtf8 turns back into the same bytes. A
// byte that no Shift-JIS character stands for as itself (a character outside the code page, one
// that would come back as another, a byte that is not UTF-8, and a backslash, which is a name's
// own byte on the host but a separator in the game's paths) travels as one two-byte character of
// the code page's user-defined area, lead 0xF0 plus the byte's top two bits and trail 0x80 plus
// its low six. No host character is written into that area, so an escape is never text, and
// neither of its bytes is ASCII: no separator, dot or letter appears, and it counts two bytes.
std::string FromHost(std::string_view hostText);
// Whether the text is well-formed UTF-8 throughout.
bool IsUtf8(std::string_view text);
// Text for a terminal: every control character (C0, DEL and C1) shown as a visible escape ("\t",
// "\n", "\r", else "\x" and two hex digits of the code point), as is each byte that is not UTF-8
// ("\x" and the byte), so that names and text from data can neither move the cursor nor send
// the terminal commands. Everything else stays as it is.
std::string EscapeControls(std::string_view utf8Text);
// Shift-JIS text converted as ToUtf8 does, then escaped for a terminal.
inline std::string ToTerminal(std::string_view sjisText) {
  return EscapeControls(ToUtf8(sjisText));
}
// The text as X11's COMPOUND_TEXT (ASCII, then JIS X 0208, JIS X 0201 katakana and JIS X 0212
// designated to the right half as they come), the encoding of the window titles every X window
// manager reads.
std::string ToCompoundText(std::string_view sjisText);

}  // namespace sjis
