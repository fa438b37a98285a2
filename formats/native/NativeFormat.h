// Which of the formats with a tag of their own a file is, from its first bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tlm {

enum class NativeFormat : std::uint8_t {
  None,  // none of these: MPEG audio, or a file no tag is written into
  FLAC,
  OggVorbis,
  Opus,
  MP4,  // AAC or ALAC in an MP4 (M4A) container
  WAV,
  AIFF,
};

// How many of a file's first bytes DetectNativeFormat needs to decide.
inline constexpr std::size_t kNativeFormatHeadBytes = 64;

// The format of a file whose first bytes are `head` (fewer than kNativeFormatHeadBytes when the
// file is shorter). Decided from the container's own signature: "fLaC", an Ogg page whose first
// packet is a Vorbis or Opus identification header, an MP4 "ftyp" box, "RIFF"/"WAVE",
// "FORM"/"AIFF" or "AIFC".
NativeFormat DetectNativeFormat(std::span<const std::uint8_t> head);

// "FLAC", "Ogg Vorbis", "Opus", "MP4", "WAV", "AIFF"; empty for None.
std::string_view NativeFormatName(NativeFormat format);

}  // namespace tlm
