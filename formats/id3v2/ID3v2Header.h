// The 10-byte header that starts an ID3v2 tag.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tlm {

inline constexpr std::size_t kID3v2HeaderSize = 10;

struct ID3v2Header {
  std::uint8_t Version = 0;  // the major version byte
  std::uint8_t Revision = 0;
  std::uint8_t Flags = 0;
  bool Footer = false;  // the flags announce a footer after the body
  // The whole tag: header, body and, when the flags announce one, the footer. The size bytes
  // are added up whole, so a byte with its top bit set counts as it stands.
  std::uint64_t Length = 0;
  // Version 2 to 4, a revision that is not FF, seven-bit size bytes, and a footer only in
  // version 4: a tag that may be rewritten or skipped by its length.
  bool WellFormed = false;
};

// The header the bytes start with; empty when they do not start with "ID3" and ten bytes.
std::optional<ID3v2Header> ParseID3v2Header(std::span<const std::uint8_t> bytes);

}  // namespace tlm
