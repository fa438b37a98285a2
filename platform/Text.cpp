// UTF-8, ISO-8859-1 and UTF-16 conversions.
#include "platform/Text.h"

#include <charconv>
#include <cstring>

namespace tlm {

namespace {

// Continuation bytes are 0x80 to 0xBF: the top two bits are 10, which the 0xC0 mask keeps.
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length of the sequence a lead byte starts: 1 for ASCII and for bytes that start none.
std::size_t SequenceLength(unsigned char b0) {
  // C0 and C1 could only start overlong two-byte forms, and F5 to FF would go past U+10FFFF, so
  // they count as 1, as do the continuation bytes 80 to BF.
  if (b0 >= 0xC2 && b0 <= 0xDF) return 2;
  if (b0 >= 0xE0 && b0 <= 0xEF) return 3;
  if (b0 >= 0xF0 && b0 <= 0xF4) return 4;
  return 1;
}

// What a byte that starts no character decodes to.
constexpr char32_t kStray = 0xFFFFFFFF;

// Decodes the character at s[i]; len receives its byte length. Stray bytes decode to kStray
// with length 1.
char32_t DecodeAt(std::string_view s, std::size_t i, std::size_t& len) {
  const Utf8Char c = DecodeUtf8(s, i);
  // A broken sequence moves on by one byte here, whatever Length DecodeUtf8 gave, so each of its
  // bytes becomes a stray of its own: E2 82 41 gives kStray, kStray, 'A'.
  len = c.Valid ? c.Length : 1;
  return c.Valid ? c.CodePoint : kStray;
}

// Calls f(code point, byte offset, byte length) for each character; a stray byte gives kStray.
template <typename F>
void ForEachChar(std::string_view s, F f) {
  for (std::size_t i = 0; i < s.size();) {
    // len must be set before the call, because DecodeAt writes it on every path and the loop
    // advances by it.
    std::size_t len = 1;
    const char32_t cp = DecodeAt(s, i, len);
    f(cp, i, len);
    i += len;
  }
}

}  // namespace

Utf8Char DecodeUtf8(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return {lead, 1, true};
  const std::size_t length = SequenceLength(lead);
  if (length == 1) return {0xFFFD, 1, false};
  // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  // Worked bounds: E0 9F BF would be U+07FF, which fits in two bytes; ED A0 80 would be U+D800; F4
  // 90 80 80 would be U+110000.
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  // The mask keeps the lead's payload bits: 0x1F for 2 bytes, 0x0F for 3, 0x07 for 4; C3 A9 gives
  // (3 << 6) | 0x29 = U+00E9.
  char32_t cp = lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    // The i + k bound stops at the end of s, so a sequence cut short by the end, such as a lone C3
    // as the last byte, fails at that byte.
    const bool fits = i + k < s.size() && byte(i + k) >= (k == 1 ? low : 0x80) &&
                      byte(i + k) <= (k == 1 ? high : 0xBF);
    // Length k counts only the bytes that fitted so far, with the lead byte included.
    if (!fits) return {0xFFFD, k, false};
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  return {cp, length, true};
}

std::size_t Utf8CharLength(std::string_view s, std::size_t i) {
  std::size_t len = 1;
  DecodeAt(s, i, len);
  return len;
}

namespace {

// ASCII bytes are characters of their own; only the others need decoding.
std::size_t NextChar(std::string_view s, std::size_t i) {
  // For example, "aé" is 61 C3 A9: from 0 the next character is at 1, and from 1 it is at 3.
  return static_cast<unsigned char>(s[i]) < 0x80 ? i + 1 : i + Utf8CharLength(s, i);
}

}  // namespace

std::size_t CharCount(std::string_view s) {
  std::size_t count = 0;
  // Each step moves by at least one byte, so a stray byte counts once; "aé" has 3 bytes and 2
  // characters.
  for (std::size_t i = 0; i < s.size(); i = NextChar(s, i)) ++count;
  return count;
}

std::size_t ByteOffsetOfChar(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  // n = 0 gives 0; for "aéb", n = 2 gives 3, the offset of 'b'.
  for (; i < s.size() && n > 0; --n) i = NextChar(s, i);
  return i;
}

std::string_view LeftChars(std::string_view s, std::size_t n) {
  // The cut falls on a character boundary, so a multibyte character is never split.
  return s.substr(0, ByteOffsetOfChar(s, n));
}

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = 1;
    // kStray is above U+10FFFF, so no valid decode can equal it.
    if (DecodeAt(s, i, len) == kStray) return false;
    i += len;
  }
  return true;
}

std::string ValidUtf8(std::string_view s) {
  // Valid input is copied as it is, without a second pass.
  if (IsValidUtf8(s)) return std::string(s);
  std::string out;
  // Each stray byte grows from one byte to the three of U+FFFD; the extra 8 only presizes the
  // string, and more strays just make it grow.
  out.reserve(s.size() + 8);
  ForEachChar(s, [&](char32_t cp, std::size_t i, std::size_t len) {
    if (cp == kStray)
      AppendUtf8(out, 0xFFFD);
    else
      out.append(s.substr(i, len));
  });
  return out;
}

std::u32string CodePoints(std::string_view s) {
  std::u32string out;
  // Every character takes at least one byte, so s.size() is an upper bound on the count.
  out.reserve(s.size());
  ForEachChar(s,
              [&](char32_t cp, std::size_t, std::size_t) { out += cp == kStray ? U'\uFFFD' : cp; });
  return out;
}

std::string_view WithoutCutUtf8Tail(std::string_view s) {
  for (std::size_t back = 1; back <= 3 && back <= s.size(); ++back) {
    const auto b = static_cast<unsigned char>(s[s.size() - back]);
    if (IsContinuation(b)) continue;
    // A lead at back bytes from the end has back - 1 bytes after it: for "ab" E2 82, E2 sits 2
    // from the end, announces 3 and is cut to "ab". If the last three bytes are all continuation
    // bytes, s is returned whole.
    return SequenceLength(b) > back ? s.substr(0, s.size() - back) : s;
  }
  return s;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Latin1ToUtf8(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  // Bytes below 0x80 stay one byte; 0xE9 becomes C3 A9.
  for (const std::uint8_t b : bytes) AppendUtf8(out, b);
  return out;
}

std::string Latin1ToUtf8(std::string_view bytes) {
  return Latin1ToUtf8(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string Utf8ToLatin1(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachChar(text, [&](char32_t cp, std::size_t, std::size_t) {
    // kStray is above 0xFF, so stray bytes also give '?'.
    out += cp <= 0xFF ? static_cast<char>(cp) : '?';
  });
  return out;
}

std::string Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                          (static_cast<char32_t>(units[i + 1]) - 0xDC00));
      // Skips the low surrogate consumed by the pair.
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      // A high surrogate not followed by a low one, or a lone low surrogate, lands here; a unit
      // that follows a lone high surrogate is handled by the next step.
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

std::u16string Utf16Units(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(
        static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
  }
  return units;
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  // Fixed-size fields end in long runs of zero bytes: those go eight at a time.
  std::uint64_t word = 0;
  // memcpy reads the last eight bytes without an aligned load. Zero bytes are blanks too, so the
  // byte loop below would remove them anyway; this loop only takes them in larger steps.
  while (text.size() >= sizeof word &&
         (std::memcpy(&word, text.data() + text.size() - sizeof word, sizeof word), word == 0))
    text.remove_suffix(sizeof word);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return TrimTrailingBlanks(text);
}

void AppendHex(std::string& out, std::uint8_t byte, HexLetters letters) {
  const std::string_view digits =
      letters == HexLetters::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // The high nibble comes first: 0xAB gives "ab", or "AB" with Upper.
  out += digits[byte >> 4];
  out += digits[byte & 15];
}

void AppendHex(std::string& out, std::span<const std::uint8_t> bytes, HexLetters letters) {
  // Two digits per byte, reserved once for the whole span.
  out.reserve(out.size() + 2 * bytes.size());
  for (const std::uint8_t b : bytes) AppendHex(out, b, letters);
}

std::optional<std::uint8_t> HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  // 'C' and 'c' both give 12.
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  // from_chars takes '-' but not '+', so a lone '+' is stripped. "+-5" keeps it and fails, and "+"
  // alone is left for from_chars to reject.
  if (text.starts_with('+') && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Rejects empty text, values out of the int64 range and trailing characters: "12a" stops at 'a',
  // so it is empty; "+42" gives 42.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace tlm
