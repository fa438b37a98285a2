// tlm ls, plan, rename and undo as scripts use them: output, exit codes, dry-run truth.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace tlm {
namespace {

namespace fs = std::filesystem;

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"b.mp3", "A.mp3", "Track 10.mp3", "Track 2.mp3", "x.wav"})
      music_.Write(name, std::string("audio of ") + name);
  }
  test::CommandOutcome Tlm(const std::string& args) {
    return test::RunCommand("cd '" + music_.Path() + "' && TALLOWMERE_SETTINGS='" + state_.Path() +
                                "/tlm.xml' " TLM_BINARY " " + args,
                            scratch_.Path());
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(music_.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempDir music_, state_, scratch_;
};

TEST_F(CommandLineTest, GeneralOptions) {
  EXPECT_EQ(Tlm("--version").out, "tlm 1.01\n");
  EXPECT_EQ(Tlm("--help").status, 0);
  EXPECT_EQ(Tlm("plan --help").status, 0);
  const struct Row {
    const char* args;
    int status;
  } rows[] = {
      {"", 2},
      {"frobnicate", 2},
      {"ls", 2},
      {"ls --bogus .", 2},
      {"plan --titles - --trim-left 19 .", 2},
      {"plan --titles - --trim-right x .", 2},
      {"plan .", 2},
      {"ls ./missing", 1},
      {"plan --titles ./missing.txt .", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args);
    const auto run = Tlm(row.args);
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(run.err.empty());
  }
  EXPECT_EQ(Tlm("ls ./missing").err, "tlm ls: File not found\n");
}

TEST_F(CommandLineTest, LsAndPlan) {
  EXPECT_EQ(Tlm("ls .").out, "A.mp3\nb.mp3\nTrack 2.mp3\nTrack 10.mp3\n");
  EXPECT_EQ(Tlm("ls --mask '*.WAV;a*' .").out, "A.mp3\nx.wav\n");
  music_.Write("titles.txt", std::string("  01. Intro \r\n\r\nThird\r\n"));
  EXPECT_EQ(Tlm("plan --trim-left 4 --numbering --titles titles.txt .").out,
            "01 - Intro.mp3\n02 - .mp3\n03 - d.mp3\nTrack 10.mp3\n");
  EXPECT_EQ(Tlm("plan --titles - . < /dev/null").out, "A.mp3\nb.mp3\nTrack 2.mp3\nTrack 10.mp3\n");
}

// Collisions, a cycle and an illegal name: the dry run predicts what the run then does.
TEST_F(CommandLineTest, DryRunPredictsTheRun) {
  music_.Write("titles.txt", std::string("b\nA\nAC/DC\nTrack 10\n"));
  const auto names = Names();
  const auto dry = Tlm("rename --dry-run --titles titles.txt .");
  EXPECT_EQ(dry.status, 1);
  EXPECT_EQ(dry.out,
            "A.mp3 -> b.mp3 (will fail: target exists)\n"
            "b.mp3 -> A.mp3 (will fail: target exists)\n"
            "Track 2.mp3 -> AC/DC.mp3 (will fail: illegal name)\n"
            "Track 10.mp3 -> Track 10.mp3\n"
            "Files processed: 4\nFiles renamed: 1\n");
  EXPECT_EQ(Names(), names);

  const auto run = Tlm("rename --titles titles.txt .");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Files processed: 4\nFiles renamed: 1\n");
  EXPECT_NE(run.err.find("not renamed: Track 2.mp3 -> AC/DC.mp3: illegal name"), std::string::npos);
  EXPECT_EQ(Names(), names);
}

// DIR relative to where tlm starts, in any spelling, names the same folder for the dry run, the
// run and the undo.
TEST_F(CommandLineTest, EverySpellingOfTheFolderNamesTheSameFolder) {
  fs::create_directory(music_ / "album");
  for (const char* name : {"album/a.mp3", "album/b.mp3"}) music_.Write(name, std::string("x"));
  music_.Write("titles.txt", std::string("One\nTwo\n"));
  const std::string self = fs::path(music_.Path()).filename().string();
  const std::string predicted =
      "a.mp3 -> One.mp3\nb.mp3 -> Two.mp3\n"
      "Files processed: 2\nFiles renamed: 2\n";
  for (const std::string& dir :
       {std::string("album"), std::string("album/"), std::string("./album"),
        "../" + self + "/album", music_ / "album"}) {
    SCOPED_TRACE(dir);
    const auto dry = Tlm("rename --dry-run --titles titles.txt '" + dir + "'");
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out, predicted);
  }
  const auto run = Tlm("rename --titles titles.txt album");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(music_ / "album/One.mp3"));
  EXPECT_EQ(Tlm("undo ./album/").status, 0);
  EXPECT_TRUE(fs::exists(music_ / "album/a.mp3"));
}

TEST_F(CommandLineTest, RenameWithTagsThenUndo) {
  for (const char* name : {"A.mp3", "b.mp3"}) music_.Write(name, std::string(500, 'x'));
  music_.Write("titles.txt", std::string("One\nTwo\n"));
  const auto before = Names();
  const auto run = Tlm("rename --tags --artist Me --year 2024 --titles titles.txt .");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Files processed: 2\nFiles renamed: 2\n");
  EXPECT_EQ(test::TempDir::Read(music_ / "One.mp3").size(), 628u);

  const auto undo = Tlm("undo .");
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(undo.out, "Files processed: 2\nFiles renamed: 2\n");
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(test::TempDir::Read(music_ / "A.mp3"), std::vector<std::uint8_t>(500, 'x'));
  EXPECT_EQ(Tlm("undo .").status, 1);
}

}  // namespace
}  // namespace tlm
