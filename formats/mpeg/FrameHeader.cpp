// MPEG audio frame header: validity test, field decoding, rate tables and frame length.
#include "formats/mpeg/FrameHeader.h"

namespace tlm {

namespace {

// Bits hi..lo of a header byte, bit 7 being the most significant.
constexpr std::uint8_t Bits(std::uint8_t b, unsigned hi, unsigned lo) {
  return static_cast<std::uint8_t>((b >> lo) & ((1u << (hi - lo + 1)) - 1));
}

using RateRow = std::array<std::uint16_t, 16>;
constexpr RateRow kNoRates{};
constexpr RateRow kV1L1 = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0};
constexpr RateRow kV1L2 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
constexpr RateRow kV1L3 = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr RateRow kV2L1 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0};
constexpr RateRow kV2L23 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};

// kbit/s by version code, layer code and bit-rate index.
constexpr std::array<std::array<RateRow, 4>, 4> kBitRates = {{
    {kNoRates, kV2L23, kV2L23, kV2L1},         // MPEG 2.5
    {kNoRates, kNoRates, kNoRates, kNoRates},  // reserved
    {kNoRates, kV2L23, kV2L23, kV2L1},         // MPEG 2
    {kNoRates, kV1L3, kV1L2, kV1L1},           // MPEG 1
}};

// Hz by version code and sample-rate index.
constexpr std::array<std::array<std::uint16_t, 4>, 4> kSampleRates = {{
    {11025, 12000, 8000, 0},
    {0, 0, 0, 0},
    {22050, 24000, 16000, 0},
    {44100, 48000, 32000, 0},
}};

}  // namespace

bool IsFrameHeader(HeaderBytesView h) {
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
  if (Bits(h[1], 4, 3) == 1) return false;  // reserved version
  if (Bits(h[1], 2, 1) == 0) return false;  // reserved layer
  const std::uint8_t bitRateIndex = Bits(h[2], 7, 4);
  if (bitRateIndex == 0 || bitRateIndex == 15) return false;  // free format or bad
  if (Bits(h[2], 3, 2) == 3) return false;                    // reserved sample rate
  return Bits(h[3], 1, 0) != 2;                               // reserved emphasis
}

void DecodeFrameHeader(HeaderBytesView h, FrameInfo& info) {
  info.HeaderBytes = {h[0], h[1], h[2], h[3]};
  info.VersionCode = Bits(h[1], 4, 3);
  info.LayerCode = Bits(h[1], 2, 1);
  info.CrcProtected = Bits(h[1], 0, 0) == 0;
  info.BitRateIndex = Bits(h[2], 7, 4);
  info.SampleRateIndex = Bits(h[2], 3, 2);
  info.Padded = Bits(h[2], 1, 1) != 0;
  info.PrivateBit = Bits(h[2], 0, 0) != 0;
  info.ChannelModeCode = Bits(h[3], 7, 6);
  info.ModeExtension = Bits(h[3], 5, 4);
  info.Copyrighted = Bits(h[3], 3, 3) != 0;
  info.Original = Bits(h[3], 2, 2) != 0;
  info.EmphasisCode = Bits(h[3], 1, 0);
}

std::uint8_t FrameSizeFactor(const FrameInfo& info) {
  if (info.LayerCode == 3) return 48;
  if (info.VersionCode == 3 || info.LayerCode == 2) return 144;
  return 72;
}

std::uint8_t FramePadding(const FrameInfo& info) {
  if (!info.Padded) return 0;
  return info.LayerCode == 3 ? 4 : 1;
}

std::uint16_t HeaderBitRate(const FrameInfo& info) {
  return kBitRates[info.VersionCode & 3u][info.LayerCode & 3u][info.BitRateIndex & 15u];
}

std::uint16_t HeaderSampleRate(const FrameInfo& info) {
  return kSampleRates[info.VersionCode & 3u][info.SampleRateIndex & 3u];
}

std::uint16_t FrameLength(const FrameInfo& info) {
  const std::uint32_t sampleRate = HeaderSampleRate(info);
  if (sampleRate == 0) return 0;
  const std::uint32_t bitRate = std::uint32_t{HeaderBitRate(info)} * 1000;
  // Integer division truncates exactly as the floating-point quotient would.
  std::uint32_t bytes;
  if (info.LayerCode == 3) {
    // Layer I frames are whole four-byte slots: 12 x bit rate / sample rate of them.
    bytes = 12 * bitRate / sampleRate * 4;
  } else {
    bytes = FrameSizeFactor(info) * bitRate / sampleRate;
  }
  return static_cast<std::uint16_t>(bytes + FramePadding(info));
}

}  // namespace tlm
