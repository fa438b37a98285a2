// Byte fixtures for the MPEG analysis tests: frame headers, VBR headers, tags and whole files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tlm::test {

// A frame header by its fields; the defaults give FF FB 90 64 (MPEG 1 Layer III, 128 kbit/s,
// 44100 Hz, joint stereo, original).
struct Header {
  int version = 3;
  int layer = 1;
  bool crc = false;
  int bitRate = 9;
  int sampleRate = 0;
  bool padded = false;
  bool privateBit = false;
  int mode = 1;
  int modeExtension = 2;
  bool copyright = false;
  bool original = true;
  int emphasis = 0;

  std::array<std::uint8_t, 4> Bytes() const {
    return {0xFF, static_cast<std::uint8_t>(0xE0 | version << 3 | layer << 1 | (crc ? 0 : 1)),
            static_cast<std::uint8_t>(bitRate << 4 | sampleRate << 2 | padded << 1 | privateBit),
            static_cast<std::uint8_t>(mode << 6 | modeExtension << 4 | copyright << 3 |
                                      original << 2 | emphasis)};
  }
};

inline void PutU32BE(std::vector<std::uint8_t>& b, std::size_t pos, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[pos + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

inline void PutText(std::vector<std::uint8_t>& b, std::size_t pos, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) b[pos + i] = static_cast<std::uint8_t>(text[i]);
}

inline std::vector<std::uint8_t> Replace(std::vector<std::uint8_t> b, std::size_t pos,
                                         std::string_view text) {
  PutText(b, pos, text);
  return b;
}

// A Xing header with all four optional fields: 128 bytes, plus a ninth vendor character.
inline std::vector<std::uint8_t> XingBlock(std::uint32_t frames, std::uint32_t bytes,
                                           std::uint8_t quality, std::string_view vendor,
                                           std::uint32_t flags = 0x0F) {
  std::vector<std::uint8_t> b(std::max<std::size_t>(128, 120 + vendor.size()), 0);
  PutText(b, 0, "Xing");
  PutU32BE(b, 4, flags);
  PutU32BE(b, 8, frames);
  PutU32BE(b, 12, bytes);
  PutU32BE(b, 116, quality);
  PutText(b, 120, vendor);
  return b;
}

inline std::vector<std::uint8_t> VBRIBlock(std::uint8_t quality, std::uint32_t bytes,
                                           std::uint32_t frames) {
  std::vector<std::uint8_t> b(26, 0);
  PutText(b, 0, "VBRI");
  b[5] = 1;  // version
  b[9] = quality;
  PutU32BE(b, 10, bytes);
  PutU32BE(b, 14, frames);
  return b;
}

// An ID3v2.3 tag of the given total size (at least 10), padding only.
inline std::vector<std::uint8_t> ID3v2Block(std::size_t totalSize) {
  std::vector<std::uint8_t> b(totalSize, 0);
  const std::size_t body = totalSize - 10;
  PutText(b, 0, "ID3");
  b[3] = 3;
  for (int i = 0; i < 4; ++i)
    b[6 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((body >> (21 - 7 * i)) & 0x7F);
  return b;
}

inline std::vector<std::uint8_t> ID3v1Block(std::string_view title = "Title") {
  std::vector<std::uint8_t> b(128, 0);
  PutText(b, 0, "TAG");
  PutText(b, 3, title);
  b[127] = 255;
  return b;
}

// A stream of count frames of the header, each length bytes, padded with zeros.
inline std::vector<std::uint8_t> FrameRun(const Header& h, std::size_t length, std::size_t count) {
  std::vector<std::uint8_t> b(length * count, 0);
  const auto bytes = h.Bytes();
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t k = 0; k < 4; ++k) b[i * length + k] = bytes[k];
  return b;
}

inline void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

}  // namespace tlm::test
