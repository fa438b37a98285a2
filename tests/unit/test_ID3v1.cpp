// Tests of the ID3v1 tag: loading, the setters, saving, stripping and the genre table.
#include "formats/id3v1/ID3v1.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/File.h"
#include "support/TempDir.h"

namespace tlm {
namespace {

using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;
using test::TempDir;

// Slot contents of a 128-byte tag block; texts are raw slot bytes.
struct BlockSpec {
  // A marker other than "TAG" builds a block that must not be recognised. Text slots left empty
  // stay all zeros.
  std::string marker = "TAG";
  std::string title = {};
  std::string artist = {};
  std::string album = {};
  std::string year = {};
  std::string comment = {};
  // Values 0 to 255 overwrite comment bytes 28 and 29 of the block (offsets 125 and 126), the pair
  // that marks version 1.1 and its track.
  int b125 = -1;  // -1 leaves the comment's bytes
  int b126 = -1;
  std::uint8_t genre = 255;
};

Bytes Id3v1Block(const BlockSpec& s) {
  Bytes b(128, 0);
  // Copies at most `size` bytes of the text. Longer text is cut, and shorter text leaves the zero
  // fill behind it.
  auto put = [&b](std::size_t at, std::size_t size, const std::string& text) {
    for (std::size_t i = 0; i < text.size() && i < size; ++i)
      b[at + i] = static_cast<std::uint8_t>(text[i]);
  };
  put(0, 3, s.marker);
  put(3, 30, s.title);
  put(33, 30, s.artist);
  put(63, 30, s.album);
  put(93, 4, s.year);
  put(97, 30, s.comment);
  if (s.b125 >= 0) b[125] = static_cast<std::uint8_t>(s.b125);
  if (s.b126 >= 0) b[126] = static_cast<std::uint8_t>(s.b126);
  b[127] = s.genre;
  return b;
}

Bytes Audio(std::size_t size) {
  Bytes b(size);
  // A repeating byte pattern whose first byte is 1 and not 'T', so no audio buffer, even one of
  // exactly 128 bytes, starts with a tag marker.
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return b;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ID3v1Load, Cases) {
  struct Row {
    const char* name;
    Bytes file;
    // `result` is the return of the load, which is false for files under 128 bytes. A file of 128
    // bytes or more without a marker loads with true but is not present.
    bool result;
    bool present;
    // 1 stands for version 1.0 and 2 for 1.1.
    int version;
    std::string title, artist, album, year, comment;
    int track;
    int genre;
  };
  const std::string c30 = "abcdefghijklmnopqrstuvwxyz0123";
  const Row rows[] = {
      {"no tag", Audio(1000), true, false, 1, "", "", "", "", "", 0, 255},
      {"lower-case marker", Concat(Audio(10), Id3v1Block({.marker = "tag", .title = "x"})), true,
       false, 1, "", "", "", "", "", 0, 255},
      {"100 bytes", Audio(100), false, false, 1, "", "", "", "", "", 0, 255},
      {"127 bytes", Audio(127), false, false, 1, "", "", "", "", "", 0, 255},
      {"empty file", {}, false, false, 1, "", "", "", "", "", 0, 255},
      {"whole file is the tag",
       Id3v1Block({.title = "T", .artist = "A", .album = "B", .year = "1999", .genre = 17}), true,
       true, 1, "T", "A", "B", "1999", "", 0, 17},
      {"1.0 with 30-character comment", Concat(Audio(5), Id3v1Block({.comment = c30})), true, true,
       1, "", "", "", "", c30, 0, 255},
      {"1.1", Concat(Audio(5), Id3v1Block({.comment = c30, .b125 = 0, .b126 = 7, .genre = 200})),
       true, true, 2, "", "", "", "", c30.substr(0, 28), 7, 200},
      {"1.1 space variant",
       Concat(Audio(5), Id3v1Block({.comment = c30, .b125 = 0x20, .b126 = 0x41})), true, true, 2,
       "", "", "", "", c30.substr(0, 28), 65, 255},
      {"two spaces is 1.0",
       Concat(Audio(5), Id3v1Block({.comment = "hi", .b125 = 0x20, .b126 = 0x20})), true, true, 1,
       "", "", "", "", "hi", 0, 255},
      {"two NULs is 1.0", Concat(Audio(5), Id3v1Block({.comment = "hi", .b125 = 0, .b126 = 0})),
       true, true, 1, "", "", "", "", "hi", 0, 255},
      {"inner NUL kept", Concat(Audio(5), Id3v1Block({.title = "ab\0cd"s})), true, true, 1,
       "ab\0cd"s, "", "", "", "", 0, 255},
      {"blanks: leading kept, trailing dropped",
       Concat(Audio(5), Id3v1Block({.title = "  x \t\n ", .year = "99  "})), true, true, 1, "  x",
       "", "", "99", "", 0, 255},
      {"ISO-8859-1 to UTF-8", Concat(Audio(5), Id3v1Block({.artist = "Bj\xF6rk\xFF"})), true, true,
       1, "", "Bj\u00F6rk\u00FF", "", "", "", 0, 255},
  };
  const auto expectRow = [](const Row& row, const TID3v1& tag, bool loaded) {
    EXPECT_EQ(loaded, row.result);
    EXPECT_EQ(tag.Present(), row.present);
    EXPECT_EQ(tag.TagVersion(), row.version);
    EXPECT_EQ(tag.Title(), row.title);
    EXPECT_EQ(tag.Artist(), row.artist);
    EXPECT_EQ(tag.Album(), row.album);
    EXPECT_EQ(tag.Year(), row.year);
    EXPECT_EQ(tag.Comment(), row.comment);
    EXPECT_EQ(tag.Track(), row.track);
    EXPECT_EQ(tag.GenreIndex(), row.genre);
  };
  TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = dir.Write("f.mp3", row.file);
    TID3v1 tag;
    // A stale title set before loading must be gone after any load, failed or not.
    tag.SetTitle("stale");
    const bool loaded = tag.LoadFile(path);
    expectRow(row, tag, loaded);
    // The file's bytes in memory read the same.
    TID3v1 fromBytes;
    fromBytes.SetTitle("stale");
    // The in-memory loader must give the same result and fields as the file loader for every row.
    const bool loadedBytes = fromBytes.Load(row.file);
    expectRow(row, fromBytes, loadedBytes);
  }
}

TEST(ID3v1Load, FailureLeavesEmptyState) {
  TempDir dir;
  TID3v1 tag;
  ASSERT_TRUE(tag.LoadFile(
      dir.Write("a.mp3", Id3v1Block({.title = "T", .b125 = 0, .b126 = 3, .genre = 1}))));
  // A failed load resets the state left by the earlier good load: version 1.0, no track, genre
  // 255.
  EXPECT_FALSE(tag.LoadFile(dir / "missing.mp3"));
  EXPECT_FALSE(tag.Present());
  EXPECT_EQ(tag.TagVersion(), 1);
  EXPECT_EQ(tag.Title(), "");
  EXPECT_EQ(tag.Track(), 0);
  EXPECT_EQ(tag.GenreIndex(), 255);
}

TEST(ID3v1Setters, Rule) {
  struct Row {
    const char* name;
    bool year;
    std::string input;
    std::string stored;
  };
  const std::string forty(40, 'x');
  std::string spaceAt30(29, 'a');
  spaceAt30 += " b";
  std::string e35;
  for (int i = 0; i < 35; ++i) e35 += "\u00E9";
  // Each setter first cuts the input to 255 characters, then trims trailing blanks and control
  // characters, then cuts to 30 characters, or 4 for the year. Counting is in characters, so 30
  // e-acute characters are 60 UTF-8 bytes.
  const Row rows[] = {
      {"trailing blanks dropped, leading kept", false, "  Title   ", "  Title"},
      {"control characters are blanks", false, "Title\t\r\n\x01", "Title"},
      {"40 characters cut to 30", false, forty, forty.substr(0, 30)},
      {"cut after trimming keeps a blank", false, spaceAt30, spaceAt30.substr(0, 30)},
      {"characters, not bytes", false, e35, e35.substr(0, 60)},
      {"255-character cut comes first", false, "abc" + std::string(252, ' ') + "x", "abc"},
      {"year: five digits", true, "20045", "2004"},
      {"year: trailing space", true, "2004 ", "2004"},
      {"year: empty", true, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TID3v1 tag;
    if (row.year) {
      tag.SetYear(row.input);
      EXPECT_EQ(tag.Year(), row.stored);
      // Each setter writes only its own field, so the other fields stay empty.
      EXPECT_EQ(tag.Title(), "");
    } else {
      tag.SetTitle(row.input);
      tag.SetArtist(row.input);
      tag.SetAlbum(row.input);
      tag.SetComment(row.input);
      EXPECT_EQ(tag.Title(), row.stored);
      EXPECT_EQ(tag.Artist(), row.stored);
      EXPECT_EQ(tag.Album(), row.stored);
      EXPECT_EQ(tag.Comment(), row.stored);
      EXPECT_EQ(tag.Year(), "");
    }
  }
}

// Fills a 30-character comment and no track, so it saves as version 1.0 with the default genre
// 255. This is the same content as kFilledBlock.
TID3v1 FilledTag() {
  TID3v1 tag;
  tag.SetTitle("Title");
  tag.SetArtist("Artist");
  tag.SetAlbum("Album");
  tag.SetYear("2001");
  tag.SetComment("abcdefghijklmnopqrstuvwxyz0123");
  return tag;
}

const Bytes kFilledBlock = Id3v1Block({.title = "Title",
                                       .artist = "Artist",
                                       .album = "Album",
                                       .year = "2001",
                                       .comment = "abcdefghijklmnopqrstuvwxyz0123"});

TEST(ID3v1Save, Layouts) {
  struct Row {
    const char* name;
    Bytes before;
    Bytes after;
  };
  const Bytes audio = Audio(1000);
  const Row rows[] = {
      {"no tag: block appended", audio, Concat(audio, kFilledBlock)},
      {"old tag replaced in place",
       Concat(audio,
              Id3v1Block({.title = "Old title that is long", .b125 = 0, .b126 = 9, .genre = 3})),
       Concat(audio, kFilledBlock)},
      {"whole file is a tag", Id3v1Block({.title = "Old"}), kFilledBlock},
      {"exactly 128 bytes without a tag", Audio(128), Concat(Audio(128), kFilledBlock)},
  };
  TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = dir.Write("f.mp3", row.before);
    EXPECT_TRUE(FilledTag().SaveFile(path));
    EXPECT_EQ(TempDir::Read(path), row.after);
  }
}

// A track makes the tag version 1.1: the comment keeps 28 characters, then a zero and the track.
TEST(ID3v1Save, TrackNumber) {
  const Bytes audio = Audio(1000);
  TempDir dir;
  for (const std::uint8_t track : {std::uint8_t{1}, std::uint8_t{12}, std::uint8_t{255}}) {
    SCOPED_TRACE(track);
    TID3v1 tag = FilledTag();
    tag.SetTrack(track);
    const std::string path = dir.Write("f.mp3", audio);
    ASSERT_TRUE(tag.SaveFile(path));
    // With a track set, the comment is saved cut to 28 characters, followed by a zero byte and the
    // track. This holds for track 255 too.
    EXPECT_EQ(TempDir::Read(path),
              Concat(audio, Id3v1Block({.title = "Title",
                                        .artist = "Artist",
                                        .album = "Album",
                                        .year = "2001",
                                        .comment = "abcdefghijklmnopqrstuvwxyz01",
                                        .b125 = 0,
                                        .b126 = track})));
    TID3v1 back;
    ASSERT_TRUE(back.LoadFile(path));
    EXPECT_EQ(back.TagVersion(), 2);
    EXPECT_EQ(back.Track(), track);
    EXPECT_EQ(back.Comment(), "abcdefghijklmnopqrstuvwxyz01");
  }
}

// What was seen of a file's end spares a read only while the file keeps that size: a file that
// grew since is read again, so the tag never lands inside its audio.
TEST(ID3v1Save, SeenEndHoldsOnlyForTheSameSize) {
  const Bytes audio = Audio(1000);
  const Bytes tagged = Concat(audio, Id3v1Block({.title = "Old"}));
  const struct Row {
    const char* name;
    Bytes now;
    // The size and tag state of the file when it was last seen. The saver uses this only if the
    // current size matches.
    ID3v1End seen;
    Bytes after;
  } rows[] = {
      {"same size, tagged", tagged, {tagged.size(), true}, Concat(audio, kFilledBlock)},
      {"same size, untagged", audio, {audio.size(), false}, Concat(audio, kFilledBlock)},
      {"grew since: read again",
       Concat(tagged, Audio(200)),
       {tagged.size(), true},
       Concat(Concat(tagged, Audio(200)), kFilledBlock)},
  };
  TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = dir.Write("f.mp3", row.now);
    auto file = File::Open(path, File::Mode::ReadWrite);
    ASSERT_TRUE(file);
    EXPECT_TRUE(FilledTag().SaveFile(*file, row.seen));
    EXPECT_EQ(TempDir::Read(path), row.after);
  }
}

// Putting a tag block back, or cutting it off, never touches bytes that are not a tag.
TEST(ID3v1Block, RestoreTouchesOnlyTags) {
  const Bytes audio = Audio(1000);
  const Bytes old = Id3v1Block({.title = "Old"});
  ID3v1Block oldBlock{};
  std::copy(old.begin(), old.end(), oldBlock.begin());
  struct Row {
    const char* name;
    Bytes before;
    // A block to write, or nullopt to remove any tag.
    std::optional<ID3v1Block> block;
    Bytes after;
  };
  const Row rows[] = {
      {"tag back over a tag", Concat(audio, kFilledBlock), oldBlock, Concat(audio, old)},
      {"tag back where there is none", audio, oldBlock, Concat(audio, old)},
      {"no tag: the tag is cut", Concat(audio, kFilledBlock), std::nullopt, audio},
      {"no tag: audio is never cut", audio, std::nullopt, audio},
  };
  TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = dir.Write("f.mp3", row.before);
    EXPECT_TRUE(RestoreID3v1Block(path, row.block));
    EXPECT_EQ(TempDir::Read(path), row.after);
    // The outer optional reports whether the read succeeded, and the inner one whether a tag was
    // found. After a restore, a tag must be present exactly when a block was given.
    const auto read = ReadID3v1Block(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->has_value(), row.block.has_value());
  }
}

TEST(ID3v1Save, FailuresLeaveFileUnchanged) {
  TempDir dir;
  const std::string shortFile = dir.Write("short.mp3", Audio(100));
  // Files under 128 bytes, including empty ones, are refused rather than extended, and they keep
  // their bytes.
  EXPECT_FALSE(FilledTag().SaveFile(shortFile));
  EXPECT_EQ(TempDir::Read(shortFile), Audio(100));

  const std::string empty = dir.Write("empty.mp3", Bytes{});
  EXPECT_FALSE(FilledTag().SaveFile(empty));
  EXPECT_EQ(std::filesystem::file_size(empty), 0u);

  // Saving never creates a missing file, and it fails on a directory path.
  EXPECT_FALSE(FilledTag().SaveFile(dir / "missing.mp3"));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.mp3"));

  EXPECT_FALSE(FilledTag().SaveFile(dir.Path()));
}

TEST(ID3v1Save, ReadOnlyFileBecomesWritable) {
  TempDir dir;
  const std::string path = dir.Write("ro.mp3", Audio(300));
  // The file is made read-only for everyone. Saving must still succeed and leave the file writable
  // by its owner.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  EXPECT_TRUE(FilledTag().SaveFile(path));
  EXPECT_EQ(TempDir::Read(path), Concat(Audio(300), kFilledBlock));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
}

TEST(ID3v1Save, RoundTripThroughFreshObject) {
  TempDir dir;
  TID3v1 tag;
  // A character outside ISO-8859-1 is saved as '?'. Latin-1 characters such as U+00C6 survive the
  // round trip.
  tag.SetTitle("Caf\u00E9 \u20AC");  // the euro sign is outside ISO-8859-1
  tag.SetArtist("\u00C6ther");
  tag.SetYear("1987");
  tag.SetComment("c");
  const std::string path = dir.Write("f.mp3", Audio(500));
  ASSERT_TRUE(tag.SaveFile(path));
  TID3v1 back;
  ASSERT_TRUE(back.LoadFile(path));
  EXPECT_TRUE(back.Present());
  EXPECT_EQ(back.TagVersion(), 1);
  EXPECT_EQ(back.Title(), "Caf\u00E9 ?");
  EXPECT_EQ(back.Artist(), "\u00C6ther");
  EXPECT_EQ(back.Album(), "");
  EXPECT_EQ(back.Year(), "1987");
  EXPECT_EQ(back.Comment(), "c");
  EXPECT_EQ(back.Track(), 0);
  EXPECT_EQ(back.GenreIndex(), 255);
}

TEST(ID3v1Save, LoadedFieldsWrittenBackByteForByte) {
  TempDir dir;
  // The block holds an inner NUL, raw Latin-1 bytes, a 28-character comment with track 7, and
  // genre 200. Loading and saving must reproduce all of it exactly.
  const Bytes block = Id3v1Block({.title = "ab\0cd"s,
                                  .artist = "\xE9t\xE9",
                                  .year = "1970",
                                  .comment = "twenty-eight characters long",
                                  .b125 = 0,
                                  .b126 = 7,
                                  .genre = 200});
  TID3v1 tag;
  ASSERT_TRUE(tag.LoadFile(dir.Write("src.mp3", Concat(Audio(10), block))));
  const std::string out = dir.Write("out.mp3", Audio(200));
  ASSERT_TRUE(tag.SaveFile(out));
  EXPECT_EQ(TempDir::Read(out), Concat(Audio(200), block));
}

TEST(ID3v1Save, LargeFileKeepsLength) {
  TempDir dir;
  const std::string path = dir / "big.mp3";
  // The file size is just over 2^32 bytes, so tag offsets need 64-bit arithmetic. resize_file
  // extends the one-byte file to this size.
  const std::uint64_t size = (std::uint64_t{1} << 32) + 1000;
  { std::ofstream(path, std::ios::binary).put('x'); }
  std::filesystem::resize_file(path, size);
  TID3v1 tag = FilledTag();
  ASSERT_TRUE(tag.SaveFile(path));
  EXPECT_EQ(std::filesystem::file_size(path), size + 128);
  // The second save finds the first tag and overwrites it, so the size is still `size` + 128.
  ASSERT_TRUE(tag.SaveFile(path));
  EXPECT_EQ(std::filesystem::file_size(path), size + 128);
  TID3v1 back;
  ASSERT_TRUE(back.LoadFile(path));
  EXPECT_EQ(back.Title(), "Title");
}

TEST(ID3v1Strip, Cases) {
  struct Row {
    const char* name;
    Bytes before;
    bool result;
    Bytes after;
  };
  const Bytes audio = Audio(300);
  const Row rows[] = {
      {"tag cut", Concat(audio, Id3v1Block({.title = "x"})), true, audio},
      {"no tag: nothing to do", audio, true, audio},
      {"whole file is a tag", Id3v1Block({}), true, {}},
      {"too short", Audio(50), false, Audio(50)},
  };
  TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = dir.Write("f.mp3", row.before);
    EXPECT_EQ(TID3v1().StripFile(path), row.result);
    EXPECT_EQ(TempDir::Read(path), row.after);
  }
  EXPECT_FALSE(TID3v1().StripFile(dir / "missing.mp3"));
}

TEST(GenreTable, Names) {
  // The table holds 148 names. The rows below pin exact spellings at chosen indices, and indices
  // 148 and 255 give an empty name.
  ASSERT_EQ(GenreNames.size(), 148u);
  EXPECT_EQ(GenreCount, 148u);
  const std::pair<int, const char*> rows[] = {
      {0, "Blues"},
      {12, "Other"},
      {13, "Pop"},
      {14, "R&B"},
      {17, "Rock"},
      {40, "AlternRock"},
      {67, "Psychadelic"},
      {79, "Hard Rock"},
      {80, "Folk"},
      {85, "Bebob"},
      {92, "Progessive Rock"},
      {93, "Psychedelic Rock"},
      {123, "A capella"},
      {126, "Goa"},
      {132, "BritPop"},
      {144, "Trash Metal"},
      {146, "JPop"},
      {147, "Synthpop"},
  };
  for (const auto& [index, name] : rows) {
    SCOPED_TRACE(index);
    EXPECT_EQ(GenreNames[static_cast<std::size_t>(index)], name);
    EXPECT_EQ(GenreName(static_cast<std::uint8_t>(index)), name);
  }
  for (const auto& name : GenreNames) EXPECT_FALSE(name.empty());
  EXPECT_EQ(GenreName(148), "");
  EXPECT_EQ(GenreName(255), "");
}

}  // namespace
}  // namespace tlm
