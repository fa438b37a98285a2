// Byte helpers for building ID3v2 tags in tests.
#pragma once

#include <cstdint>
#include <string>

namespace tlm::test {

// A 32-bit big-endian number.
inline std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// A 28-bit number as four syncsafe bytes (seven bits each).
inline std::string Syncsafe(std::uint32_t v) {
  return {static_cast<char>((v >> 21) & 0x7F), static_cast<char>((v >> 14) & 0x7F),
          static_cast<char>((v >> 7) & 0x7F), static_cast<char>(v & 0x7F)};
}

}  // namespace tlm::test
