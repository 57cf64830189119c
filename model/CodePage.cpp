/*
 * Converts text between UTF-8 and Windows-1252 and checks it for control characters. SequenceAt is
 * the one test of well-formed UTF-8. IsUtf8 walks a text with it, and the converters and checks
 * take a text as UTF-8 only when the whole of it passes; otherwise they read it byte by byte as
 * Windows-1252. CodePointAt decodes a sequence SequenceAt has accepted, while AppendUtf8 and
 * Windows1252Of encode a code point the other way.
 */
#include "model/CodePage.h"

#include <cstdio>

namespace lorvana {

namespace {

// Windows-1252 from 0x80 to 0x9F; 0 where the code page leaves a byte
// undefined. The bytes from 0xA0 up are the code points of the same number.
const char16_t Cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The length of the well-formed UTF-8 sequence that starts at text[i], or
// 0 when none does. The range of the second byte rules out overlong forms,
// surrogates and code points beyond U+10FFFF.
std::size_t SequenceAt(std::string_view text, std::size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  // follow is the count of continuation bytes the lead byte calls for, and -1 for a byte that
  // cannot lead: a lone continuation byte, 0xC0, 0xC1, or 0xF5 and above. low and high bound only
  // the second byte; the later ones take the whole range 0x80 to 0xBF.
  int follow = -1;
  unsigned char low = 0x80, high = 0xBF;
  if (c < 0x80) follow = 0;
  else if (c >= 0xC2 && c <= 0xDF) follow = 1;
  else if (c == 0xE0) follow = 2, low = 0xA0;
  else if (c == 0xED) follow = 2, high = 0x9F;
  else if (c >= 0xE1 && c <= 0xEF) follow = 2;
  else if (c == 0xF0) follow = 3, low = 0x90;
  else if (c >= 0xF1 && c <= 0xF3) follow = 3;
  else if (c == 0xF4) follow = 3, high = 0x8F;
  if (follow < 0 || i + static_cast<std::size_t>(follow) >= text.size()) return 0;
  for (int k = 1; k <= follow; ++k) {
    const unsigned char d = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
    if (k == 1 ? (d < low || d > high) : (d < 0x80 || d > 0xBF)) return 0;
  }
  return static_cast<std::size_t>(follow) + 1;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = SequenceAt(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// The code point of the well-formed sequence of `length` bytes at text[i].
char32_t CodePointAt(std::string_view text, std::size_t i, std::size_t length) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  if (length == 1) return c;
  // The lead byte keeps its low 7 − length bits, and each continuation byte then adds six more: C3
  // A9 gives 0x03 << 6 | 0x29 = 0xE9.
  char32_t code = c & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  return code;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

// The Windows-1252 byte of a code point, or '?' where it has none.
char Windows1252Of(char32_t code) {
  // U+0080 to U+009F count as controls, so they become '?' instead of the Windows-1252 bytes of
  // the same number, which are printing characters there.
  if (IsControl(code)) return '?';
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
  for (int k = 0; k < 32; ++k) {
    if (Cp1252High[k] != 0 && Cp1252High[k] == code) return static_cast<char>(0x80 + k);
  }
  return '?';
}

}  // namespace

std::string Utf8Text(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = SequenceAt(text, i);
    if (length > 0) {
      out.append(text, i, length);
      i += length;
    } else {
      // Only the bad byte is replaced and skipped, so a valid sequence that starts right after it
      // is kept.
      out.append("\xEF\xBF\xBD");
      ++i;
    }
  }
  return out;
}

std::string ModelText(const std::string& text) {
  if (IsUtf8(text)) return text;
  return Utf8FromWindows1252(text);
}

std::string Utf8FromWindows1252(std::string_view text) {
  std::string out;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    char32_t code = byte < 0x80 ? byte : byte < 0xA0 ? Cp1252High[byte - 0x80] : byte;
    // A byte that the code page leaves undefined becomes U+FFFD. A byte from 0xA0 up is its own
    // code point, so 0xE9 comes out as C3 A9.
    if (byte >= 0x80 && code == 0) code = 0xFFFD;
    AppendUtf8(out, code);
  }
  return out;
}

std::string Windows1252Text(const std::string& text) {
  // Text that is not UTF-8 is taken to be Windows-1252 already. Past this check, SequenceAt never
  // returns 0, so the loop always advances.
  if (!IsUtf8(text)) return text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = SequenceAt(text, i);
    out += Windows1252Of(CodePointAt(text, i, length));
    i += length;
  }
  return out;
}

bool HasControlCharacter(std::string_view text) {
  const bool utf8 = IsUtf8(text);
  for (std::size_t i = 0; i < text.size();) {
    // Text that is not UTF-8 is read one byte at a time, as Windows-1252.
    const std::size_t length = utf8 ? SequenceAt(text, i) : 1;
    const char32_t code = utf8 ? CodePointAt(text, i, length) : static_cast<unsigned char>(text[i]);
    // In Windows-1252 the bytes from 0x80 to 0x9F are letters and signs.
    if (code < 0x20 || code == 0x7F || (utf8 && IsControl(code))) return true;
    i += length;
  }
  return false;
}

std::string Visible(std::string_view text, bool keepTabs) {
  const bool utf8 = IsUtf8(text);
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8 ? SequenceAt(text, i) : 1;
    const char32_t code = utf8 ? CodePointAt(text, i, length) : static_cast<unsigned char>(text[i]);
    const bool control = code < 0x20 || code == 0x7F || (utf8 && IsControl(code));
    if (control && !(keepTabs && code == '\t')) {
      // Every byte of a control character is escaped, so U+0085 (C2 85) is written \xC2\x85;
      // escape holds the four characters and the terminating null.
      for (std::size_t k = 0; k < length; ++k) {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[i + k]));
        out += escape;
      }
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

}  // namespace lorvana
