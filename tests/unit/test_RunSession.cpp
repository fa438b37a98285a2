// The run session: what keeps a run from being recorded, and what its run tells.
#include "session/MessagesEnglish.h"
#include "session/RunSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/UndoJournal.h"
#include "support/MpegBytes.h"
#include "support/TempDir.h"

namespace tlm {
namespace {

namespace fs = std::filesystem;

// The folder's names in sorted order, as each test expects them back; x.mp3 is already present so
// that the planned rename of c.mp3 to "x" meets an existing file.
const std::vector<std::string> kBefore = {"a.mp3", "b.mp3", "c.mp3", "x.mp3"};

// Every event as text, in the order told.
class RecordingEvents : public RunEvents {
 public:
  void Started(std::int32_t total) override { Calls.push_back("start " + std::to_string(total)); }
  void FileInHand(const std::string& name) override { Calls.push_back("file " + name); }
  // A renamed entry gives empty outcome text, which is why the expected lines below carry two
  // spaces, as in "done a.mp3  1"; the count is the total renamed so far, not this entry's share.
  void EntryDone(const EntryOutcome& outcome, std::int32_t renamed) override {
    Calls.push_back("done " + outcome.OldName + " " + std::string(OutcomeText(outcome.Result)) +
                    " " + std::to_string(renamed));
  }
  void TagNotSaved(const EntryOutcome& outcome) override {
    Calls.push_back("tag " + TagMessage(outcome));
  }
  // Appended in arrival order, so a test can compare the whole sequence, order included.
  std::vector<std::string> Calls;
};

class RunSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the music folder is made; the records folder is left absent so that each test decides
    // what, if anything, lies at that path.
    fs::create_directory(dir_ / "music");
    dir_.Write("music/a.mp3", test::MpegAudio(400, 'a'));
    dir_.Write("music/b.mp3", std::string(50, 'b'));  // too short for a tag
    dir_.Write("music/c.mp3", test::MpegAudio(400, 'c'));
    dir_.Write("music/x.mp3", test::MpegAudio(400, 'x'));
  }
  // Plans a, b and c to become A, B and x; with no tags given, no tag is written. The records go
  // under dir_/records.
  RunRequest Request(std::optional<TagFields> tags = std::nullopt) const {
    return {BuildRenamePlan({"a.mp3", "b.mp3", "c.mp3"}, {"A", "B", "x"}, 0, 0, false), Music(),
            tags, dir_ / "records"};
  }
  std::string Music() const { return dir_ / "music"; }
  // Sorted because directory iteration order is unspecified, so the comparison with kBefore does
  // not depend on the file system.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Music()))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempDir dir_;
};

// Each way the record cannot be begun is told as the record's problem, and nothing is renamed.
TEST_F(RunSessionTest, PrepareTellsWhyTheRecordCannotBeWritten) {
  const struct Row {
    const char* name;
    bool recordFolderIsAFile;
    bool anotherRunGoesOn;
  } rows[] = {
      {"the record's folder is a file", true, false},
      {"another run of the folder holds the record", false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts each row from no records path, whatever the previous row left there.
    fs::remove_all(dir_ / "records");
    // A plain file named "records" stands where the record's folder must go.
    if (row.recordFolderIsAFile) dir_.Write("records", std::string("in the way"));
    std::optional<std::variant<RunSession, RunProblem>> first;
    // The first session is kept alive in `first` until the end of this iteration, so the second
    // Prepare below meets a run that still holds the record.
    if (row.anotherRunGoesOn) {
      first.emplace(RunSession::Prepare(Request()));
      ASSERT_TRUE(std::holds_alternative<RunSession>(*first));
    }
    const auto prepared = RunSession::Prepare(Request());
    ASSERT_TRUE(std::holds_alternative<RunProblem>(prepared));
    const RunProblem& problem = std::get<RunProblem>(prepared);
    EXPECT_EQ(problem.Kind, RunProblemKind::RecordNotWritable);
    EXPECT_STRNE(problem.Cause.what(), "");
    // A refused Prepare must leave every file under its old name.
    EXPECT_EQ(Names(), kBefore);
    fs::remove_all(dir_ / "records");
  }
}

// A recorded run can be undone; a run without its record leaves none.
TEST_F(RunSessionTest, OnlyARecordedRunCanBeUndone) {
  for (const bool recorded : {true, false}) {
    SCOPED_TRACE(recorded ? "recorded" : "unrecorded");
    // The unrecorded session is wrapped in the same variant type so both branches of the
    // conditional have one type.
    auto prepared = recorded
                        ? RunSession::Prepare(Request())
                        : std::variant<RunSession, RunProblem>(RunSession::Unrecorded(Request()));
    ASSERT_TRUE(std::holds_alternative<RunSession>(prepared));
    RunSession& session = std::get<RunSession>(prepared);
    EXPECT_EQ(session.Recorded(), recorded);
    SilentEvents events;
    // Only two of the three entries rename: c.mp3 cannot become x.mp3 because that file exists.
    EXPECT_EQ(session.Execute(events).Renamed, 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A.mp3", "B.mp3", "c.mp3", "x.mp3"}));
    EXPECT_EQ(HasUndoJournal(dir_ / "records", Music()), recorded);
    if (recorded) {
      EXPECT_EQ(UndoLastRun(dir_ / "records", Music()).Undone, 2);
    } else {
      // With no journal to undo from, the names are put back by hand so the next iteration starts
      // from kBefore.
      fs::rename(dir_ / "music/A.mp3", dir_ / "music/a.mp3");
      fs::rename(dir_ / "music/B.mp3", dir_ / "music/b.mp3");
    }
    EXPECT_EQ(Names(), kBefore);
  }
}

// The run tells its start, each entry with the files renamed so far, and the tags not saved
// after every entry; the report it returns says the same.
TEST_F(RunSessionTest, ExecuteTellsEachEntryThenTheTagsNotSaved) {
  const struct Row {
    const char* name;
    bool stopped;
    std::vector<std::string> calls;
    std::int32_t renamed;
  } rows[] = {
      {"a run",
       false,
       {"start 3", "file a.mp3", "done a.mp3  1", "file b.mp3", "done b.mp3  2", "file c.mp3",
        "done c.mp3 target exists 2", "tag Can not save tag to the file: B.mp3"},
       2},
      {"a run stopped before it began",
       true,
       {"start 3", "done a.mp3 the run was interrupted 0", "done b.mp3 the run was interrupted 0",
        "done c.mp3 the run was interrupted 0"},
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto prepared = RunSession::Prepare(Request(TagFields{"Artist", "", "", ""}));
    ASSERT_TRUE(std::holds_alternative<RunSession>(prepared));
    RecordingEvents events;
    // The flag is already set when Execute starts, so the second row stops before any entry is
    // touched.
    const std::atomic<bool> stop = row.stopped;
    const RenameSummary summary = std::get<RunSession>(prepared).Execute(events, &stop);
    EXPECT_EQ(events.Calls, row.calls);
    EXPECT_EQ(summary.Renamed, row.renamed);
    // Processed counts every entry, interrupted ones included.
    EXPECT_EQ(summary.Processed, 3);
    // Undoes only where a journal was left, so both rows end with the original names.
    if (HasUndoJournal(dir_ / "records", Music())) UndoLastRun(dir_ / "records", Music());
    EXPECT_EQ(Names(), kBefore);
  }
}

}  // namespace
}  // namespace tlm
