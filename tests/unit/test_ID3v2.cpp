// Tests of the ID3v2 reader: header and size, the frame walk and the text rules.
#include "formats/id3v2/ID3v2.h"

#include "formats/id3v2/ID3v2Header.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "support/ID3v2Bytes.h"
#include "support/TempDir.h"

namespace tlm {
namespace {

using namespace std::string_literals;
using test::TempDir;

using test::Be32;
using test::Syncsafe;

// A version 3/4 frame; `size` overrides the stored size.
std::string Frame(const std::string& id, const std::string& data, std::uint8_t formatFlags = 0,
                  std::int64_t size = -1) {
  // The stored size is the data length unless `size` is given, so a frame can claim more bytes
  // than it holds. A value such as 0x80000000 keeps its top bit after the cast to 32 bits.
  const auto stored =
      static_cast<std::uint32_t>(size < 0 ? static_cast<std::int64_t>(data.size()) : size);
  // Each frame starts with a 10-byte header: the 4-character id, the big-endian size from Be32, a
  // zero status byte and the format-flags byte. Tests pass 0x80 in the format flags to mark a
  // version 3 frame as compressed.
  return id + Be32(stored) + '\0' + static_cast<char>(formatFlags) + data;
}

// A version 2 frame has a 3-character id and a 3-byte big-endian size and no flag bytes, so its
// header is 6 bytes. Data of 5 bytes is stored as 00 00 05, and any length above 24 bits would
// lose its top byte.
std::string FrameV2(const std::string& id, const std::string& data) {
  const auto n = static_cast<std::uint32_t>(data.size());
  return id + static_cast<char>(n >> 16) + static_cast<char>(n >> 8) + static_cast<char>(n) + data;
}

// A tag whose size covers the frames and `padding` zero bytes, followed by some audio.
std::string Tag(int version, const std::string& frames, std::size_t padding = 16,
                std::uint8_t flags = 0) {
  // Only the frames and the zero padding count toward the tag size; the 10-byte header is not
  // included.
  const std::string body = frames + std::string(padding, '\0');
  // The header holds "ID3", the version byte, a zero revision byte, the flags and the syncsafe
  // body size. The 64 trailing 0xAA bytes keep the tag from ending the file. For example, TIT2
  // with Latin("Title") is 10 + 6 = 16 bytes, and with 100 bytes of padding the body is 116 and
  // the whole tag 126.
  return "ID3"s + static_cast<char>(version) + '\0' + static_cast<char>(flags) +
         Syncsafe(static_cast<std::uint32_t>(body.size())) + body + std::string(64, '\xAA');
}

// Encoding byte 0 followed by the raw bytes, with no terminator.
std::string Latin(const std::string& text) { return '\0' + text; }

// 16-bit text, little-endian with its mark.
std::string Utf16(const std::u16string& text, bool terminate = true) {
  // Encoding byte 1, then the FF FE mark, which puts the low byte of each unit first.
  std::string out = "\x01\xFF\xFE";
  for (const char16_t u : text) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  // The `s` suffix keeps both zero bytes; a plain literal would append nothing because it stops at
  // its first NUL.
  if (terminate) out += "\0\0"s;
  return out;
}

using Field = const std::string& (TID3v2::*)() const;

// Each row builds a whole file, writes it, loads it and reads one getter through a member pointer,
// so a single loop covers text decoding, frame selection, fallbacks and described texts.
TEST(ID3v2Fields, Texts) {
  struct Row {
    const char* name;
    std::string file;
    Field field;
    std::string expected;
  };
  // TIT2 with Latin of 3999 'a' is 4000 bytes of data. Only its first 500 bytes are decoded, the
  // encoding byte among them, which leaves 499 letters.
  const std::string a499(499, 'a');
  // An expected "" means the getter returned an empty string. In "v4 size is a plain number" the
  // TIT2 data is 328 bytes, stored as 00 00 01 48. Read as syncsafe that would be 128 + 72 = 200,
  // landing the walk mid-frame and losing TPE1. In "extended header stops the walk" the flags byte
  // 0x40 comes with a 6-byte block before the frames.
  const Row rows[] = {
      // Text decoding.
      {"8-bit", Tag(3, Frame("TIT2", Latin("Hello"))), &TID3v2::Title, "Hello"},
      {"8-bit blanks trimmed", Tag(3, Frame("TIT2", Latin(" \tHi there \x01"))), &TID3v2::Title,
       "Hi there"},
      {"8-bit is ISO-8859-1", Tag(3, Frame("TIT2", Latin("Caf\xE9"))), &TID3v2::Title, "Caf\u00E9"},
      {"8-bit inner NUL stays", Tag(4, Frame("TIT2", Latin("A\0B"s))), &TID3v2::Title, "A\0B"s},
      {"16-bit with mark", Tag(3, Frame("TIT2", "\x01\xFF\xFE\x41\x00\x42\x00\x00\x00"s)),
       &TID3v2::Title, "AB"},
      {"16-bit keeps units ending in FF",
       Tag(3, Frame("TIT2", "\x01\xFF\xFE\x41\x00\xFF\x00\x42\x00"s)), &TID3v2::Title, "A\u00FFB"},
      {"16-bit CJK unit ending in FF", Tag(3, Frame("TIT2", Utf16(u"\u4EFF\u4E00"))),
       &TID3v2::Title, "\u4EFF\u4E00"},
      {"16-bit big-endian mark", Tag(3, Frame("TIT2", "\x01\xFE\xFF\x00\x41"s)), &TID3v2::Title,
       "A"},
      {"16-bit big-endian, longer", Tag(3, Frame("TIT2", "\x01\xFE\xFF\x4E\xFF\x00\x62\x00\x00"s)),
       &TID3v2::Title, "\u4EFFb"},
      {"16-bit without mark is little-endian", Tag(3, Frame("TIT2", "\x01Z\0y\0"s)), &TID3v2::Title,
       "Zy"},
      {"16-bit unit 0 ends the text", Tag(3, Frame("TIT2", Utf16(u"ab\0cd"s, false))),
       &TID3v2::Title, "ab"},
      {"16-bit surrogate pair", Tag(3, Frame("TIT2", Utf16(u"\U0001F600"))), &TID3v2::Title,
       "\U0001F600"},
      {"16-bit lone surrogate", Tag(3, Frame("TIT2", Utf16(u"a\xD800z"))), &TID3v2::Title,
       "a\uFFFDz"},
      {"16-bit blanks trimmed", Tag(3, Frame("TIT2", Utf16(u"  x  "))), &TID3v2::Title, "x"},
      {"first 500 bytes of a long frame", Tag(3, Frame("TIT2", Latin(std::string(3999, 'a')))),
       &TID3v2::Title, a499},
      // Which frames are kept.
      {"last frame of a kind wins",
       Tag(3, Frame("TIT2", Latin("one")) + Frame("TIT2", Latin("two"))), &TID3v2::Title, "two"},
      {"UTF-8 title comes before the fallback",
       Tag(4, Frame("TIT2", "\x03utf8") + Frame("TIT1", Latin("group"))), &TID3v2::Title, "utf8"},
      {"unknown encoding ignored, fallback used",
       Tag(4, Frame("TIT2", "\x04x") + Frame("TIT1", Latin("group"))), &TID3v2::Title, "group"},
      {"empty title falls back", Tag(3, Frame("TIT1", Latin("g")) + Frame("TIT2", Latin("  "))),
       &TID3v2::Title, "g"},
      {"identifiers are case-sensitive", Tag(3, Frame("TIt2", Latin("x"))), &TID3v2::Title, ""},
      {"v3 compressed frame skipped, walk goes on",
       Tag(3, Frame("TIT2", Latin("packed"), 0x80) + Frame("TPE1", Latin("next"))), &TID3v2::Title,
       ""},
      {"frame after a compressed one",
       Tag(3, Frame("TIT2", Latin("packed"), 0x80) + Frame("TPE1", Latin("next"))), &TID3v2::Artist,
       "next"},
      {"v4 size is a plain number",
       Tag(4, Frame("TIT2", Latin(std::string(327, 'x'))) + Frame("TPE1", Latin("after"))),
       &TID3v2::Artist, "after"},
      {"next frame after a 4000-byte frame",
       Tag(3, Frame("TIT2", Latin(std::string(3999, 'a'))) + Frame("TPE1", Latin("after"))),
       &TID3v2::Artist, "after"},
      {"padding ends the walk",
       Tag(3, Frame("TIT2", Latin("t")) + std::string(4, '\0') + Frame("TPE1", Latin("lost"))),
       &TID3v2::Artist, ""},
      {"extended header stops the walk",
       Tag(3, Be32(6) + std::string(6, '\0') + Frame("TIT2", Latin("x")), 16, 0x40), &TID3v2::Title,
       ""},
      {"frames past the tag size are not read",
       Tag(3, Frame("TIT2", Latin("in")), 0).substr(0, 10 + 11) + Frame("TPE1", Latin("out")),
       &TID3v2::Artist, ""},
      {"size with top bit set keeps the frame",
       Tag(3, Frame("TIT2", Latin("big"), 0, 0x80000000LL) + std::string(600, '\0')),
       &TID3v2::Title, "big"},
      {"frame cut short by the end of the file",
       Tag(3, Frame("TIT2", Latin("kept")), 0).substr(0, 10) + Frame("TIT2", Latin("kept")) +
           Frame("TPE1", Latin("cut"), 0, 50),
       &TID3v2::Artist, ""},
      // Fields and their fallbacks.
      {"artist", Tag(3, Frame("TPE1", Latin("A"))), &TID3v2::Artist, "A"},
      {"artist fallback", Tag(3, Frame("TOPE", Latin("orig"))), &TID3v2::Artist, "orig"},
      {"album", Tag(3, Frame("TALB", Latin("B"))), &TID3v2::Album, "B"},
      {"album fallback", Tag(3, Frame("TOAL", Latin("orig"))), &TID3v2::Album, "orig"},
      {"track text", Tag(3, Frame("TRCK", Latin("3/10"))), &TID3v2::TrackText, "3/10"},
      {"year", Tag(3, Frame("TYER", Latin("1999")) + Frame("TDRC", Latin("2004"))), &TID3v2::Year,
       "1999"},
      {"year from recording time", Tag(4, Frame("TDRC", Latin("2004-05-06"))), &TID3v2::Year,
       "2004"},
      {"short recording time", Tag(4, Frame("TDRC", Latin("20"))), &TID3v2::Year, "20"},
      {"genre (17)Rock", Tag(3, Frame("TCON", Latin("(17)Rock"))), &TID3v2::Genre, "Rock"},
      {"genre (17)", Tag(3, Frame("TCON", Latin("(17)"))), &TID3v2::Genre, "Rock"},
      {"genre (1)(2) takes the first", Tag(3, Frame("TCON", Latin("(1)(2)"))), &TID3v2::Genre,
       "Classic Rock"},
      {"genre (0)", Tag(4, Frame("TCON", Latin("(0)"))), &TID3v2::Genre, "Blues"},
      {"16-bit genre (147)", Tag(3, Frame("TCON", Utf16(u"(147)"))), &TID3v2::Genre, "Synthpop"},
      {"v2 genre (17)", Tag(2, FrameV2("TCO", Latin("(17)"))), &TID3v2::Genre, "Rock"},
      {"genre (17)Rock Music", Tag(3, Frame("TCON", Latin("(17)Rock Music"))), &TID3v2::Genre,
       "Rock Music"},
      {"genre beyond the table", Tag(3, Frame("TCON", Latin("(148)"))), &TID3v2::Genre, ""},
      {"genre (RX)", Tag(3, Frame("TCON", Latin("(RX)"))), &TID3v2::Genre, ""},
      {"genre ()", Tag(3, Frame("TCON", Latin("()"))), &TID3v2::Genre, ""},
      {"genre (-1)", Tag(3, Frame("TCON", Latin("(-1)"))), &TID3v2::Genre, ""},
      {"genre x(17)", Tag(3, Frame("TCON", Latin("x(17)"))), &TID3v2::Genre, ""},
      {"genre (17) Rock", Tag(3, Frame("TCON", Latin("(17) Rock"))), &TID3v2::Genre, " Rock"},
      {"genre Rock (live)", Tag(3, Frame("TCON", Latin("Rock (live)"))), &TID3v2::Genre, ""},
      {"genre number kept as text", Tag(3, Frame("TCON", Latin("17"))), &TID3v2::Genre, "17"},
      {"composer", Tag(3, Frame("TCOM", Latin("C"))), &TID3v2::Composer, "C"},
      {"encoder", Tag(3, Frame("TENC", Latin("E"))), &TID3v2::Encoder, "E"},
      {"rights", Tag(3, Frame("TCOP", Latin("R"))), &TID3v2::Rights, "R"},
      {"language", Tag(3, Frame("TLAN", Latin("eng"))), &TID3v2::Language, "eng"},
      // Described texts.
      {"comment, empty description", Tag(3, Frame("COMM", "\0eng\0Hello"s)), &TID3v2::Comment,
       "Hello"},
      {"comment with description", Tag(3, Frame("COMM", "\0engdesc\0Hello"s)), &TID3v2::Comment,
       "Hello"},
      {"16-bit comment, description ending in 00",
       Tag(3, Frame("COMM",
                    "\x01"
                    "eng"s +
                        Utf16(u"ab").substr(1) + Utf16(u"Hi").substr(1))),
       &TID3v2::Comment, "Hi"},
      {"16-bit comment, empty description",
       Tag(3, Frame("COMM",
                    "\x01"
                    "eng"s +
                        Utf16(u"").substr(1) + Utf16(u"\u00FFx").substr(1))),
       &TID3v2::Comment, "\u00FFx"},
      {"16-bit comment, big-endian text",
       Tag(3, Frame("COMM",
                    "\x01"
                    "eng\xFE\xFF\0d\0\0\xFE\xFF\0o\0k"s)),
       &TID3v2::Comment, "ok"},
      {"user URL", Tag(3, Frame("WXXX", "\0home\0http://example.org"s)), &TID3v2::UserUrl,
       "http://example.org"},
      {"user URL with a 16-bit description",
       Tag(3, Frame("WXXX", Utf16(u"d\u00E9") + "http://a.example/\xE9"s)), &TID3v2::UserUrl,
       "http://a.example/\u00E9"},
      {"user URL, 16-bit description ending in 00",
       Tag(3, Frame("WXXX", Utf16(u"\u0100") + "u://x"s)), &TID3v2::UserUrl, "u://x"},
      {"user URL with a big-endian description", Tag(4, Frame("WXXX", "\x02\0d\0\0u://be"s)),
       &TID3v2::UserUrl, "u://be"},
      {"user URL with a UTF-8 description", Tag(4, Frame("WXXX", "\x03\xC3\xA9\0u://8"s)),
       &TID3v2::UserUrl, "u://8"},
      {"user URL with an unknown encoding", Tag(4, Frame("WXXX", "\x04\0u://x"s)), &TID3v2::UserUrl,
       ""},
      {"text frames keep only encodings 0 to 3", Tag(4, Frame("TIT2", "\x05x"s)), &TID3v2::Title,
       ""},
      {"frame after 20 KB of a tag",
       Tag(3, Frame("PRIV", std::string(20000, 'p')) + Frame("TIT2", Latin("late"))),
       &TID3v2::Title, "late"},
      {"frame past the first MiB of a tag",
       Tag(4, Frame("PRIV", std::string(1100000, 'p')) + Frame("TALB", Latin("far"))),
       &TID3v2::Album, "far"},
      // Version 2 frames.
      {"v2 title", Tag(2, FrameV2("TT2", Latin("two"))), &TID3v2::Title, "two"},
      {"v2 title fallback", Tag(2, FrameV2("TT1", Latin("g"))), &TID3v2::Title, "g"},
      {"v2 ignores v3 ids", Tag(2, FrameV2("TIT", Latin("x"))), &TID3v2::Title, ""},
      {"v2 artist after a frame", Tag(2, FrameV2("TT2", Latin("t")) + FrameV2("TP1", Latin("p"))),
       &TID3v2::Artist, "p"},
      {"v2 year from TOR", Tag(2, FrameV2("TOR", Latin("1968"))), &TID3v2::Year, "1968"},
      {"v2 comment", Tag(2, FrameV2("COM", "\0engd\0text"s)), &TID3v2::Comment, "text"},
      {"v2 user URL", Tag(2, FrameV2("WXX", "\0\0url"s)), &TID3v2::UserUrl, "url"},
      {"v2 user URL, 16-bit description", Tag(2, FrameV2("WXX", Utf16(u"d") + "u://2"s)),
       &TID3v2::UserUrl, "u://2"},
      {"v2 frames need no flags", Tag(2, FrameV2("TT2", "\0x\x80"s)), &TID3v2::Title, "x\u0080"},
      // Versions whose frames are not read.
      {"version 5 texts empty", Tag(5, Frame("TIT2", Latin("x"))), &TID3v2::Title, ""},
      {"version 1 texts empty", Tag(1, Frame("TIT2", Latin("x"))), &TID3v2::Title, ""},
  };
  // One temporary directory serves all rows; each row writes its bytes under the same file name
  // before loading.
  TempDir dir;
  for (const Row& row : rows) {
    // All rows run in one test, so the row name is attached to any failure to show which case
    // broke.
    SCOPED_TRACE(row.name);
    // A fresh reader per row keeps fields from an earlier row from leaking into the next check.
    TID3v2 tag;
    // ASSERT_TRUE leaves the whole test on a failed load, because nothing after it would mean
    // anything.
    ASSERT_TRUE(tag.LoadFile(dir.Write("f.mp3", row.file)));
    // Present is expected for every row, the version 1 and 5 tags included, even though their
    // frames yield empty texts.
    EXPECT_TRUE(tag.Present());
    // The parentheses around `tag.*row.field` are needed because a call binds tighter than `.*`.
    EXPECT_EQ((tag.*row.field)(), row.expected);
  }
}

// 16-bit text units in the given byte order, after an optional mark, with an optional unit 0.
std::string Units16(const std::u16string& text, bool bigEndian, bool mark = true,
                    bool terminate = true) {
  // The mark U+FEFF is added as an ordinary unit, so it comes out as FE FF in big-endian order and
  // FF FE in little-endian order. A terminator is unit 0, written as two zero bytes.
  std::u16string units = mark ? u"\uFEFF" + text : text;
  if (terminate) units += u'\0';
  std::string out;
  for (const char16_t u : units) {
    const auto high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    // Big-endian puts the high byte first. For u'A' (0x0041) that gives 00 41 in big-endian and 41
    // 00 in little-endian.
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  }
  return out;
}

// Covers each text encoding byte from 0 to 3 on version 4 tags, and how a multi-byte character
// that crosses the 500-byte limit is handled.
TEST(ID3v2Fields, Encodings) {
  struct Row {
    const char* name;
    std::string file;
    Field field;
    std::string expected;
  };
  // Expected results are UTF-8; the 16-bit copies below hold the same text and are used to build
  // the inputs.
  const std::string cjk = "夜に駆ける", emoji = "\U0001F600 ok", combining = "Cafe\u0301";
  const std::u16string cjk16 = u"夜に駆ける", emoji16 = u"\U0001F600 ok",
                       combining16 = u"Cafe\u0301";
  // Wraps frame data in a version 4 TIT2 tag with the default padding.
  const auto title = [](const std::string& data) { return Tag(4, Frame("TIT2", data)); };
  const auto utf16 = [](const std::u16string& text, bool bigEndian) {
    // Encoding 1 with a mark in the chosen byte order and a terminating unit.
    return "\x01" + Units16(text, bigEndian);
  };
  const auto utf16be = [](const std::u16string& text) {
    // Encoding 2 is big-endian with no mark, and a terminating unit is still appended.
    return "\x02" + Units16(text, true, false);
  };
  // Encoding 3 takes the UTF-8 bytes as they are, with no terminator.
  const auto utf8 = [](const std::string& text) { return "\x03" + text; };
  // 496 letters plus the encoding byte take 497 bytes. A 3-byte "日" then ends at byte 500 and is
  // kept, while two more 'a' push it to bytes 500 to 502 and it is dropped whole. For UTF-16BE, 1
  // + 247·2 = 495 bytes plus a 4-byte pair is 499 and fits, but with 248 units the pair would end
  // at byte 501 and is dropped.
  const std::string a(496, 'a');
  // Wraps frame data in a version 4 COMM tag. The first data byte is the encoding, then the
  // 3-letter language, the description and the text.
  const auto comment = [](const std::string& data) { return Tag(4, Frame("COMM", data)); };
  // In "comment UTF-8 cut at 500 bytes", encoding, language and the empty description take 5
  // bytes. Then 492 + 1 letters reach byte 498, and "日" would need bytes 499 to 501, so it goes
  // whole.
  const Row rows[] = {
      // Titles in each encoding.
      {"ISO-8859-1", title(Latin("Caf\xE9")), &TID3v2::Title, "Caf\u00E9"},
      {"UTF-16 little-endian, CJK", title(utf16(cjk16, false)), &TID3v2::Title, cjk},
      {"UTF-16 big-endian mark, CJK", title(utf16(cjk16, true)), &TID3v2::Title, cjk},
      {"UTF-16 big-endian mark, emoji", title(utf16(emoji16, true)), &TID3v2::Title, emoji},
      {"UTF-16 little-endian, combining", title(utf16(combining16, false)), &TID3v2::Title,
       combining},
      {"UTF-16BE, CJK", title(utf16be(cjk16)), &TID3v2::Title, cjk},
      {"UTF-16BE, emoji", title(utf16be(emoji16)), &TID3v2::Title, emoji},
      {"UTF-16BE, combining", title(utf16be(combining16)), &TID3v2::Title, combining},
      {"UTF-16BE with a mark", title("\x02" + Units16(u"ab", true)), &TID3v2::Title, "ab"},
      {"UTF-16BE, unit 0 ends the text", title("\x02" + Units16(u"ab\0cd"s, true, false)),
       &TID3v2::Title, "ab"},
      {"UTF-16BE, blanks trimmed", title(utf16be(u" \tx  ")), &TID3v2::Title, "x"},
      {"UTF-16BE, lone surrogate", title(utf16be(u"a\xDC00z")), &TID3v2::Title, "a\uFFFDz"},
      {"UTF-8, CJK", title(utf8(cjk)), &TID3v2::Title, cjk},
      {"UTF-8, emoji", title(utf8(emoji + '\0')), &TID3v2::Title, emoji},
      {"UTF-8, combining", title(utf8(combining)), &TID3v2::Title, combining},
      {"UTF-8, blanks trimmed", title(utf8(" \x01x y \0"s)), &TID3v2::Title, "x y"},
      {"UTF-8, inner NUL stays", title(utf8("A\0B"s)), &TID3v2::Title, "A\0B"s},
      {"UTF-8, stray byte",
       title(utf8("a\xFF"
                  "b")),
       &TID3v2::Title, "a\uFFFDb"},
      {"UTF-8, overlong form", title(utf8("\xC0\xAF")), &TID3v2::Title, "\uFFFD\uFFFD"},
      {"UTF-8, sequence cut inside the frame", title(utf8("a\xE6\x97")), &TID3v2::Title,
       "a\uFFFD\uFFFD"},
      // A character cut at the 500th byte goes whole.
      {"UTF-8 filling 500 bytes", title(utf8(a + "日")), &TID3v2::Title, a + "日"},
      {"UTF-8 cut at 500 bytes", title(utf8(a + "aa日")), &TID3v2::Title, a + "aa"},
      {"UTF-8 four bytes cut at 500 bytes", title(utf8(a + "a\U0001F600")), &TID3v2::Title,
       a + "a"},
      {"UTF-16 pair cut at 500 bytes",
       title("\x01" + Units16(std::u16string(247, u'a') + u"\U0001F600", false)), &TID3v2::Title,
       std::string(247, 'a')},
      {"UTF-16BE pair cut at 500 bytes", title(utf16be(std::u16string(248, u'a') + u"\U0001F600")),
       &TID3v2::Title, std::string(248, 'a')},
      {"UTF-16BE pair filling 500 bytes", title(utf16be(std::u16string(247, u'a') + u"\U0001F600")),
       &TID3v2::Title, std::string(247, 'a') + "\U0001F600"},
      // Every other text.
      {"UTF-8 artist", Tag(4, Frame("TPE1", utf8(cjk))), &TID3v2::Artist, cjk},
      {"UTF-16BE album", Tag(4, Frame("TALB", utf16be(cjk16))), &TID3v2::Album, cjk},
      {"UTF-8 track", Tag(4, Frame("TRCK", utf8("3/10"))), &TID3v2::TrackText, "3/10"},
      {"UTF-16BE year", Tag(3, Frame("TYER", utf16be(u"1999"))), &TID3v2::Year, "1999"},
      {"UTF-8 recording time", Tag(4, Frame("TDRC", utf8("2004-05-06"))), &TID3v2::Year, "2004"},
      {"UTF-8 genre (17)", Tag(4, Frame("TCON", utf8("(17)"))), &TID3v2::Genre, "Rock"},
      {"UTF-16BE genre", Tag(4, Frame("TCON", utf16be(u"J-Pop"))), &TID3v2::Genre, "J-Pop"},
      {"UTF-8 composer", Tag(4, Frame("TCOM", utf8(combining))), &TID3v2::Composer, combining},
      {"UTF-16BE encoder", Tag(4, Frame("TENC", utf16be(u"enc"))), &TID3v2::Encoder, "enc"},
      {"UTF-8 rights", Tag(4, Frame("TCOP", utf8("\u00A9 2024"))), &TID3v2::Rights, "\u00A9 2024"},
      {"UTF-16BE language", Tag(4, Frame("TLAN", utf16be(u"jpn"))), &TID3v2::Language, "jpn"},
      {"UTF-8 original artist falls in", Tag(4, Frame("TOPE", utf8(cjk))), &TID3v2::Artist, cjk},
      {"v2 UTF-8 title", Tag(2, FrameV2("TT2", utf8(cjk))), &TID3v2::Title, cjk},
      // Comments in each encoding, with a description.
      {"comment ISO-8859-1", comment("\0eng"s + "d\xE9\0"s + "Caf\xE9"), &TID3v2::Comment,
       "Caf\u00E9"},
      {"comment UTF-16 little-endian",
       comment("\x01"
               "eng" +
               Units16(u"説明", false) + Units16(cjk16, false)),
       &TID3v2::Comment, cjk},
      {"comment UTF-16 big-endian marks",
       comment("\x01"
               "eng" +
               Units16(u"説明", true) + Units16(emoji16, true)),
       &TID3v2::Comment, emoji},
      {"comment UTF-16BE",
       comment("\x02"
               "eng" +
               Units16(u"説明", true, false) + Units16(cjk16, true, false)),
       &TID3v2::Comment, cjk},
      {"comment UTF-16BE, description ending in 00",
       comment("\x02"
               "eng" +
               Units16(u"\u0100", true, false) + Units16(u"ok", true, false)),
       &TID3v2::Comment, "ok"},
      {"comment UTF-16BE, empty description",
       comment("\x02"
               "eng" +
               Units16(u"", true, false) + Units16(combining16, true, false)),
       &TID3v2::Comment, combining},
      {"comment UTF-8",
       comment("\x03"
               "eng" +
               "説明\0"s + cjk),
       &TID3v2::Comment, cjk},
      {"comment UTF-8, empty description",
       comment("\x03"
               "eng\0"s +
               emoji),
       &TID3v2::Comment, emoji},
      {"comment UTF-8 cut at 500 bytes",
       comment("\x03"
               "eng\0"s +
               a.substr(4) + "a日"),
       &TID3v2::Comment, a.substr(4) + "a"},
      {"user URL after a UTF-16BE description",
       Tag(4, Frame("WXXX", "\x02" + Units16(u"説明", true, false) + "http://x.example/")),
       &TID3v2::UserUrl, "http://x.example/"},
  };
  // Same loop as the Texts test, without the Present check.
  TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TID3v2 tag;
    ASSERT_TRUE(tag.LoadFile(dir.Write("f.mp3", row.file)));
    EXPECT_EQ((tag.*row.field)(), row.expected);
  }
}

// The TRCK text is parsed into Track(). "$", "0x" and "X" prefixes are read as hex, and "+" is
// accepted. Text with a non-digit inside, such as "5 /6" or "1e3", gives 0. Every expected number
// equals the low 16 bits of the parsed value: 70000 − 65536 = 4464, and both -1 and 2147483647 end
// in FFFF, giving 65535.
TEST(ID3v2Fields, Track) {
  struct Row {
    const char* text;
    int track;
  };
  const Row rows[] = {
      {"5/12", 5},        {"07", 7},   {"A1", 0},       {"3/10", 3},           {"", 0},
      {"/4", 0},          {"+8", 8},   {"-1", 65535},   {"$1A", 26},           {"0x10", 16},
      {"X1f", 31},        {"0X", 0},   {"70000", 4464}, {"2147483647", 65535}, {"2147483648", 0},
      {"-2147483648", 0}, {"5 /6", 0}, {"1e3", 0},
  };
  TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    TID3v2 tag;
    // Each row is the TRCK text alone in a version 3 tag.
    ASSERT_TRUE(tag.LoadFile(dir.Write("f.mp3", Tag(3, Frame("TRCK", Latin(row.text))))));
    EXPECT_EQ(tag.Track(), row.track);
  }
}

// Checks the load result, presence, version and tag size for whole files. LoadFile fails only for
// files too short to hold a 10-byte header. Without the marker it succeeds and reports no tag. A
// tag size larger than the file is reported as 0 while the tag still counts as present.
TEST(ID3v2Header, SizesAndResults) {
  struct Row {
    const char* name;
    std::string file;
    bool result;
    bool present;
    int version;
    int tagSize;
  };
  // Builds a 10-byte header with raw size bytes. The resize then pads it with zeros, or cuts it,
  // to the wanted file length.
  auto header = [](int version, std::uint8_t flags, const std::string& sizeBytes,
                   std::size_t fileSize) {
    std::string h =
        "ID3"s + static_cast<char>(version) + '\0' + static_cast<char>(flags) + sizeBytes;
    h.resize(fileSize, '\0');
    return h;
  };
  // Size 00 00 02 01 read as syncsafe is 2·128 + 1 = 257, plus the 10-byte header gives 267.
  // Footer flag 0x10 adds 10 more, for 277. The byte 0x80 is taken as 128 without masking, giving
  // 138. Four 7F bytes give 0x0FFFFFFF + 10, far past a 400-byte file, so the size reads 0.
  const Row rows[] = {
      {"empty file", "", false, false, 0, 0},
      {"9 bytes", "ID3\x03\0\0\0\0\0"s, false, false, 0, 0},
      {"no marker", std::string(300, 'x'), true, false, 0, 0},
      {"lower-case marker", header(3, 0, "\0\0\0\0"s, 300).replace(0, 3, "id3"), true, false, 0, 0},
      {"header only", header(3, 0, "\0\0\0\0"s, 10), true, true, 3, 10},
      {"size 267", header(3, 0, "\0\0\x02\x01"s, 300), true, true, 3, 267},
      {"footer adds 10", header(3, 0x10, "\0\0\x02\x01"s, 300), true, true, 3, 277},
      {"beyond the file", header(3, 0, "\0\0\x02\x01"s, 200), true, true, 3, 0},
      {"equal to the file", header(3, 0, "\0\0\x02\x01"s, 267), true, true, 3, 267},
      {"size bytes not masked", header(3, 0, "\0\0\0\x80"s, 300), true, true, 3, 138},
      {"version 5 keeps its size", header(5, 0, "\0\0\0\x10"s, 100), true, true, 5, 26},
      {"claims 256 MB", header(4, 0, "\x7F\x7F\x7F\x7F"s, 400), true, true, 4, 0},
      {"all size bytes FF", header(4, 0x10, "\xFF\xFF\xFF\xFF"s, 400), true, true, 4, 0},
  };
  TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TID3v2 tag;
    EXPECT_EQ(tag.LoadFile(dir.Write("f.mp3", row.file)), row.result);
    EXPECT_EQ(tag.Present(), row.present);
    EXPECT_EQ(tag.Version(), row.version);
    EXPECT_EQ(tag.TagSize(), row.tagSize);
  }
  // A missing file is a failed load, unlike a file that is present but has no marker.
  TID3v2 tag;
  EXPECT_FALSE(tag.LoadFile(dir / "missing.mp3"));
}

// The one header parser: what the reader, the writer and the audio search each take from it.
TEST(ID3v2Header, ParsedOnce) {
  // ParseID3v2Header returns nothing only without 10 bytes or the "ID3" marker. Otherwise Length
  // is the size plus 10, plus 10 more for the footer flag, even where WellFormed is false. A
  // version 3 footer, a size byte with its top bit set, revision FF and versions 1 and 5 all parse
  // with WellFormed false.
  struct Row {
    const char* name;
    std::string bytes;
    bool parses;
    std::uint64_t length;
    bool wellFormed;
  };
  const Row rows[] = {
      {"9 bytes", "ID3\x03\0\0\0\0\0"s, false, 0, false},
      {"no marker", "ID2\x03\0\0\0\0\0\0"s, false, 0, false},
      {"version 3", "ID3\x03\0\0\0\0\x02\x01"s, true, 267, true},
      {"version 2", "ID3\x02\0\0\0\0\0\x05"s, true, 15, true},
      {"version 4 with a footer", "ID3\x04\0\x10\0\0\0\x05"s, true, 25, true},
      {"a footer in version 3", "ID3\x03\0\x10\0\0\0\x05"s, true, 25, false},
      {"size byte not syncsafe", "ID3\x03\0\0\0\0\0\x80"s, true, 138, false},
      {"revision FF", "ID3\x03\xFF\0\0\0\0\x05"s, true, 15, false},
      {"version 1", "ID3\x01\0\0\0\0\0\x05"s, true, 15, false},
      {"version 5", "ID3\x05\0\0\0\0\0\x05"s, true, 15, false},
      {"largest syncsafe size", "ID3\x04\0\0\x7F\x7F\x7F\x7F"s, true, 0x0FFFFFFF + 10, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The test bytes are chars, so they are reinterpreted as unsigned bytes to build the span the
    // parser takes.
    const auto header = ParseID3v2Header(
        std::span(reinterpret_cast<const std::uint8_t*>(row.bytes.data()), row.bytes.size()));
    // When the parser returns nothing, there are no fields to check and the row ends.
    ASSERT_EQ(header.has_value(), row.parses);
    if (!header) continue;
    // Version is the raw fourth byte, including the 1 and 5 that are not well formed.
    EXPECT_EQ(header->Version, static_cast<std::uint8_t>(row.bytes[3]));
    EXPECT_EQ(header->Length, row.length);
    EXPECT_EQ(header->WellFormed, row.wellFormed);
  }
}

// The first bytes of a file in memory: the reader says how many more the header or the tag
// reaches past them, and reads the frames once they are all there.
TEST(ID3v2Header, BytesInMemorySayWhatIsMissing) {
  // 10 header bytes plus a 16-byte TIT2 frame and 100 bytes of padding make the 126-byte tag.
  const std::string file = Tag(3, Frame("TIT2", Latin("Title")), 100);  // a 126-byte tag
  // Gives the first n bytes of the file; n never exceeds file.size() in the rows.
  const auto bytes = [&file](std::size_t n) {
    return std::span(reinterpret_cast<const std::uint8_t*>(file.data()), n);
  };
  struct Row {
    const char* name;
    std::size_t given;
    std::uint64_t fileSize;
    std::uint64_t more;
    const char* title;
  };
  // With 0 bytes the reader asks for the 10-byte header, and with 5 for the other 5. With the
  // header it asks for 126 − 10 = 116. With 125 bytes the title is already read, since its frame
  // ends at byte 26. A 4-byte file can never hold a header, so nothing more is asked.
  const Row rows[] = {
      {"nothing of a file", 0, file.size(), 10, ""},
      {"half the header", 5, file.size(), 5, ""},
      {"the header", 10, file.size(), 116, ""},
      {"all but the last byte", 125, file.size(), 1, "Title"},
      {"the tag", 126, file.size(), 0, "Title"},
      {"the whole file", file.size(), file.size(), 0, "Title"},
      {"a file of 4 bytes", 4, 4, 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TID3v2 tag;
    // Load returns how many bytes past those given are still needed to finish the header or the
    // tag.
    EXPECT_EQ(tag.Load(bytes(row.given), row.fileSize), row.more);
    EXPECT_EQ(tag.Title(), row.title);
  }
  TID3v2 tag;
  // With every byte given, the tag is present and its full size is known.
  tag.Load(bytes(file.size()), file.size());
  EXPECT_TRUE(tag.Present());
  EXPECT_EQ(tag.TagSize(), 126);
}

// Tag size is 10 + 12 + 400 = 422, but the file is cut to 200 bytes. The size is then reported as
// 0 and no frame is read, even though TIT2 lies whole within the first 200 bytes.
TEST(ID3v2Header, SizeBeyondFileReadsNoFrames) {
  TempDir dir;
  std::string file = Tag(3, Frame("TIT2", Latin("x")), 400);
  file.resize(200);
  TID3v2 tag;
  ASSERT_TRUE(tag.LoadFile(dir.Write("f.mp3", file)));
  EXPECT_TRUE(tag.Present());
  EXPECT_EQ(tag.TagSize(), 0);
  EXPECT_EQ(tag.Title(), "");
}

TEST(ID3v2Header, EveryTruncation) {
  // The tag has no padding, and the COMM data holds a marked empty description followed by a
  // marked "h" with no terminator.
  const std::string full = Tag(3,
                               Frame("TIT2", Latin("Title")) +
                                   Frame("COMM",
                                         "\x01"
                                         "eng\xFF\xFE\0\0\xFF\xFEh\0"s) +
                                   Frame("TRCK", Latin("2/3")),
                               0);
  TempDir dir;
  // Every prefix of the file is loaded, from empty up to one byte short, so each cut through a
  // header, frame or the audio is tried.
  for (std::size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    TID3v2 tag;
    const bool ok = tag.LoadFile(dir.Write("f.mp3", full.substr(0, n)));
    // Loading succeeds exactly when the 10-byte header is there, whatever the frames that follow
    // are cut to.
    EXPECT_EQ(ok, n >= 10);
    if (n >= 10) {
      EXPECT_TRUE(tag.Present());
    }
  }
}

// The header claims the largest syncsafe size, and the file is grown to 2^32 + 100 bytes. Cut to
// 32 bits that length would be 100, smaller than the tag, and the size would read 0 as in "beyond
// the file"; the expected full size shows the length is compared in full.
TEST(ID3v2Header, FileOver4GiB) {
  TempDir dir;
  const std::string path = dir / "big.mp3";
  {
    std::ofstream out(path, std::ios::binary);
    // The `s` literal keeps the zero revision and flag bytes that a plain literal would cut off.
    out << "ID3\x03\0\0\x7F\x7F\x7F\x7F"s << Frame("TIT2", Latin("big"));
  }
  std::filesystem::resize_file(path, (std::uint64_t{1} << 32) + 100);
  TID3v2 tag;
  ASSERT_TRUE(tag.LoadFile(path));
  EXPECT_EQ(tag.TagSize(), 0x0FFFFFFF + 10);
  EXPECT_EQ(tag.Title(), "big");
}

// A second load must reset every field, so a file without a marker after a tagged one reports no
// tag, version 0, an empty title and track 0.
TEST(ID3v2State, LoadStartsEmpty) {
  TempDir dir;
  TID3v2 tag;
  ASSERT_TRUE(tag.LoadFile(
      dir.Write("a.mp3", Tag(3, Frame("TIT2", Latin("x")) + Frame("TRCK", Latin("4"))))));
  EXPECT_EQ(tag.Title(), "x");
  EXPECT_EQ(tag.Track(), 4);
  ASSERT_TRUE(tag.LoadFile(dir.Write("b.mp3", std::string(50, 'z'))));
  EXPECT_FALSE(tag.Present());
  EXPECT_EQ(tag.Version(), 0);
  EXPECT_EQ(tag.Title(), "");
  EXPECT_EQ(tag.Track(), 0);
}

}  // namespace
}  // namespace tlm
