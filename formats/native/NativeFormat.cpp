/*
 * Tells a file's tag-bearing container from fixed signatures at fixed offsets in its first
 * kNativeFormatHeadBytes bytes, and gives each format a display name. Ogg is the one case that
 * needs more than a signature: its codec is read from the first packet of the first page.
 */
#include "formats/native/NativeFormat.h"

#include <algorithm>

namespace tlm {
namespace {

bool HasAt(std::span<const std::uint8_t> bytes, std::size_t pos, std::string_view text) {
  // pos is compared first so that the subtraction cannot wrap.
  if (pos > bytes.size() || bytes.size() - pos < text.size()) return false;
  return std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// The codec of an Ogg stream from its first page: the packet after the segment table.
NativeFormat OggCodec(std::span<const std::uint8_t> head) {
  constexpr std::size_t kSegmentCountAt = 26;
  if (head.size() <= kSegmentCountAt) return NativeFormat::None;
  // The segment table has as many bytes as the count at 26 says, so a count of 1 puts the packet
  // at 28; with a 64-byte head a count above 30 leaves no room for either identification text,
  // giving None.
  const std::size_t packet = kSegmentCountAt + 1 + head[kSegmentCountAt];
  using namespace std::string_view_literals;
  if (HasAt(head, packet, "\x01vorbis"sv)) return NativeFormat::OggVorbis;
  if (HasAt(head, packet, "OpusHead")) return NativeFormat::Opus;
  return NativeFormat::None;
}

}  // namespace

NativeFormat DetectNativeFormat(std::span<const std::uint8_t> bytes) {
  // Only the head decides, so that a caller that reads just the head gets the same answer.
  const auto head = bytes.first(std::min(bytes.size(), kNativeFormatHeadBytes));
  if (HasAt(head, 0, "fLaC")) return NativeFormat::FLAC;
  // An Ogg file of any other codec ends here as None, without the later checks.
  if (HasAt(head, 0, "OggS")) return OggCodec(head);
  if (HasAt(head, 4, "ftyp")) return NativeFormat::MP4;
  if (HasAt(head, 0, "RIFF") && HasAt(head, 8, "WAVE")) return NativeFormat::WAV;
  if (HasAt(head, 0, "FORM") && (HasAt(head, 8, "AIFF") || HasAt(head, 8, "AIFC")))
    return NativeFormat::AIFF;
  return NativeFormat::None;
}

std::string_view NativeFormatName(NativeFormat format) {
  switch (format) {
    case NativeFormat::None:
      return {};
    case NativeFormat::FLAC:
      return "FLAC";
    case NativeFormat::OggVorbis:
      return "Ogg Vorbis";
    case NativeFormat::Opus:
      return "Opus";
    case NativeFormat::MP4:
      return "MP4";
    case NativeFormat::WAV:
      return "WAV";
    case NativeFormat::AIFF:
      return "AIFF";
  }
  return {};
}

}  // namespace tlm
