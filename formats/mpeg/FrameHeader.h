// MPEG audio frame header: validity test, field decoding, rate tables and frame length.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tlm {

// The decoded header of the first confirmed frame of a file and where it was found.
struct FrameInfo {
  bool Found = false;
  // Position of the frame's first byte within the search window it was found in.
  std::int32_t Offset = 0;
  std::uint16_t Length = 0;
  // The six bytes after the four header bytes are all zero.
  bool BlankAfterHeader = false;
  std::array<std::uint8_t, 4> HeaderBytes{};
  std::uint8_t VersionCode = 0;
  std::uint8_t LayerCode = 0;
  bool CrcProtected = false;
  std::uint16_t BitRateIndex = 0;
  std::uint16_t SampleRateIndex = 0;
  bool Padded = false;
  bool PrivateBit = false;
  std::uint8_t ChannelModeCode = 0;
  std::uint8_t ModeExtension = 0;
  bool Copyrighted = false;
  bool Original = false;
  std::uint8_t EmphasisCode = 0;

  // The record of a file without frame: reads as "MPEG ?", "Layer ?", rates 0.
  static FrameInfo Empty() {
    FrameInfo info;
    info.VersionCode = 1;
    info.SampleRateIndex = 3;
    info.ChannelModeCode = 4;
    info.ModeExtension = 4;
    info.EmphasisCode = 2;
    return info;
  }
};

// Texts by version, layer, channel mode and emphasis code.
inline constexpr std::array<std::string_view, 4> VersionTexts = {"MPEG 2.5", "MPEG ?", "MPEG 2",
                                                                 "MPEG 1"};
inline constexpr std::array<std::string_view, 4> LayerTexts = {"Layer ?", "Layer III", "Layer II",
                                                               "Layer I"};
inline constexpr std::array<std::string_view, 5> ChannelModeTexts = {
    "Stereo", "Joint Stereo", "Dual Channel", "Mono", "Unknown"};
inline constexpr std::array<std::string_view, 4> EmphasisTexts = {"None", "50/15 ms", "Unknown",
                                                                  "CCIT J.17"};

using HeaderBytesView = std::span<const std::uint8_t, 4>;

bool IsFrameHeader(HeaderBytesView h);
// Copies the bytes and fills the header fields; Found, Offset, Length and
// BlankAfterHeader are left as they are.
void DecodeFrameHeader(HeaderBytesView h, FrameInfo& info);

// One eighth of the samples per frame: 48, 144 or 72.
std::uint8_t FrameSizeFactor(const FrameInfo& info);
// 0 unpadded, 4 for a padded Layer I frame, 1 for a padded Layer II or III frame.
std::uint8_t FramePadding(const FrameInfo& info);
// kbit/s; 0 for free format, bad indexes and reserved codes.
std::uint16_t HeaderBitRate(const FrameInfo& info);
// Hz; 0 for reserved codes.
std::uint16_t HeaderSampleRate(const FrameInfo& info);
// Bytes in the frame, header included; 0 when the sample rate is 0.
std::uint16_t FrameLength(const FrameInfo& info);

}  // namespace tlm
