#include "platform/sjis.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

namespace sjis {

void LowerInPlace(char* s, std::size_t max) {
  for (std::size_t i = 0; i < max && s[i] != '\0'; ++i) {
    if (IsLead(s[i])) {
      if (i + 1 >= max || s[i + 1] == '\0') break;
      ++i;
    } else {
      s[i] = FoldAscii(s[i]);
    }
  }
}

std::string Lower(std::string_view s) {
  std::string out(s);
  LowerInPlace(out.data(), out.size());
  return out;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  bool trail = false;
  for (; i < a.size() && i < b.size(); ++i) {
    char ca = a[i], cb = b[i];
    if (!trail) {
      ca = IsLead(ca) ? ca : FoldAscii(ca);
      cb = IsLead(cb) ? cb : FoldAscii(cb);
    }
    if (ca != cb) return static_cast<u8>(ca) < static_cast<u8>(cb) ? -1 : 1;
    trail = !trail && IsLead(a[i]);
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::size_t FitLength(std::string_view s, std::size_t max) {
  // Text that fits whole ends at its first NUL, found without a walk: no character reaches past
  // the end of the view (a lead byte there stands alone) and a NUL is never a trail byte.
  if (s.size() <= max) return s.empty() ? 0 : FieldText(s.data(), s.size()).size();
  std::size_t i = 0;
  while (i < s.size() && s[i] != '\0') {
    std::size_t n = CharLen(s, i);
    if (i + n > max) break;
    i += n;
  }
  return i;
}

std::size_t CopyField(char* field, std::size_t fieldSize, std::string_view src) {
  if (fieldSize == 0) return 0;
  std::size_t n = FitLength(src, fieldSize - 1);
  // An empty view may have no address at all.
  if (n != 0) std::memcpy(field, src.data(), n);
  std::memset(field + n, 0, fieldSize - n);
  return n;
}

std::string_view FieldText(const char* field, std::size_t fieldSize) {
  const void* nul = std::memchr(field, 0, fieldSize);
  return {field, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : fieldSize};
}

namespace {

// One converter per direction; iconv descriptors are not safe to share between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Converter() {
    if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
  }
  std::string Convert(std::string_view in) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string out;
    if (m_cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char buf[1024];
    while (left > 0) {
      char* dst = buf;
      std::size_t room = sizeof(buf);
      std::size_t r = iconv(m_cd, &src, &left, &dst, &room);
      out.append(buf, dst - buf);
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
        // An invalid or incomplete sequence: replace one byte and go on.
        out.push_back('?');
        ++src;
        --left;
      }
    }
    return out;
  }

 private:
  iconv_t m_cd;
  std::mutex m_mutex;
};

// The host escapes: a byte as the two-byte character 0xF0 + (byte >> 6), 0x80 + (byte & 0x3F).
constexpr u8 kEscapeLead = 0xF0;
constexpr u8 kEscapeTrail = 0x80;

// The user-defined area of the code page: leads 0xF0 to 0xF9.
constexpr bool IsUserDefinedLead(u8 c) { return c >= 0xF0 && c <= 0xF9; }

void AppendHostEscape(std::string& out, u8 byte) {
  out += static_cast<char>(kEscapeLead + (byte >> 6));
  out += static_cast<char>(kEscapeTrail + (byte & 0x3F));
}

// The byte the escape at s[i] stands for; none when no escape FromHost makes starts there.
std::optional<u8> EscapedByte(std::string_view s, std::size_t i) {
  if (s.size() - i < 2) return std::nullopt;
  const u8 lead = static_cast<u8>(s[i]), trail = static_cast<u8>(s[i + 1]);
  if (lead < kEscapeLead || lead > kEscapeLead + 3 || trail < kEscapeTrail ||
      trail >= kEscapeTrail + 0x40) {
    return std::nullopt;
  }
  const u8 byte = static_cast<u8>(((lead - kEscapeLead) << 6) | (trail - kEscapeTrail));
  if (byte != '\\' && byte < 0x80) return std::nullopt;
  return byte;
}

}  // namespace

std::string ToUtf8(std::string_view sjisText) {
  static Converter conv("UTF-8", "CP932");
  std::string out;
  std::size_t run = 0;  // the start of the text not converted yet
  std::size_t i = 0;
  while (i < sjisText.size()) {
    const std::optional<u8> byte = EscapedByte(sjisText, i);
    if (!byte) {
      i += CharLen(sjisText, i);
      continue;
    }
    out += conv.Convert(sjisText.substr(run, i - run));
    out += static_cast<char>(*byte);
    i += 2;
    run = i;
  }
  return out + conv.Convert(sjisText.substr(run));
}

std::string FromUtf8(std::string_view utf8Text) {
  static Converter conv("CP932", "UTF-8");
  return conv.Convert(utf8Text);
}

// EUC-JP holds the same sets in the right half, each behind its own lead byte: only the
// designations change.
std::string ToCompoundText(std::string_view sjisText) {
  static Converter conv("EUC-JP-MS", "CP932");
  const std::string euc = conv.Convert(sjisText);
  std::string out;
  std::string_view designated;  // the set in the right half now
  const auto put = [&](std::string_view designation, std::string_view bytes) {
    if (designated != designation) out += designation;
    designated = designation;
    out += bytes;
  };
  const std::string_view in = euc;
  std::size_t i = 0;
  while (i < in.size()) {
    const u8 b = static_cast<u8>(in[i]);
    const std::size_t left = in.size() - i;
    if (b < 0x80) {
      out += in[i++];
    } else if (b == 0x8E && left >= 2) {
      put("\x1b)I", in.substr(i + 1, 1));
      i += 2;
    } else if (b == 0x8F && left >= 3) {
      put("\x1b$)D", in.substr(i + 1, 2));
      i += 3;
    } else if (b >= 0xA1 && left >= 2) {
      put("\x1b$)B", in.substr(i, 2));
      i += 2;
    } else {
      out += '?';
      ++i;
    }
  }
  return out;
}

namespace {

// Bytes of the well-formed UTF-8 character at s[i] (no overlong form, surrogate or code point past
// U+10FFFF); 0 when none starts there.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const u8 b = static_cast<u8>(s[i]);
  if (b < 0x80) return 1;
  std::size_t n = 0;
  u8 low = 0x80, high = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (s.size() - i < n) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const u8 c = static_cast<u8>(s[i + k]);
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
  }
  return n;
}

void AppendEscape(std::string& out, u8 value) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (value) {
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      out += "\\x";
      out += kHex[value >> 4];
      out += kHex[value & 15];
  }
}

}  // namespace

std::string EscapeControls(std::string_view utf8Text) {
  std::string out;
  out.reserve(utf8Text.size());
  std::size_t i = 0;
  while (i < utf8Text.size()) {
    const u8 b = static_cast<u8>(utf8Text[i]);
    const std::size_t n = Utf8Length(utf8Text, i);
    if (n == 0 || (n == 1 && (b < 0x20 || b == 0x7F))) {
      AppendEscape(out, b);
      ++i;
      continue;
    }
    // U+0080 to U+009F: C2 followed by the code point's own byte.
    if (n == 2 && b == 0xC2 && static_cast<u8>(utf8Text[i + 1]) <= 0x9F) {
      AppendEscape(out, static_cast<u8>(utf8Text[i + 1]));
    } else {
      out.append(utf8Text, i, n);
    }
    i += n;
  }
  return out;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
    if ((n = Utf8Length(text, i)) == 0) return false;
  }
  return true;
}

std::string FromHost(std::string_view hostText) {
  std::string out;
  out.reserve(hostText.size());
  std::size_t i = 0;
  while (i < hostText.size()) {
    const u8 b = static_cast<u8>(hostText[i]);
    if (b < 0x80 && b != '\\') {
      out += hostText[i++];
      continue;
    }
    const std::size_t n = b < 0x80 ? 0 : Utf8Length(hostText, i);
    if (n > 0) {
      // Kept only when it comes back as itself, outside the escapes' area.
      const std::string_view character = hostText.substr(i, n);
      const std::string converted = FromUtf8(character);
      if (!converted.empty() && converted.size() <= 2 && converted != "?" &&
          !IsUserDefinedLead(static_cast<u8>(converted[0])) && ToUtf8(converted) == character) {
        out += converted;
        i += n;
        continue;
      }
    }
    for (const std::size_t end = i + std::max<std::size_t>(n, 1); i < end; ++i) {
      AppendHostEscape(out, static_cast<u8>(hostText[i]));
    }
  }
  return out;
}

}  // namespace sjis
