// Parsing the header of an ID3v2 tag.
#include "formats/id3v2/ID3v2Header.h"

namespace tlm {

namespace {

constexpr std::uint8_t kFooterFlag = 0x10;

}  // namespace

std::optional<ID3v2Header> ParseID3v2Header(std::span<const std::uint8_t> bytes) {
  // Any ten bytes that start with "ID3" give a header; damage shows only in WellFormed, never as
  // an empty result.
  if (bytes.size() < kID3v2HeaderSize || bytes[0] != 'I' || bytes[1] != 'D' || bytes[2] != '3')
    return std::nullopt;
  ID3v2Header header;
  header.Version = bytes[3];
  header.Revision = bytes[4];
  header.Flags = bytes[5];
  std::uint64_t body = 0;
  bool syncsafe = true;
  for (std::size_t i = 6; i < kID3v2HeaderSize; ++i) {
    // Byte 6 weighs 2^21 and byte 9 weighs 1, so the size bytes 00 00 02 01 give a body of 2*128+1
    // = 257.
    body += std::uint64_t{bytes[i]} << (7 * (kID3v2HeaderSize - 1 - i));
    syncsafe = syncsafe && (bytes[i] & 0x80) == 0;
  }
  header.Footer = (header.Flags & kFooterFlag) != 0;
  // With that body and the footer flag set, Length is 10 + 257 + 10 = 277.
  header.Length = kID3v2HeaderSize + body + (header.Footer ? kID3v2HeaderSize : 0);
  header.WellFormed = header.Version >= 2 && header.Version <= 4 && header.Revision != 0xFF &&
                      syncsafe && (!header.Footer || header.Version == 4);
  return header;
}

}  // namespace tlm
