// Platform layer: wildcard matching, no-replace renames, text conversion, error messages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <vector>

#include "platform/File.h"
#include "platform/FileSnapshot.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "support/TempDir.h"

namespace tlm {
namespace {

TEST(MatchesMask, Wildcards) {
  const struct Row {
    const char* name;
    const char* pattern;
    bool match;
  } rows[] = {
      {"song.mp3", "*.mp3", true},   {"SONG.MP3", "*.mp3", true},
      {"song.mp3x", "*.mp3", false}, {"song", "*.*", true},
      {"a.mp3", "?.mp3", true},      {"ab.mp3", "?.mp3", false},
      {"é.mp3", "?.mp3", true},      {"a*b", "a*b", true},
      {"axxb", "a*b", true},         {"a", "", false},
      {"abc", "a*c*", true},         {"abcd", "a*c", false},
      {"Ä.mp3", "ä.mp3", false},     {"x.mp3", " *.wav", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " ~ " + row.pattern);
    EXPECT_EQ(MatchesMask(row.name, row.pattern), row.match);
  }
}

TEST(RenameNoReplace, NeverReplaces) {
  test::TempDir dir;
  dir.Write("a", std::string("A"));
  dir.Write("b", std::string("B"));
  EXPECT_EQ(RenameNoReplace(dir / "a", dir / "b"), EEXIST);
  EXPECT_EQ(test::TempDir::Read(dir / "b"), std::vector<std::uint8_t>{'B'});
  EXPECT_EQ(RenameNoReplace(dir / "a", dir / "a"), 0);
  EXPECT_EQ(RenameNoReplace(dir / "a", dir / "c"), 0);
  EXPECT_TRUE(FileExists(dir / "c"));
  EXPECT_FALSE(FileExists(dir / "a"));
  EXPECT_EQ(RenameNoReplace(dir / "missing", dir / "d"), ENOENT);
}

TEST(MakeOwnerWritable, AddsOwnerWriteBit) {
  test::TempDir dir;
  const auto path = dir.Write("f", std::string("x"));
  ::chmod(path.c_str(), 0444);
  MakeOwnerWritable(path);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(Text, Conversions) {
  EXPECT_EQ(CharCount("aé日\xff"), 4u);
  EXPECT_EQ(LeftChars("aé日b", 3), "aé日");
  EXPECT_EQ(Latin1ToUtf8(std::string("\xe9\x00", 2)), std::string("é\0", 3));
  EXPECT_EQ(Utf8ToLatin1("é日\xff"), "\xe9??");
  EXPECT_EQ(Utf16ToUtf8(u"A\xD83D\xDE00\xD800"), "A\xF0\x9F\x98\x80\xEF\xBF\xBD");
  EXPECT_FALSE(IsValidUtf8("\xc0\xaf"));
  EXPECT_TRUE(IsValidUtf8("é日"));
}

// Stray bytes become U+FFFD one each; only a character cut short at the very end is dropped.
TEST(Text, RepairedUtf8) {
  const std::pair<std::string, std::string> valid[] = {
      {"é日\U0001F600", "é日\U0001F600"},
      {"a\xFF"
       "b",
       "a\uFFFD"
       "b"},
      {"\xC0\xAF", "\uFFFD\uFFFD"},
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"\xE6\x97"
       "a",
       "\uFFFD\uFFFD"
       "a"},
  };
  for (const auto& [in, out] : valid) {
    SCOPED_TRACE(in);
    EXPECT_EQ(ValidUtf8(in), out);
  }
  const std::pair<std::string_view, std::string_view> tails[] = {
      {"a日", "a日"},     {"a\xE6\x97", "a"},         {"a\xE6", "a"}, {"\xF0\x9F\x98", ""},
      {"a\x97", "a\x97"}, {"a\xC3\xA9", "a\xC3\xA9"}, {"", ""},       {"\xFF", "\xFF"},
  };
  for (const auto& [in, out] : tails) {
    SCOPED_TRACE(in);
    EXPECT_EQ(WithoutCutUtf8Tail(in), out);
  }
}

// Code points as the tag writer encodes them: one U+FFFD per byte that starts no character,
// overlong forms, surrogates and values past U+10FFFF included.
TEST(Text, CodePoints) {
  const std::pair<std::string, std::u32string> rows[] = {
      {"aé日\U0001F600", U"aé日\U0001F600"},
      {"", U""},
      {"\xC0\x80", U"\uFFFD\uFFFD"},
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xE6\x97"
       "a",
       U"\uFFFD\uFFFDa"},
      {"x\xFF", U"x\uFFFD"},
  };
  for (const auto& [in, out] : rows) {
    SCOPED_TRACE(in);
    EXPECT_EQ(CodePoints(in), out);
  }
}

// A byte sequence that is no character stands for one replacement character as long as it could
// still have become one.
TEST(Text, DecodeUtf8) {
  struct Row {
    std::string bytes;
    bool valid;
    std::size_t length;
    char32_t codePoint;
  };
  const Row rows[] = {
      {"a", true, 1, U'a'},
      {"\xC3\xA9", true, 2, 0xE9},
      {"\xF0\x9F\x98\x80", true, 4, 0x1F600},
      {"\xE6\x97"
       "a",
       false, 2, 0xFFFD},
      {"\xF0\x9F\x98", false, 3, 0xFFFD},
      {"\xE0\x80\x80", false, 1, 0xFFFD},  // overlong
      {"\xED\xA0\x80", false, 1, 0xFFFD},  // surrogate
      {"\xF4\x90\x80\x80", false, 1, 0xFFFD},
      {"\xC1\xBF", false, 1, 0xFFFD},
      {"\x80", false, 1, 0xFFFD},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bytes);
    const Utf8Char c = DecodeUtf8(row.bytes, 0);
    EXPECT_EQ(c.Valid, row.valid);
    EXPECT_EQ(c.Length, row.length);
    EXPECT_EQ(c.CodePoint, row.codePoint);
  }
}

TEST(Text, Hex) {
  std::string out = "%";
  AppendHex(out, 0x0A);
  AppendHex(out, 0xFE, HexLetters::Upper);
  const std::uint8_t bytes[] = {0x00, 0x9f, 0xc3};
  AppendHex(out, bytes);
  EXPECT_EQ(out, "%0aFE009fc3");
}

// Trimming takes every byte up to the space at each end, whether the run of them is long
// (a zero-padded field) or short, and stops at the first other byte.
TEST(Text, TrimBlanks) {
  using namespace std::string_literals;
  const std::string padded = " \tTitle x"s + std::string(470, '\0');
  const std::pair<std::string, std::string> rows[] = {
      {padded, "Title x"},
      {"a"s + std::string(7, '\0') + "b"s + std::string(16, '\0'),
       "a"s + std::string(7, '\0') + "b"},
      {"\x01"
       "ab \0 \0"s +
           std::string(9, '\0'),
       "ab"},
      {std::string(40, '\0'), ""},
      {" \xA0 "s, "\xA0"},
      {"", ""},
  };
  for (const auto& [text, trimmed] : rows) {
    SCOPED_TRACE(text.size());
    EXPECT_EQ(TrimBlanks(text), trimmed);
  }
}

TEST(FileSystemError, Messages) {
  const std::pair<int, const char*> rows[] = {
      {ENOENT, "File not found"},
      {ENOTDIR, "Invalid filename"},
      {ENAMETOOLONG, "Invalid filename"},
      {EMFILE, "Too many open files"},
      {EACCES, "File access denied"},
      {EPERM, "File access denied"},
      {ENOSPC, "Disk full"},
      {EIO, "I/O error 5"},
  };
  for (const auto& [err, message] : rows) {
    SCOPED_TRACE(err);
    EXPECT_STREQ(FileSystemError::FromErrno(err).what(), message);
    EXPECT_EQ(FileSystemError::MessageForErrno(err), message);
  }
}

// Reads inside the head or the tail come from memory (a later change of the file is not seen
// there), reads outside them from the file, and the tail, which ends where the file ended,
// gives short reads.
TEST(FileSnapshot, ServesReadsInsideHeadAndTail) {
  test::TempDir dir;
  const std::string path = dir.Write("f", std::string("0123456789abcdef"));
  auto file = File::Open(path, File::Mode::Read);
  ASSERT_TRUE(file);
  const auto snapshot = FileSnapshot::Read(*file, 4, 4);  // "0123" and "cdef"
  ASSERT_TRUE(snapshot);
  ASSERT_EQ(snapshot->Size(), 16u);
  {
    auto writer = File::Open(path, File::Mode::ReadWrite);
    ASSERT_TRUE(writer);
    const std::string changed = "XXXXXXXXXXXXXXXXXXXX";
    ASSERT_TRUE(writer->WriteAt(
        0, std::span(reinterpret_cast<const std::uint8_t*>(changed.data()), changed.size())));
  }
  struct Row {
    std::uint64_t pos;
    std::size_t count;
    std::string expected;
  };
  const Row rows[] = {
      {0, 4, "0123"}, {1, 2, "12"},    {3, 1, "3"}, {3, 2, "XX"},
      {6, 4, "XXXX"}, {13, 10, "def"}, {16, 4, ""}, {12, 4, "cdef"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pos);
    std::vector<std::uint8_t> out(row.count);
    const auto got = snapshot->ReadAt(row.pos, out);
    ASSERT_TRUE(got);
    EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(*got)),
              row.expected);
  }
  EXPECT_EQ(snapshot->Size(), 16u);  // the size when it was taken, not the grown file's
}

// Bytes held by the caller: the head of a longer file reads nothing past itself; the whole
// file gives short reads at its end.
TEST(FileSnapshot, HeldBytes) {
  const std::uint8_t bytes[] = {'a', 'b', 'c', 'd'};
  const FileSnapshot head(bytes, 10);
  std::array<std::uint8_t, 2> out{};
  EXPECT_TRUE(head.ReadExactAt(2, out));
  EXPECT_EQ(out[0], 'c');
  EXPECT_FALSE(head.ReadAt(3, out));
  const FileSnapshot whole(bytes, 4);
  EXPECT_EQ(whole.ReadAt(3, out), 1u);
  EXPECT_EQ(whole.ReadAt(4, out), 0u);
  EXPECT_EQ(whole.Head().size(), 4u);
}

// The same file larger than the head and tail together, and smaller than them: no byte is read
// twice into the snapshot.
TEST(FileSnapshot, HeadAndTailOfSmallFiles) {
  test::TempDir dir;
  struct Row {
    std::string contents;
    std::string head;
  };
  const Row rows[] = {{"0123456789", "0123"}, {"01", "01"}, {"", ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.contents);
    auto file = File::Open(dir.Write("f", row.contents), File::Mode::Read);
    ASSERT_TRUE(file);
    const auto snapshot = FileSnapshot::Read(*file, 4, 100);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(std::string(snapshot->Head().begin(), snapshot->Head().end()), row.head);
    std::vector<std::uint8_t> all(row.contents.size() + 5);
    const auto got = snapshot->ReadAt(0, all);
    ASSERT_TRUE(got);
    EXPECT_EQ(std::string(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(*got)),
              row.contents);
  }
}

}  // namespace
}  // namespace tlm
