// Xing and VBRI headers inside the first frame of a variable-bit-rate stream.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/mpeg/FrameHeader.h"

namespace tlm {

// The fields of a Xing or VBRI header; all zero when there is none.
struct VBRData {
  bool Present = false;
  // "Xing", "VBRI", or four zero bytes.
  std::array<char, 4> Tag{};
  std::int32_t FrameCount = 0;
  std::int32_t ByteCount = 0;
  std::uint8_t Quality = 0;
  // Xing: the eight vendor characters as they stand (nine for a LAME version x.yyy);
  // VBRI and none: empty.
  std::string Vendor;
};

// Distance from a frame's first byte to where its VBR header would begin.
std::uint8_t VBRHeaderOffset(const FrameInfo& frame);

// Reads a Xing or VBRI header at pos. Fields are taken at fixed offsets whatever the Xing
// flags say; a header that does not fit in the window counts as none.
VBRData ReadVBRHeader(std::span<const std::uint8_t> window, std::size_t pos);

// The eight bytes at pos as characters, with a ninth when the eight read "LAME", a digit, ".",
// two digits and the byte after them (inside the data) is a digit too: "LAME3.100".
// Requires at least eight bytes at pos.
std::string ReadEncoderSignature(std::span<const std::uint8_t> data, std::size_t pos);

// The version in a "LAMEd.dd" or "LAMEd.ddd" signature ("3.90", "3.100"); empty for any other.
std::string_view LameVersion(std::string_view signature);

}  // namespace tlm
