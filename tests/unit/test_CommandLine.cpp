// tlm ls, plan, rename and undo as scripts use them: output, exit codes, dry-run truth.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "formats/id3v1/ID3v1.h"
#include "formats/id3v2/ID3v2.h"
#include "support/ID3v2Bytes.h"
#include "support/MpegBytes.h"
#include "support/RunCommand.h"
#include "support/SilentMp3.h"
#include "support/TempDir.h"

namespace tlm {
namespace {

namespace fs = std::filesystem;

// Fixture that runs the built tlm binary as a shell command against a throwaway music folder; each
// test gets fresh folders, so renames, tags and undo records never carry over from one test to the
// next.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each file holds a text naming itself, so after a swap or a cycle the content shows where a
    // file went. x.wav lies outside the default mask: "ls ." lists only the four .mp3 files, as A,
    // b, Track 2, Track 10 (case ignored, numbers compared by value).
    for (const char* name : {"b.mp3", "A.mp3", "Track 10.mp3", "Track 2.mp3", "x.wav"})
      music_.Write(name, std::string("audio of ") + name);
  }
  // Runs tlm from inside music_, so "." and relative titles files name that folder, with
  // TALLOWMERE_SETTINGS pointing into state_ so undo records land there. TLM_BINARY sits between
  // adjacent string literals, so it has to expand to a string literal. scratch_ is handed to every
  // RunCommand call.
  test::CommandOutcome Tlm(const std::string& args) {
    return test::RunCommand("cd '" + music_.Path() + "' && TALLOWMERE_SETTINGS='" + state_.Path() +
                                "/tlm.xml' " TLM_BINARY " " + args,
                            scratch_.Path());
  }
  // A bytewise sort, not tlm's order: upper case comes first, so after CleanTitles the list reads
  // 1979.mp3, Intro.mp3, Track 10.mp3, Track 2.mp3, list.txt, x.wav. Every entry counts, titles
  // files and folders included.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(music_.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // music_ holds the files under test, state_ the settings file and the undo journals.
  test::TempDir music_, state_, scratch_;
};

// Usage errors exit 2 and failures at run time (missing paths, unreadable titles) exit 1; every
// failing row must leave standard output empty and say something on standard error. /dev/zero is a
// titles source that never ends, and / is a folder.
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
      {"plan --titles /dev/zero .", 1},
      {"plan --titles / .", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args);
    const auto run = Tlm(row.args);
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(run.err.empty());
  }
  // The error form: program, command, the path as typed, then the system's message.
  EXPECT_EQ(Tlm("ls ./missing").err, "tlm ls: ./missing: No such file or directory\n");

  // Output that cannot be written is an error, whatever the command, help included.
  for (const char* args :
       {"ls . >/dev/full", "plan --titles - . </dev/null >/dev/full", "--help >/dev/full",
        "--version >/dev/full", "plan --help >/dev/full", "info --he >/dev/full"}) {
    // /dev/full takes the open but fails each write with "No space left on device". These runs set
    // no TALLOWMERE_SETTINGS and wrap the command in a subshell; "info --he" is a cut --help.
    SCOPED_TRACE(args);
    const auto full = test::RunCommand(
        "(cd '" + music_.Path() + "' && " TLM_BINARY " " + args + ")", scratch_.Path());
    const std::string error = "tlm: write error: No space left on device\n";
    EXPECT_EQ(full.status, 2);
    // Guards the substr below: with a shorter stderr, size() - error.size() would wrap to a huge
    // position and substr would throw std::out_of_range. Only the end of stderr is pinned, so
    // earlier lines may hold anything.
    ASSERT_GE(full.err.size(), error.size());
    EXPECT_EQ(full.err.substr(full.err.size() - error.size()), error);
  }
}

TEST_F(CommandLineTest, LsAndPlan) {
  EXPECT_EQ(Tlm("ls .").out, "A.mp3\nb.mp3\nTrack 2.mp3\nTrack 10.mp3\n");
  // The mask matches regardless of case, and ';' separates its parts: "*.WAV" catches x.wav, "a*"
  // catches A.mp3.
  EXPECT_EQ(Tlm("ls --mask '*.WAV;a*' .").out, "A.mp3\nx.wav\n");
  music_.Write("titles.txt", std::string("  01. Intro \r\n\r\nThird\r\n"));
  // Trace: "  01. Intro " loses its outer blanks first, then --trim-left 4 cuts "01. ", giving
  // "Intro"; the blank line gives an empty title, "02 - .mp3"; "Third" minus four characters is
  // "d". Track 10 has no title, so it keeps its name and gets no number. CR LF endings are
  // dropped.
  EXPECT_EQ(Tlm("plan --trim-left 4 --numbering --titles titles.txt .").out,
            "01 - Intro.mp3\n02 - .mp3\n03 - d.mp3\nTrack 10.mp3\n");
  // Empty standard input gives no titles, so the plan is the listing unchanged.
  EXPECT_EQ(Tlm("plan --titles - . < /dev/null").out, "A.mp3\nb.mp3\nTrack 2.mp3\nTrack 10.mp3\n");
}

// A pasted track list: numbers and durations go before the plan is built, trims apply after.
TEST_F(CommandLineTest, CleanTitles) {
  // Cleaning drops the leading track number ("1. ", "02 - ") and the duration, in brackets or
  // bare; "1979" survives, so only the first number goes.
  music_.Write("list.txt", std::string("1. Intro (3:21)\n02 - 1979 4:12\n"));
  const struct Row {
    const char* args;
    std::string out;
  } rows[] = {
      {"plan --clean-titles --titles list.txt .", "Intro.mp3\n1979.mp3\n"},
      {"plan --clean-titles --trim-left 1 --numbering --titles list.txt .",
       "01 - ntro.mp3\n02 - 979.mp3\n"},
      {"plan --titles list.txt .", "1. Intro (3:21).mp3\n02 - 1979 4:12.mp3\n"},
      {"rename --dry-run --clean-titles --titles list.txt .",
       "A.mp3 -> Intro.mp3\nb.mp3 -> 1979.mp3\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args);
    const auto run = Tlm(row.args);
    EXPECT_EQ(run.status, 0);
    // Only a prefix is compared: plan also lists the two untitled Track files, and the dry run
    // ends with summary lines. The trim row shows cleaning comes first: "Intro", then one
    // character cut, "ntro".
    EXPECT_EQ(run.out.substr(0, row.out.size()), row.out);
  }
  // Only A.mp3 and b.mp3 change names; the two Track files had no title.
  ASSERT_EQ(Tlm("rename --clean-titles --titles list.txt .").status, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"1979.mp3", "Intro.mp3", "Track 10.mp3",
                                               "Track 2.mp3", "list.txt", "x.wav"}));
}

// A list with one line missing: from there on the durations disagree, and the dry run and the
// JSON say so on those lines only; without --clean-titles nothing is compared.
TEST_F(CommandLineTest, CleanTitlesFlagsAShiftedList) {
  // Silent files of 5, 12, 20 and 30 seconds. The list skips track 2, so a gets One (0:05 against
  // 5 s, fine), b gets Three (0:20 against 0:12) and c gets Four (0:30 against 0:20); d.mp3 has no
  // title. The test is skipped when test::WriteSilentMp3 returns false.
  fs::create_directory(music_ / "album");
  const struct {
    const char* name;
    int seconds;
  } files[] = {{"a.mp3", 5}, {"b.mp3", 12}, {"c.mp3", 20}, {"d.mp3", 30}};
  for (const auto& file : files)
    if (!test::WriteSilentMp3(music_ / ("album/" + std::string(file.name)), file.seconds))
      GTEST_SKIP() << "lame is not installed";
  music_.Write("list.txt", std::string("1. One (0:05)\n3. Three (0:20)\n4. Four 0:30\n"));

  const auto dry = Tlm("rename --dry-run --clean-titles --titles list.txt album");
  EXPECT_EQ(dry.status, 0);
  // Everything before the "Files processed" summary.
  EXPECT_EQ(dry.out.substr(0, dry.out.find("Files")),
            "a.mp3 -> One.mp3\nb.mp3 -> Three.mp3\nc.mp3 -> Four.mp3\n");
  EXPECT_EQ(dry.err,
            "tlm rename: warning: Three.mp3: duration differs: 0:20 in the list, 0:12 in the file\n"
            "tlm rename: warning: Four.mp3: duration differs: 0:30 in the list, 0:20 in the file\n"
            "tlm rename: 3 titles for 4 files: 1 file without a title\n");

  // The warning array as it must appear on b.mp3's entry; the first JSON line, for a.mp3, must
  // carry an empty one.
  const std::string warned =
      "\"warnings\":[\"duration differs: 0:20 in the list, 0:12 in the file\"]";
  for (const char* args : {"plan --json --clean-titles --titles list.txt album",
                           "rename --dry-run --json --clean-titles --titles list.txt album"}) {
    SCOPED_TRACE(args);
    const auto json = Tlm(args);
    EXPECT_EQ(json.status, 0);
    const std::string first = json.out.substr(0, json.out.find('\n'));
    EXPECT_NE(first.find("\"warnings\":[]"), std::string::npos) << first;
    EXPECT_NE(
        json.out.find("\"new\":\"Three.mp3\",\"status\":\"rename\",\"reason\":null," + warned),
        std::string::npos)
        << json.out;
  }
  // Without --clean-titles the durations are not compared, so only the count note is left.
  EXPECT_EQ(Tlm("rename --dry-run --titles list.txt album").err,
            "tlm rename: 3 titles for 4 files: 1 file without a title\n");

  // The real run keeps the warning in its JSON, with the status now "renamed".
  const auto run = Tlm("rename --json --clean-titles --titles list.txt album");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"status\":\"renamed\",\"reason\":null," + warned), std::string::npos)
      << run.out;
}

// A CUE sheet and an extended playlist give titles and durations: a list one track short is
// flagged without --clean-titles. A playlist of file names alone gives no titles and says so.
TEST_F(CommandLineTest, CueSheetsAndPlaylistsAsTitles) {
  // Durations come from the INDEX times: track 2 runs from 00:05 to 00:25, 20 seconds, against
  // b.mp3's 12, so it is flagged; track 3 has no following INDEX, and no warning is expected for
  // it. The sheet uses CR LF endings.
  fs::create_directory(music_ / "album");
  const std::pair<const char*, int> files[] = {{"a.mp3", 5}, {"b.mp3", 12}, {"c.mp3", 20}};
  for (const auto& [name, seconds] : files)
    if (!test::WriteSilentMp3(music_ / ("album/" + std::string(name)), seconds))
      GTEST_SKIP() << "lame is not installed";
  music_.Write("album.cue",
               std::string("\xEF\xBB\xBFPERFORMER \"Band\"\r\nFILE \"album.wav\" WAVE\r\n"
                           "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n"
                           "    INDEX 01 00:00:00\r\n"
                           "  TRACK 02 AUDIO\r\n    TITLE \"Caf\xE9\"\r\n"
                           "    INDEX 01 00:05:00\r\n"
                           "  TRACK 03 AUDIO\r\n    TITLE \"Four\"\r\n"
                           "    INDEX 01 00:25:00\r\n"));
  // Each #EXTINF gives seconds before the comma and the title after it: 5, 20 and 30 against files
  // of 5, 12 and 20 seconds flag Three and Four but not One. The paths under each #EXTINF point
  // nowhere in the test folder, yet the titles are used.
  music_.Write("album.m3u", std::string("#EXTM3U\n#EXTINF:5,One\n/x/1.mp3\n#EXTINF:20,Three\n"
                                        "/x/3.mp3\n#EXTINF:30,Four\n/x/4.mp3\n"));
  const struct Row {
    const char* args;
    std::string out, err;
  } rows[] = {
      {"rename --dry-run --titles album.cue album",
       "a.mp3 -> One.mp3\nb.mp3 -> Caf\xC3\xA9.mp3\nc.mp3 -> Four.mp3\n",
       "tlm rename: warning: Caf\xC3\xA9.mp3: duration differs: 0:20 in the list, 0:12 in the "
       "file\n"},
      {"rename --dry-run --titles album.m3u album",
       "a.mp3 -> One.mp3\nb.mp3 -> Three.mp3\nc.mp3 -> Four.mp3\n",
       "tlm rename: warning: Three.mp3: duration differs: 0:20 in the list, 0:12 in the file\n"
       "tlm rename: warning: Four.mp3: duration differs: 0:30 in the list, 0:20 in the file\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args);
    const auto run = Tlm(row.args);
    EXPECT_EQ(run.status, 0);
    // Compared up to the summary; stderr must match exactly, so no count note may appear: three
    // titles meet three files.
    EXPECT_EQ(run.out.substr(0, run.out.find("Files")), row.out);
    EXPECT_EQ(run.err, row.err);
  }
  // plan --json carries the CUE warning too, without --clean-titles.
  const auto json = Tlm("plan --json --titles album.cue album");
  EXPECT_NE(
      json.out.find("\"warnings\":[\"duration differs: 0:20 in the list, 0:12 in the file\"]"),
      std::string::npos)
      << json.out;

  // A playlist of bare paths has no #EXTINF lines: plan exits 1 and prints nothing rather than
  // taking the paths as titles.
  music_.Write("paths.m3u", std::string("/music/a.mp3\n/music/b.mp3\n"));
  const auto paths = Tlm("plan --titles paths.m3u album");
  EXPECT_EQ(paths.status, 1);
  EXPECT_EQ(paths.out, "");
  EXPECT_EQ(paths.err,
            "tlm plan: the playlist paths.m3u gives no titles: it has no #EXTINF lines\n");
}

// The number's width: two digits by default, more on request or by the number of files.
TEST_F(CommandLineTest, NumberingWidth) {
  // Only two titles for four files, so every run also writes a count note to standard error.
  music_.Write("titles.txt", std::string("One\nTwo\n"));
  const struct Row {
    const char* args;
    int status;
    std::string out, err;
  } rows[] = {
      {"plan --numbering --titles titles.txt .", 0, "01 - One.mp3\n02 - Two.mp3\n", ""},
      {"plan --numbering --numbering-width 4 --titles titles.txt .", 0,
       "0001 - One.mp3\n0002 - Two.mp3\n", ""},
      {"plan --numbering --numbering-width auto --titles titles.txt .", 0,
       "01 - One.mp3\n02 - Two.mp3\n", ""},
      {"rename --dry-run --numbering --numbering-width=3 --titles titles.txt .", 0,
       "A.mp3 -> 001 - One.mp3\nb.mp3 -> 002 - Two.mp3\n", ""},
      {"plan --numbering --numbering-width 5 --titles titles.txt .", 2, "",
       "tlm plan: --numbering-width must be auto, 2, 3 or 4\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args);
    const auto run = Tlm(row.args);
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.out.substr(0, row.out.size()), row.out);
    // Standard error is checked only where a row expects a message, since the other rows still
    // carry the count note for two titles and four files.
    if (!row.err.empty()) {
      EXPECT_EQ(run.err.substr(0, row.err.size()), row.err);
    }
  }
}

// Bad input: each gives its own message, naming what it is about, and its exit status.
TEST_F(CommandLineTest, BadInputs) {
  // locked.txt loses all permission bits. Root reads it anyway, so under geteuid() == 0 its row
  // expects the single title to be used, status 0, with the count note as the first line of
  // stderr.
  music_.Write("titles.txt", std::string("One\n"));
  fs::create_directory(music_ / "folder");
  music_.Write("locked.txt", std::string("One\n"));
  fs::permissions(music_ / "locked.txt", fs::perms::none);
  const bool root = ::geteuid() == 0;
  const struct Row {
    const char* name;
    std::string args;
    int status;
    std::string err;  // the first line of standard error
  } rows[] = {
      {"missing DIR", "rename --titles titles.txt", 2, "tlm rename: expected one directory"},
      {"a file as DIR", "ls titles.txt", 1, "tlm ls: titles.txt: Not a directory"},
      {"a missing DIR", "ls /nonexistent", 1, "tlm ls: /nonexistent: No such file or directory"},
      {"a missing titles file", "plan --titles gone.txt .", 1,
       "tlm plan: can not read gone.txt: No such file or directory"},
      {"a folder as titles", "plan --titles folder .", 1,
       "tlm plan: can not read folder: it is a folder"},
      {"an unreadable titles file", "plan --titles locked.txt .", root ? 0 : 1,
       root ? "tlm plan: 1 title for 4 files: 3 files without a title"
            : "tlm plan: can not read locked.txt: Permission denied"},
      {"tag option without --tags", "rename --artist X --titles titles.txt .", 2,
       "tlm rename: --artist needs --tags"},
      {"--id3v2 without --tags", "rename --id3v2 --titles titles.txt .", 2,
       "tlm rename: --id3v2 needs --tags"},
      {"--track-numbers without --tags", "rename --dry-run --track-numbers --titles titles.txt .",
       2, "tlm rename: --track-numbers needs --tags"},
      {"a trim of 19", "plan --trim-left 19 --titles titles.txt .", 2,
       "tlm plan: --trim-left must be a whole number 0..18"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto run = Tlm(row.args);
    EXPECT_EQ(run.status, row.status);
    // Only the first line of standard error is compared.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), row.err);
  }
}

// Machine-readable plan and runs: one valid JSON object per entry, then the summary.
TEST_F(CommandLineTest, JsonPlanAndRename) {
  // Three files get MPEG audio; Track 10.mp3 keeps its text and gets no title. Plan's JSON is
  // compared whole: one object per titled file, none for Track 10.mp3 and no summary line.
  // ".Hidden" earns "will be hidden", and "b" leaves b.mp3 "unchanged".
  for (const char* name : {"A.mp3", "b.mp3", "Track 2.mp3"})
    music_.Write(name, test::MpegAudio(300));
  music_.Write("titles.txt", std::string(".Hidden\nb\n\xE6\x97\xA5\xE6\x9C\xAC\n"));
  const auto plan = Tlm("plan --json --titles titles.txt .");
  EXPECT_EQ(plan.status, 0);
  EXPECT_EQ(plan.out,
            "{\"index\":0,\"old\":\"A.mp3\",\"new\":\".Hidden.mp3\",\"status\":\"rename\","
            "\"reason\":null,\"warnings\":[\"will be hidden\"]}\n"
            "{\"index\":1,\"old\":\"b.mp3\",\"new\":\"b.mp3\",\"status\":\"unchanged\","
            "\"reason\":null,\"warnings\":[]}\n"
            "{\"index\":2,\"old\":\"Track 2.mp3\",\"new\":\"\xE6\x97\xA5\xE6\x9C\xAC.mp3\","
            "\"status\":\"rename\",\"reason\":null,\"warnings\":[]}\n");
  // With --tags, one entry must carry the ID3v1 warning; only the third title has bytes above
  // 0x7F. The summary's "renamed" counts all three titled files, b.mp3 included, "files" all four
  // listed and "titles" the three lines.
  const auto dry = Tlm("rename --dry-run --json --tags --titles titles.txt .");
  EXPECT_NE(dry.out.find("\"warnings\":[\"characters an ID3v1 tag cannot hold will be written "
                         "as ?\"]"),
            std::string::npos)
      << dry.out;
  EXPECT_NE(
      dry.out.find("{\"summary\":{\"processed\":3,\"renamed\":3,\"files\":4,\"titles\":3}}\n"),
      std::string::npos)
      << dry.out;
  const auto run = Tlm("rename --json --titles titles.txt .");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"status\":\"renamed\""), std::string::npos);
  EXPECT_NE(run.out.find("\"status\":\"unchanged\""), std::string::npos);
  EXPECT_NE(
      run.out.find("{\"summary\":{\"processed\":3,\"renamed\":3,\"files\":4,\"titles\":3}}\n"),
      std::string::npos)
      << run.out;
}

// Collisions, a cycle and an illegal name: the dry run predicts what the run then does.
TEST_F(CommandLineTest, DryRunPredictsTheRun) {
  // A and b trade names, "AC/DC" holds a '/', and Track 10 gets its own name back. The dry run
  // exits 1 because one rename is predicted to fail, and "Files renamed: 3" counts A, b and the
  // unchanged Track 10.
  music_.Write("titles.txt", std::string("b\nA\nAC/DC\nTrack 10\n"));
  const auto names = Names();
  const auto dry = Tlm("rename --dry-run --titles titles.txt .");
  EXPECT_EQ(dry.status, 1);
  EXPECT_EQ(dry.out,
            "A.mp3 -> b.mp3\n"
            "b.mp3 -> A.mp3\n"
            "Track 2.mp3 -> AC/DC.mp3 (will fail: illegal name)\n"
            "Track 10.mp3 -> Track 10.mp3\n"
            "Files processed: 4\nFiles renamed: 3\n");
  // The dry run must touch nothing.
  EXPECT_EQ(Names(), names);
  // The names are the same before and after the swap, so only the content shows that A.mp3 moved.
  const auto contentOfA = test::TempDir::Read(music_ / "A.mp3");

  const auto run = Tlm("rename --titles titles.txt .");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Files processed: 4\nFiles renamed: 3\n");
  EXPECT_EQ(test::TempDir::Read(music_ / "b.mp3"), contentOfA);  // A and b traded names
  EXPECT_NE(run.err.find("not renamed: Track 2.mp3 -> AC/DC.mp3: illegal name"), std::string::npos);
  // Track 2.mp3 stays put, so the name list is unchanged.
  EXPECT_EQ(Names(), names);
}

// A -> b, b -> Track 2 and Track 2 -> A close a three-file cycle in which each target name is held
// by another file of the run; all four count as renamed, Track 10 with its own name. Undo must
// reverse the cycle and bring A.mp3's text back under its name.
TEST_F(CommandLineTest, CycleRenamesAndUndoes) {
  music_.Write("titles.txt", std::string("b\nTrack 2\nA\nTrack 10\n"));
  const auto before = Names();
  const auto contentOfA = test::TempDir::Read(music_ / "A.mp3");
  const auto dry = Tlm("rename --dry-run --titles titles.txt .");
  EXPECT_EQ(dry.out,
            "A.mp3 -> b.mp3\nb.mp3 -> Track 2.mp3\nTrack 2.mp3 -> A.mp3\n"
            "Track 10.mp3 -> Track 10.mp3\nFiles processed: 4\nFiles renamed: 4\n");
  const auto run = Tlm("rename --titles titles.txt .");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Files processed: 4\nFiles renamed: 4\n");
  EXPECT_EQ(test::TempDir::Read(music_ / "b.mp3"), contentOfA);  // a three-file cycle
  EXPECT_EQ(Tlm("undo .").status, 0);
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(test::TempDir::Read(music_ / "A.mp3"), contentOfA);
}

TEST_F(CommandLineTest, RenameWithTagsThenUndo) {
  const std::string audio = test::MpegAudio(500, 'x');
  for (const char* name : {"A.mp3", "b.mp3"}) music_.Write(name, audio);
  music_.Write("titles.txt", std::string("One\nTwo\n"));
  const auto before = Names();
  const auto run = Tlm("rename --tags --artist Me --year 2024 --titles titles.txt .");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Files processed: 2\nFiles renamed: 2\n");
  // The expected 628 bytes are 128 more than the 500 passed to MpegAudio.
  EXPECT_EQ(test::TempDir::Read(music_ / "One.mp3").size(), 628u);

  // Undo reports in the run's form and gives back the audio bytes, dropping what --tags added; a
  // second undo finds nothing and exits 1.
  const auto undo = Tlm("undo .");
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(undo.out, "Files processed: 2\nFiles renamed: 2\n");
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(test::TempDir::Read(music_ / "A.mp3"),
            std::vector<std::uint8_t>(audio.begin(), audio.end()));
  EXPECT_EQ(Tlm("undo .").status, 1);
}

// An ID3v2.4 tag holding a title and a composer, without padding, then some MPEG audio.
std::string FileWithID3v2Title(const std::string& title) {
  // A frame: four-byte ID, a four-byte size of which only the last byte is set, two flag bytes,
  // then the text after a zero encoding byte. The header likewise sets only its last size byte, so
  // the frames must stay under 128 bytes, ID3v2 tag sizes using seven bits per byte. For "Old" the
  // frames take 14 and 19 bytes, 33 in all.
  const auto frame = [](const std::string& id, const std::string& text) {
    const std::string data = '\0' + text;
    return id + std::string(3, '\0') + static_cast<char>(data.size()) + std::string(2, '\0') + data;
  };
  const std::string frames = frame("TIT2", title) + frame("TCOM", "Composer");
  // The explicit length 9 keeps the zero bytes, which would otherwise end the literal after
  // "ID3\x04".
  return std::string("ID3\x04\0\0\0\0\0", 9) + static_cast<char>(frames.size()) + frames +
         test::MpegAudio(600, '\x55');
}

// Without --id3v2, a file whose ID3v2 title differs from its new one is warned of, in the dry
// run's text and JSON and in the run's JSON; with --id3v2 the title is written instead.
TEST_F(CommandLineTest, ID3v2TitleWarning) {
  // A.mp3's tag says "Old" while its new name says "One", so it is warned of; b.mp3's tag already
  // says "Two", so it is not. Two titles for four files give the count line.
  music_.Write("A.mp3", FileWithID3v2Title("Old"));
  music_.Write("b.mp3", FileWithID3v2Title("Two"));
  music_.Write("titles.txt", std::string("One\nTwo\n"));
  const std::string warning = "players will show the ID3v2 title";
  const auto dry = Tlm("rename --dry-run --tags --titles titles.txt .");
  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(dry.err, "tlm rename: warning: One.mp3: " + warning +
                         "\ntlm rename: 2 titles for 4 files: 2 files without a title\n");
  const auto json = Tlm("rename --dry-run --json --tags --titles titles.txt .");
  EXPECT_NE(json.out.find("\"new\":\"One.mp3\",\"status\":\"rename\",\"reason\":null,"
                          "\"warnings\":[\"" +
                          warning + "\"]"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"new\":\"Two.mp3\",\"status\":\"rename\",\"reason\":null,"
                          "\"warnings\":[]"),
            std::string::npos)
      << json.out;
  // With --id3v2 the title is written, and without --tags no tag is touched; either way no
  // warning.
  for (const char* args : {"rename --dry-run --tags --id3v2 --titles titles.txt .",
                           "rename --dry-run --titles titles.txt ."}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Tlm(args).err.find(warning), std::string::npos);
  }
  // The real run's JSON keeps the warning, followed by the tag reported "saved".
  const auto run = Tlm("rename --json --tags --titles titles.txt .");
  EXPECT_NE(run.out.find("\"warnings\":[\"" + warning + "\"],\"tag\":\"saved\""), std::string::npos)
      << run.out;
}

// Both tags and the track numbers are written through the run, and undo puts back every byte,
// the ID3v2 tag that had to grow included.
TEST_F(CommandLineTest, RenameWithID3v2AndTrackNumbersThenUndo) {
  // With the Track files gone two files remain, so the track numbers read "1/2" and "2/2". A.mp3
  // keeps its ID3v2.4 tag, which has no padding and must grow to take the new frames; b.mp3 has no
  // tag and is expected to get version 3.
  fs::remove(music_ / "Track 2.mp3");
  fs::remove(music_ / "Track 10.mp3");
  const std::string tagged = FileWithID3v2Title("Old"), plain = test::MpegAudio(700, '\x66');
  music_.Write("A.mp3", tagged);
  music_.Write("b.mp3", plain);
  music_.Write("titles.txt", std::string("\xE5\xA4\x9C\xE3\x81\xAB\nTwo\n"));
  const auto run =
      Tlm("rename --tags --id3v2 --track-numbers --artist Me --album Al --titles titles.txt .");
  ASSERT_EQ(run.status, 0) << run.err;
  const struct {
    std::string name, title, track;
    int version;
  } files[] = {{"\xE5\xA4\x9C\xE3\x81\xAB.mp3", "\xE5\xA4\x9C\xE3\x81\xAB", "1/2", 4},
               {"Two.mp3", "Two", "2/2", 3}};
  for (std::size_t i = 0; i < std::size(files); ++i) {
    SCOPED_TRACE(files[i].name);
    TID3v2 v2;
    ASSERT_TRUE(v2.LoadFile(music_ / files[i].name));
    EXPECT_EQ(v2.Version(), files[i].version);
    EXPECT_EQ(v2.Title(), files[i].title);
    EXPECT_EQ(v2.Artist(), "Me");
    EXPECT_EQ(v2.Album(), "Al");
    EXPECT_EQ(v2.TrackText(), files[i].track);
    TID3v1 v1;
    ASSERT_TRUE(v1.LoadFile(music_ / files[i].name));
    // The ID3v1 track is the file's position, 1 or 2.
    EXPECT_EQ(v1.Track(), i + 1);
  }
  // Rewriting the ID3v2 tag keeps frames the run does not set, such as the composer.
  TID3v2 kept;
  ASSERT_TRUE(kept.LoadFile(music_ / files[0].name));
  EXPECT_EQ(kept.Composer(), "Composer");

  // Undo must restore every byte of both files, the grown tag included, not just the names.
  const auto undo = Tlm("undo .");
  EXPECT_EQ(undo.status, 0) << undo.err;
  const auto bytes = [](const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
  };
  EXPECT_EQ(test::TempDir::Read(music_ / "A.mp3"), bytes(tagged));
  EXPECT_EQ(test::TempDir::Read(music_ / "b.mp3"), bytes(plain));
}

// A file that takes no tag, a tag that the ID3v2 write keeps, a year kept and a failed rename:
// the dry run warns, the run's JSON says "skipped" with the reason, stderr tells each, and the
// files left alone keep every byte until undo puts the names back.
TEST_F(CommandLineTest, SkippedAndKeptTagsAreTold) {
  const std::string audio = test::MpegAudio(600, 'a');
  const std::string latin(1, '\0');
  // Builds an ID3v2.3 tag of one frame whose declared size is given apart from its data, so a
  // frame can claim more bytes than it holds: TCOM claims 500 and holds 9, which makes b.mp3's tag
  // damaged; TYER claims 5 and holds the zero encoding byte and "1990", exactly 5.
  const auto v23 = [](const std::string& frame, std::uint32_t size, const std::string& data) {
    const std::string body = frame + test::Be32(size) + std::string(2, '\0') + data;
    return std::string("ID3\x03\0\0", 6) + test::Syncsafe(static_cast<std::uint32_t>(body.size())) +
           body;
  };
  // A folder named Four.mp3 takes the target name, so Track 10.mp3 is not renamed and its tag is
  // not written.
  fs::create_directory(music_ / "Four.mp3");  // the last rename fails: the name is taken
  const struct Row {
    const char* old;
    std::string bytes;
    const char* newName;
    std::string warning;  // of the dry run
    std::string tag, reason;
  } rows[] = {
      // A FLAC mark before MPEG audio: a FLAC file TagLib cannot read. It takes a tag of its own,
      // so the dry run warns of nothing.
      {"A.mp3", "fLaC" + audio, "One.mp3", "", "skipped", "tag kept: the tag cannot be read"},
      {"b.mp3", v23("TCOM", 500, latin + "Composer") + audio, "Two.mp3",
       "ID3v2 tag kept: the tag is damaged", "skipped", "ID3v2 tag kept: the tag is damaged"},
      {"Track 2.mp3", v23("TYER", 5, latin + "1990") + audio, "Three.mp3",
       "year kept: ID3v2.3 holds four digits", "saved", ""},
      {"Track 10.mp3", audio, "Four.mp3", "", "skipped",
       "not tagged: Track 10.mp3 -> Four.mp3 was not renamed"},
  };
  for (const Row& row : rows) music_.Write(row.old, row.bytes);
  music_.Write("titles.txt", std::string("One\nTwo\nThree\nFour\n"));
  // ID3v2.3 holds a four-digit year, so --year 99 leaves Track 2.mp3 at 1990 while its title is
  // still saved.
  const std::string options = "--tags --id3v2 --year 99 --titles titles.txt .";

  const auto dry = Tlm("rename --dry-run " + options);
  const auto dryJson = Tlm("rename --dry-run --json " + options);
  const auto run = Tlm("rename --json " + options);
  // One failed rename makes the run exit 1; no file may fail with the generic "Can not save tag"
  // message.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.find("Can not save tag"), std::string::npos) << run.err;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.old);
    const std::string newName = row.newName;
    if (!row.warning.empty()) {
      EXPECT_NE(dry.err.find("tlm rename: warning: " + newName + ": " + row.warning + "\n"),
                std::string::npos)
          << dry.err;
      EXPECT_NE(dryJson.out.find("\"new\":\"" + newName +
                                 "\",\"status\":\"rename\",\"reason\":null,"
                                 "\"warnings\":[\"" +
                                 row.warning + "\"]}"),
                std::string::npos)
          << dryJson.out;
    }
    // JSON null when the row has no reason, otherwise a quoted string.
    const std::string reason = row.reason.empty() ? "null" : "\"" + row.reason + "\"";
    EXPECT_NE(run.out.find("\"new\":\"" + newName + "\",\"status\":\""), std::string::npos);
    EXPECT_NE(run.out.find("\"tag\":\"" + row.tag + "\",\"tag_reason\":" + reason + "}"),
              std::string::npos)
        << run.out;
    if (row.tag == "skipped") {
      // A "not tagged" reason already names both files and is printed as it stands; any other
      // follows the new name, as in "tlm rename: Two.mp3: ID3v2 tag kept: the tag is damaged".
      const std::string told =
          row.reason.rfind("not tagged", 0) == 0 ? row.reason : newName + ": " + row.reason;
      EXPECT_NE(run.err.find("tlm rename: " + told + "\n"), std::string::npos) << run.err;
      // A skipped file keeps every byte; the one whose rename failed is found under its old name.
      const std::string now = row.reason.rfind("not tagged", 0) == 0 ? row.old : newName;
      const auto bytes = test::TempDir::Read(music_ / now);
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), row.bytes);
    }
  }
  // Three.mp3 was saved: new title, old year.
  TID3v2 three;
  ASSERT_TRUE(three.LoadFile(music_ / "Three.mp3"));
  EXPECT_EQ(three.Title(), "Three");
  EXPECT_EQ(three.Year(), "1990");

  // Undo renames the three moved files back, and every byte is as first written, the tag saved on
  // Track 2.mp3 taken back too.
  EXPECT_EQ(Tlm("undo .").status, 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.old);
    const auto bytes = test::TempDir::Read(music_ / row.old);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), row.bytes);
  }
}

// Every spelling of one folder gives the same result, whatever directory tlm starts in. The
// folder holds a subfolder of the same name with the same files, which must stay untouched.
TEST(CommandLineDirectories, EverySpellingNamesTheSameFolder) {
  // Each row builds its own root: the target folder, a subfolder "d" inside it with the same two
  // files, and an empty start folder w. "@" in dir becomes the root's path, so "@/x/d" reads
  // root.Path() + "/x/d". A plain TEST, since each row needs fresh folders.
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
    // create_directories also makes "x" and "x/a b" on the way; w gets no files.
    for (const std::string& folder : {row.folder, row.folder + "/d", std::string("w")}) {
      fs::create_directories(root / folder);
      if (folder != "w")
        for (const char* name : {"a.mp3", "b.mp3"})
          root.Write(folder + "/" + name, std::string(500, 'x'));
    }
    // The titles file lies in the start folder, so the relative t.txt is found from there while
    // DIR may name another folder.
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
    // 500 'x' bytes are not MPEG, so info says "Valid MPEG: No"; the match on "/a.mp3" requires
    // the file's path to end in its name.
    EXPECT_NE(info.out.find("/a.mp3\nValid MPEG: No"), std::string::npos) << info.out;
    EXPECT_EQ(tlm("rename --dry-run --titles t.txt").out,
              "a.mp3 -> One.mp3\nb.mp3 -> Two.mp3\n" + summary);
    const auto run = tlm("rename --titles t.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, summary);
    // Only the target folder changes; the inner d keeps a.mp3 and b.mp3, before and after undo.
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
  // The length 20 keeps the zero byte and drops the final newline: the lines are "Bad\0Name",
  // three blanks, "." and "AC/DC", the last without an end. The blanks become an empty title and
  // ".mp3" fails as an empty name, while "." gives "..mp3", which is allowed, so only Track 2.mp3
  // is renamed.
  music_.Write("titles.txt", std::string("Bad\0Name\n   \n.\nAC/DC\n", 20));
  const auto dry = Tlm("rename --dry-run --titles titles.txt .");
  // 56 bytes cover that first line with its zero byte: 9 for "A.mp3 -> ", 12 for the name, 34 for
  // the note and 1 for the newline.
  EXPECT_EQ(dry.out, std::string("A.mp3 -> Bad\0Name.mp3 (will fail: NUL byte in the name)\n", 56) +
                         "b.mp3 -> .mp3 (will fail: empty name)\n"
                         "Track 2.mp3 -> ..mp3\n"
                         "Track 10.mp3 -> AC/DC.mp3 (will fail: illegal name)\n"
                         "Files processed: 4\nFiles renamed: 1\n");
  const auto run = Tlm("rename --titles titles.txt .");
  EXPECT_EQ(run.out, "Files processed: 4\nFiles renamed: 1\n");
  EXPECT_NE(run.err.find("not renamed: b.mp3 -> .mp3: empty name"), std::string::npos);
  // Bytewise order puts "..mp3" first.
  EXPECT_EQ(Names(), (std::vector<std::string>{"..mp3", "A.mp3", "Track 10.mp3", "b.mp3",
                                               "titles.txt", "x.wav"}));
}

// Two runs, then two undos, give the original names and bytes; the history lists both runs.
TEST_F(CommandLineTest, TwoRunsTwoUndos) {
  // Both files start from the same audio; the first run also tags.
  const std::string audio = test::MpegAudio(500, 'x');
  for (const char* name : {"A.mp3", "b.mp3"}) music_.Write(name, audio);
  music_.Write("first.txt", std::string("One\nTwo\n"));
  music_.Write("same.txt", std::string("One\n"));
  music_.Write("second.txt", std::string("Uno\nDos\n"));
  const auto before = Names();
  EXPECT_EQ(Tlm("rename --tags --titles first.txt .").status, 0);
  EXPECT_EQ(Tlm("rename --titles same.txt .").status, 0);  // nothing changes: no new entry
  EXPECT_EQ(Tlm("rename --titles second.txt .").status, 0);
  // One line per recorded run, with its count and first rename; the same.txt run changed nothing,
  // so exactly two lines.
  const auto list = Tlm("undo --list .");
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("2 renames  One.mp3 -> Uno.mp3\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("2 renames  A.mp3 -> One.mp3\n"), std::string::npos) << list.out;
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2);
  EXPECT_EQ(Tlm("undo .").status, 0);
  // Two undos unwind both runs, newest first, and the first run's tags go with them.
  EXPECT_EQ(Tlm("undo .").status, 0);
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(test::TempDir::Read(music_ / "A.mp3"),
            std::vector<std::uint8_t>(audio.begin(), audio.end()));
  EXPECT_EQ(Tlm("undo --list .").out, "");
}

// What an undo could not restore is reported, exits 1 and stays the newest run, listed as
// such; a record cut before its run renamed anything is dropped with a note.
TEST_F(CommandLineTest, UndoReportsWhatItLeavesAndDropsACutRecord) {
  // Two files, two runs: A, b become One, Two, then Uno, Dos. A file put at Two.mp3 blocks one
  // step of the undo, so Uno goes back to One but Dos stays; the run stays the newest with one
  // file left, and undo exits 1.
  for (const char* name : {"Track 10.mp3", "Track 2.mp3"}) fs::remove(music_ / name);
  const std::string audio = test::MpegAudio(500, 'x');
  for (const char* name : {"A.mp3", "b.mp3"}) music_.Write(name, audio);
  music_.Write("first.txt", std::string("One\nTwo\n"));
  music_.Write("second.txt", std::string("Uno\nDos\n"));
  ASSERT_EQ(Tlm("rename --titles first.txt .").status, 0);
  ASSERT_EQ(Tlm("rename --titles second.txt .").status, 0);
  music_.Write("Two.mp3", std::string("in the way"));
  const auto undo = Tlm("undo .");
  EXPECT_EQ(undo.status, 1);
  EXPECT_EQ(undo.err, "not undone: Dos.mp3 -> Two.mp3: name taken\n");
  const auto list = Tlm("undo --list .");
  EXPECT_NE(list.out.find("1 rename  Two.mp3 -> Dos.mp3  1 file of the run of "), std::string::npos)
      << list.out;
  EXPECT_NE(list.out.find(" not restored\n"), std::string::npos) << list.out;
  // With the blocker gone, the rest of the second run is undone.
  fs::remove(music_ / "Two.mp3");
  EXPECT_EQ(Tlm("undo .").status, 0);

  // A record cut inside its first lines, as a kill right after its creation leaves it.
  std::string newest;
  // The newest journal is taken as the greatest path in string order. Its last 14 characters, six
  // digits and ".journal", become "000099.journal", and that file gets only the start of a header.
  for (const auto& entry : fs::recursive_directory_iterator(state_.Path()))
    if (entry.path().extension() == ".journal") newest = std::max(newest, entry.path().string());
  ASSERT_FALSE(newest.empty());
  const std::string cut = newest.substr(0, newest.size() - 14) + "000099.journal";
  std::ofstream(cut, std::ios::binary) << "tallowmere undo jou";
  // The cut record is left out of the list; undo drops it with a note naming its path, exits 0 and
  // goes on to the first run, so A.mp3 is back and no run is left.
  EXPECT_EQ(Tlm("undo --list .").out.find("000099"), std::string::npos);
  const auto past = Tlm("undo .");
  EXPECT_EQ(past.status, 0) << past.err;
  EXPECT_NE(past.err.find("tlm undo: " + cut + ": a record cut short"), std::string::npos)
      << past.err;
  EXPECT_EQ(Tlm("undo --list .").out, "");
  EXPECT_TRUE(fs::exists(music_ / "A.mp3"));
}

// When the run cannot be recorded for undo, nothing is renamed unless undo is declined.
TEST_F(CommandLineTest, NoRecordNoRename) {
  music_.Write("titles.txt", std::string("One\n"));
  const auto names = Names();
  // /dev/null is not a folder, so nothing can be created below /dev/null/tlm.xml and the run
  // cannot record itself; tlm refuses with exit 1 and renames nothing.
  const auto run = test::RunCommand("cd '" + music_.Path() +
                                        "' && TALLOWMERE_SETTINGS=/dev/null/tlm.xml " TLM_BINARY
                                        " rename --titles titles.txt .",
                                    scratch_.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("tlm rename: this run cannot be undone: "), std::string::npos) << run.err;
  EXPECT_EQ(Names(), names);
  // --no-undo skips the record, and the rename goes ahead under the same unusable setting.
  const auto declined =
      test::RunCommand("cd '" + music_.Path() +
                           "' && TALLOWMERE_SETTINGS=/dev/null/tlm.xml " TLM_BINARY
                           " rename --no-undo --titles titles.txt .",
                       scratch_.Path());
  EXPECT_EQ(declined.status, 0) << declined.err;
  EXPECT_TRUE(fs::exists(music_ / "One.mp3"));
}

// A titles file splits into lines the way the window's titles box does.
TEST_F(CommandLineTest, TitleLineBreaks) {
  // LF, CR LF and a lone CR each end one line, mixed as they come; a last line without an end
  // still counts, and the two files past the titles keep their names.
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

// Titles and files that differ in number are told on standard error, and by the JSON summary;
// plan's standard output and exit status stay those of the preview.
TEST_F(CommandLineTest, TitleAndFileCountsThatDiffer) {
  // "W\nX\nY\nZ\nV" ends without a newline yet gives five titles; an empty file gives none. The
  // note reads the same for plan, plan --json and the dry run, only the command name changing, and
  // the dry run's JSON summary carries both counts.
  const struct Row {
    const char* name;
    std::string titles;
    std::string note;  // the count line on standard error, or none
    const char* counts;
  } rows[] = {
      {"two titles over", "W\nX\nY\nZ\nV\nU\n", "6 titles for 4 files: 2 titles unused",
       "\"files\":4,\"titles\":6"},
      {"one title over", "W\nX\nY\nZ\nV", "5 titles for 4 files: 1 title unused",
       "\"files\":4,\"titles\":5"},
      {"one file without", "W\r\nX\r\nY\r\n", "3 titles for 4 files: 1 file without a title",
       "\"files\":4,\"titles\":3"},
      {"no titles", "", "0 titles for 4 files: 4 files without a title",
       "\"files\":4,\"titles\":0"},
      {"as many", "W\nX\nY\nZ\n", "", "\"files\":4,\"titles\":4"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    music_.Write("titles.txt", row.titles);
    const std::string told = row.note.empty() ? "" : row.note + "\n";
    // plan stays at 0 whatever the counts.
    const auto plan = Tlm("plan --titles titles.txt .");
    EXPECT_EQ(plan.status, 0);
    EXPECT_EQ(plan.err, told.empty() ? "" : "tlm plan: " + told);
    EXPECT_EQ(Tlm("plan --json --titles titles.txt .").err, plan.err);
    const auto dry = Tlm("rename --dry-run --json --titles titles.txt .");
    EXPECT_EQ(dry.err, told.empty() ? "" : "tlm rename: " + told);
    EXPECT_NE(dry.out.find(row.counts), std::string::npos) << dry.out;
  }
  // A real run says it before it starts; plan's preview lines are not changed by it.
  music_.Write("titles.txt", std::string("AC/DC\nOne\nTwo\nThree\nFour\n"));
  // Plan prints the will-fail note before the count note and still exits 0 with four preview
  // lines; the fifth title is unused.
  const auto plan = Tlm("plan --titles titles.txt .");
  EXPECT_EQ(plan.status, 0);
  EXPECT_EQ(plan.out, "AC/DC.mp3\nOne.mp3\nTwo.mp3\nThree.mp3\n");
  EXPECT_EQ(plan.err,
            "tlm plan: will fail: A.mp3 -> AC/DC.mp3: illegal name\n"
            "tlm plan: 5 titles for 4 files: 1 title unused\n");
  // The real run fails on AC/DC and exits 1; its summary counts the other three as renamed, out of
  // 4 files and 5 titles.
  const auto run = Tlm("rename --json --titles titles.txt .");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("tlm rename: 5 titles for 4 files: 1 title unused\n"), std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("{\"summary\":{\"processed\":4,\"renamed\":3,\"files\":4,\"titles\":5}}"),
            std::string::npos)
      << run.out;
}

// Options as getopt_long reads them: a long option cut to an unambiguous start, bundled letters,
// "=VALUE"; and -z for NUL-ended lines.
TEST_F(CommandLineTest, OptionSpellings) {
  // Four titles for four files, so no count note reaches standard error: rows expecting no error
  // need its first line empty.
  music_.Write("titles.txt", std::string("One\nTwo\nThree\nFour\n"));
  const struct Row {
    const char* args;
    int status;
    std::string out;
    std::string err;  // the first line of standard error
  } rows[] = {
      {"plan --ti titles.txt --num .", 0, "01 - One.mp3\n02 - Two.mp3\n", ""},
      {"plan --ti titles.txt --numbering --numbering-w=3 .", 0, "001 - One.mp3\n002 - Two.mp3\n",
       ""},
      {"plan --titles=titles.txt --trim-l=1 .", 0, "ne.mp3\nwo.mp3\n", ""},
      {"plan --t titles.txt .", 2, "",
       "tlm plan: option --t is ambiguous (--trim-left, --trim-right, --titles, "
       "--titles-from-tags)"},
      {"plan --numbering=1 --titles titles.txt .", 2, "",
       "tlm plan: option --numbering takes no value"},
      {"plan --bogus --titles titles.txt .", 2, "", "tlm plan: unknown option --bogus"},
      {"ls --m '*.wav' .", 0, "x.wav\n", ""},
      {"ls -z --mask '*.wav;b*' .", 0, std::string("b.mp3\0x.wav\0", 12), ""},
      {"plan -z --titles titles.txt .", 0, std::string("One.mp3\0Two.mp3\0", 16), ""},
      {"info -rz .", 2, "", "tlm info: unknown option -z"},
      {"info -r --js x.wav", 1, "{\"file\":\"x.wav\"",
       "tlm info: Can not read data from the file: x.wav"},
      {"rename --dry --ti titles.txt .", 0, "A.mp3 -> One.mp3\n", ""},
      {"ls --he", 0, "usage: tlm ls", ""},
      {"ls -zh", 0, "usage: tlm ls", ""},
      {"--vers", 0, "tlm 1.01\n", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args);
    const auto run = Tlm(row.args);
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.out.substr(0, row.out.size()), row.out);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), row.err);
  }
}

// Every line of every help fits 79 columns.
TEST_F(CommandLineTest, HelpFitsATerminal) {
  // The empty command string asks for tlm's general help.
  for (const char* command : {"", "ls ", "plan ", "rename ", "info ", "undo "}) {
    SCOPED_TRACE(command);
    const auto help = Tlm(std::string(command) + "--help");
    EXPECT_EQ(help.status, 0);
    std::size_t start = 0;
    // Only newline-ended lines are measured, and the width is counted in bytes.
    for (std::size_t end; (end = help.out.find('\n', start)) != std::string::npos; start = end + 1)
      EXPECT_LE(end - start, 79u) << help.out.substr(start, end - start);
  }
}

// Standard output closed by its reader while SIGPIPE is ignored: the system's reason, exit 2.
TEST_F(CommandLineTest, ClosedPipeIsAWriteError) {
  // The Python parent ignores SIGPIPE, closes the pipe's read end and runs tlm on the write end;
  // restore_signals=False keeps SIGPIPE ignored in the child, so tlm's write fails with EPIPE
  // instead of killing it. sys.exit passes the child's exit code out.
  const auto run = test::RunCommand("cd '" + music_.Path() +
                                        "' && python3 -c 'import os, signal, subprocess, sys\n"
                                        "signal.signal(signal.SIGPIPE, signal.SIG_IGN)\n"
                                        "r, w = os.pipe()\n"
                                        "os.close(r)\n"
                                        "sys.exit(subprocess.run([\"" TLM_BINARY
                                        "\", \"ls\", \".\"], stdout=w, "
                                        "restore_signals=False).returncode)'",
                                    scratch_.Path());
  // A shell exits 127 when the command is not found.
  if (run.status == 127) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "tlm: write error: Broken pipe\n");
}

// On a terminal, names are quoted as the shell needs them and control characters never reach
// it raw; elsewhere they stay bytes. A terminal without the erase sequence gets none.
TEST_F(CommandLineTest, NamesAndProgressOnATerminal) {
  // script runs tlm on a pseudo-terminal and sends its own transcript to /dev/null.
  if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "script is missing";
  fs::create_directory(music_ / "odd");
  // A blank calls for single quotes, an apostrophe for double quotes, and control bytes or the
  // high bytes of the last name for $'...' escapes in octal, one per byte: \302\233 are the two
  // bytes of that name.
  const struct Row {
    std::string name;
    std::string shown;
  } rows[] = {
      {"plain.mp3", "plain.mp3"},
      {"two words.mp3", "'two words.mp3'"},
      {"it's.mp3", "\"it's.mp3\""},
      {"bell\a\x1b[31m.mp3", "'bell'$'\\a'$'\\033''[31m.mp3'"},
      {"new\nline.mp3", "'new'$'\\n''line.mp3'"},
      {"c1\xC2\x9B.mp3", "'c1'$'\\302\\233''.mp3'"},
  };
  for (const auto& row : rows) music_.Write("odd/" + row.name, std::string("x"));
  const auto onTerminal = [&](const std::string& args, const char* term) {
    auto run = test::RunCommand("cd '" + music_.Path() + "' && TERM=" + term +
                                    " TALLOWMERE_SETTINGS='" + state_.Path() +
                                    "/tlm.xml' script -qec '" TLM_BINARY " " + args + "' /dev/null",
                                scratch_.Path());
    // The terminal turns each newline into CR LF, so the CRs go before comparing.
    run.out.erase(std::remove(run.out.begin(), run.out.end(), '\r'), run.out.end());
    return run;
  };
  const auto ls = onTerminal("ls odd", "xterm");
  EXPECT_EQ(ls.status, 0);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shown);
    EXPECT_NE(ls.out.find(row.shown + "\n"), std::string::npos) << ls.out;
  }
  // No raw ESC reaches the terminal; the one in the name shows as \033. Off a terminal the same
  // name comes out raw.
  EXPECT_EQ(ls.out.find('\x1b'), std::string::npos);
  EXPECT_NE(Tlm("ls odd").out.find("bell\a\x1b[31m.mp3\n"), std::string::npos);

  const struct {
    const char* term;
    const char* titles;
    bool erases;
  } terminals[] = {{"dumb", "One\nTwo\n", false}, {"xterm", "Uno\nDos\n", true}};
  // Each run has two titles, different each time, so "Files renamed: 2"; --no-undo keeps both runs
  // out of the undo record.
  for (const auto& terminal : terminals) {
    SCOPED_TRACE(terminal.term);
    music_.Write("titles.txt", std::string(terminal.titles));
    const auto run = onTerminal("rename --no-undo --titles titles.txt .", terminal.term);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Files renamed: 2"), std::string::npos) << run.out;
    // Only xterm's run may hold the erase sequence \x1b[K; the dumb terminal must get none.
    EXPECT_EQ(run.out.find("\x1b[K") != std::string::npos, terminal.erases) << run.out;
  }
}

}  // namespace
}  // namespace tlm
