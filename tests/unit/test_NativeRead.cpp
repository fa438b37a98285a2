// Reads the formats with a tag of their own: format detection from the first bytes, and the
// properties and tag fields of files made by ffmpeg at test time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/native/NativeFormat.h"
#include "formats/native/NativeRead.h"
#include "support/AudioFixtures.h"
#include "support/TempDir.h"

namespace tlm {
namespace {

// Copies the characters into a byte vector, one byte each.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// An Ogg page header with one segment of `packet`.
std::string OggPage(std::string_view packet) {
  // An Ogg page header is 27 bytes. "OggS" and 22 zero bytes fill the fixed fields up to byte 26,
  // the segment count, set here to 1. The one lacing value at byte 27 is the packet's length, so
  // the packet starts at byte 28.
  std::string page = "OggS";
  page.append(22, '\0');
  page += '\x01';
  page += static_cast<char>(packet.size());
  page += packet;
  return page;
}

TEST(NativeFormatTest, DetectsEachSignatureAndNothingElse) {
  using namespace std::string_literals;
  // Each row gives a file's first bytes and the format expected. Another codec, a head shorter
  // than its signature, or a signature behind another header must all give None.
  const struct {
    const char* name;
    std::string head;
    NativeFormat format;
  } rows[] = {
      {"FLAC", "fLaC\0\0\0\x22"s, NativeFormat::FLAC},
      {"Ogg Vorbis", OggPage("\x01vorbis\0\0\0\0"s), NativeFormat::OggVorbis},
      {"Opus", OggPage("OpusHead\x01\x02"), NativeFormat::Opus},
      {"Ogg of another codec", OggPage("\x80theora"), NativeFormat::None},
      {"Ogg page cut before the packet", OggPage("OpusHead").substr(0, 30), NativeFormat::None},
      {"Ogg packet past the head",
       "OggS"s + std::string(22, '\0') + "\x30"s + std::string(48, '\x01') + "\x01vorbis",
       NativeFormat::None},
      {"Ogg page without its segment count", "OggS"s + std::string(20, '\0'), NativeFormat::None},
      {"MP4",
       "\0\0\0\x20"
       "ftypM4A "s,
       NativeFormat::MP4},
      {"WAV", "RIFF\x24\0\0\0WAVEfmt "s, NativeFormat::WAV},
      {"RIFF of another kind", "RIFF\x24\0\0\0AVI LIST"s, NativeFormat::None},
      {"AIFF",
       "FORM\0\0\0\x20"
       "AIFFCOMM"s,
       NativeFormat::AIFF},
      {"AIFF-C",
       "FORM\0\0\0\x20"
       "AIFCFVER"s,
       NativeFormat::AIFF},
      {"MPEG audio", "\xff\xfb\x90\x64"s, NativeFormat::None},
      {"ID3v2 before FLAC", "ID3\x04\0\0\0\0\0\0fLaC"s, NativeFormat::None},
      {"empty", "", NativeFormat::None},
      {"signature cut", "fLa", NativeFormat::None},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto bytes = Bytes(row.head);
    // In the Ogg rows, the cut Opus page keeps 30 bytes, only two of the packet. The page with 48
    // lacing values puts its packet at byte 75. The page without a segment count is 24 bytes,
    // short of the 27 a header needs.
    EXPECT_EQ(DetectNativeFormat(bytes), row.format);
  }
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
  return {std::istreambuf_iterator<char>(in), {}};
}

class NativeReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every file in these tests is made with ffmpeg, so each test of the fixture is skipped when
    // ffmpeg cannot be found.
    if (!test::HasFfmpeg()) GTEST_SKIP() << "no ffmpeg";
  }
  test::TempDir dir_;
};

TEST_F(NativeReadTest, ReadsPropertiesAndFieldsOfEveryFormat) {
  // The title holds a non-ASCII letter, to check the text comes back as UTF-8. Track and disc are
  // given as number/total.
  const std::string metadata =
      "-metadata title='Tïtle' -metadata artist=Artist -metadata album=Album -metadata date=2001 "
      "-metadata comment=Remark -metadata track=3/9 -metadata disc=1/2";
  // Row i must describe test::kAudioKinds[i]. The static_assert checks only that the counts match,
  // not the order. Bits per sample is 0 for the lossy codecs, and Opus reports 48000 Hz for a
  // 44100 Hz source.
  const struct {
    NativeFormat format;
    const char* codec;
    std::int32_t sampleRate, bitsPerSample;
    const char* disc;  // a RIFF INFO list holds none
  } expected[] = {
      {NativeFormat::FLAC, "FLAC", 44100, 16, "1/2"},
      {NativeFormat::OggVorbis, "Vorbis", 44100, 0, "1/2"},
      {NativeFormat::Opus, "Opus", 48000, 0, "1/2"},
      {NativeFormat::MP4, "AAC", 44100, 0, "1/2"},
      {NativeFormat::MP4, "ALAC", 44100, 16, "1/2"},
      {NativeFormat::WAV, "PCM", 44100, 16, ""},
      {NativeFormat::AIFF, "PCM", 44100, 16, "1/2"},
  };
  static_assert(std::size(expected) == std::size(test::kAudioKinds));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const test::AudioKind& kind = test::kAudioKinds[i];
    SCOPED_TRACE(kind.Name);
    const std::string path = dir_ / (std::to_string(i) + "." + kind.Extension);
    // Each file is 2.5 seconds long at 44100 Hz and carries the metadata above.
    ASSERT_TRUE(test::MakeAudio(path, kind, 2.5, 44100, metadata));
    const std::optional<NativeFile> file = ReadNativeFile(path);
    ASSERT_TRUE(file);
    const NativeProperties& p = file->Properties;
    EXPECT_EQ(p.Format, expected[i].format);
    EXPECT_EQ(p.Codec, expected[i].codec);
    ASSERT_TRUE(p.Duration);
    EXPECT_NEAR(*p.Duration, 2.5, 0.05);
    EXPECT_EQ(p.SampleRate, expected[i].sampleRate);
    EXPECT_EQ(p.Channels, 2);
    EXPECT_EQ(p.BitsPerSample, expected[i].bitsPerSample);
    EXPECT_GT(p.BitRate, 0);
    const NativeFields& f = file->Fields;
    EXPECT_EQ(f.Title, "Tïtle");
    EXPECT_EQ(f.Artist, "Artist");
    EXPECT_EQ(f.Album, "Album");
    EXPECT_EQ(f.Year, "2001");
    EXPECT_EQ(f.Comment, "Remark");
    // Only the first character is compared, so a format that keeps "3" and one that keeps "3/9"
    // both pass.
    EXPECT_EQ(f.Track.substr(0, 1), "3");
    EXPECT_EQ(f.Disc, expected[i].disc);
  }
}

TEST_F(NativeReadTest, LosslessDurationsCountSamples) {
  // 12345 samples at 8000 Hz: 1.543125 s, which milliseconds would round.
  for (const test::AudioKind& kind : {test::kFlac, test::kAudioKinds[5], test::kAudioKinds[6]}) {
    SCOPED_TRACE(kind.Name);
    const std::string path = dir_ / (std::string("short.") + kind.Extension);
    ASSERT_TRUE(test::MakeAudio(path, kind, 12345 / 8000.0, 8000));
    const auto file = ReadNativeFile(path);
    ASSERT_TRUE(file && file->Properties.Duration);
    // The duration must be the sample count divided by the rate exactly. Rounding to milliseconds
    // would give 1.543, not 1.543125.
    EXPECT_DOUBLE_EQ(*file->Properties.Duration, 12345 / 8000.0);
  }
}

TEST_F(NativeReadTest, CutAndForeignFilesGiveNothingOrWhatIsThere) {
  // A missing path, text under a .flac name and a directory all give no file.
  EXPECT_FALSE(ReadNativeFile(dir_ / "missing.flac"));
  EXPECT_FALSE(ReadNativeFile(dir_.Write("text.flac", std::string(200, 'x'))));
  EXPECT_FALSE(ReadNativeFile(dir_.Path()));
  // Every format cut at many points is read without a fault; the signature alone is no file.
  for (std::size_t i = 0; i < std::size(test::kAudioKinds); ++i) {
    const test::AudioKind& kind = test::kAudioKinds[i];
    SCOPED_TRACE(kind.Name);
    const std::string path = dir_ / (std::to_string(i) + "." + kind.Extension);
    ASSERT_TRUE(test::MakeAudio(path, kind, 0.5));
    const std::vector<std::uint8_t> whole = ReadAll(path);
    // Each cut is one more than a third longer than the last: 0, 1, 2, 3, 5, 7, 10, 14, 19 and so
    // on. Short cuts are dense, while a long file still takes few steps.
    for (std::size_t length = 0; length < whole.size(); length += 1 + length / 3) {
      const std::string cut = dir_.Write(
          "cut", std::vector(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
      const auto file = ReadNativeFile(cut);
      // Up to 12 bytes, no format may yield a file. Longer cuts may give a partial result and are
      // only required to be read without a fault.
      if (length <= 12) {
        EXPECT_FALSE(file) << length;
      }
    }
  }
}

}  // namespace
}  // namespace tlm
