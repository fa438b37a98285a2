// Text encoding services: UTF-8 characters, ISO-8859-1 and UTF-16 conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tlm {

// The UTF-8 character at s[i]: its code point and byte length. Bytes that start none give
// U+FFFD, Valid false and as Length the longest start of a character there (at least 1 byte):
// the bytes one replacement character stands for.
struct Utf8Char {
  char32_t CodePoint = 0;
  std::size_t Length = 1;
  bool Valid = false;
};
Utf8Char DecodeUtf8(std::string_view s, std::size_t i);

// Byte length of the character starting at s[i]. A byte that does not start a valid UTF-8
// sequence counts as a character of its own, so any byte string can be cut safely.
std::size_t Utf8CharLength(std::string_view s, std::size_t i);

// Number of characters (code points; stray bytes count one each).
std::size_t CharCount(std::string_view s);

// Byte offset of character n, or s.size() when s has n characters or fewer.
std::size_t ByteOffsetOfChar(std::string_view s, std::size_t n);

// The first n characters of s.
std::string_view LeftChars(std::string_view s, std::size_t n);

bool IsValidUtf8(std::string_view s);

// The text with each byte that starts no valid UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view s);

// The code points of the text; each byte that starts no valid UTF-8 sequence gives U+FFFD.
std::u32string CodePoints(std::string_view s);

// Without a last character cut short: a lead byte near the end followed by fewer continuation
// bytes than it announces goes, with them.
std::string_view WithoutCutUtf8Tail(std::string_view s);

// One code point per byte.
std::string Latin1ToUtf8(std::span<const std::uint8_t> bytes);
std::string Latin1ToUtf8(std::string_view bytes);

// One byte per character; a character outside ISO-8859-1 (or a stray byte) becomes "?".
std::string Utf8ToLatin1(std::string_view text);

// UTF-16 code units to UTF-8: surrogate pairs joined, a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// Byte pairs as UTF-16 code units in the given byte order; an odd last byte is dropped.
std::u16string Utf16Units(std::string_view bytes, bool bigEndian);

// A blank is a character of code 32 or less.
inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
// Without leading and trailing blanks / without trailing blanks.
std::string_view TrimBlanks(std::string_view text);
std::string_view TrimTrailingBlanks(std::string_view text);

enum class HexLetters { Lower, Upper };
// Appends each byte as two hexadecimal digits.
void AppendHex(std::string& out, std::uint8_t byte, HexLetters letters = HexLetters::Lower);
void AppendHex(std::string& out, std::span<const std::uint8_t> bytes,
               HexLetters letters = HexLetters::Lower);
// The value of a hexadecimal digit (either case); empty for any other character.
std::optional<std::uint8_t> HexDigitValue(char c);

// A whole decimal number with an optional sign ("+" too); empty for anything else.
std::optional<std::int64_t> ParseInteger(std::string_view text);

}  // namespace tlm
