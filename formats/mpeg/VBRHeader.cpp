// Xing and VBRI headers inside the first frame of a variable-bit-rate stream.
#include "formats/mpeg/VBRHeader.h"

#include <algorithm>
#include <string_view>

namespace tlm {

namespace {

// The Xing fields read below end with the vendor characters at 120 to 127, so 128 bytes must
// remain after pos.
constexpr std::size_t kXingBytes = 128;  // through the vendor characters
// The VBRI fields read below end with the frame count at 14 to 17, hence 18 bytes.
constexpr std::size_t kVBRIBytes = 18;   // through the frame count

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

std::uint32_t ReadU32BE(std::span<const std::uint8_t> b, std::size_t pos) {
  return std::uint32_t{b[pos]} << 24 | std::uint32_t{b[pos + 1]} << 16 |
         std::uint32_t{b[pos + 2]} << 8 | std::uint32_t{b[pos + 3]};
}

// Two's complement reinterpretation; counts with the top bit set are kept as they are.
std::int32_t AsSigned(std::uint32_t v) { return static_cast<std::int32_t>(v); }

// Does no bounds check of its own: ReadVBRHeader calls it only after making sure enough bytes
// remain at pos.
bool HasTag(std::span<const std::uint8_t> b, std::size_t pos, std::string_view tag) {
  return std::equal(tag.begin(), tag.end(), b.begin() + static_cast<std::ptrdiff_t>(pos),
                    [](char t, std::uint8_t c) { return static_cast<std::uint8_t>(t) == c; });
}

}  // namespace

// The offset depends only on the two codes: VersionCode 3 gives 36, or 21 when ChannelModeCode is
// 3; any other version gives 21, or 13 for ChannelModeCode 3.
std::uint8_t VBRHeaderOffset(const FrameInfo& frame) {
  const bool mono = frame.ChannelModeCode == 3;
  if (frame.VersionCode == 3) return mono ? 21 : 36;
  return mono ? 13 : 21;
}

VBRData ReadVBRHeader(std::span<const std::uint8_t> window, std::size_t pos) {
  VBRData vbr;
  if (pos > window.size()) return vbr;
  const std::size_t left = window.size() - pos;
  if (left >= kXingBytes && HasTag(window, pos, "Xing")) {
    vbr.Tag = {'X', 'i', 'n', 'g'};
    vbr.FrameCount = AsSigned(ReadU32BE(window, pos + 8));
    vbr.ByteCount = AsSigned(ReadU32BE(window, pos + 12));
    vbr.Quality = window[pos + 119];
    // At least the eight vendor bytes lie in the window here; a ninth version digit is taken only
    // if the window runs on past the header.
    vbr.Vendor = ReadEncoderSignature(window, pos + 120);
    vbr.Present = true;
  } else if (left >= kVBRIBytes && HasTag(window, pos, "VBRI")) {
    vbr.Tag = {'V', 'B', 'R', 'I'};
    vbr.Quality = window[pos + 9];
    vbr.ByteCount = AsSigned(ReadU32BE(window, pos + 10));
    vbr.FrameCount = AsSigned(ReadU32BE(window, pos + 14));
    vbr.Present = true;
  }
  return vbr;
}

std::string ReadEncoderSignature(std::span<const std::uint8_t> data, std::size_t pos) {
  const auto* first = data.data() + pos;
  std::string sig(first, first + 8);
  // LAME 3.100 and later carry a three-digit minor version.
  if (!LameVersion(sig).empty() && data.size() - pos > 8 && IsDigit(first[8]))
    sig.push_back(static_cast<char>(first[8]));
  return sig;
}

// The view returned points into the argument's characters and lives only as long as they do;
// "LAME3.100" gives "3.100", "LAME3.99r" gives "3.99".
std::string_view LameVersion(std::string_view signature) {
  const auto digit = [&](std::size_t i) {
    return IsDigit(static_cast<std::uint8_t>(signature[i]));
  };
  if (signature.size() < 8 || !signature.starts_with("LAME") || !digit(4) || signature[5] != '.' ||
      !digit(6) || !digit(7))
    return {};
  return signature.substr(4, signature.size() >= 9 && digit(8) ? 5 : 4);
}

}  // namespace tlm
