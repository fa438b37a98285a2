// Platform layer: wildcard matching, no-replace renames, text conversion, error messages.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

}  // namespace
}  // namespace tlm
