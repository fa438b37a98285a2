// Tests of the tag write into files with tags of their own, and of taking it back.
#include "formats/native/NativeWrite.h"

#include <gtest/gtest.h>
#include <tbytevectorstream.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>

#include "formats/native/NativeStream.h"
#include "platform/File.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace tlm {
namespace {

using test::RunCommand;
using test::TempDir;

// Reads the whole file. When its size cannot be found, the vector is empty and nothing is read.
std::vector<std::uint8_t> Slurp(const std::string& path) {
  auto file = File::Open(path, File::Mode::Read);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file->Size().value_or(0)));
  EXPECT_TRUE(file->ReadExactAt(0, bytes));
  return bytes;
}

// Replaces the file's content, creating it with mode 0644 if missing. ASSERT_TRUE here returns
// from this helper only, so the caller goes on after a failed write.
void Spit(const std::string& path, std::span<const std::uint8_t> bytes) {
  auto file = File::Create(path, File::Creation::Truncate, 0644);
  ASSERT_TRUE(file && file->WriteAt(0, bytes));
}

// Runs the Python fixture script named by TLM_NATIVE_FIXTURE in read mode and parses its standard
// output as JSON. A non-zero exit fails the check and returns a null value, so the comparisons
// after it fail instead of parsing error text.
nlohmann::json ReadWithMutagen(const std::string& path, const TempDir& dir) {
  const auto run =
      RunCommand("/usr/bin/python3 " TLM_NATIVE_FIXTURE " read '" + path + "'", dir.Path());
  EXPECT_EQ(run.status, 0) << run.err;
  return run.status == 0 ? nlohmann::json::parse(run.out) : nlohmann::json{};
}

// The same script in make mode writes a file of the given kind. The result is true only on exit
// status 0.
bool MakeFixture(const std::string& kind, const std::string& path, const TempDir& dir) {
  return RunCommand("/usr/bin/python3 " TLM_NATIVE_FIXTURE " make " + kind + " '" + path + "'",
                    dir.Path())
             .status == 0;
}

// Decodes the whole file into ffmpeg's null output. Any error printed counts as failure, even with
// exit status 0.
bool Decodes(const std::string& path, const TempDir& dir) {
  const auto run = RunCommand("ffmpeg -v error -i '" + path + "' -f null -", dir.Path());
  return run.status == 0 && run.err.empty();
}

// The values are title, artist, album, date, comment and track, in that order; the title ends with
// a two-byte UTF-8 character.
const NativeTexts kTexts{"New Title \xC3\xBC", "New Artist", "New Album", "2024",
                         "New comment",        "3/12"};

TEST(NativeWrite, WritesEachFormatsOwnTagKeepsTheRestAndTakesItBack) {
  struct Case {
    const char* kind;
    NativeFormat format;
    nlohmann::json track;  // the track as mutagen reads it from the format's own field
  };
  // Vorbis comments split 3/12 into a number and a total, MP4 holds the pair as two numbers, and
  // WAV and AIFF keep the text as given.
  const Case cases[] = {
      {"flac", NativeFormat::FLAC, {{"tracknumber", {"3"}}, {"tracktotal", {"12"}}}},
      {"ogg", NativeFormat::OggVorbis, {{"tracknumber", {"3"}}, {"tracktotal", {"12"}}}},
      {"opus", NativeFormat::Opus, {{"tracknumber", {"3"}}, {"tracktotal", {"12"}}}},
      {"m4a", NativeFormat::MP4, {{"track", {{3, 12}}}}},
      {"alac", NativeFormat::MP4, {{"track", {{3, 12}}}}},
      {"wav", NativeFormat::WAV, {{"track", {"3/12"}}}},
      {"aiff", NativeFormat::AIFF, {{"track", {"3/12"}}}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string path = dir / (std::string("file.") + c.kind);
    ASSERT_TRUE(MakeFixture(c.kind, path, dir));
    const auto original = Slurp(path);
    const nlohmann::json before = ReadWithMutagen(path, dir);
    // The fixture must carry pictures, so the test can show they survive the write.
    ASSERT_FALSE(before["pictures"].empty());

    auto file = File::Open(path, File::Mode::ReadWrite);
    ASSERT_TRUE(file);
    // Planning only reads the file. It computes the edit, which holds the format, the offset, the
    // old and new regions and the old length, or else the reason nothing can be written and the
    // field concerned.
    const NativeEdit edit = PlanNativeTagWrite(*file, kTexts);
    ASSERT_EQ(edit.Kept, NativeKept::None) << edit.Field;
    EXPECT_EQ(edit.Format, c.format);
    EXPECT_EQ(Slurp(path), original) << "planning writes nothing";
    ASSERT_TRUE(ApplyNativeEdit(*file, edit));

    const nlohmann::json after = ReadWithMutagen(path, dir);
    EXPECT_EQ(after["title"], nlohmann::json({kTexts.Title}));
    EXPECT_EQ(after["artist"], nlohmann::json({"New Artist"}));
    EXPECT_EQ(after["album"], nlohmann::json({"New Album"}));
    EXPECT_EQ(after["date"], nlohmann::json({"2024"}));
    EXPECT_EQ(after["comment"], nlohmann::json({"New comment"}));
    for (const auto& [key, value] : c.track.items())
      EXPECT_EQ(after.value(key, nlohmann::json()), value) << key;
    // Genre, pictures, encoder and version are not set by the write, so they must match what
    // mutagen read before.
    for (const char* kept : {"genre", "pictures", "encoder", "version"})
      EXPECT_EQ(after.value(kept, nlohmann::json()), before.value(kept, nlohmann::json())) << kept;
    // Every key present before the write must still be present after it, even if its value
    // changed.
    for (const auto& key : before["keys"])
      EXPECT_NE(std::ranges::find(after["keys"], key), after["keys"].end()) << key;
    EXPECT_TRUE(Decodes(path, dir));

    // Undone from any point of the write: the old region back, the old length.
    const auto written = Slurp(path);
    // A write cut off after 0 bytes, half the new region or all of it is rebuilt from the
    // original. In the full case the real written file is used, since its length may differ from
    // the original.
    for (const std::size_t done :
         {std::size_t{0}, edit.NewRegion.size() / 2, edit.NewRegion.size()}) {
      std::vector<std::uint8_t> partial = original;
      // When the new region runs past the old end, the file is first grown so the copy fits.
      partial.resize(std::max<std::size_t>(partial.size(), edit.Offset + done));
      std::copy_n(edit.NewRegion.begin(), done,
                  partial.begin() + static_cast<std::ptrdiff_t>(edit.Offset));
      if (done == edit.NewRegion.size()) partial = written;
      Spit(path, partial);
      auto again = File::Open(path, File::Mode::ReadWrite);
      // Restoring the old region at the offset and setting the old length must give back the
      // original bytes in each of the three cases.
      ASSERT_TRUE(RestoreNativeRegion(*again, edit.Offset, edit.OldRegion, edit.OldLength));
      EXPECT_EQ(Slurp(path), original) << "from " << done << " bytes written";
    }
  }
}

TEST(NativeWrite, LeavesFilesWithoutSuchATagAndTracksThatAreNoNumbers) {
  TempDir dir;
  const std::string jpeg = dir / "cover.jpg", flac = dir / "file.flac";
  // The JPEG made here is a file of no format this write can tag.
  ASSERT_EQ(RunCommand("ffmpeg -v error -f lavfi -i color=c=blue:s=8x8 -frames:v 1 '" + jpeg + "'",
                       dir.Path())
                .status,
            0);
  ASSERT_TRUE(MakeFixture("flac", flac, dir));
  struct Case {
    std::string path;
    std::string track;
    NativeKept kept;
  };
  // The JPEG gives NotTagged. A track whose number part is not a number, or is empty, gives
  // FieldLost. In every case, applying the edit fails and the file keeps every byte.
  for (const Case& c :
       {Case{jpeg, "1/2", NativeKept::NotTagged}, Case{flac, "x/2", NativeKept::FieldLost},
        Case{flac, "/2", NativeKept::FieldLost}}) {
    const auto before = Slurp(c.path);
    auto file = File::Open(c.path, File::Mode::ReadWrite);
    NativeTexts texts = kTexts;
    texts.Track = c.track;
    const NativeEdit edit = PlanNativeTagWrite(*file, texts);
    EXPECT_EQ(edit.Kept, c.kept) << c.path << " " << c.track;
    EXPECT_FALSE(ApplyNativeEdit(*file, edit));
    EXPECT_EQ(Slurp(c.path), before);
  }
}

TEST(NativeWrite, RefusesAWriteThatWouldChangeAFieldItDoesNotSet) {
  // A comment value that is no UTF-8 does not come back from TagLib as the same bytes.
  TempDir dir;
  const std::string path = dir / "file.flac";
  ASSERT_TRUE(MakeFixture("flac", path, dir));
  auto bytes = Slurp(path);
  // Metadata blocks follow the four-byte "fLaC" signature. Each block header is a type byte, whose
  // top bit marks the last block, then a 24-bit big-endian length, so the walk hops from header to
  // header until it reaches type 4, the Vorbis comment block.
  std::size_t at = 4;
  while ((bytes[at] & 0x7F) != 4)
    at += 4 + (bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
  const std::size_t length = bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
  // Inside that block, the vendor string's little-endian length comes first and the comment count
  // follows the vendor string. Only the two low bytes of that length are read.
  const std::size_t countAt = at + 4 + 4 + (bytes[at + 4] | bytes[at + 5] << 8);
  // The value bytes of this entry are not valid UTF-8.
  const std::string entry = "LEGACY=\xFF\xFE";
  // Only the count's low byte is raised, which adds one as long as it stays under 255.
  bytes[countAt] = static_cast<std::uint8_t>(bytes[countAt] + 1);
  const std::uint8_t entryLength[] = {static_cast<std::uint8_t>(entry.size()), 0, 0, 0};
  // Both inserts go at the block's end, and the second lands before the first. The result is a
  // four-byte little-endian length followed by the entry.
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4 + length), entry.begin(),
               entry.end());
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4 + length), entryLength,
               entryLength + 4);
  // The block's length grows by the entry plus its four-byte length field and is written back as
  // 24 bits, big-endian.
  const std::size_t grown = length + 4 + entry.size();
  bytes[at + 1] = static_cast<std::uint8_t>(grown >> 16);
  bytes[at + 2] = static_cast<std::uint8_t>(grown >> 8);
  bytes[at + 3] = static_cast<std::uint8_t>(grown);
  Spit(path, bytes);
  // Mutagen still reads the fixture's title, so the edited file is still well formed.
  ASSERT_EQ(ReadWithMutagen(path, dir)["title"], nlohmann::json({"Old Title"}));
  const auto before = Slurp(path);
  auto file = File::Open(path, File::Mode::ReadWrite);
  const NativeEdit edit = PlanNativeTagWrite(*file, kTexts);
  // Planning must leave the file untouched and name the entry's key as the field that would not
  // survive.
  EXPECT_EQ(Slurp(path), before);
  EXPECT_EQ(edit.Kept, NativeKept::FieldLost);
  EXPECT_EQ(edit.Field, "LEGACY");
}

// The stream keeps every change in memory as TagLib's own byte stream does in a vector, and the
// change it reports turns the old bytes into the new.
TEST(NativeStream, MatchesAByteStreamAndReportsItsChange) {
  TempDir dir;
  // The fixed seed makes every run take the same 40 rounds.
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::uint8_t> original(random() % 300);
    for (auto& b : original) b = static_cast<std::uint8_t>(random());
    const std::string path = dir / "bytes";
    Spit(path, original);
    const auto file = File::Open(path, File::Mode::Read);
    // The stream under test and TagLib's ByteVectorStream start from the same random bytes, from 0
    // to 299 of them, and take the same steps. After each step their length and position must
    // agree.
    NativeStream stream(*file, original.size());
    TagLib::ByteVector vector(reinterpret_cast<const char*>(original.data()),
                              static_cast<unsigned>(original.size()));
    TagLib::ByteVectorStream model(vector);
    for (int step = 0; step < 12; ++step) {
      const auto size = static_cast<unsigned long>(model.length());
      // Within the stream: TagLib's byte stream itself takes nothing past its end.
      const unsigned long at = random() % (size + 1), count = random() % (size - at + 1);
      // The data written is up to 39 copies of one random byte.
      TagLib::ByteVector data(static_cast<unsigned>(random() % 40), static_cast<char>(random()));
      switch (random() % 5) {
        case 0:
          stream.seek(static_cast<long>(at));
          model.seek(static_cast<long>(at));
          stream.writeBlock(data);
          model.writeBlock(data);
          break;
        case 1:
          stream.insert(data, at, count);
          model.insert(data, at, count);
          break;
        case 2:
          stream.removeBlock(at, count);
          model.removeBlock(at, count);
          break;
        case 3:
          // at + count / 2 never exceeds the size, so truncate only shortens the stream or keeps
          // its length.
          stream.truncate(static_cast<long>(at + count / 2));
          model.truncate(static_cast<long>(at + count / 2));
          break;
        default:
          stream.seek(static_cast<long>(at));
          model.seek(static_cast<long>(at));
          ASSERT_EQ(stream.readBlock(count), model.readBlock(count));
      }
      ASSERT_EQ(stream.length(), model.length());
      ASSERT_EQ(stream.tell(), model.tell());
    }
    const auto now = stream.Bytes(0, stream.Size());
    ASSERT_EQ(TagLib::ByteVector(reinterpret_cast<const char*>(now.data()),
                                 static_cast<unsigned>(now.size())),
              *model.data());
    // Changed gives the span from First to End of bytes that differ. The original before First,
    // the new bytes in the span and, when the length is unchanged, the original after End must
    // rebuild the new content; so when the length changes, the span must reach the new end.
    const auto changed = stream.Changed();
    std::vector<std::uint8_t> rebuilt(
        original.begin(), original.begin() + static_cast<std::ptrdiff_t>(changed.First));
    rebuilt.insert(rebuilt.end(), now.begin() + static_cast<std::ptrdiff_t>(changed.First),
                   now.begin() + static_cast<std::ptrdiff_t>(changed.End));
    if (now.size() == original.size())
      rebuilt.insert(rebuilt.end(), original.begin() + static_cast<std::ptrdiff_t>(changed.End),
                     original.end());
    EXPECT_EQ(rebuilt, now);
    // When First lies inside both versions, the byte there must differ, so the span starts at the
    // first change and not earlier.
    if (changed.First < std::min(now.size(), original.size())) {
      EXPECT_NE(now[changed.First], original[changed.First]);
    }
  }
}

}  // namespace
}  // namespace tlm
