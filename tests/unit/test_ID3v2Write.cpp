// Tests of the ID3v2 write and of putting back what it replaced.
#include "id3v2write/ID3v2Write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/File.h"
#include "support/ID3v2Bytes.h"
#include "support/TempDir.h"
#include "tags/ID3v2.h"

namespace tlm {
namespace {

using namespace std::string_literals;
using test::TempDir;

using test::Be32;
using test::Syncsafe;

std::string Frame(const std::string& id, const std::string& data) {
  return id + Be32(static_cast<std::uint32_t>(data.size())) + "\0\0"s + data;
}

std::string Tag(int version, const std::string& frames, std::size_t padding) {
  const std::string body = frames + std::string(padding, '\0');
  return "ID3"s + static_cast<char>(version) + "\0\0"s +
         Syncsafe(static_cast<std::uint32_t>(body.size())) + body;
}

// Audio-like bytes that no tag reader takes for a tag, and an ID3v1 tag after them.
std::string Audio() {
  std::string audio;
  for (int i = 0; i < 3000; ++i) audio += static_cast<char>(0x20 + (i * 7) % 90);
  return "\xFF\xFB\x90\x64"s + audio + "TAG" + std::string(125, 'v');
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The frame data of a frame in a version 3/4 tag, found by its id.
std::string FrameData(const std::string& tag, const std::string& id) {
  const auto at = tag.find(id);
  if (at == std::string::npos) return "";
  const auto size = static_cast<std::size_t>(static_cast<unsigned char>(tag[at + 7]) |
                                             static_cast<unsigned char>(tag[at + 6]) << 8);
  return tag.substr(at + 10, size);
}

const ID3v2Texts kTexts{"New Title", "Artist", "Album", "2024", "A comment", "3/12"};

TEST(ID3v2Write, WritesTheTextsAndPutsBackEveryByte) {
  const std::string otherFrames =
      Frame("TCOM", "\0Composer"s) + Frame("TXXX", "\0KEY\0kept value"s);
  struct Case {
    const char* name;
    std::string head;
    ID3v2Texts texts;
    int version;           // of the written tag
    bool audioStays;       // the tag fits where the old one was
    const char* encoding;  // the title frame's encoding byte
  };
  ID3v2Texts cjk = kTexts;
  cjk.Title = "夜に駆ける";
  const Case cases[] = {
      {"no tag", "", kTexts, 3, false, "\0"},
      {"no tag, CJK title", "", cjk, 3, false, "\x01"},
      {"2.4 tag with room", Tag(4, Frame("TIT2", "\0Old"s) + otherFrames, 2000), cjk, 4, true,
       "\x03"},
      {"2.3 tag with room", Tag(3, Frame("TIT2", "\0Old"s) + otherFrames, 2000), kTexts, 3, true,
       "\0"},
      {"2.3 tag that must grow", Tag(3, Frame("TIT2", "\0Old"s) + otherFrames, 0), kTexts, 3, false,
       "\0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string original = c.head + Audio();
    const std::string path = dir.Write("a.mp3", original);
    auto file = File::Open(path, File::Mode::ReadWrite);
    ASSERT_TRUE(file);
    const auto head = ReadID3v2Head(*file);
    ASSERT_TRUE(head);
    EXPECT_EQ(*head, Bytes(c.head));
    ASSERT_TRUE(WriteID3v2Tag(*file, c.texts).Saved);

    const auto written = TempDir::Read(path);
    const std::string text(written.begin(), written.end());
    TID3v2 reader;
    ASSERT_TRUE(reader.LoadFile(path));
    ASSERT_TRUE(reader.Present());
    EXPECT_EQ(reader.Version(), c.version);
    EXPECT_EQ(reader.Title(), c.texts.Title);
    EXPECT_EQ(reader.Artist(), "Artist");
    EXPECT_EQ(reader.Album(), "Album");
    EXPECT_EQ(reader.Year(), "2024");
    EXPECT_EQ(reader.Comment(), c.texts.Comment);
    EXPECT_EQ(reader.TrackText(), "3/12");
    EXPECT_EQ(FrameData(text, "TIT2").substr(0, 1), std::string(c.encoding, 1));
    if (!c.head.empty()) {
      EXPECT_EQ(reader.Composer(), "Composer");
      EXPECT_EQ(FrameData(text, "TXXX"), "\0KEY\0kept value"s);
    }
    const auto tagSize = static_cast<std::size_t>(reader.TagSize());
    EXPECT_EQ(tagSize == c.head.size(), c.audioStays);
    EXPECT_EQ(text.substr(tagSize), Audio());

    ASSERT_TRUE(RestoreID3v2Head(*file, *head));
    EXPECT_EQ(TempDir::Read(path), Bytes(original));
  }
}

TEST(ID3v2Write, ASecondWriteOfTheSameTextsLeavesTheFileAlone) {
  TempDir dir;
  const std::string path = dir.Write("a.mp3", Audio());
  auto file = File::Open(path, File::Mode::ReadWrite);
  ASSERT_TRUE(file);
  ASSERT_TRUE(WriteID3v2Tag(*file, kTexts).Saved);
  const auto once = TempDir::Read(path);
  ASSERT_TRUE(WriteID3v2Tag(*file, kTexts).Saved);
  EXPECT_EQ(TempDir::Read(path), once);
}

TEST(ID3v2Write, ADamagedTagIsLeftAlone) {
  const std::string damaged[] = {
      "ID3\x03\0\0\0\0\x80\0"s,  // size byte not syncsafe
      "ID3\x09\0\0\0\0\0\x10"s,  // unknown version
      "ID3\x03\0\0\0\x7F\x7F"s,  // size past the end of the file
  };
  for (const std::string& head : damaged) {
    SCOPED_TRACE(testing::PrintToString(head));
    TempDir dir;
    const std::string original = head + Audio();
    const std::string path = dir.Write("a.mp3", original);
    auto file = File::Open(path, File::Mode::ReadWrite);
    ASSERT_TRUE(file);
    EXPECT_FALSE(ReadID3v2Head(*file));
    EXPECT_FALSE(WriteID3v2Tag(*file, kTexts).Saved);
    EXPECT_EQ(TempDir::Read(path), Bytes(original));
  }
}

}  // namespace
}  // namespace tlm
