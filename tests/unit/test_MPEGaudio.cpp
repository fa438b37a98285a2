// Tests of the MPEG analyser: frame search, tail signature, encoder rules, derived properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "MpegFixtures.h"
#include "formats/mpeg/MPEGaudio.h"
#include "session/InfoPanel.h"
#include "session/MessagesEnglish.h"
#include "support/TempDir.h"

namespace tlm {
namespace {

using test::Append;
using test::FrameRun;
using test::Header;
using Bytes = std::vector<std::uint8_t>;

// Overwrites bytes in place from pos. The buffer must already hold pos + bytes.size() bytes, since
// std::copy does not grow it.
template <typename Buffer>
void PutBytes(Buffer& b, std::size_t pos, const Bytes& bytes) {
  std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(pos));
}
template <typename Buffer>
void PutHeader(Buffer& b, std::size_t pos, const Header& h) {
  const auto bytes = h.Bytes();
  std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(pos));
}
template <typename Buffer>
void PutText(Buffer& b, std::size_t pos, std::string_view text) {
  std::copy(text.begin(), text.end(), b.begin() + static_cast<long>(pos));
}

// ---- Frame search over one window ----

TEST(FindFirstFrameTest, Positions) {
  const Header h;  // 417-byte frames
  struct Case {
    const char* name;
    std::vector<std::size_t> headers;  // window positions holding the header
    bool found;
    int offset;
  };
  // From the cases, a header counts only at positions 0 to 1729, and only when another header sits
  // one frame length (417) further on. 100 + 417 = 517 confirms, 0 + 418 does not, 1729 + 417 =
  // 2146 is the last pair accepted, and 1730 is never examined.
  const Case cases[] = {
      {"frame at 0", {0, 417}, true, 0},
      {"lone header skipped", {0, 100, 517}, true, 100},
      {"second header one byte off", {0, 418}, false, 0},
      {"last start position", {1729, 2146}, true, 1729},
      {"beyond the last start position", {1730, 2147}, false, 0},
      {"nothing", {}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SearchWindow w{};
    for (const std::size_t p : c.headers) PutHeader(w, p, h);
    VBRData vbr;
    vbr.Quality = 9;  // left alone unless a frame is confirmed
    FrameInfo frame = FrameInfo::Empty();
    FindFirstFrame(w, vbr, frame);
    EXPECT_EQ(frame.Found, c.found);
    EXPECT_EQ(frame.Offset, c.offset);
    EXPECT_EQ(frame.Length, c.found ? 417 : 0);
    // Quality is reset to 0 only when a frame is confirmed, so a failed search leaves the caller's
    // VBR data alone.
    EXPECT_EQ(vbr.Quality, c.found ? 0 : 9);
    // Without a confirmed frame the record keeps the last candidate's fields.
    EXPECT_EQ(frame.VersionCode, c.headers.empty() || c.headers[0] > 1729 ? 0 : 3);
  }
}

TEST(FindFirstFrameTest, SecondHeaderPastTheWindowIsNotConfirmed) {
  // MPEG 1 Layer II, 384 kbit/s, 32000 Hz, padded: 1729 bytes, so the next header would start
  // at 3458, just past the window.
  const Header big{.layer = 2, .bitRate = 14, .sampleRate = 2, .padded = true};
  SearchWindow w{};
  PutHeader(w, 1729, big);
  VBRData vbr;
  FrameInfo frame;
  FindFirstFrame(w, vbr, frame);
  EXPECT_FALSE(frame.Found);
  // Five bytes earlier its successor fits: the window's last four bytes.
  SearchWindow w2{};
  PutHeader(w2, 1724, big);
  PutHeader(w2, 1724 + 1729, Header{});
  FindFirstFrame(w2, vbr, frame);
  EXPECT_TRUE(frame.Found);
  EXPECT_EQ(frame.Offset, 1724);
  EXPECT_EQ(frame.Length, 1729);
}

TEST(FindFirstFrameTest, BlankAfterHeaderAndVBRHeader) {
  // The Xing block goes 21 bytes after the header start, where the search reads it for this mono
  // header.
  const Header mono{.mode = 3};
  SearchWindow w{};
  PutHeader(w, 10, mono);
  PutHeader(w, 10 + 417, mono);
  PutBytes(w, 10 + 21, test::XingBlock(500, 200000, 0, "LAME3.97"));
  VBRData vbr;
  FrameInfo frame;
  FindFirstFrame(w, vbr, frame);
  ASSERT_TRUE(frame.Found);
  EXPECT_TRUE(frame.BlankAfterHeader);
  EXPECT_TRUE(vbr.Present);
  EXPECT_EQ(vbr.FrameCount, 500);
  EXPECT_EQ(vbr.Vendor, "LAME3.97");

  // w[19] is the last of bytes 14 to 19, the six after the 4-byte header at 10; one non-zero byte
  // there clears BlankAfterHeader. vbr and frame are reused from the first search.
  w[10 + 9] = 1;  // last of the six bytes after the header
  FindFirstFrame(w, vbr, frame);
  EXPECT_FALSE(frame.BlankAfterHeader);
}

// ---- Tail signature ----

TEST(FindTailSignatureTest, SearchesBackwardsWithinTheLimit) {
  struct Case {
    const char* name;
    std::size_t pos;
    std::string text;
    std::uint16_t limit;
    std::string expected;
  };
  // The search starts at the window's last eight bytes (3450) and steps back at most limit bytes:
  // 3440 lies 10 back and is found, 3439 is not, and a limit past 3450 stops at byte 0. Matching
  // is case-sensitive and GOGO needs only four letters. LAME takes a third digit only if that byte
  // is a digit and still inside the window.
  const Case cases[] = {
      {"last eight bytes", 3450, "LAME3.90", 0, "LAME3.90"},
      {"at the limit", 3440, "LAME3.93", 10, "LAME3.93"},
      {"one past the limit", 3439, "LAME3.93", 10, ""},
      {"GOGO", 3000, "GOGO-xyz", 2000, "GOGO"},
      {"lower case", 3000, "lame3.90", 2000, ""},
      {"limit above 3450 reaches byte 0", 0, "LAME3.88", 60000, "LAME3.88"},
      {"three digits", 3000, "LAME3.100", 2000, "LAME3.100"},
      {"two digits then a letter", 3000, "LAME3.99r", 2000, "LAME3.99"},
      // The ninth byte would lie past the window.
      {"three digits at the window end", 3450, "LAME3.10", 0, "LAME3.10"},
      {"three digits one byte earlier", 3449, "LAME3.100", 1, "LAME3.100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SearchWindow w{};
    PutText(w, c.pos, c.text);
    EXPECT_EQ(FindTailSignature(w, c.limit), c.expected);
  }
  // The nearest one to the end wins.
  SearchWindow w{};
  PutText(w, 3000, "GOGO");
  PutText(w, 3100, "LAME3.91");
  // Searching backwards reaches LAME3.91 at 3100 before GOGO at 3000, so it is the one returned.
  EXPECT_EQ(FindTailSignature(w, 3450), "LAME3.91");
}

// ---- Encoder rules ----

VBRData Vbr(std::string_view tag, std::string vendor) {
  // Builds VBR data marked present, with tag copied into the fixed Tag array and vendor as given.
  VBRData v;
  v.Present = true;
  std::copy(tag.begin(), tag.end(), v.Tag.begin());
  v.Vendor = std::move(vendor);
  return v;
}

TEST(EncoderTest, FromVBRHeader) {
  struct Case {
    const char* name;
    VBRData vbr;
    int code;
    const char* rule;
  };
  // Xing with a LAME vendor gives code 3, and GOGO or MPGE gives 5. Any other vendor, including
  // all zeros and "Lame" in mixed case, falls back to code 1, and VBRI gives code 2 whatever its
  // vendor.
  const Case cases[] = {
      {"Xing LAME", Vbr("Xing", "LAME3.90"), 3, "vbr-vendor"},
      {"Xing GOGO", Vbr("Xing", "GOGO1.02"), 5, "vbr-vendor"},
      {"Xing MPGE", Vbr("Xing", "MPGE1.00"), 5, "vbr-vendor"},
      {"Xing zero vendor", Vbr("Xing", std::string(8, '\0')), 1, "xing-tag"},
      {"Xing other vendor", Vbr("Xing", "Lame3.90"), 1, "xing-tag"},
      {"VBRI", Vbr("VBRI", ""), 2, "vbri-tag"},
      {"VBRI with a LAME vendor still FhG", Vbr("VBRI", "LAME3.90"), 2, "vbri-tag"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GuessFromVBRHeader(c.vbr).Code, c.code);
    EXPECT_EQ(GuessFromVBRHeader(c.vbr).Rule, c.rule);
  }
}

// Builds the record straight from a header's decoded fields and marks it found, so the encoder
// rules can be tried without a frame search.
FrameInfo Frame(const Header& h, bool blank = false) {
  FrameInfo f;
  DecodeFrameHeader(h.Bytes(), f);
  f.Found = true;
  f.BlankAfterHeader = blank;
  return f;
}

TEST(EncoderTest, FromFrameRulesInOrder) {
  struct Case {
    const char* name;
    FrameInfo frame;
    std::string tail;
    int code;
    const char* rule;
  };
  // A tail signature beats the header rules it would otherwise meet, and "default" (code 2)
  // applies when nothing matches. bitRate 10 still falls under header-rule-2, while 11 does not.
  const Case cases[] = {
      {"no rule: FhG", Frame({.mode = 1, .original = false}), "", 2, "default"},
      {"original + CRC: LAME", Frame({.crc = true, .bitRate = 11, .mode = 1}), "", 3,
       "header-rule-1"},
      {"stereo at most 160: Blade", Frame({.bitRate = 9, .mode = 0, .original = false}), "", 4,
       "header-rule-2"},
      {"stereo 160 exactly", Frame({.bitRate = 10, .mode = 0, .original = false}), "", 4,
       "header-rule-2"},
      {"stereo 192 not Blade", Frame({.bitRate = 11, .mode = 0, .original = false}), "", 2,
       "default"},
      {"copyright + original, no CRC: Xing", Frame({.mode = 1, .copyright = true}), "", 1,
       "header-rule-3"},
      {"blank + original: Xing", Frame({.crc = true, .mode = 1}, true), "", 1, "header-rule-4"},
      {"Layer II: QDesign", Frame({.layer = 2, .crc = true, .mode = 1}), "", 7, "header-rule-5"},
      {"Layer II dual channel CRC: Shine", Frame({.layer = 2, .crc = true, .mode = 2}), "", 6,
       "header-rule-6"},
      {"GOGO tail overrules", Frame({.crc = true, .bitRate = 11, .mode = 1}), "GOGO", 5,
       "tail-signature"},
      {"LAME tail overrules Blade", Frame({.mode = 0, .original = false}), "LAME3.93", 3,
       "tail-signature"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GuessFromFrame(c.frame, c.tail).Code, c.code);
    EXPECT_EQ(GuessFromFrame(c.frame, c.tail).Rule, c.rule);
  }
}

// ---- Whole files ----

class MPEGaudioTest : public ::testing::Test {
 protected:
  // Each call writes a new file (f1.mp3, f2.mp3, ...), so paths from earlier calls keep their
  // content.
  std::string Write(const Bytes& bytes) {
    return dir_.Write("f" + std::to_string(++n_) + ".mp3", bytes);
  }
  test::TempDir dir_;
  int n_ = 0;
};

// count frames of h at the start of size bytes of zeros.
Bytes Cbr(std::size_t size, const Header& h = {}, std::size_t length = 417, std::size_t count = 2) {
  Bytes b = FrameRun(h, length, count);
  // resize pads with zeros, or cuts the frames short when size is below count * length: Cbr(120)
  // keeps only 120 bytes of the first frame.
  b.resize(size, 0);
  return b;
}

// A first frame with a VBR block at the header's offset, then a second frame.
Bytes WithVbr(const Bytes& block, const Header& h = {}, std::size_t length = 417) {
  Bytes b = FrameRun(h, length, 2);
  FrameInfo f;
  DecodeFrameHeader(h.Bytes(), f);
  // The block goes where the analyser reads VBR data for this header. The file is then padded to
  // 4,000 bytes, the length "Xing without frames" uses for its duration (4000 * 8 / 128000 = 0.25
  // s).
  PutBytes(b, VBRHeaderOffset(f), block);
  b.resize(4000, 0);
  return b;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) Append(out, p);
  return out;
}

// The defaults describe a 128 kbit/s MPEG 1 Layer III frame at 44,100 Hz, found at offset 0; each
// case names only the fields it changes.
struct Expect {
  bool ok = true;
  bool found = true;
  int offset = 0;
  bool vbr = false;
  int bitRate = 128;
  double duration = 0;
  bool valid = true;
  std::string encoder;
  std::string version = "MPEG 1";
  std::string layer = "Layer III";
  int sampleRate = 44100;
};

TEST_F(MPEGaudioTest, AnalysesFiles) {
  const Header padded{.padded = true};
  // 4,096 bytes of ID3v2, then the audio, then a 128-byte ID3v1 make exactly 1,000,000 bytes. The
  // duration counts only the audio: (1,000,000 - 4,096 - 128) * 8 / 128,000 seconds.
  Bytes longTail = Concat({test::ID3v2Block(4096), Cbr(1'000'000 - 4096 - 128, padded, 418)});
  PutText(longTail, longTail.size() - 8, "LAME3.93");
  // LAME3.93 fills the last 8 audio bytes and the ID3v1 block carries GOGO. The expected "LAME
  // 3.93" shows the signature search ends before the ID3v1 tag.
  Append(longTail, test::ID3v1Block("GOGO"));
  // 2,090 bytes before the window's last eight is the farthest the search looks.
  Bytes farTail = Cbr(1'000'000, padded, 418);
  PutText(farTail, farTail.size() - 8 - 2090, "LAME3.93");
  Bytes tooFar = Cbr(1'000'000, padded, 418);
  // One byte farther back than farTail, so the signature is missed and the encoder falls back to
  // "Xing".
  PutText(tooFar, tooFar.size() - 8 - 2091, "LAME3.93");

  Bytes shortFile = Cbr(3000);
  // LAME3.100 takes bytes 2980 to 2988 of a 3,000-byte file. Adding ID3v1 leaves both the encoder
  // and the 3000 * 8 / 128000 = 0.1875 s duration unchanged.
  PutText(shortFile, 2980, "LAME3.100");
  const Bytes shortTagged = Concat({shortFile, test::ID3v1Block()});
  Bytes tiny = Cbr(2000);
  // GOGO at bytes 1992 to 1995 of a 2,000-byte file is still found and shown as "GoGo".
  PutText(tiny, 1992, "GOGO");

  // No frame in the first, full window; frames at byte 5 of the window at (20000 - 0) / 2.
  Bytes middle(20000, 0);
  // The frames start at byte 10,005, 5 bytes into the second window at 20,000 / 2, so the expected
  // offset is 5.
  PutBytes(middle, 10005, FrameRun(Header{}, 417, 2));
  // The second window is counted from the start of the file: here inside the ID3v2 tag.
  Bytes inTag = Concat({test::ID3v2Block(4000), Bytes(5000, 0)});
  // The second window starts at (9,000 - 4,000) / 2 = 2,500, inside the 4,000-byte tag. The frames
  // placed there give offset 0 and a duration for the 5,000 bytes after the tag.
  PutBytes(inTag, 2500, FrameRun(Header{}, 417, 2));
  // Fewer than 3,458 bytes behind the tag: no second window.
  Bytes noSecond = Concat({test::ID3v2Block(5000), Bytes(3000, 0)});
  // The frames at 1,500 lie where a second window at (8,000 - 5,000) / 2 would start, yet the case
  // expects no frame.
  PutBytes(noSecond, 1500, FrameRun(Header{}, 417, 2));

  const Header layer1{.layer = 3, .bitRate = 12};  // 384 kbit/s, 44100 Hz: 104 slots
  // Expected to read as 8 kbit/s MPEG 2.5 at 8,000 Hz with 72-byte frames: 100,000 bytes at 8,000
  // bit/s last 100 s.
  const Header mpeg25{.version = 0, .bitRate = 1, .sampleRate = 2};

  struct Case {
    const char* name;
    Bytes bytes;
    Expect e;
  };
  // CBR durations are audio bytes * 8 / 128,000, so 4,000,000 bytes last 250 s and 3,999,872 bytes
  // last 249.992 s. Xing durations are frames * 1,152 / 44,100, so 10,000 frames last 261.2245 s,
  // and 4,180,000 bytes over that time give 128 kbit/s. A byte count with the top bit set shows a
  // bit rate of 0, and a huge one is capped at 65,535.
  const Case cases[] = {
      {"text file",
       Bytes(200, 'a'),
       {.found = false,
        .bitRate = 0,
        .valid = false,
        .encoder = "Unknown",
        .version = "MPEG ?",
        .layer = "Layer ?",
        .sampleRate = 0}},
      {"CBR 4,000,000 bytes", Cbr(4'000'000), {.duration = 250, .encoder = "Xing"}},
      {"CBR with ID3v1",
       Concat({Cbr(4'000'000 - 128), test::ID3v1Block()}),
       {.duration = 249.992, .encoder = "Xing"}},
      {"ID3v2 + ID3v1, LAME before the tag",
       longTail,
       {.duration = (1'000'000 - 4096 - 128) * 8 / 128000.0, .encoder = "LAME 3.93"}},
      {"signature at the search limit", farTail, {.duration = 62.5, .encoder = "LAME 3.93"}},
      {"signature past the search limit", tooFar, {.duration = 62.5, .encoder = "Xing"}},
      {"short file", shortFile, {.duration = 3000 * 8 / 128000.0, .encoder = "LAME 3.100"}},
      {"short file with ID3v1",
       shortTagged,
       {.duration = 3000 * 8 / 128000.0, .encoder = "LAME 3.100"}},
      {"2,000-byte file", tiny, {.duration = 2000 * 8 / 128000.0, .encoder = "GoGo"}},
      {"second window",
       middle,
       {.offset = 5, .duration = (20000 - 5) * 8 / 128000.0, .encoder = "Xing"}},
      {"second window inside the ID3v2 tag",
       inTag,
       {.duration = 5000 * 8 / 128000.0, .encoder = "Xing"}},
      {"no second window after a short read",
       noSecond,
       {.found = false,
        .bitRate = 0,
        .valid = false,
        .encoder = "Unknown",
        .version = "MPEG ?",
        .layer = "Layer ?",
        .sampleRate = 0}},
      {"Xing 10,000 frames",
       WithVbr(test::XingBlock(10000, 4180000, 0, "LAME3.90")),
       {.vbr = true, .duration = 261.2245, .encoder = "LAME 3.90"}},
      {"Xing, padded first frame",
       WithVbr(test::XingBlock(10000, 4180000, 0, "LAME3.90"), padded, 418),
       {.vbr = true, .duration = 261.2245, .encoder = "LAME 3.90"}},
      {"Xing LAME3.100",
       WithVbr(test::XingBlock(10000, 4180000, 0, "LAME3.100")),
       {.vbr = true, .duration = 261.2245, .encoder = "LAME 3.100"}},
      {"Xing LAME3.9x",
       WithVbr(test::XingBlock(10000, 4180000, 0, "LAME3.9x")),
       {.vbr = true, .duration = 261.2245, .encoder = "LAME"}},
      {"Xing MPGE",
       WithVbr(test::XingBlock(10000, 4180000, 0, "MPGE1.00")),
       {.vbr = true, .duration = 261.2245, .encoder = "GoGo"}},
      {"Xing zero vendor",
       WithVbr(test::XingBlock(10000, 4180000, 0, std::string(8, '\0'))),
       {.vbr = true, .duration = 261.2245, .encoder = "Xing"}},
      {"Xing without frames",
       WithVbr(test::XingBlock(0, 4180000, 0, "LAME3.90")),
       {.vbr = true, .duration = 4000 * 8 / 128000.0, .encoder = "LAME 3.90"}},
      {"Xing 3 frames",
       WithVbr(test::XingBlock(3, 1254, 0, "LAME3.90")),
       {.vbr = true, .duration = 144 * 3 * 8 / 44100.0, .valid = false, .encoder = "LAME 3.90"}},
      {"Xing 3,000,000 frames",
       WithVbr(test::XingBlock(3'000'000, 1'254'000'000, 0, "LAME3.90")),
       {.vbr = true, .duration = 78367.3469, .encoder = "LAME 3.90"}},
      {"Xing averaging 500 kbit/s",
       WithVbr(test::XingBlock(1000, 1632653, 0, "LAME3.90")),
       {.vbr = true, .bitRate = 500, .duration = 26.1224, .valid = false, .encoder = "LAME 3.90"}},
      {"Xing negative byte count",
       WithVbr(test::XingBlock(1000, 0x80000000u, 0, "LAME3.90")),
       {.vbr = true, .bitRate = 0, .duration = 26.1224, .valid = false, .encoder = "LAME 3.90"}},
      {"Xing byte count far too large",
       WithVbr(test::XingBlock(1, 0x7FFFFFFFu, 0, "LAME3.90")),
       {.vbr = true, .bitRate = 65535, .duration = 0.0261, .valid = false, .encoder = "LAME 3.90"}},
      {"VBRI mono",
       WithVbr(test::VBRIBlock(80, 4180000, 10000), Header{.mode = 3}),
       {.vbr = true, .duration = 261.2245, .encoder = "FhG"}},
      {"Layer I at 44.1 kHz",
       Cbr(100'000, layer1, 416),
       {.bitRate = 384, .duration = 100'000 * 8 / 384000.0, .encoder = "Xing", .layer = "Layer I"}},
      {"MPEG 2.5 at 8000 Hz",
       Cbr(100'000, mpeg25, 72),
       {.bitRate = 8,
        .duration = 100,
        .encoder = "Xing",
        .version = "MPEG 2.5",
        .sampleRate = 8000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMPEGaudio a;
    EXPECT_EQ(a.LoadFile(Write(c.bytes)), c.e.ok);
    EXPECT_EQ(a.Frame().Found, c.e.found);
    EXPECT_EQ(a.Frame().Offset, c.e.offset);
    EXPECT_EQ(a.VBR().Present, c.e.vbr);
    EXPECT_EQ(a.BitRate(), c.e.bitRate);
    EXPECT_NEAR(a.Duration(), c.e.duration, 0.0001);
    EXPECT_EQ(a.IsValid(), c.e.valid);
    EXPECT_EQ(a.EncoderText(), c.e.encoder);
    EXPECT_EQ(a.VersionText(), c.e.version);
    EXPECT_EQ(a.LayerText(), c.e.layer);
    EXPECT_EQ(a.SampleRate(), c.e.sampleRate);
    // The size is reported only when a frame was found; a file without frames reports 0.
    EXPECT_EQ(a.FileSize(), c.e.found ? static_cast<std::int64_t>(c.bytes.size()) : 0);
  }
}

TEST_F(MPEGaudioTest, ReadsTagsAroundTheAudio) {
  const Bytes bytes =
      Concat({test::ID3v2Block(4096), Cbr(1'000'000 - 4096 - 128), test::ID3v1Block("Song")});
  TMPEGaudio a;
  ASSERT_TRUE(a.LoadFile(Write(bytes)));
  // The frame offset is 0, not 4,096, so offsets count from the end of the ID3v2 tag.
  EXPECT_EQ(a.ID3v2Tag().TagSize(), 4096);
  EXPECT_TRUE(a.ID3v1Tag().Present());
  EXPECT_EQ(a.ID3v1Tag().Title(), "Song");
  EXPECT_EQ(a.Frame().Offset, 0);
}

TEST_F(MPEGaudioTest, UnreadableFilesLeaveTheObjectEmpty) {
  struct Case {
    const char* name;
    std::optional<Bytes> bytes;  // none: no file at all
  };
  // Cbr(120) is cut inside its first frame: a header is present, but the file is shorter than 128
  // bytes.
  Bytes frames = Cbr(120);
  const Case cases[] = {
      {"missing", std::nullopt},
      {"empty", Bytes{}},
      {"9 bytes", Bytes(9, 0xFF)},
      {"frames, but under 128 bytes", frames},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMPEGaudio a;
    // A good file is loaded first, so each case checks that a failed load clears what the previous
    // load set.
    ASSERT_TRUE(a.LoadFile(Write(Cbr(4'000'000))));
    const std::string path = c.bytes ? Write(*c.bytes) : dir_ / "missing.mp3";
    EXPECT_FALSE(a.LoadFile(path));
    EXPECT_FALSE(a.Frame().Found);
    EXPECT_EQ(a.FileSize(), 0);
    EXPECT_EQ(a.VersionText(), "MPEG ?");
    EXPECT_EQ(a.Frame().ChannelModeCode, 4);
    EXPECT_FALSE(a.IsValid());
  }
}

TEST_F(MPEGaudioTest, SecondFileShowsNothingOfTheFirst) {
  TMPEGaudio a;
  Bytes first = Cbr(10'000);
  PutText(first, 9000, "LAME3.90");
  // The first file has ID3v2, ID3v1 and a tail signature, and the loads after it have none of
  // them, so anything left over would show.
  ASSERT_TRUE(a.LoadFile(Write(Concat({test::ID3v2Block(100), first, test::ID3v1Block()}))));
  ASSERT_EQ(a.TailSignature(), "LAME3.90");
  ASSERT_TRUE(a.LoadFile(Write(WithVbr(test::XingBlock(10, 4180, 0, "GOGO")))));
  EXPECT_EQ(a.TailSignature(), "");
  EXPECT_EQ(a.ID3v2Tag().TagSize(), 0);
  EXPECT_FALSE(a.ID3v1Tag().Present());
  // 500 bytes of 'x' hold no frame, so the VBR data, encoder and duration must fall back to empty
  // values.
  ASSERT_TRUE(a.LoadFile(Write(Bytes(500, 'x'))));
  EXPECT_FALSE(a.VBR().Present);
  EXPECT_EQ(a.VBR().Vendor, "");
  EXPECT_EQ(a.EncoderText(), "Unknown");
  EXPECT_EQ(a.Duration(), 0);
}

TEST_F(MPEGaudioTest, FileOver2GiBKeepsItsSize) {
  const std::string path = Write(Cbr(10'000));
  // 3 << 30 is 3,221,225,472 bytes, more than a signed 32-bit size holds. The expected duration is
  // that size * 8 / 128,000, about 201,326.6 s.
  const std::uint64_t size = 3ull << 30;
  std::filesystem::resize_file(path, size);  // sparse
  TMPEGaudio a;
  ASSERT_TRUE(a.LoadFile(path));
  EXPECT_EQ(a.FileSize(), static_cast<std::int64_t>(size));
  EXPECT_NEAR(a.Duration(), static_cast<double>(size) * 8 / 128000, 0.001);
  EXPECT_TRUE(a.IsValid());
  EXPECT_EQ(FileSizeText(DescribeAudio(a).FileSize), "3221225472 bytes");
}

// ---- Panel texts ----

TEST_F(MPEGaudioTest, PanelTexts) {
  TMPEGaudio a;
  ASSERT_TRUE(a.LoadFile(Write(Cbr(4'000'000))));
  InfoFields f = DescribeAudio(a);
  EXPECT_EQ(ValidMPEGText(f.ValidMPEG), "Yes");
  EXPECT_EQ(FileSizeText(f.FileSize), "4000000 bytes");
  EXPECT_EQ(f.MPEGType, "MPEG 1 Layer III");
  EXPECT_EQ(BitRateText(f.VBR, f.BitRate), "CBR 128 kbit/s");
  EXPECT_EQ(SampleRateText(f.SampleRate), "44100 hz");
  EXPECT_EQ(f.Encoder, "Xing");

  ASSERT_TRUE(a.LoadFile(Write(WithVbr(test::XingBlock(10000, 4180000, 0, "LAME3.90")))));
  f = DescribeAudio(a);
  EXPECT_EQ(BitRateText(f.VBR, f.BitRate), "VBR 128 kbit/s");
  EXPECT_EQ(f.Encoder, "LAME 3.90");

  // 128 bytes of text is enough to load but holds no frame, so every number is 0 and every text is
  // empty; the two sums check them all at once.
  ASSERT_TRUE(a.LoadFile(Write(Bytes(128, 't'))));
  f = DescribeAudio(a);
  EXPECT_EQ(ValidMPEGText(f.ValidMPEG), "No");
  EXPECT_EQ(f.FileSize + f.BitRate + f.SampleRate, 0);
  EXPECT_EQ(f.MPEGType + f.Encoder, "");
}

// Only the head decides whether a file takes ID3 tags: frames right after the tags (and the
// zeros some taggers leave), never a file that starts as another format does.
TEST_F(MPEGaudioTest, HoldsMPEGAudioFromTheHead) {
  const Bytes frames = Cbr(1000);
  Bytes footerTag = test::ID3v2Block(30);
  // Byte 3 is the ID3v2 major version, here 4. Bit 0x10 of the flags byte announces the footer,
  // and the 10 appended bytes start with the footer mark "3DI".
  footerTag[3] = 4;
  footerTag[5] = 0x10;  // a footer follows the 20 bytes the header counts
  test::Append(footerTag, test::Replace(Bytes(10, 0), 0, "3DI"));
  using namespace std::string_view_literals;
  const auto text = [](std::string_view t) { return Bytes(t.begin(), t.end()); };
  // Rows that open with another format's magic bytes are rejected even though valid frames follow,
  // and a single header with no next frame is not enough.
  const struct Row {
    const char* name;
    Bytes bytes;
    bool mpeg;
  } rows[] = {
      {"frames", frames, true},
      {"an ID3v2 tag, then frames", Concat({test::ID3v2Block(3000), frames}), true},
      {"two tags back to back", Concat({test::ID3v2Block(50), test::ID3v2Block(2000), frames}),
       true},
      {"a version 2.4 tag with a footer", Concat({footerTag, frames}), true},
      {"zeros after the tag", Concat({test::ID3v2Block(100), Bytes(20000, 0), frames}), true},
      {"one header, no next frame", Cbr(1000, {}, 417, 1), false},
      {"text", Bytes(5000, 't'), false},
      {"nothing but zeros", Bytes(5000, 0), false},
      {"empty", {}, false},
      {"a tag larger than the file",
       Concat({test::Replace(test::ID3v2Block(10), 6, "\x7F"), frames}), false},
      {"FLAC", Concat({text("fLaC"), frames}), false},
      {"Ogg after a tag", Concat({test::ID3v2Block(100), text("OggS"), frames}), false},
      {"WAVE", Concat({text("RIFF\x01\x02\0\0WAVEfmt "sv), frames}), false},
      {"MP4",
       Concat({Bytes(3, 0),
               text("\x20"
                    "ftypisom"sv),
               frames}),
       false},
      {"JPEG", Concat({text("\xFF\xD8\xFF\xE0"), frames}), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto file = File::Open(Write(row.bytes), File::Mode::Read);
    ASSERT_TRUE(file);
    // HoldsMPEGAudio reads from the opened file, so each row tests only its decision on those
    // bytes.
    EXPECT_EQ(HoldsMPEGAudio(*file), row.mpeg);
  }
}

TEST_F(MPEGaudioTest, InspectFileMessages) {
  TMPEGaudio a;
  // An empty path is NoFile, distinct from Missing, which is reported for a path that does not
  // exist.
  EXPECT_EQ(InspectFile(a, "").Outcome, InfoReport::Status::NoFile);

  const std::string missing = dir_ / "gone.mp3";
  InfoReport r = InspectFile(a, missing);
  EXPECT_EQ(r.Outcome, InfoReport::Status::Missing);
  EXPECT_EQ(InfoMessage(r.Outcome, missing), "The file does not exist: " + missing);

  // 127 bytes, one short of the 128 a load needs, is reported as unreadable rather than missing.
  const std::string small = Write(Bytes(127, 'x'));
  r = InspectFile(a, small);
  EXPECT_EQ(r.Outcome, InfoReport::Status::Unreadable);
  EXPECT_EQ(InfoMessage(r.Outcome, small), "Can not read data from the file: " + small);
  EXPECT_FALSE(r.Fields.ValidMPEG);

  r = InspectFile(a, Write(Cbr(4'000'000)));
  EXPECT_EQ(r.Outcome, InfoReport::Status::Analysed);
  // An analysed file produces no message, whatever path is passed.
  EXPECT_EQ(InfoMessage(r.Outcome, "x"), "");
  EXPECT_EQ(BitRateText(r.Fields.VBR, r.Fields.BitRate), "CBR 128 kbit/s");
}

// The analysis of a whole file held in memory finds what the analysis of the file finds: the
// tags at both ends, the first frame, a second window, the tail signature and the failures.
TEST_F(MPEGaudioTest, BytesInMemoryAnalyseAsTheFile) {
  Bytes tagged = Concat({test::ID3v2Block(20000), Cbr(30'000), test::ID3v1Block("Song")});
  // LAME3.93 fills the last 8 audio bytes, right before the ID3v1 block, with 20,000 bytes of
  // ID3v2 in front.
  PutText(tagged, tagged.size() - 128 - 8, "LAME3.93");
  Bytes middle(20000, 0);
  PutBytes(middle, 10005, FrameRun(Header{}, 417, 2));
  const struct Row {
    const char* name;
    Bytes bytes;
  } rows[] = {
      {"tags at both ends, tail signature", tagged},
      {"second window", middle},
      {"VBR", WithVbr(test::XingBlock(10000, 4180000, 0, "LAME3.90"))},
      {"no frame", Bytes(5000, 't')},
      {"127 bytes", Bytes(127, 'x')},
      {"empty", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TMPEGaudio file, bytes;
    // For each row, both loads must agree on success and on every field below, including the
    // failures for 127 and 0 bytes.
    EXPECT_EQ(bytes.LoadBytes(row.bytes), file.LoadFile(Write(row.bytes)));
    EXPECT_EQ(bytes.Frame().Found, file.Frame().Found);
    EXPECT_EQ(bytes.Frame().Offset, file.Frame().Offset);
    EXPECT_EQ(bytes.FileSize(), file.FileSize());
    // Durations are compared with exact equality, so both loads must compute them the same way.
    EXPECT_EQ(bytes.Duration(), file.Duration());
    EXPECT_EQ(bytes.EncoderText(), file.EncoderText());
    EXPECT_EQ(bytes.TailSignature(), file.TailSignature());
    EXPECT_EQ(bytes.ID3v1Tag().Title(), file.ID3v1Tag().Title());
    EXPECT_EQ(bytes.ID3v2Tag().TagSize(), file.ID3v2Tag().TagSize());
  }
  // Besides agreeing with the file, loading from bytes must itself find the title and the tail
  // signature.
  TMPEGaudio a;
  ASSERT_TRUE(a.LoadBytes(tagged));
  EXPECT_EQ(a.ID3v1Tag().Title(), "Song");
  EXPECT_EQ(a.EncoderText(), "LAME 3.93");
}

}  // namespace
}  // namespace tlm
