// Tests of the MPEG frame header test, decoding, rate tables, frame lengths and VBR headers.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "MpegFixtures.h"
#include "formats/mpeg/FrameHeader.h"
#include "formats/mpeg/VBRHeader.h"

namespace tlm {
namespace {

using test::Header;

// Decodes the four bytes a fixture header builds into a fresh FrameInfo, so each case is given as
// fields rather than raw bytes.
FrameInfo Decoded(const Header& h) {
  FrameInfo info;
  const auto bytes = h.Bytes();
  DecodeFrameHeader(bytes, info);
  return info;
}

TEST(FrameHeaderTest, DecodesTheReferenceHeader) {
  // The rest of the test traces these bytes. H2 0x90 gives bit-rate index 0x90 >> 4 = 9 and
  // sample-rate index (0x90 >> 2) & 3 = 0. H1 0xFB gives version (0xFB >> 3) & 3 = 3 and layer
  // (0xFB >> 1) & 3 = 1.
  const std::array<std::uint8_t, 4> bytes = {0xFF, 0xFB, 0x90, 0x64};
  ASSERT_TRUE(IsFrameHeader(bytes));
  FrameInfo info;
  // A marker value is set first, to show that decoding writes only the header fields and keeps the
  // caller's offset.
  info.Offset = 77;
  DecodeFrameHeader(bytes, info);
  EXPECT_EQ(info.HeaderBytes, bytes);
  EXPECT_EQ(info.Offset, 77);  // left alone
  EXPECT_EQ(info.VersionCode, 3);
  EXPECT_EQ(info.LayerCode, 1);
  EXPECT_FALSE(info.CrcProtected);
  EXPECT_EQ(info.BitRateIndex, 9);
  EXPECT_EQ(info.SampleRateIndex, 0);
  EXPECT_FALSE(info.Padded);
  EXPECT_FALSE(info.PrivateBit);
  EXPECT_EQ(info.ChannelModeCode, 1);
  EXPECT_EQ(info.ModeExtension, 2);
  EXPECT_FALSE(info.Copyrighted);
  EXPECT_TRUE(info.Original);
  EXPECT_EQ(info.EmphasisCode, 0);
  EXPECT_EQ(HeaderBitRate(info), 128);
  EXPECT_EQ(HeaderSampleRate(info), 44100);
  // The factor for version 3 with layer code 1 is 144: 144 x 128000 / 44100 = 417.96, which
  // truncates to 417 with no padding.
  EXPECT_EQ(FrameLength(info), 417);

  // Only the lowest bit of H1 differs. When that bit is clear the frame is CRC-protected, so 0xFA
  // sets the flag and 0xFB does not.
  const std::array<std::uint8_t, 4> crc = {0xFF, 0xFA, 0x90, 0x64};
  ASSERT_TRUE(IsFrameHeader(crc));
  DecodeFrameHeader(crc, info);
  EXPECT_TRUE(info.CrcProtected);

  // Every remaining bit lands in its own field.
  DecodeFrameHeader(std::array<std::uint8_t, 4>{0xFF, 0xFB, 0x93, 0xFF}, info);
  EXPECT_TRUE(info.Padded);
  EXPECT_TRUE(info.PrivateBit);
  EXPECT_EQ(info.ChannelModeCode, 3);
  EXPECT_EQ(info.ModeExtension, 3);
  EXPECT_TRUE(info.Copyrighted);
  EXPECT_EQ(info.EmphasisCode, 3);
}

TEST(FrameHeaderTest, RejectsReservedAndFreeFormatCodes) {
  struct Case {
    const char* name;
    std::array<std::uint8_t, 4> bytes;
    bool valid;
  };
  // Every case changes one field of the reference header. Emphasis code 2 is rejected while 3
  // passes. The last case shows that a Layer II rate and mode mix is not checked against each
  // other.
  const Case cases[] = {
      {"reference", {0xFF, 0xFB, 0x90, 0x64}, true},
      {"H0 not FF", {0xFE, 0xFB, 0x90, 0x64}, false},
      {"sync bits of H1 missing", {0xFF, 0xDB, 0x90, 0x64}, false},
      {"reserved version 1", {0xFF, 0xEB, 0x90, 0x64}, false},
      {"reserved layer 0", {0xFF, 0xF9, 0x90, 0x64}, false},
      {"free format index 0", {0xFF, 0xFB, 0x00, 0x64}, false},
      {"bad index 15", {0xFF, 0xFB, 0xF0, 0x64}, false},
      {"reserved sample rate 3", {0xFF, 0xFB, 0x9C, 0x64}, false},
      {"reserved emphasis 2", {0xFF, 0xFB, 0x90, 0x66}, false},
      {"emphasis 3 accepted", {0xFF, 0xFB, 0x90, 0x67}, true},
      {"MPEG 2.5 Layer III", {0xFF, 0xE3, 0x18, 0xC4}, true},
      {"Layer II 384k mono, mode not checked", {0xFF, 0xFD, 0xE0, 0xC0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsFrameHeader(c.bytes), c.valid);
  }
}

// The rate tables of ISO/IEC 11172-3 and 13818-3, written out independently per
// version and layer.
TEST(FrameHeaderTest, RateTablesMatchTheStandardsForEveryHeader) {
  const std::vector<int> v1[4] = {
      {},
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}};
  const std::vector<int> v2l1 = {0,   32,  48,  56,  64,  80,  96,  112,
                                 128, 144, 160, 176, 192, 224, 256, 0};
  const std::vector<int> v2l23 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  // Indexed by version code and then sample-rate index. The reserved version code 1 has an
  // all-zero row, so both rate getters must return 0 for it.
  const int rates[4][3] = {
      {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

  int valid = 0;
  // Covers every combination of H1 and H2 with H3 fixed at zero, so emphasis is always 0 and never
  // the reason a header is rejected.
  for (int b1 = 0; b1 < 256; ++b1) {
    for (int b2 = 0; b2 < 256; ++b2) {
      const std::array<std::uint8_t, 4> h = {0xFF, static_cast<std::uint8_t>(b1),
                                             static_cast<std::uint8_t>(b2), 0x00};
      const int version = (b1 >> 3) & 3, layer = (b1 >> 1) & 3;
      const int brIndex = b2 >> 4, srIndex = (b2 >> 2) & 3;
      // This is the full validity rule for these two bytes: the top three sync bits of H1 are set,
      // version is not 1, layer is not 0, and the bit-rate index is neither 0 nor 15. The
      // sample-rate index must not be 3.
      const bool expectValid = (b1 & 0xE0) == 0xE0 && version != 1 && layer != 0 && brIndex != 0 &&
                               brIndex != 15 && srIndex != 3;
      ASSERT_EQ(IsFrameHeader(h), expectValid) << b1 << " " << b2;
      FrameInfo info;
      // Decoding runs on invalid headers too. The rate getters must then return 0 for reserved
      // codes rather than read out of table bounds.
      DecodeFrameHeader(h, info);
      int bitRate = 0;
      if (version == 3 && layer != 0) bitRate = v1[layer][static_cast<std::size_t>(brIndex)];
      // Versions 0 and 2 share one table for Layer I (layer code 3) and one table for Layers II
      // and III.
      if ((version == 0 || version == 2) && layer != 0)
        bitRate = (layer == 3 ? v2l1 : v2l23)[static_cast<std::size_t>(brIndex)];
      ASSERT_EQ(HeaderBitRate(info), bitRate) << b1 << " " << b2;
      ASSERT_EQ(HeaderSampleRate(info), srIndex == 3 ? 0 : rates[version][srIndex]);
      if (!expectValid) continue;
      ++valid;
      // Longest: MPEG 2.5 Layer II, 160 kbit/s at 8000 Hz, padded.
      ASSERT_GE(FrameLength(info), 4);
      // The upper bound is 144 x 160000 / 8000 = 2880, plus 1 padding byte.
      ASSERT_LE(FrameLength(info), 2881);
    }
  }
  // The count is 3 versions x 3 layers x 2 CRC states x 14 bit rates x 3 sample rates x 2 padding
  // states x 2 private states, which is 3024 headers.
  EXPECT_EQ(valid, 3 * 3 * 2 * 14 * 3 * 2 * 2);  // version, layer, CRC, rate, rate, pad, private
}

TEST(FrameHeaderTest, EmptyRecordHasNoRates) {
  // An empty record carries codes that every text table maps to a placeholder entry and that give
  // zero rates and length.
  const FrameInfo empty = FrameInfo::Empty();
  EXPECT_EQ(HeaderBitRate(empty), 0);
  EXPECT_EQ(HeaderSampleRate(empty), 0);
  EXPECT_EQ(FrameLength(empty), 0);
  EXPECT_EQ(VersionTexts[empty.VersionCode], "MPEG ?");
  EXPECT_EQ(LayerTexts[empty.LayerCode], "Layer ?");
  EXPECT_EQ(ChannelModeTexts[empty.ChannelModeCode], "Unknown");
  EXPECT_EQ(EmphasisTexts[empty.EmphasisCode], "Unknown");
}

TEST(FrameHeaderTest, FrameLengths) {
  struct Case {
    const char* name;
    Header header;
    int factor;
    int length;
  };
  const Case cases[] = {
      {"MPEG 1 L3 128k 44.1", {.bitRate = 9}, 144, 417},
      {"MPEG 1 L3 128k 44.1 padded", {.bitRate = 9, .padded = true}, 144, 418},
      {"MPEG 1 L3 320k 48", {.bitRate = 14, .sampleRate = 1}, 144, 960},
      {"MPEG 2 L3 64k 22.05", {.version = 2, .bitRate = 8}, 72, 208},
      {"MPEG 2.5 L3 8k 8000", {.version = 0, .bitRate = 1, .sampleRate = 2}, 72, 72},
      {"MPEG 2.5 L3 8k 8000 padded",
       {.version = 0, .bitRate = 1, .sampleRate = 2, .padded = true},
       72,
       73},
      {"MPEG 1 L2 384k 32", {.layer = 2, .bitRate = 14, .sampleRate = 2}, 144, 1728},
      {"MPEG 1 L2 384k 32 padded",
       {.layer = 2, .bitRate = 14, .sampleRate = 2, .padded = true},
       144,
       1729},
      {"MPEG 2 L2 160k 16", {.version = 2, .layer = 2, .bitRate = 14, .sampleRate = 2}, 144, 1440},
      // Layer I counts whole four-byte slots: 12 x 32000 / 22050 = 17 slots.
      {"MPEG 2 L1 32k 22.05", {.version = 2, .layer = 3, .bitRate = 1}, 48, 68},
      {"MPEG 2 L1 32k 22.05 padded",
       {.version = 2, .layer = 3, .bitRate = 1, .padded = true},
       48,
       72},
      {"MPEG 1 L1 448k 44.1", {.layer = 3, .bitRate = 14}, 48, 484},
      {"MPEG 1 L1 32k 44.1", {.layer = 3, .bitRate = 1}, 48, 32},
      {"MPEG 1 L1 384k 48", {.layer = 3, .bitRate = 12, .sampleRate = 1}, 48, 384},
      {"MPEG 2.5 L1 256k 8000",
       {.version = 0, .layer = 3, .bitRate = 14, .sampleRate = 2},
       48,
       1536},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FrameInfo info = Decoded(c.header);
    ASSERT_TRUE(IsFrameHeader(c.header.Bytes()));
    EXPECT_EQ(FrameSizeFactor(info), c.factor);
    EXPECT_EQ(FrameLength(info), c.length);
    // Padding is one four-byte slot for Layer I (layer code 3) and one byte for the other layers.
    EXPECT_EQ(FramePadding(info), !c.header.padded ? 0 : c.header.layer == 3 ? 4 : 1);
  }
}

TEST(VBRHeaderTest, OffsetByVersionAndChannelMode) {
  struct Case {
    const char* name;
    Header header;
    int offset;
  };
  // Only three offsets occur. Version 3 non-mono gives 36. Version 3 mono, and the lower versions
  // in any non-mono mode, give 21. The lower versions in mono give 13.
  const Case cases[] = {
      {"MPEG 1 stereo", {.mode = 0}, 36},
      {"MPEG 1 joint stereo", {.mode = 1}, 36},
      {"MPEG 1 dual channel", {.mode = 2}, 36},
      {"MPEG 1 mono", {.mode = 3}, 21},
      {"MPEG 2 stereo", {.version = 2, .mode = 0}, 21},
      {"MPEG 2 mono", {.version = 2, .mode = 3}, 13},
      {"MPEG 2.5 joint stereo", {.version = 0, .mode = 1}, 21},
      {"MPEG 2.5 mono", {.version = 0, .mode = 3}, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VBRHeaderOffset(Decoded(c.header)), c.offset);
  }
}

TEST(VBRHeaderTest, ReadsXingFieldsAtFixedOffsets) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> block;
    bool present;
    std::int32_t frames;
    std::int32_t bytes;
    std::uint8_t quality;
    std::string vendor;
  };
  using test::XingBlock;
  // Eight NUL bytes, used both as a vendor string and, when cut to four, as the expected tag of a
  // block that was not found.
  const std::string zeros(8, '\0');
  const Case cases[] = {
      {"all fields", XingBlock(256, 4180000, 78, "LAME3.90"), true, 256, 4180000, 78, "LAME3.90"},
      // The flags say nothing is there; the counts are read all the same.
      {"flags zero", XingBlock(256, 1000, 0, "LAME3.90", 0), true, 256, 1000, 0, "LAME3.90"},
      {"zero vendor", XingBlock(10, 20, 0, zeros), true, 10, 20, 0, zeros},
      {"top bit counts", XingBlock(0x80000000u, 0xFFFFFFFFu, 0, "LAME3.90"), true, INT32_MIN, -1, 0,
       "LAME3.90"},
      {"three-digit LAME", XingBlock(1, 2, 0, "LAME3.100"), true, 1, 2, 0, "LAME3.100"},
      {"ninth not a digit", XingBlock(1, 2, 0, "LAME3.90r"), true, 1, 2, 0, "LAME3.90"},
      {"ninth digit after a non-version", XingBlock(1, 2, 0, "LAME3.9x1"), true, 1, 2, 0,
       "LAME3.9x"},
      {"lower-case tag", test::Replace(XingBlock(1, 2, 0, "LAME3.90"), 0, "xing"), false, 0, 0, 0,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Forty filler bytes come before the block so that the reader must honour the offset argument.
    // The twenty zero bytes after it let a possible ninth vendor character be read from inside the
    // buffer.
    std::vector<std::uint8_t> window(40, 0xAA);
    window.insert(window.end(), c.block.begin(), c.block.end());
    window.resize(window.size() + 20, 0);
    const VBRData vbr = ReadVBRHeader(window, 40);
    EXPECT_EQ(vbr.Present, c.present);
    EXPECT_EQ(std::string(vbr.Tag.data(), 4), c.present ? std::string("Xing") : zeros.substr(0, 4));
    EXPECT_EQ(vbr.FrameCount, c.frames);
    EXPECT_EQ(vbr.ByteCount, c.bytes);
    EXPECT_EQ(vbr.Quality, c.quality);
    EXPECT_EQ(vbr.Vendor, c.vendor);
  }
}

TEST(VBRHeaderTest, ReadsVBRIFields) {
  const auto block = test::VBRIBlock(/*quality=*/75, /*bytes=*/123456, /*frames=*/789);
  const VBRData vbr = ReadVBRHeader(block, 0);
  EXPECT_TRUE(vbr.Present);
  EXPECT_EQ(std::string(vbr.Tag.data(), 4), "VBRI");
  EXPECT_EQ(vbr.Quality, 75);
  EXPECT_EQ(vbr.ByteCount, 123456);
  EXPECT_EQ(vbr.FrameCount, 789);
  // A VBRI block yields no vendor string.
  EXPECT_EQ(vbr.Vendor, "");
  EXPECT_FALSE(ReadVBRHeader(test::Replace(block, 0, "vbri"), 0).Present);
}

TEST(VBRHeaderTest, NeverReadsPastTheData) {
  const auto xing = test::XingBlock(1, 2, 3, "LAME3.100");
  const auto vbri = test::VBRIBlock(1, 2, 3);
  // Every Xing prefix shorter than 128 bytes must be rejected. VBRI prefixes are checked only
  // below 18 bytes.
  for (std::size_t cut = 0; cut < 128; ++cut) {
    SCOPED_TRACE(cut);
    // Exact-size copies, so that the sanitizer sees any overread.
    const std::vector<std::uint8_t> x(xing.begin(), xing.begin() + static_cast<long>(cut));
    EXPECT_FALSE(ReadVBRHeader(x, 0).Present);
    if (cut < 18) {
      const std::vector<std::uint8_t> v(vbri.begin(), vbri.begin() + static_cast<long>(cut));
      EXPECT_FALSE(ReadVBRHeader(v, 0).Present);
    }
  }
  // Exactly 128 bytes: the ninth vendor character would lie outside.
  const std::vector<std::uint8_t> x(xing.begin(), xing.begin() + 128);
  // At exactly 128 bytes the block is accepted, but the vendor stops at eight characters because a
  // ninth byte does not exist. An offset past the end of the data yields no header.
  EXPECT_EQ(ReadVBRHeader(x, 0).Vendor, "LAME3.10");
  EXPECT_FALSE(ReadVBRHeader(x, 200).Present);
}

}  // namespace
}  // namespace tlm
