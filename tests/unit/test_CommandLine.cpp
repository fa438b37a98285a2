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

// The collation library is loaded only when a name needs it: not to start, not for help, file
// information or a folder of plain ASCII names.
TEST_F(CommandLineTest, CollationLoadedOnlyForNamesThatNeedIt) {
  const auto loadsIcu = [&](const std::string& args) {
    const auto run = test::RunCommand("cd '" + music_.Path() +
                                          "' && env -u LC_ALL -u LC_COLLATE LANG=C.UTF-8 "
                                          "LD_DEBUG=files " TLM_BINARY " " +
                                          args,
                                      scratch_.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    return run.err.find("libicui18n") != std::string::npos;
  };
  EXPECT_FALSE(loadsIcu("--version"));
  EXPECT_FALSE(loadsIcu("--help"));
  EXPECT_FALSE(loadsIcu("ls ."));
  music_.Write("tone.mp3", std::string(400, 't'));
  EXPECT_FALSE(loadsIcu("info --json tone.mp3"));
  music_.Write("Zo\u00EB.mp3", std::string("z"));
  EXPECT_TRUE(loadsIcu("ls ."));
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

// Every spelling of one folder gives the same result, whatever directory tlm starts in. The
// folder holds a subfolder of the same name with the same files, which must stay untouched.
TEST(CommandLineDirectories, EverySpellingNamesTheSameFolder) {
  const struct Row {
    const char* name;
    std::string start;  // relative to the root
    std::string dir;    // DIR as typed; "@" stands for the root
    std::string folder;
  } rows[] = {
      {"plain", "x", "d", "x/d"},
      {"trailing slash", "x", "d/", "x/d"},
      {"dot slash", "x", "./d", "x/d"},
      {"parent", "w", "../x/d", "x/d"},
      {"blank in the path", "x", "a b/d", "x/a b/d"},
      {"absolute", "w", "@/x/d", "x/d"},
      {"dot from inside", "x/d", ".", "x/d"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir root, state, scratch;
    for (const std::string& folder : {row.folder, row.folder + "/d", std::string("w")}) {
      fs::create_directories(root / folder);
      if (folder != "w")
        for (const char* name : {"a.mp3", "b.mp3"})
          root.Write(folder + "/" + name, std::string(500, 'x'));
    }
    root.Write(row.start + "/t.txt", std::string("One\nTwo\n"));
    const std::string dir = row.dir[0] == '@' ? root.Path() + row.dir.substr(1) : row.dir;
    const auto tlm = [&](const std::string& args) {
      return test::RunCommand("cd '" + (root / row.start) + "' && TALLOWMERE_SETTINGS='" +
                                  state.Path() + "/tlm.xml' " TLM_BINARY " " + args + " '" + dir +
                                  "'",
                              scratch.Path());
    };
    const auto names = [&](const std::string& folder) {
      std::vector<std::string> found;
      for (const auto& entry : fs::directory_iterator(root / folder))
        if (entry.path().extension() == ".mp3") found.push_back(entry.path().filename().string());
      std::sort(found.begin(), found.end());
      return found;
    };
    const std::vector<std::string> before{"a.mp3", "b.mp3"}, after{"One.mp3", "Two.mp3"};
    const std::string summary = "Files processed: 2\nFiles renamed: 2\n";

    EXPECT_EQ(tlm("ls").out, "a.mp3\nb.mp3\n");
    EXPECT_EQ(tlm("plan --titles t.txt").out, "One.mp3\nTwo.mp3\n");
    const auto info = tlm("info");
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("/a.mp3\nValid MPEG: No"), std::string::npos) << info.out;
    EXPECT_EQ(tlm("rename --dry-run --titles t.txt").out,
              "a.mp3 -> One.mp3\nb.mp3 -> Two.mp3\n" + summary);
    const auto run = tlm("rename --titles t.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, summary);
    EXPECT_EQ(names(row.folder), after);
    EXPECT_EQ(names(row.folder + "/d"), before);
    const auto undo = tlm("undo");
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(undo.out, summary);
    EXPECT_EQ(names(row.folder), before);
    EXPECT_EQ(names(row.folder + "/d"), before);
  }
}

// Titles that would cut, hide or empty a name: the dry run says what the run then does.
TEST_F(CommandLineTest, HostileTitlesDryRunEqualsRun) {
  music_.Write("titles.txt", std::string("Bad\0Name\n   \n.\nAC/DC\n", 20));
  const auto dry = Tlm("rename --dry-run --titles titles.txt .");
  EXPECT_EQ(dry.out, std::string("A.mp3 -> Bad\0Name.mp3 (will fail: NUL byte in the name)\n", 56) +
                         "b.mp3 -> .mp3 (will fail: empty name)\n"
                         "Track 2.mp3 -> ..mp3\n"
                         "Track 10.mp3 -> AC/DC.mp3 (will fail: illegal name)\n"
                         "Files processed: 4\nFiles renamed: 1\n");
  const auto run = Tlm("rename --titles titles.txt .");
  EXPECT_EQ(run.out, "Files processed: 4\nFiles renamed: 1\n");
  EXPECT_NE(run.err.find("not renamed: b.mp3 -> .mp3: empty name"), std::string::npos);
  EXPECT_EQ(Names(), (std::vector<std::string>{"..mp3", "A.mp3", "Track 10.mp3", "b.mp3",
                                               "titles.txt", "x.wav"}));
}

// A titles file splits into lines the way the window's titles box does.
TEST_F(CommandLineTest, TitleLineBreaks) {
  const struct Row {
    const char* name;
    std::string titles;
    std::string preview;
  } rows[] = {
      {"lf", "W\nX\nY\nZ\n", "W.mp3\nX.mp3\nY.mp3\nZ.mp3\n"},
      {"crlf", "W\r\nX\r\nY\r\nZ\r\n", "W.mp3\nX.mp3\nY.mp3\nZ.mp3\n"},
      {"lone cr", "W\rX\rY\rZ\r", "W.mp3\nX.mp3\nY.mp3\nZ.mp3\n"},
      {"a mix", "W\rX\r\nY\nZ", "W.mp3\nX.mp3\nY.mp3\nZ.mp3\n"},
      {"last line without an end", "W\nX", "W.mp3\nX.mp3\nTrack 2.mp3\nTrack 10.mp3\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    music_.Write("titles.txt", row.titles);
    EXPECT_EQ(Tlm("plan --titles titles.txt .").out, row.preview);
  }
}

}  // namespace
}  // namespace tlm
