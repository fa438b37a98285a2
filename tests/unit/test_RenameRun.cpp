// Rename run: order, counts, percent, events, tag fill, and faults with nothing lost.
#include "core/RenameRun.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>

#include "core/DirectoryListing.h"
#include "core/RenameCheck.h"
#include "formats/id3v2/ID3v2.h"
#include "formats/mpeg/MPEGaudio.h"
#include "platform/FileSystem.h"
#include "session/MessagesEnglish.h"
#include "support/ID3v2Bytes.h"
#include "support/MpegBytes.h"
#include "support/TempDir.h"

namespace tlm {
namespace {

namespace fs = std::filesystem;

// Records every event as text, a renamed file as its position and percent, and the message of
// each tag not saved.
class RecordingEvents : public RunEvents {
 public:
  void Started(std::int32_t total) override {
    total_ = total;
    Log("start " + std::to_string(total));
  }
  void FileInHand(const std::string& name) override {
    Log("file " + name);
    if (OnShow) OnShow(name);
  }
  void EntryDone(const EntryOutcome& outcome, std::int32_t renamed) override {
    if (!outcome.Renamed) return;
    Log("pos " + std::to_string(renamed));
    Log(PercentText(renamed, total_));
    if (OnPosition) OnPosition(renamed);
  }
  void TagNotSaved(const EntryOutcome& outcome) override {
    Log("tag " + outcome.NewName);
    Messages.push_back(TagMessage(outcome));
  }
  void Log(const std::string& s) { Calls.push_back(s); }

  std::vector<std::string> Calls;
  std::vector<std::string> Messages;
  std::function<void(const std::string&)> OnShow;
  std::function<void(std::int32_t)> OnPosition;

 private:
  std::int32_t total_ = 0;
};

// Name -> content of every file in a directory.
std::map<std::string, std::string> Contents(const std::string& dir) {
  std::map<std::string, std::string> result;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const auto bytes = test::TempDir::Read(entry.path().string());
    result[entry.path().filename().string()] = std::string(bytes.begin(), bytes.end());
  }
  return result;
}

// The multiset of contents: what must survive any run.
std::multiset<std::string> Bytes(const std::map<std::string, std::string>& files) {
  std::multiset<std::string> bytes;
  for (const auto& [name, content] : files) bytes.insert(content);
  return bytes;
}

class RenameRunTest : public ::testing::Test {
 protected:
  // Files with distinct contents, their listing and a plan from the titles.
  void Setup(const std::vector<std::string>& files, const std::vector<std::string>& titles,
             bool numbering = false) {
    for (const auto& name : files) dir_.Write(name, "content of " + name + std::string(200, '.'));
    listing_.SetMask("*.mp3");
    listing_.Refresh();
    plan_ = BuildRenamePlan(listing_.Names(), titles, 0, 0, numbering);
  }
  // Gives the listed files bytes that the head check takes for MPEG audio.
  void MakeAudio() {
    for (const std::string& name : listing_.Names()) dir_.Write(name, test::MpegAudio(400, 'a'));
  }
  RenameSummary Run(RunOptions options = {}, std::string directoryText = {}) {
    if (directoryText.empty()) directoryText = dir_.Path();
    // What the dry run predicts must be what the run then does.
    const auto predicted = PredictRenameRun(
        plan_, InspectDirectoryText(directoryText, listing_.Directory(), listing_.EntryNames()));
    const auto summary = RunRenamePlan(plan_, directoryText, options, events_);
    if (checkPrediction_) {
      for (std::size_t i = 0; i < summary.Outcomes.size(); ++i) {
        SCOPED_TRACE("prediction of entry " + std::to_string(i));
        EXPECT_EQ(predicted[i], summary.Outcomes[i].Result);
      }
    }
    return summary;
  }

  test::TempDir dir_;
  DirectoryListing listing_{dir_.Path()};
  RenamePlan plan_;
  RecordingEvents events_;
  bool checkPrediction_ = true;
};

TEST(PercentText, RoundsHalfToEven) {
  const struct Row {
    int position, total;
    const char* text;
  } rows[] = {{1, 8, "12%"}, {3, 8, "38%"}, {5, 8, "62%"},  {7, 8, "88%"},
              {1, 3, "33%"}, {2, 3, "67%"}, {8, 8, "100%"}, {0, 5, "0%"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(PercentText(row.position, row.total), row.text);
  }
}

// Hostile titles: the preview, the dry run and the run agree on every entry, and nothing is
// renamed to a name that the title did not ask for.
TEST_F(RenameRunTest, HostileTitlesPreviewEqualsRun) {
  const struct Row {
    const char* name;
    std::string title;
    Outcome preview;
  } rows[] = {
      {"NUL byte", std::string("Bad\0Name", 8), Outcome::NulInName},
      {"blank", "   ", Outcome::EmptyName},
      {"empty", "", Outcome::EmptyName},
      {"dot", ".", Outcome::HiddenName},
      {"two dots", "..", Outcome::HiddenName},
      {"slash", "AC/DC", Outcome::IllegalName},
      {"newline inside", "Line\nBreak", Outcome::Renamed},
      {"300 bytes", std::string(300, 'x'), Outcome::IllegalName},
      {"invalid UTF-8", "Bad\xFF", Outcome::Renamed},
  };
  std::vector<std::string> files, titles;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    files.push_back("f" + std::to_string(i) + ".mp3");
    titles.push_back(rows[i].title);
  }
  Setup(files, titles);
  const auto before = Bytes(Contents(dir_.Path()));
  const DirectoryState state =
      InspectDirectoryText(dir_.Path(), listing_.Directory(), listing_.EntryNames());
  const PreviewCheck preview = CheckPreview(plan_, state, false);
  const auto summary = Run();
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(preview.Statuses[i], rows[i].preview);
    EXPECT_EQ(summary.Outcomes[i].Renamed, !IsFailure(rows[i].preview));
    const std::string expectedName =
        summary.Outcomes[i].Renamed ? plan_.Entries[i].NewName : files[i];
    EXPECT_TRUE(fs::exists(fs::path(dir_.Path()) / expectedName));
  }
  EXPECT_EQ(Bytes(Contents(dir_.Path())), before);
}

// A hard link of the file already bears the new name: renaming onto it would do nothing at all,
// so the entry fails as the preview said, and the file keeps both names.
TEST_F(RenameRunTest, HardLinkIsATakenName) {
  Setup({"a.mp3"}, {});
  fs::create_hard_link(dir_ / "a.mp3", dir_ / "h.mp3");
  listing_.Refresh();
  plan_ = BuildRenamePlan(listing_.Names(), {"h"}, 0, 0, false);
  const auto summary = Run();
  EXPECT_EQ(summary.Renamed, 0);
  EXPECT_EQ(summary.Outcomes[0].Result, Outcome::TargetExists);
  EXPECT_TRUE(fs::exists(dir_ / "a.mp3"));
}

TEST_F(RenameRunTest, ProgressMovesOnlyOnSuccess) {
  Setup({"a.mp3", "b.mp3", "c.mp3", "x.mp3"}, {"A", "x", "C"});
  const auto summary = Run();
  EXPECT_EQ(events_.Calls, (std::vector<std::string>{"start 3", "file a.mp3", "pos 1", "33%",
                                                     "file b.mp3", "file c.mp3", "pos 2", "67%"}));
  EXPECT_EQ(summary.Processed, 3);
  EXPECT_EQ(summary.Renamed, 2);
  EXPECT_EQ(SummaryText(summary), "Files processed: 3\r\nFiles renamed: 2");
  EXPECT_EQ(summary.Outcomes[1].Result, Outcome::TargetExists);
}

// Every entry is told before the tags not saved, and those in the plan's order.
TEST_F(RenameRunTest, TagsNotSavedAreToldAfterEveryEntry) {
  Setup({"a.mp3", "b.mp3", "c.mp3"}, {"A", "B", "C"});
  MakeAudio();
  dir_.Write("a.mp3", std::string(50, 's'));  // too short for a tag
  dir_.Write("c.mp3", std::string(50, 's'));
  RunOptions options;
  options.Tags = TagFields{};
  Run(options);
  EXPECT_EQ(events_.Calls, (std::vector<std::string>{"start 3", "file a.mp3", "pos 1", "33%",
                                                     "file b.mp3", "pos 2", "67%", "file c.mp3",
                                                     "pos 3", "100%", "tag A.mp3", "tag C.mp3"}));
}

TEST_F(RenameRunTest, EmptyPlanTellsOnlyItsStart) {
  Setup({}, {"A", "B"});
  const auto summary = Run();
  EXPECT_EQ(events_.Calls, std::vector<std::string>{"start 0"});
  EXPECT_EQ(SummaryText(summary), "Files processed: 0\r\nFiles renamed: 0");
}

// Each fault leaves every byte of every file in place and the counts match the disk.
TEST_F(RenameRunTest, FaultsLoseNothing) {
  const struct Row {
    const char* name;
    std::vector<std::string> files, titles;
    std::string directorySuffix;
    int renamed;
    std::vector<std::string> namesAfter;
  } rows[] = {
      {"target exists, case apart",
       {"a.mp3", "b.mp3", "c.mp3"},
       {"b", "C"},
       "",
       2,
       {"C.mp3", "b.mp3", "c.mp3"}},
      {"same new name twice", {"a.mp3", "b.mp3"}, {"X", "X"}, "", 1, {"X.mp3", "b.mp3"}},
      {"name freed later in the run", {"a.mp3", "b.mp3"}, {"b", "c"}, "", 2, {"b.mp3", "c.mp3"}},
      {"slash in the title", {"a.mp3"}, {"AC/DC"}, "", 0, {"a.mp3"}},
      {"title too long for a name", {"a.mp3"}, {std::string(300, 'x')}, "", 0, {"a.mp3"}},
      {"trailing slash in the directory text", {"a.mp3"}, {"A"}, "/", 1, {"A.mp3"}},
      {"same name", {"a.mp3"}, {"a"}, "", 1, {"a.mp3"}},
      {"case change onto another real file",
       {"Track01.mp3", "track01.mp3"},
       {"track01"},
       "",
       0,
       {"Track01.mp3", "track01.mp3"}},
      {"invalid UTF-8", {"\xff\xfe.mp3", "b.mp3"}, {"\xc3(", "ok"}, "", 2, {"ok.mp3", "\xc3(.mp3"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (const auto& entry : fs::directory_iterator(dir_.Path())) fs::remove_all(entry.path());
    events_.Calls.clear();
    Setup(row.files, row.titles);
    const auto before = Bytes(Contents(dir_.Path()));
    const auto summary = Run({}, dir_.Path() + row.directorySuffix);
    const auto after = Contents(dir_.Path());
    EXPECT_EQ(Bytes(after), before);
    EXPECT_EQ(summary.Renamed, row.renamed);
    std::vector<std::string> names;
    for (const auto& [name, content] : after) names.push_back(name);
    EXPECT_EQ(names, row.namesAfter);
  }
}

// Files that trade names: each ends under its new name with its own bytes, and the dry run
// predicted every outcome.
TEST_F(RenameRunTest, ChainsSwapsAndCyclesSucceed) {
  const struct Row {
    const char* name;
    std::vector<std::string> files, titles;
    int renamed;
    std::map<std::string, std::string> origin;  // name after -> name before
  } rows[] = {
      {"swap", {"a.mp3", "b.mp3"}, {"b", "a"}, 2, {{"a.mp3", "b.mp3"}, {"b.mp3", "a.mp3"}}},
      {"three-file cycle",
       {"a.mp3", "b.mp3", "c.mp3"},
       {"b", "c", "a"},
       3,
       {{"a.mp3", "c.mp3"}, {"b.mp3", "a.mp3"}, {"c.mp3", "b.mp3"}}},
      {"chain against plan order",
       {"a.mp3", "b.mp3", "c.mp3"},
       {"b", "c", "d"},
       3,
       {{"b.mp3", "a.mp3"}, {"c.mp3", "b.mp3"}, {"d.mp3", "c.mp3"}}},
      {"swap beside a blocked chain",
       {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "x.mp3"},
       {"b", "a", "d", "x"},
       2,
       {{"a.mp3", "b.mp3"},
        {"b.mp3", "a.mp3"},
        {"c.mp3", "c.mp3"},
        {"d.mp3", "d.mp3"},
        {"x.mp3", "x.mp3"}}},
      {"two claim a freed name",
       {"a.mp3", "b.mp3", "c.mp3"},
       {"c", "c", "z"},
       2,
       {{"b.mp3", "b.mp3"}, {"c.mp3", "a.mp3"}, {"z.mp3", "c.mp3"}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (const auto& entry : fs::directory_iterator(dir_.Path())) fs::remove_all(entry.path());
    Setup(row.files, row.titles);
    const auto summary = Run();
    EXPECT_EQ(summary.Renamed, row.renamed);
    std::map<std::string, std::string> origin;
    for (const auto& [name, content] : Contents(dir_.Path()))
      origin[name] = content.substr(std::string("content of ").size(),
                                    content.size() - std::string("content of ").size() - 200);
    EXPECT_EQ(origin, row.origin);
  }
}

// A stop asked for while the run goes on: the entry in hand and any cycle already opened are
// finished, every other entry stays where it is as Stopped, and the end sequence still runs.
TEST_F(RenameRunTest, StopEndsTheRunBeforeTheNextEntry) {
  const struct Row {
    const char* name;
    std::vector<std::string> files, titles;
    int stopAfter;  // renamed files when the stop is asked for; 0 before the run
    std::vector<Outcome> outcomes;
    std::map<std::string, std::string> origin;  // name after -> name before
  } rows[] = {
      {"after the second file",
       {"a.mp3", "b.mp3", "c.mp3", "d.mp3"},
       {"A", "B", "C", "D"},
       2,
       {Outcome::Renamed, Outcome::Renamed, Outcome::Stopped, Outcome::Stopped},
       {{"A.mp3", "a.mp3"}, {"B.mp3", "b.mp3"}, {"c.mp3", "c.mp3"}, {"d.mp3", "d.mp3"}}},
      {"before the run, a name kept as it is too",
       {"a.mp3", "b.mp3"},
       {"a", "B"},
       0,
       {Outcome::Stopped, Outcome::Stopped},
       {{"a.mp3", "a.mp3"}, {"b.mp3", "b.mp3"}}},
      {"inside a chain",
       {"a.mp3", "b.mp3", "c.mp3"},
       {"b", "c", "d"},
       1,
       {Outcome::Stopped, Outcome::Stopped, Outcome::Renamed},
       {{"a.mp3", "a.mp3"}, {"b.mp3", "b.mp3"}, {"d.mp3", "c.mp3"}}},
      {"a cycle not yet opened",
       {"a.mp3", "b.mp3", "c.mp3"},
       {"b", "a", "C"},
       1,
       {Outcome::Stopped, Outcome::Stopped, Outcome::Renamed},
       {{"a.mp3", "a.mp3"}, {"b.mp3", "b.mp3"}, {"C.mp3", "c.mp3"}}},
      {"inside an opened cycle",
       {"a.mp3", "b.mp3", "c.mp3"},
       {"b", "c", "a"},
       1,
       {Outcome::Renamed, Outcome::Renamed, Outcome::Renamed},
       {{"a.mp3", "c.mp3"}, {"b.mp3", "a.mp3"}, {"c.mp3", "b.mp3"}}},
  };
  checkPrediction_ = false;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (const auto& entry : fs::directory_iterator(dir_.Path())) fs::remove_all(entry.path());
    Setup(row.files, row.titles);
    std::atomic<bool> stop = row.stopAfter == 0;
    events_.OnPosition = [&](std::int32_t renamed) {
      if (renamed == row.stopAfter) stop = true;
    };
    RunOptions options;
    options.StopRequested = &stop;
    const auto summary = Run(options);
    std::vector<Outcome> outcomes;
    for (const auto& outcome : summary.Outcomes) outcomes.push_back(outcome.Result);
    EXPECT_EQ(outcomes, row.outcomes);
    EXPECT_EQ(summary.Renamed, std::count(outcomes.begin(), outcomes.end(), Outcome::Renamed));
    std::map<std::string, std::string> origin;
    for (const auto& [name, content] : Contents(dir_.Path()))
      origin[name] = content.substr(std::string("content of ").size(),
                                    content.size() - std::string("content of ").size() - 200);
    EXPECT_EQ(origin, row.origin);
  }
  events_.OnPosition = nullptr;
}

TEST_F(RenameRunTest, Outcomes) {
  Setup({"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3", "taken.mp3", "z.mp3"},
        {"b", "same", "AC/DC", std::string(31, 'L'), "taken", "x"});
  plan_.Entries[1].NewName = "b.mp3";  // b.mp3 keeps its name
  const auto check = CheckPreview(
      plan_, InspectDirectoryText(dir_.Path(), listing_.Directory(), listing_.EntryNames()), true);
  EXPECT_EQ(check.Statuses,
            (std::vector<Outcome>{Outcome::TargetExists, Outcome::Unchanged, Outcome::IllegalName,
                                  Outcome::TitleTooLong, Outcome::Renamed, Outcome::Renamed,
                                  Outcome::NoTitle}));
  EXPECT_EQ(check.WillFail, 2);
  const auto untagged = CheckPreview(
      plan_, InspectDirectoryText(dir_.Path(), listing_.Directory(), listing_.EntryNames()), false);
  EXPECT_EQ(untagged.Statuses[3], Outcome::Renamed);
}

TEST_F(RenameRunTest, FileRemovedDuringTheRun) {
  Setup({"a.mp3", "b.mp3", "c.mp3"}, {"A", "B", "C"});
  events_.OnShow = [&](const std::string& name) {
    if (name == "a.mp3") fs::remove(dir_ / "b.mp3");
  };
  checkPrediction_ = false;  // the prediction was made before the file went away
  const auto summary = Run();
  EXPECT_EQ(summary.Renamed, 2);
  EXPECT_EQ(summary.Outcomes[1].Result, Outcome::FileVanished);
  EXPECT_TRUE(FileExists(dir_ / "A.mp3"));
  EXPECT_TRUE(FileExists(dir_ / "C.mp3"));
}

TEST_F(RenameRunTest, ReadOnlyDirectory) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into any directory";
  Setup({"a.mp3", "b.mp3"}, {"A", "b"});
  ::chmod(dir_.Path().c_str(), 0555);
  const auto summary = Run();
  ::chmod(dir_.Path().c_str(), 0755);
  EXPECT_EQ(summary.Renamed, 1);  // b.mp3 onto itself
  EXPECT_EQ(summary.Outcomes[0].Result, Outcome::PermissionDenied);
}

TEST_F(RenameRunTest, DirectoryTextThatIsNotTheListing) {
  Setup({"a.mp3"}, {"A"});
  const auto summary = Run({}, dir_.Path() + "/missing");
  EXPECT_EQ(summary.Renamed, 0);
  EXPECT_EQ(summary.Outcomes[0].Result, Outcome::FileVanished);
}

TEST_F(RenameRunTest, TagsGoOnlyIntoRenamedFiles) {
  Setup({"a.mp3", "b.mp3", "taken.mp3"}, {"  " + std::string(40, 'T'), "taken"}, true);
  // Rename b.mp3's plan entry onto an existing name.
  plan_.Entries[1].NewName = "taken.mp3";
  MakeAudio();
  RunOptions options;
  options.Tags = TagFields{"Artist ", "Album", "20245", ""};
  const auto takenBefore = test::TempDir::Read(dir_ / "taken.mp3");
  const auto summary = Run(options);
  EXPECT_EQ(summary.Renamed, 1);
  EXPECT_EQ(test::TempDir::Read(dir_ / "taken.mp3"), takenBefore);
  // The failed rename's tag is told as skipped, with the entry's names, never as a failed save
  // into the file that bears the new name.
  EXPECT_EQ(events_.Messages, std::vector<std::string>{});
  EXPECT_FALSE(summary.Outcomes[1].TagSaveFailed);
  EXPECT_EQ(summary.Outcomes[1].TagSkipped, TagSkip::NotRenamed);
  EXPECT_EQ(TagMessage(summary.Outcomes[1]), "not tagged: b.mp3 -> taken.mp3 was not renamed");

  TID3v1 read;
  ASSERT_TRUE(read.LoadFile(dir_ / ("01 - " + std::string(40, 'T') + ".mp3")));
  EXPECT_TRUE(read.Present());
  EXPECT_EQ(read.Title(), std::string(30, 'T'));
  EXPECT_EQ(read.Artist(), "Artist");
  EXPECT_EQ(read.Year(), "2024");
  EXPECT_EQ(read.Comment(), "");
  EXPECT_EQ(read.GenreIndex(), 255);
}

// Fields an entry's name gave take the place of the typed ones and of the position as track; an
// entry without them gets the typed fields.
TEST_F(RenameRunTest, FieldsFromNamesGoIntoTheirEntriesTags) {
  Setup({"a.mp3", "b.mp3", "c.mp3"}, {"A", "B", "C"});
  MakeAudio();
  RunOptions options;
  options.Tags = TagFields{"Typed", "Album", "1999", "", false, true};
  options.Tags->FromNames = {{"Song", "Named", "", "", "7/9", ""}, {}};
  Run(options);
  const struct {
    const char* file;
    const char* title;
    const char* artist;
    int track;
  } rows[] = {
      {"A.mp3", "Song", "Named", 7}, {"B.mp3", "B", "Typed", 2}, {"C.mp3", "C", "Typed", 3}};
  for (const auto& row : rows) {
    TID3v1 read;
    ASSERT_TRUE(read.LoadFile(dir_ / row.file)) << row.file;
    EXPECT_EQ(read.Title(), row.title);
    EXPECT_EQ(read.Artist(), row.artist);
    EXPECT_EQ(read.Album(), "Album");
    EXPECT_EQ(read.Track(), row.track) << row.file;
  }
}

// An ID3v2 tag of the version holding the frames, without padding.
std::string ID3v2Tag(char version, const std::vector<std::pair<std::string, std::string>>& frames) {
  std::string body;
  for (const auto& [id, data] : frames) {
    const auto size = static_cast<std::uint32_t>(data.size());
    body +=
        id + (version == 4 ? test::Syncsafe(size) : test::Be32(size)) + std::string(2, '\0') + data;
  }
  return std::string("ID3") + version + std::string(2, '\0') +
         test::Syncsafe(static_cast<std::uint32_t>(body.size())) + body;
}

// Only MPEG audio and formats with a tag of their own take tags, and a tag that cannot be written
// whole is not written: those files keep every byte, and the run says why. A year the tag's
// version cannot hold leaves its year, and the other frames are written.
TEST_F(RenameRunTest, TagsOnlyWhereTheyCanBeWrittenWhole) {
  const std::string kNotTaggable = "no tag: not an audio format Tallowmere can tag";
  const std::string audio = test::MpegAudio(400, 'a');
  const std::string latin = std::string(1, '\0');
  const struct Row {
    const char* name;
    std::string bytes;
    TagSkip skipped;
    std::string reason;
    const char* year;  // the ID3v2 year afterwards; nullptr: the file is left as it was
  } rows[] = {
      {"MPEG audio without a tag", audio, TagSkip::None, "", ""},
      {"version 2.3 with a year", ID3v2Tag(3, {{"TYER", latin + "1990"}}) + audio, TagSkip::None,
       "", "1990"},
      {"version 2.4 with a year", ID3v2Tag(4, {{"TDRC", latin + "1990"}}) + audio, TagSkip::None,
       "", "99"},
      {"a frame passing the tag's end",
       ID3v2Tag(3, {{"TCOM", latin + "Composer"}}).replace(10 + 4, 4, test::Be32(500)) + audio,
       TagSkip::ID3v2Kept, "ID3v2 tag kept: the tag is damaged", nullptr},
      // Files that only look like a format with a tag of its own: TagLib cannot read them.
      {"FLAC", "fLaC" + audio, TagSkip::NativeUnreadable, "tag kept: the tag cannot be read",
       nullptr},
      {"JPEG", "\xFF\xD8\xFF\xE0" + std::string(16, 'j') + audio, TagSkip::NotTaggable,
       kNotTaggable, nullptr},
      {"WAVE holding MPEG frames", "RIFF" + std::string(4, '\x10') + "WAVEfmt " + audio,
       TagSkip::NativeUnreadable, "tag kept: the tag cannot be read", nullptr},
      {"M4A", std::string("\0\0\0\x18", 4) + "ftypM4A " + audio, TagSkip::NativeUnreadable,
       "tag kept: the tag cannot be read", nullptr},
      {"text", std::string(3000, 't'), TagSkip::NotTaggable, kNotTaggable, nullptr},
  };
  std::vector<std::string> files, titles;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    files.push_back(std::to_string(i) + ".mp3");
    titles.push_back("Title " + std::to_string(i));
  }
  Setup(files, titles);
  for (std::size_t i = 0; i < std::size(rows); ++i) dir_.Write(files[i], rows[i].bytes);
  RunOptions options;
  options.Tags = TagFields{"Me", "", "99", "", true, false};
  const auto summary = Run(options);
  ASSERT_EQ(summary.Renamed, static_cast<std::int32_t>(std::size(rows)));
  std::vector<std::string> expectedMessages;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    const EntryOutcome& outcome = summary.Outcomes[i];
    const std::string path = dir_ / (titles[i] + ".mp3");
    EXPECT_EQ(outcome.TagSkipped, row.skipped);
    EXPECT_EQ(TagReasonText(outcome), row.reason);
    EXPECT_EQ(outcome.TagSaved, row.year != nullptr);
    // A kept tag is a tag that could not be saved; a file that takes none is not.
    const bool kept = row.skipped != TagSkip::None && row.skipped != TagSkip::NotTaggable;
    EXPECT_EQ(outcome.TagSaveFailed, kept);
    if (kept) expectedMessages.push_back(titles[i] + ".mp3: " + row.reason);
    if (!row.year) {
      const auto bytes = test::TempDir::Read(path);
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), row.bytes);
      continue;
    }
    TID3v2 v2;
    ASSERT_TRUE(v2.LoadFile(path));
    EXPECT_EQ(v2.Title(), titles[i]);
    EXPECT_EQ(v2.Artist(), "Me");
    EXPECT_EQ(v2.Year(), row.year);
    TID3v1 v1;
    ASSERT_TRUE(v1.LoadFile(path));
    EXPECT_EQ(v1.Year(), "99");
  }
  EXPECT_EQ(events_.Messages, expectedMessages);
}

// The tag warnings follow what the file takes: a file that takes no tag, or whose ID3v2 tag is
// kept, is warned of that alone; a year the tag's version cannot hold is warned of.
TEST(TagWarnings, FollowWhatTheFileTakes) {
  const PlannedRename entry{0, "a.mp3", std::string(35, 'T'), std::string(35, 'T') + ".mp3"};
  const PlannedRename hidden{0, "a.mp3", ".T", ".T.mp3"};
  using W = RenameWarning;
  const ID3v2Kept lost = ID3v2Kept::FrameLost;
  const struct Row {
    const char* name;
    const PlannedRename* entry;
    bool id3v2;
    std::string year;
    TagFileFacts file;
    std::uint8_t version;
    std::vector<RenameWarning> warnings;
    ID3v2Kept kept = ID3v2Kept::None;
  } rows[] = {
      {"not MPEG audio", &entry, false, "", {"Other", true}, 0, {W::NotTaggable}},
      {"not MPEG audio, hidden", &hidden, true, "99", {"", true}, 0, {W::NotTaggable}},
      {"ID3v2 tag kept", &entry, true, "99", {"", false, false, lost}, 3, {}, lost},
      {"ID3v2 tag kept, ID3v1 only", &entry, false, "", {"", false, false, lost}, 3, {W::TitleCut}},
      {"year 99 in 2.3", &entry, true, "99", {}, 3, {W::TitleCut, W::ID3v2YearKept}},
      {"circa in 2.3", &entry, true, "circa 1990", {}, 3, {W::TitleCut, W::ID3v2YearKept}},
      {"year 99 in 2.2", &entry, true, "99", {}, 2, {W::TitleCut, W::ID3v2YearKept}},
      {"year 99 without a tag", &entry, true, "99", {}, 0, {W::TitleCut, W::ID3v2YearKept}},
      {"year 99 in 2.4", &entry, true, "99", {}, 4, {W::TitleCut}},
      {"four digits in 2.3", &entry, true, "1999", {}, 3, {W::TitleCut}},
      {"year 99, ID3v1 only", &entry, false, "99", {}, 3, {W::TitleCut}},
      {"ID3v2 title differs", &entry, false, "", {"Other"}, 3, {W::TitleCut, W::ID3v2Title}},
      {"a tag of its own format", &entry, true, "99", {"Other", false, true}, 0, {}},
      {"a tag of its own format, hidden", &hidden, false, "", {"", false, true}, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TagFileFacts file = row.file;
    file.YearKept = ID3v2YearKept(row.version, row.year);
    const TagWarnings said = TagWarningsOf(*row.entry, row.id3v2, true, file);
    EXPECT_EQ(said.Warnings, row.warnings);
    EXPECT_EQ(said.Kept, row.kept);
    EXPECT_EQ(HidesFile(row.entry->NewName), row.entry == &hidden);
  }
  // Typed fields an ID3v1 tag cannot hold are told too.
  EXPECT_EQ(TagWarningsOf(hidden, false, false, {}).Warnings, std::vector{RenameWarning::Latin1});
}

// A large run writes its tags beside its renames: each file still gets its own title and track,
// and each file that cannot take a tag is reported once, in the plan's order.
TEST_F(RenameRunTest, LargeRunTagsEveryFileAndReportsEachFailure) {
  std::vector<std::string> files, titles;
  for (int i = 0; i < 300; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.mp3", i);
    files.push_back(name);
    titles.push_back("Title " + std::to_string(i));
  }
  Setup(files, titles);
  MakeAudio();
  for (const int tooShort : {7, 150, 299}) dir_.Write(files[tooShort], std::string(50, 's'));
  RunOptions options;
  options.Tags = TagFields{};
  options.Tags->TrackNumbers = true;
  const auto summary = Run(options);
  EXPECT_EQ(summary.Renamed, 300);
  EXPECT_EQ(events_.Messages,
            (std::vector<std::string>{"Can not save tag to the file: Title 7.mp3",
                                      "Can not save tag to the file: Title 150.mp3",
                                      "Can not save tag to the file: Title 299.mp3"}));
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    const bool failed = i == 7 || i == 150 || i == 299;
    EXPECT_EQ(summary.Outcomes[static_cast<std::size_t>(i)].TagSaveFailed, failed);
    TID3v1 read;
    ASSERT_TRUE(read.LoadFile(dir_ / ("Title " + std::to_string(i) + ".mp3")) || failed);
    EXPECT_EQ(read.Present(), !failed);
    if (failed) continue;
    EXPECT_EQ(read.Title(), "Title " + std::to_string(i));
    EXPECT_EQ(read.Track(), i < 255 ? i + 1 : 0);  // ID3v1 holds tracks up to 255
  }
}

// Swaps the file that just took its new name with another one, as a process racing the run could.
class SwappingObserver : public RenameObserver {
 public:
  explicit SwappingObserver(std::string directory) : directory_(std::move(directory)) {}
  bool BeforeRename(const PlannedRename&) override { return true; }
  bool BeforeTemporaryName(const PlannedRename&, const std::string&) override { return true; }
  void AfterRename(const PlannedRename& entry, bool renamed) override {
    if (!renamed) return;
    const std::string renamedPath = directory_ + "/" + entry.NewName;
    fs::rename(renamedPath, directory_ + "/moved-away");
    fs::rename(directory_ + "/bystander", renamedPath);
  }
  void AfterTagSave(const PlannedRename&, bool) override {}
  void RunFinished(const RenameSummary&) override {}

 private:
  std::string directory_;
};

// The tag reaches the file the run renamed, through the descriptor opened before the rename,
// even when another file takes the new name before the tag is written.
TEST_F(RenameRunTest, TagFollowsTheRenamedFileNotItsName) {
  Setup({"a.mp3"}, {"A"});
  MakeAudio();
  dir_.Write("bystander", std::string(300, 'b'));
  const auto bystander = test::TempDir::Read(dir_ / "bystander");
  SwappingObserver swapper(dir_.Path());
  RunOptions options;
  options.Tags = TagFields{};
  options.Observer = &swapper;
  checkPrediction_ = false;
  EXPECT_EQ(Run(options).Renamed, 1);
  EXPECT_EQ(test::TempDir::Read(dir_ / "A.mp3"), bystander);
  TID3v1 read;
  ASSERT_TRUE(read.LoadFile(dir_ / "moved-away"));
  EXPECT_TRUE(read.Present());
  EXPECT_EQ(read.Title(), "A");
}

// Tags go into every renamed file that takes them when asked for, and into none otherwise.
TEST_F(RenameRunTest, TagsGoInOnlyWhenAskedFor) {
  for (const bool asked : {true, false}) {
    SCOPED_TRACE(asked ? "asked for" : "not asked for");
    for (const auto& entry : fs::directory_iterator(dir_.Path())) fs::remove_all(entry.path());
    Setup({"a.mp3", "b.mp3"}, {"A", "B"});
    MakeAudio();
    RunOptions options;
    if (asked) options.Tags = TagFields{};
    Run(options);
    for (const char* name : {"A.mp3", "B.mp3"}) {
      TID3v1 read;
      ASSERT_TRUE(read.LoadFile(dir_ / name));
      EXPECT_EQ(read.Present(), asked);
    }
  }
}

}  // namespace
}  // namespace tlm
