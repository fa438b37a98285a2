// Tests of the ID3v2 write and of putting back what it replaced.
#include "formats/id3v2/ID3v2Write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "formats/id3v2/ID3v2.h"
#include "platform/File.h"
#include "support/ID3v2Bytes.h"
#include "support/TempDir.h"

namespace tlm {
namespace {

using namespace std::string_literals;
using test::TempDir;

using test::Be32;
using test::Syncsafe;

// Builds a version 3 frame: the id, the data size as four big-endian bytes, two zero flag bytes,
// then the data; Frame("TIT2", "\0Old"s) is 4 + 4 + 2 + 4 = 14 bytes.
std::string Frame(const std::string& id, const std::string& data) {
  return id + Be32(static_cast<std::uint32_t>(data.size())) + "\0\0"s + data;
}

// Builds a tag with revision 0 and no header flags; the syncsafe size counts the frames and the
// zero padding but not the 10-byte header, so a padding of 2000 leaves room for a larger rewrite
// in place.
std::string Tag(int version, const std::string& frames, std::size_t padding) {
  const std::string body = frames + std::string(padding, '\0');
  return "ID3"s + static_cast<char>(version) + "\0\0"s +
         Syncsafe(static_cast<std::uint32_t>(body.size())) + body;
}

// Audio-like bytes that no tag reader takes for a tag, and an ID3v1 tag after them.
std::string Audio() {
  std::string audio;
  // Each byte stays between 0x20 and 0x79 and the next one differs from it by 7 modulo 90, so the
  // body holds no 0xFF byte.
  for (int i = 0; i < 3000; ++i) audio += static_cast<char>(0x20 + (i * 7) % 90);
  // The trailing "TAG" and 125 bytes make 128, the size of an ID3v1 tag; with the four leading
  // bytes and the 3000 body bytes the result is 3132 bytes.
  return "\xFF\xFB\x90\x64"s + audio + "TAG" + std::string(125, 'v');
}

// Turns text into the byte vector that file reads, ReadID3v2Head and RewriteID3v2Tag work with, so
// results compare directly.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The frame data of a frame in a version 3/4 tag, found by its id.
std::string FrameData(const std::string& tag, const std::string& id) {
  // Takes the first place the id occurs anywhere in the tag, and returns an empty string when it
  // is absent.
  const auto at = tag.find(id);
  if (at == std::string::npos) return "";
  // Only the two low bytes of the size, at offsets 6 and 7, are read, which is enough for the
  // short frames looked up here; a version 4 syncsafe size under 128 has the same bytes as a plain
  // one.
  const auto size = static_cast<std::size_t>(static_cast<unsigned char>(tag[at + 7]) |
                                             static_cast<unsigned char>(tag[at + 6]) << 8);
  // The data starts after the 10-byte frame header of id, size and two flag bytes.
  return tag.substr(at + 10, size);
}

// Title, artist, album, year, comment and track text, in the order the tests read them back.
const ID3v2Texts kTexts{"New Title", "Artist", "Album", "2024", "A comment", "3/12"};

TEST(ID3v2Write, WritesTheTextsAndPutsBackEveryByte) {
  // Frames the texts do not set; they must come through the rewrite unchanged, which is checked
  // only for the cases that started with a tag.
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
  // A title outside ISO-8859-1 makes the writer use UTF-16 (encoding 1) in version 3 and UTF-8
  // (encoding 3) in version 4, as the cases expect; the plain ASCII title stays at encoding 0.
  ID3v2Texts cjk = kTexts;
  cjk.Title = "夜に駆ける";
  // A file with no tag gets a version 3 tag; 2000 bytes of padding let the new tag take the old
  // one's place, while no padding forces it to grow and the audio to move.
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
    // The old tag's bytes, empty when the file has none, are kept so the restore at the end can
    // put them back.
    const auto head = ReadID3v2Head(*file);
    ASSERT_TRUE(head);
    EXPECT_EQ(*head, Bytes(c.head));
    ASSERT_TRUE(WriteID3v2Tag(*file, c.texts).Saved);

    const auto written = TempDir::Read(path);
    const std::string text(written.begin(), written.end());
    // The written file is parsed again from its path with the tag reader, so the checks look at
    // what reached the disk.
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
    // The first data byte of a text frame is its encoding; FrameData gives an empty string for a
    // missing frame, and an empty string matches no one-byte encoding.
    EXPECT_EQ(FrameData(text, "TIT2").substr(0, 1), std::string(c.encoding, 1));
    // Composer and TXXX exist only in the cases that began with a tag.
    if (!c.head.empty()) {
      EXPECT_EQ(reader.Composer(), "Composer");
      EXPECT_EQ(FrameData(text, "TXXX"), "\0KEY\0kept value"s);
    }
    // TagSize counts the whole tag, header included, since the audio must start right after it.
    const auto tagSize = static_cast<std::size_t>(reader.TagSize());
    // The tag stayed in place exactly when its size equals the old tag's; with no old tag the head
    // size is 0 and any new tag is larger.
    EXPECT_EQ(tagSize == c.head.size(), c.audioStays);
    EXPECT_EQ(text.substr(tagSize), Audio());

    // Putting the saved head back returns the file byte for byte, also when the tag grew and the
    // audio moved.
    ASSERT_TRUE(RestoreID3v2Head(*file, *head));
    EXPECT_EQ(TempDir::Read(path), Bytes(original));
  }
}

// The first write leaves room, so the second write of the same texts produces the same bytes and
// the file does not change.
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

// Each head fails ReadID3v2Head, so the write refuses and the file stays as it was; a file with no
// tag differs, since its head is an empty vector rather than none.
TEST(ID3v2Write, ADamagedTagIsLeftAlone) {
  const std::string damaged[] = {
      "ID3\x03\0\0\0\0\x80\0"s,  // size byte not syncsafe
      "ID3\x09\0\0\0\0\0\x10"s,  // unknown version
      "ID3\x03\0\0\0\x7F\x7F"s,  // size past the end of the file
      "ID3\x03\0\x10\0\0\0\0"s,  // a footer announced in version 3
  };
  for (const std::string& head : damaged) {
    // PrintToString shows the zero and high bytes of the head, which plain text would hide.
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

// ---- every tag layout keeps the frames the fill does not set ----

struct KeptFrame {
  std::string Id;
  std::string Flags;  // the two flag bytes (none in version 2)
  std::string Data;
  // Defaulted equality lets vectors of frames be compared with EXPECT_EQ.
  bool operator==(const KeptFrame&) const = default;
};

// GoogleTest calls this to show a frame on failure; the data is cut to 40 bytes so the 5 MB cover
// row stays readable.
void PrintTo(const KeptFrame& f, std::ostream* os) {
  *os << f.Id << " flags " << testing::PrintToString(f.Flags) << " data "
      << testing::PrintToString(f.Data.substr(0, 40)) << " (" << f.Data.size() << " bytes)";
}

// A version 3 frame with its flag bytes; a version 4 frame stores its size in 7-bit bytes.
std::string FrameV(int version, const std::string& id, const std::string& data,
                   const std::string& flags = "\0\0"s) {
  // Version 4 frame sizes are syncsafe, 7 bits per byte; version 3 uses a plain big-endian 32-bit
  // size.
  const auto n = static_cast<std::uint32_t>(data.size());
  return id + (version == 4 ? Syncsafe(n) : Be32(n)) + flags + data;
}

// A version 2.2 frame has a 3-byte id, a 3-byte big-endian size and no flags, a 6-byte header in
// all.
std::string FrameV2(const std::string& id, const std::string& data) {
  const auto n = static_cast<std::uint32_t>(data.size());
  return id + static_cast<char>(n >> 16) + static_cast<char>(n >> 8) + static_cast<char>(n) + data;
}

// Unlike Tag, the header flags byte is given, so rows can announce unsynchronisation, an extended
// header or, in version 4, a footer.
std::string TagV(int version, std::uint8_t flags, const std::string& body) {
  return "ID3"s + static_cast<char>(version) + '\0' + static_cast<char>(flags) +
         Syncsafe(static_cast<std::uint32_t>(body.size())) + body;
}

// Unsynchronisation: a 0x00 after every 0xFF.
std::string Unsync(const std::string& bytes) {
  // For example "\xFF\xE0" becomes "\xFF\x00\xE0"; every other byte passes through as it is.
  std::string out;
  for (const char c : bytes) {
    out += c;
    if (c == '\xFF') out += '\0';
  }
  return out;
}

// The frames of a tag this writer wrote (no unsynchronisation, no extended header), leaving out
// the ids the fill sets.
std::vector<KeptFrame> FramesOf(const std::string& file, const std::vector<std::string>& setIds) {
  std::vector<KeptFrame> frames;
  // The version byte and the syncsafe tag size at offsets 6 to 9 tell where the frames end; those
  // size bytes are below 0x80, so reading them as char gives their value.
  const int version = file[3];
  const std::size_t end =
      10 + (static_cast<std::size_t>(file[6]) << 21 | static_cast<std::size_t>(file[7]) << 14 |
            static_cast<std::size_t>(file[8]) << 7 | static_cast<std::size_t>(file[9]));
  // Version 2.2 frames have a 6-byte header and 3-byte ids, versions 3 and 4 a 10-byte header and
  // 4-byte ids.
  const std::size_t header = version == 2 ? 6 : 10, idSize = version == 2 ? 3 : 4;
  // Frames start right after the 10-byte tag header; a zero byte marks padding, and the loop also
  // stops when a whole frame header no longer fits.
  for (std::size_t pos = 10; pos + header <= end && file[pos] != '\0';) {
    const auto byte = [&](std::size_t i) {
      return static_cast<std::size_t>(static_cast<unsigned char>(file[pos + i]));
    };
    // In versions 3 and 4 the two flag bytes follow the id and the size.
    KeptFrame frame{file.substr(pos, idSize), version == 2 ? "" : file.substr(pos + 8, 2), ""};
    // For example, size bytes 00 00 01 05 give 1 << 7 | 5 = 133 in version 4 but 261 in version 3.
    const std::size_t size = version == 2 ? byte(3) << 16 | byte(4) << 8 | byte(5)
                             : version == 3
                                 ? byte(4) << 24 | byte(5) << 16 | byte(6) << 8 | byte(7)
                                 : byte(4) << 21 | byte(5) << 14 | byte(6) << 7 | byte(7);
    frame.Data = file.substr(pos + header, size);
    // A set frame is skipped only after pos has moved past it, so the frames after it are still
    // read.
    pos += header + size;
    if (std::find(setIds.begin(), setIds.end(), frame.Id) == setIds.end())
      frames.push_back(std::move(frame));
  }
  return frames;
}

// Only title and artist are given; blank texts leave their frames alone, so every other frame of
// the old tag is expected back in order.
TEST(ID3v2Write, EveryLayoutKeepsTheFramesItDoesNotSet) {
  const ID3v2Texts texts{"New Title", "New Artist", "", "", "", ""};
  // Two zero flag bytes, the flags every kept version 3 or 4 frame has unless the row keeps
  // others.
  const std::string z = "\0\0"s;
  // The picture holds 0xFF bytes, so unsynchronising it changes its bytes, and the rows can check
  // that they come back plain.
  const std::string picture = "\0image/png\0\x03\0\x89PNG\xFF\xE0\xFF\x00 data"s;
  const std::string txxx = "\0MOOD\0calm"s;
  const std::string popm = "rater@example.org\0\xC4\0\0\0\x05"s;
  // 5 MB of 0xFF bytes, a frame far larger than the rest of the file.
  const std::string cover(5 << 20, '\xFF');
  const std::string v1 = "TAG" + std::string(125, 'x');
  struct Row {
    const char* name;
    std::string head;                 // the tag that starts the file
    std::string tail;                 // what follows the audio
    std::vector<KeptFrame> expected;  // the frames kept, in order
  };
  const std::string v2Frames = FrameV2("TT2", "\0Old"s) + FrameV2("TCM", "\0Composer"s) +
                               FrameV2("TDA",
                                       "\0"
                                       "0101"s) +
                               FrameV2("TIM",
                                       "\0"
                                       "1200"s) +
                               FrameV2("RVA", "\x03\x10\x01\x00\x01\x00"s);
  const std::string v3Frames = FrameV(3, "TIT2", "\0Old"s) + FrameV(3, "APIC", picture) +
                               FrameV(3, "TXXX", txxx) + FrameV(3, "POPM", popm) +
                               FrameV(3, "TDAT",
                                      "\0"
                                      "0101"s) +
                               FrameV(3, "RVAD", "\x03\x10\x01\x00\x01\x00"s);
  // The version 3 frames without TIT2, the only one among them whose id the texts set.
  const std::vector<KeptFrame> v3Kept = {{"APIC", z, picture},
                                         {"TXXX", z, txxx},
                                         {"POPM", z, popm},
                                         {"TDAT", z,
                                          "\0"
                                          "0101"s},
                                         {"RVAD", z, "\x03\x10\x01\x00\x01\x00"s}};
  const std::string utf16Genre =
      "\x01\xFF\xFE"
      "R\0o\0c\0k\0\0\0"s;
  const std::string utf8Composer =
      "\x03"
      "Z\xC3\xA9ro\0\0"s;
  // The expected frames are in the plain form this writer writes: whole-tag and frame
  // unsynchronisation are undone and extended headers are dropped, while flags such as tag alter
  // preservation and grouping stay with their frame.
  const Row rows[] = {
      {"no tag", "", "", {}},
      {"ID3v1 only", "", v1, {}},
      {"v2.2",
       TagV(2, 0, v2Frames + std::string(64, '\0')),
       "",
       {{"TCM", "", "\0Composer"s},
        {"TDA", "",
         "\0"
         "0101"s},
        {"TIM", "",
         "\0"
         "1200"s},
        {"RVA", "", "\x03\x10\x01\x00\x01\x00"s}}},
      {"v2.3 whole-tag unsynchronisation", TagV(3, 0x80, Unsync(v3Frames) + std::string(32, '\0')),
       "", v3Kept},
      {"v2.3 extended header", TagV(3, 0x40, Be32(6) + "\0\0"s + Be32(0) + v3Frames), "", v3Kept},
      {"v2.3 extended header with CRC",
       TagV(3, 0x40, Be32(10) + "\x80\0"s + Be32(0) + "\x12\x34\x56\x78"s + v3Frames), "", v3Kept},
      {"v2.3 zero-size frame",
       TagV(3, 0, FrameV(3, "TCOM", "") + FrameV(3, "TXXX", txxx) + std::string(16, '\0')),
       "",
       {{"TCOM", z, ""}, {"TXXX", z, txxx}}},
      {"invalid frame id",
       TagV(3, 0, FrameV(3, "Tcom", "\0x"s) + FrameV(3, "TXXX", txxx) + std::string(16, '\0')),
       "",
       {{"Tcom", z, "\0x"s}, {"TXXX", z, txxx}}},
      {"tag alter preservation flag",
       TagV(3, 0, FrameV(3, "TXXX", txxx, "\x80\0"s) + FrameV(3, "PRIV", "owner\0\x01\x02"s)),
       "",
       {{"TXXX", "\x80\0"s, txxx}, {"PRIV", z, "owner\0\x01\x02"s}}},
      {"v2.4 frame unsynchronisation",
       TagV(4, 0, FrameV(4, "APIC", Unsync(picture), "\0\x02"s) + std::string(16, '\0')),
       "",
       {{"APIC", z, picture}}},
      {"v2.4 grouping flag",
       TagV(4, 0, FrameV(4, "TXXX", "\x07" + txxx, "\0\x40"s) + std::string(16, '\0')),
       "",
       {{"TXXX", "\0\x40"s, "\x07" + txxx}}},
      {"v2.4 footer",
       [&] {
         const std::string body = FrameV(4, "TIT2", "\0Old"s) + FrameV(4, "TXXX", txxx);
         const std::string size = Syncsafe(static_cast<std::uint32_t>(body.size()));
         return "ID3\x04\0\x10"s + size + body + "3DI\x04\0\x10"s + size;
       }(),
       "",
       {{"TXXX", z, txxx}}},
      {"two tags back to back", TagV(3, 0, FrameV(3, "TXXX", txxx)), "", {{"TXXX", z, txxx}}},
      {"5 MB cover", TagV(3, 0, FrameV(3, "APIC", cover)), "", {{"APIC", z, cover}}},
      {"zero padding",
       TagV(3, 0, FrameV(3, "TIT2", "\0Old"s) + FrameV(3, "TXXX", txxx)),
       "",
       {{"TXXX", z, txxx}}},
      {"APEv2 and Lyrics3 before ID3v1",
       TagV(3, 0, FrameV(3, "TXXX", txxx)),
       "APETAGEX\xD0\x07\0\0"s + std::string(24, '\0') + "LYRICSBEGINla la000021LYRICS200" + v1,
       {{"TXXX", z, txxx}}},
      {"UTF-16 and UTF-8 frames",
       TagV(4, 0,
            FrameV(4, "TCON", utf16Genre) + FrameV(4, "TCOM", utf8Composer) + std::string(8, '\0')),
       "",
       {{"TCON", z, utf16Genre}, {"TCOM", z, utf8Composer}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    // The first 3004 bytes are the audio without its ID3v1 tag; rows that want trailing tags put
    // them in tail.
    std::string audio = Audio().substr(0, 3004);
    // The second tag of the back-to-back row belongs to what follows the first.
    if (std::string(row.name) == "two tags back to back")
      audio = TagV(4, 0, FrameV(4, "TIT2", "\0Second"s)) + audio;
    const std::string original = row.head + audio + row.tail;
    const std::string path = dir.Write("a.mp3", original);
    auto file = File::Open(path, File::Mode::ReadWrite);
    ASSERT_TRUE(file);
    const auto head = ReadID3v2Head(*file);
    ASSERT_TRUE(head);
    const ID3v2WriteResult result = WriteID3v2Tag(*file, texts);
    // On failure the message shows which kept state and which frame stopped the rewrite.
    ASSERT_TRUE(result.Saved) << "kept: " << static_cast<int>(result.Rewrite.Kept) << " "
                              << result.Rewrite.Frame;

    const auto bytes = TempDir::Read(path);
    const std::string written(bytes.begin(), bytes.end());
    // The written tag keeps the old tag's version; a file without one gets version 3.
    const int version = row.head.empty() ? 3 : row.head[3];
    EXPECT_EQ(written[3], version);
    // The ids the texts set, by version.
    const std::vector<std::string> setIds = version == 2 ? std::vector<std::string>{"TT2", "TP1"}
                                                         : std::vector<std::string>{"TIT2", "TPE1"};
    EXPECT_EQ(FramesOf(written, setIds), row.expected);
    std::vector<std::string> setData;
    // Title and artist are expected in that order, each as encoding 0 followed by the text.
    for (const KeptFrame& frame : FramesOf(written, {}))
      if (frame.Id == setIds[0] || frame.Id == setIds[1]) setData.push_back(frame.Data);
    EXPECT_EQ(setData, (std::vector<std::string>{"\0New Title"s, "\0New Artist"s}));
    // The audio and whatever ends the file follow the new tag unchanged.
    const std::size_t tagLength = *ID3v2HeadLength(*file);
    EXPECT_EQ(written.substr(tagLength), audio + row.tail);
    // A tag that grew has room left: the same fill again keeps the audio in place.
    if (tagLength > row.head.size()) {
      ASSERT_TRUE(WriteID3v2Tag(*file, texts).Saved);
      EXPECT_EQ(*ID3v2HeadLength(*file), tagLength);
    }
    // Restoring the head read before the first write undoes both writes.
    ASSERT_TRUE(RestoreID3v2Head(*file, *head));
    EXPECT_EQ(TempDir::Read(path), Bytes(original));
  }
}

// Each version has its own year frame; the rows expect only years that frame can hold to replace
// it, otherwise the old frame stays and YearKept reports it, while a blank year keeps the frame
// without setting YearKept.
TEST(ID3v2Write, TheYearIsWrittenWhereTheVersionHoldsIt) {
  const std::string tyer =
      "\0"
      "1990"s;
  struct Row {
    const char* name;
    int version;
    std::string year;
    bool kept;         // the old year frame stays and the write says so
    std::string data;  // the year frame's data after the write
  };
  const Row rows[] = {
      {"four digits in 2.3", 3, "2001", false,
       "\0"
       "2001"s},
      {"two digits in 2.3", 3, "99", true, tyer},
      {"words in 2.3", 3, "circa 1990", true, tyer},
      {"words in 2.2", 2, "circa 1990", true, tyer},
      {"words in 2.4", 4, "circa 1990", false, "\0circa 1990"s},
      {"blank keeps the year", 3, "", false, tyer},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // TYE, TYER and TDRC are the year frames of versions 2.2, 2.3 and 2.4.
    const std::string id = row.version == 2 ? "TYE" : row.version == 3 ? "TYER" : "TDRC";
    const std::string frame = row.version == 2 ? FrameV2(id, tyer) : FrameV(row.version, id, tyer);
    const std::string head = TagV(row.version, 0, frame + std::string(64, '\0'));
    ID3v2Texts texts{"T", "", "", row.year, "", ""};
    // RewriteID3v2Tag works on the tag bytes alone, with no file, and returns the new tag in Tag.
    const ID3v2Rewrite rewrite = RewriteID3v2Tag(Bytes(head), texts);
    ASSERT_EQ(rewrite.Kept, ID3v2Kept::None);
    EXPECT_EQ(rewrite.YearKept, row.kept);
    const std::string tag(rewrite.Tag.begin(), rewrite.Tag.end());
    std::string data;
    // Data stays empty when no frame has the year id.
    for (const KeptFrame& f : FramesOf(tag, {}))
      if (f.Id == id) data = f.Data;
    EXPECT_EQ(data, row.data);
  }
}

TEST(ID3v2Write, UnicodeTitlesInEachVersion) {
  // "夜", a note (outside the 16-bit plane), "e" and a combining acute.
  const std::string title =
      "\xE5\xA4\x9C\xF0\x9F\x8E\xB5"
      "e\xCC\x81";
  // Version 3 has no UTF-8, so the title is expected as encoding 1, UTF-16 little-endian after a
  // byte order mark with the note as a surrogate pair; version 4 takes the UTF-8 bytes as they are
  // under encoding 3.
  const std::string utf16 = "\x01\xFF\xFE\x1C\x59\x3C\xD8\xB5\xDF\x65\x00\x01\x03"s;
  for (const int version : {3, 4}) {
    SCOPED_TRACE(version);
    // The tag holds only padding and blank texts add no frames, so the title is the single frame.
    const ID3v2Rewrite rewrite = RewriteID3v2Tag(Bytes(TagV(version, 0, std::string(32, '\0'))),
                                                 {title, "", "", "", "", ""});
    ASSERT_EQ(rewrite.Kept, ID3v2Kept::None);
    const auto frames = FramesOf(std::string(rewrite.Tag.begin(), rewrite.Tag.end()), {});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Data, version == 3 ? utf16 : "\x03" + title);
  }
}

// A tag that fails to parse in full is reported as Damaged and no new tag is built, so nothing
// gets written over it.
TEST(ID3v2Write, ATagThatDoesNotParseWholeIsKept) {
  struct Row {
    const char* name;
    std::string head;
    ID3v2Kept kept;
  };
  const Row rows[] = {
      {"frame size past the tag", TagV(3, 0, FrameV(3, "TXXX", "\0a"s).replace(4, 4, Be32(999))),
       ID3v2Kept::Damaged},
      {"extended header past the tag", TagV(3, 0x40, Be32(99) + "\0\0"s), ID3v2Kept::Damaged},
      {"compressed 2.2 tag", TagV(2, 0x40, FrameV2("TT2", "\0a"s)), ID3v2Kept::Damaged},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ID3v2Rewrite rewrite = RewriteID3v2Tag(Bytes(row.head), kTexts);
    EXPECT_EQ(rewrite.Kept, row.kept);
    EXPECT_TRUE(rewrite.Tag.empty());
  }
}

}  // namespace
}  // namespace tlm
