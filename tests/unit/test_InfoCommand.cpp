// Runs `tlm info` on small files and checks its text, JSON Lines and exit status.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "MpegFixtures.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace tlm {
namespace {

using Bytes = std::vector<std::uint8_t>;

using Outcome = test::CommandOutcome;

// Builds a temp tree for each test: a.mp3 as a valid CBR stream, b.mp3 and notes.txt as text,
// c.mp3 as 20 zero bytes the tool cannot read, and the same VBR file under sub and under .hidden.
class InfoCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Bytes cbr = test::FrameRun(test::Header{}, 417, 2);
    // Zero padding brings the file to exactly 4,000,000 bytes; at 128 kbit/s that is 4,000,000 × 8
    // / 128,000 = 250 seconds, the duration the JSON reports.
    cbr.resize(4'000'000, 0);
    const std::string lame = "LAME3.90";
    // The last 8 bytes carry the signature reported as encoder LAME 3.90 with encoder_rule
    // tail-signature.
    std::copy(lame.begin(), lame.end(), cbr.end() - 8);
    dir_.Write("a.mp3", cbr);
    dir_.Write("b.mp3", Bytes(200, 't'));
    dir_.Write("c.mp3", Bytes(20, 0));
    dir_.Write("notes.txt", Bytes(200, 't'));
    std::filesystem::create_directory(dir_ / "sub");
    std::filesystem::create_directory(dir_ / ".hidden");
    Bytes xing = test::FrameRun(test::Header{}, 417, 2);
    const auto block = test::XingBlock(10000, 4180000, 0, "LAME3.100");
    // The Xing block at offset 36 makes sub/d.mp3 read as VBR with encoder LAME 3.100.
    std::copy(block.begin(), block.end(), xing.begin() + 36);
    dir_.Write("sub/d.mp3", xing);
    // The recursive listing expects no line for this copy.
    dir_.Write(".hidden/e.mp3", xing);
  }

  // Runs `tlm info ARGS`, in the temp directory when inside is true.
  Outcome Tlm(const std::string& args, bool inside = false) {
    // With inside set the command first changes into the temp directory, so relative paths such as
    // sub resolve there.
    const std::string command =
        (inside ? "cd " + dir_.Path() + " && " : std::string()) + TLM_BINARY + " info " + args;
    return test::RunCommand(command, scratch_.Path());
  }

  test::TempDir dir_, scratch_;
};

// Each file gets a block, with a blank line between blocks; a file that is not MPEG prints only
// its name and Valid MPEG: No.
TEST_F(InfoCommandTest, TextBlocks) {
  const std::string d = dir_.Path();
  const Outcome run = Tlm(d + "/a.mp3 " + d + "/b.mp3");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "File: " + d +
                         "/a.mp3\n"
                         "Valid MPEG: Yes\n"
                         "File size: 4000000 bytes\n"
                         "MPEG type: MPEG 1 Layer III\n"
                         "Bit rate: CBR 128 kbit/s\n"
                         "Sample rate: 44100 hz\n"
                         "Encoder: LAME 3.90\n"
                         "\n"
                         "File: " +
                         d + "/b.mp3\nValid MPEG: No\n");
  EXPECT_EQ(run.err, "");
}

// A missing or unreadable file prints nothing on stdout, writes its error to stderr in argument
// order and makes the exit status 1; the files after it are still reported.
TEST_F(InfoCommandTest, MissingAndUnreadableFiles) {
  const std::string d = dir_.Path();
  const Outcome run = Tlm(d + "/gone.mp3 " + d + "/c.mp3 " + d + "/b.mp3");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "File: " + d + "/b.mp3\nValid MPEG: No\n");
  EXPECT_EQ(run.err, "tlm info: The file does not exist: " + d + "/gone.mp3\n" +
                         "tlm info: Can not read data from the file: " + d + "/c.mp3\n");
}

TEST_F(InfoCommandTest, JsonLinesOverARecursiveListing) {
  const std::string d = dir_.Path();
  const Outcome run = Tlm("--json -r " + d);
  EXPECT_EQ(run.status, 1);  // c.mp3 is unreadable
  std::vector<std::string> lines;
  // Splits the output on newlines, one JSON object per line.
  for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos;
       start = end + 1)
    lines.push_back(run.out.substr(start, end - start));
  // Four lines, for a, b, c and sub/d.mp3; notes.txt and .hidden/e.mp3 are not listed.
  ASSERT_EQ(lines.size(), 4u);
  // The whole first line is fixed, key order included; absent tags show as present false with
  // blank fields.
  EXPECT_EQ(lines[0],
            "{\"file\":\"" + d +
                "/a.mp3\",\"ok\":true,\"error\":null,\"valid\":true,\"file_size\":4000000,"
                "\"version\":\"MPEG 1\",\"layer\":\"Layer III\",\"vbr\":false,\"bit_rate\":128,"
                "\"sample_rate\":44100,\"encoder\":\"LAME 3.90\",\"duration\":250.0,"
                "\"channel_mode\":\"Joint Stereo\",\"frame_offset\":0,\"frame_length\":417,"
                "\"id3v1\":{\"present\":false,\"version\":1,\"title\":\"\",\"artist\":\"\","
                "\"album\":\"\",\"year\":\"\",\"comment\":\"\",\"track\":0,\"genre\":255},"
                "\"id3v2\":{\"present\":false,\"version\":0,\"tag_size\":0,\"title\":\"\","
                "\"artist\":\"\",\"album\":\"\",\"track\":0,\"track_text\":\"\",\"year\":\"\","
                "\"genre\":\"\",\"comment\":\"\",\"composer\":\"\",\"encoder\":\"\","
                "\"rights\":\"\",\"language\":\"\",\"user_url\":\"\"},"
                "\"encoder_rule\":\"tail-signature\",\"format\":\"MPEG\",\"codec\":null,"
                "\"channels\":2,\"bits_per_sample\":null,\"tag\":null}");
  EXPECT_NE(lines[1].find("\"file\":\"" + d +
                          "/b.mp3\",\"ok\":true,\"error\":null,"
                          "\"valid\":false,\"file_size\":0,\"version\":\"MPEG ?\""),
            std::string::npos);
  // An unreadable file still gets a line, with ok false and the error text.
  EXPECT_NE(lines[2].find("\"file\":\"" + d +
                          "/c.mp3\",\"ok\":false,\"error\":\"Can not read "
                          "data from the file: " +
                          d + "/c.mp3\",\"valid\":false"),
            std::string::npos);
  EXPECT_NE(lines[3].find("\"file\":\"" + d + "/sub/d.mp3\""), std::string::npos);
  EXPECT_NE(lines[3].find("\"vbr\":true,\"bit_rate\":128"), std::string::npos);
  EXPECT_NE(lines[3].find("\"encoder\":\"LAME 3.100\""), std::string::npos);
  EXPECT_EQ(run.err, "tlm info: Can not read data from the file: " + d + "/c.mp3\n");
}

// Subdirectories come in listing order, depth first; a link to a directory is not followed,
// so a link back up cannot lead into a loop.
TEST_F(InfoCommandTest, RecursionTakesSubdirectoriesInListingOrderAndSkipsLinks) {
  const std::string d = dir_.Path();
  // The expected order puts B2 before b10 and the accented name last, as their bytes compare, and
  // B2/inner before b10 since each subdirectory is walked fully first.
  for (const char* sub : {"sub/b10", "sub/B2", "sub/\xC3\xA9t\xC3\xA9", "sub/B2/inner"}) {
    std::filesystem::create_directory(dir_ / sub);
    std::filesystem::copy_file(d + "/sub/d.mp3", d + "/" + sub + "/x.mp3");
  }
  // up points back to the parent and again to b10; neither is followed, so no file shows twice.
  std::filesystem::create_directory_symlink("..", dir_ / "sub/up");
  std::filesystem::create_directory_symlink("b10", dir_ / "sub/again");
  const Outcome run = Tlm("--json -r sub", true);
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> files;
  for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos;
       start = end + 1)
    files.push_back(nlohmann::json::parse(run.out.substr(start, end - start))["file"]);
  // The files of a directory come before its subdirectories.
  const std::vector<std::string> expected = {"sub/d.mp3", "sub/B2/x.mp3", "sub/B2/inner/x.mp3",
                                             "sub/b10/x.mp3", "sub/\xC3\xA9t\xC3\xA9/x.mp3"};
  EXPECT_EQ(files, expected);
  EXPECT_EQ(run.err, "");
}

// Every line is valid JSON whatever the name holds, and "ok" agrees with the exit status.
TEST_F(InfoCommandTest, JsonIsValidForAnyName) {
  const std::string d = dir_.Path();
  std::filesystem::copy_file(d + "/a.mp3", d + "/Caf\xE9.mp3");
  // Caf\xE9 holds a lone ISO-8859-1 byte, invalid as UTF-8.
  const Outcome named = Tlm("--json " + d + "/Caf\xE9.mp3");
  EXPECT_EQ(named.status, 0);
  const auto object = nlohmann::json::parse(named.out);  // throws on invalid UTF-8
  // The readable name replaces the bad byte with U+FFFD, while file_bytes keeps the raw path as
  // hex, two digits per byte, so skipping twice the directory length leaves the hex of the part
  // after it.
  EXPECT_EQ(object["file"], d + "/Caf\uFFFD.mp3");
  EXPECT_EQ(object["file_bytes"].get<std::string>().substr(d.size() * 2), "2f436166e92e6d7033");
  EXPECT_EQ(object["ok"], true);

  // An empty name counts as a missing file: exit 1, ok false, and an error ending in the empty
  // name.
  const Outcome empty = Tlm("--json ''");
  EXPECT_EQ(empty.status, 1);
  const auto missing = nlohmann::json::parse(empty.out);
  EXPECT_EQ(missing["ok"], false);
  EXPECT_EQ(missing["error"], "The file does not exist: ");
}

// A genre given only as "(n)" is named from the genre table; a user URL is ISO-8859-1 after a
// description in any encoding.
TEST_F(InfoCommandTest, JsonId3v2GenreNumberAndUserUrl) {
  using namespace std::string_literals;
  struct Row {
    const char* frameId;
    std::string data;
    const char* field;
    std::string expected;
  };
  // A bare genre number is named from the table, of several numbers the first is used, and text
  // after a number wins; a UTF-16 description is followed by an ISO-8859-1 URL whose \xE9 comes
  // out as é.
  const Row rows[] = {
      {"TCON", "\0(17)"s, "genre", "Rock"},
      {"TCON", "\0(1)(2)"s, "genre", "Classic Rock"},
      {"TCON", "\0(17)Rock Music"s, "genre", "Rock Music"},
      {"WXXX",
       "\x01\xFF\xFE"
       "d\0\0\0"
       "http://a.example/\xE9"s,
       "user_url", "http://a.example/\u00E9"},
      {"WXXX", "\0home\0http://b.example"s, "user_url", "http://b.example"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.data);
    // The frame goes right after the 10-byte tag header: the id at 10, a 32-bit big-endian size at
    // 14, and the data at 20 after two flag bytes.
    Bytes file = test::ID3v2Block(256);
    test::PutText(file, 10, row.frameId);
    test::PutU32BE(file, 14, static_cast<std::uint32_t>(row.data.size()));
    test::PutText(file, 20, row.data);
    // MPEG frames after the tag make the file valid, so the run exits with 0.
    test::Append(file, test::FrameRun(test::Header{}, 417, 4));
    dir_.Write("tagged.mp3", file);
    const Outcome run = Tlm("--json " + dir_.Path() + "/tagged.mp3");
    EXPECT_EQ(run.status, 0);
    const auto object = nlohmann::json::parse(run.out);
    EXPECT_EQ(object["id3v2"]["present"], true);
    EXPECT_EQ(object["id3v2"][row.field], row.expected);
  }
}

TEST_F(InfoCommandTest, MaskAndRelativePaths) {
  // The mask '*.TXT' picks notes.txt from the directory listing regardless of case, and a.mp3
  // named outright is still reported; rfind from 0 checks that the output starts with that text.
  const Outcome run = Tlm("--mask '*.TXT' " + dir_.Path() + " " + dir_.Path() + "/a.mp3");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("File: " + dir_.Path() + "/notes.txt\nValid MPEG: No\n\nFile: " +
                              dir_.Path() + "/a.mp3\nValid MPEG: Yes\n",
                          0),
            0u);
  // Reading a directory's listing does not disturb a relative path after it.
  const Outcome relative = Tlm("sub a.mp3", true);
  EXPECT_EQ(relative.status, 0);
  EXPECT_EQ(relative.out.rfind("File: sub/d.mp3\nValid MPEG: Yes\n", 0), 0u);
  EXPECT_NE(relative.out.find("\nFile: a.mp3\nValid MPEG: Yes\n"), std::string::npos);
}

TEST_F(InfoCommandTest, UsageErrors) {
  // No arguments, an unknown option and --mask without its pattern are all usage errors: exit 2,
  // nothing on stdout, the usage on stderr.
  for (const std::string& args : std::vector<std::string>{"", "--bogus " + dir_.Path(), "--mask"}) {
    SCOPED_TRACE(args);
    const Outcome run = Tlm(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("usage: tlm info"), std::string::npos);
  }
}

}  // namespace
}  // namespace tlm
