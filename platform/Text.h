// Text encoding services: UTF-8 characters, ISO-8859-1 and UTF-16 conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tlm {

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

// One code point per byte.
std::string Latin1ToUtf8(std::span<const std::uint8_t> bytes);
std::string Latin1ToUtf8(std::string_view bytes);

// One byte per character; a character outside ISO-8859-1 (or a stray byte) becomes "?".
std::string Utf8ToLatin1(std::string_view text);

// UTF-16 code units to UTF-8: surrogate pairs joined, a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace tlm
