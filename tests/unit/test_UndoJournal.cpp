// Undo journal: a run with tags undone byte for byte, changed files skipped, bad journals refused.
#include "core/UndoJournal.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "core/DirectoryListing.h"
#include "formats/id3v2/ID3v2Head.h"
#include "session/MessagesEnglish.h"
#include "support/MpegBytes.h"
#include "support/TempDir.h"

namespace tlm {
namespace {

namespace fs = std::filesystem;

// An ID3v1 block with the given title.
std::vector<std::uint8_t> TagBlock(const std::string& title) {
  std::vector<std::uint8_t> tag(128, 0);
  tag[0] = 'T';
  tag[1] = 'A';
  tag[2] = 'G';
  std::copy(title.begin(), title.end(), tag.begin() + 3);
  tag[127] = 12;
  return tag;
}

std::string Replace(const std::vector<std::uint8_t>& bytes, const std::string& from,
                    const std::string& to) {
  std::string text(bytes.begin(), bytes.end());
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

using FolderBytes = std::map<std::string, std::vector<std::uint8_t>>;

// Every file of a folder by name, with its bytes.
FolderBytes BytesOfFolder(const std::string& folder) {
  FolderBytes files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = test::TempDir::Read(entry.path().string());
  return files;
}

class UndoJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string mpeg = test::MpegAudio(1000, '\x07');
    std::vector<std::uint8_t> audio(mpeg.begin(), mpeg.end());
    auto tagged = audio;
    const auto tag = TagBlock("Old title");
    tagged.insert(tagged.end(), tag.begin(), tag.end());
    music_.Write("a.mp3", audio);
    music_.Write("b.mp3", tagged);
    music_.Write("c.mp3", audio);
    before_ = Snapshot();
  }

  FolderBytes Snapshot() const { return BytesOfFolder(music_.Path()); }

  RenameSummary RunWithJournal(const std::vector<std::string>& titles, bool tags,
                               RunEvents* shown = nullptr, bool id3v2 = false) {
    const FolderListing listing = ReadFolder(music_.Path(), "*.mp3");
    const auto plan = BuildRenamePlan(listing.Names(), titles, 0, 0, false);
    RunOptions options;
    if (tags) options.Tags = TagFields{"Artist", "Album", "1999", "Note", id3v2, id3v2};
    auto journal = UndoJournal::Begin(journals_.Path(), music_.Path(), plan, options.Tags);
    options.Observer = &journal;
    SilentEvents silent;
    return RunRenamePlan(plan, music_.Path(), options, shown ? *shown : silent);
  }

  // The newest journal file of the folder.
  std::string NewestJournal() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(journals_.Path()))
      if (entry.path().extension() == ".journal") names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names.empty() ? std::string() : names.back();
  }
  std::size_t JournalCount() const { return UndoHistory(journals_.Path(), music_.Path()).size(); }

  test::TempDir music_, journals_;
  FolderBytes before_;
};

TEST_F(UndoJournalTest, UndoesARunWithTagsByteForByte) {
  music_.Write("taken.mp3", std::string("someone else's file"));
  before_ = Snapshot();
  const auto summary = RunWithJournal({"One", "Two", "taken"}, true);
  EXPECT_EQ(summary.Renamed, 2);
  EXPECT_NE(Snapshot(), before_);

  EXPECT_TRUE(HasUndoJournal(journals_.Path(), music_.Path()));
  const UndoResult result = UndoLastRun(journals_.Path(), music_.Path());
  EXPECT_EQ(result.Processed, 2);
  EXPECT_EQ(result.Undone, 2);
  ASSERT_EQ(result.Outcomes.size(), 2u);
  EXPECT_EQ(result.Outcomes[0].NewName, "Two.mp3");  // last rename first
  EXPECT_EQ(Snapshot(), before_);
  EXPECT_FALSE(HasUndoJournal(journals_.Path(), music_.Path()));
  EXPECT_THROW(UndoLastRun(journals_.Path(), music_.Path()), UndoError);
}

// Kills the process just before the n-th rename.
class KillingProgress : public SilentEvents {
 public:
  explicit KillingProgress(int n) : left_(n) {}
  void FileInHand(const std::string&) override {
    ++shown_;
    if (--left_ == 0) std::raise(SIGKILL);
  }
  int Shown() const { return shown_; }

 private:
  int left_, shown_ = 0;
};

// A cycle of three files with tags, killed before each of its renames (tries that find the names
// taken, the move to a temporary name that opens the cycle, and the renames that close it), is
// undone byte for byte; with ID3v2 tags too, one of which must grow.
// Files with tags of their own get them written as recorded, with track numbers and whatever the
// ID3v2 choice; a file that takes no tag only moves; undo puts back every byte and name. The Ogg
// comment grows past its page, so every later page is renumbered.
TEST(NativeTagUndo, EachFormatsOwnTagIsWrittenAndUndoneByteForByte) {
  test::TempDir music, journals;
  const std::vector<std::string> kinds = {"flac", "ogg", "opus", "m4a", "wav", "aiff"};
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const std::string path = music / (std::to_string(i) + "." + kinds[i]);
    ASSERT_EQ(
        std::system(("/usr/bin/python3 " TLM_NATIVE_FIXTURE " make " + kinds[i] + " '" + path + "'")
                        .c_str()),
        0);
  }
  music.Write("9.jpg", std::string("\xFF\xD8\xFF\xE0") + std::string(400, 'j'));
  const FolderBytes before = BytesOfFolder(music.Path());
  const FolderListing listing = ReadFolder(music.Path(), "*");
  std::vector<std::string> titles;
  for (std::size_t i = 0; i < listing.Names().size(); ++i)
    titles.push_back("T" + std::to_string(i));
  const auto plan = BuildRenamePlan(listing.Names(), titles, 0, 0, false);
  RunOptions options;
  options.Tags = TagFields{"Artist", "Album", "1999", std::string(70000, 'c'), false, true};
  {
    auto journal = UndoJournal::Begin(journals.Path(), music.Path(), plan, options.Tags);
    options.Observer = &journal;
    SilentEvents silent;
    const RenameSummary summary = RunRenamePlan(plan, music.Path(), options, silent);
    for (const EntryOutcome& outcome : summary.Outcomes) {
      SCOPED_TRACE(outcome.OldName);
      EXPECT_TRUE(outcome.Renamed);
      const bool taggable = !outcome.OldName.ends_with(".jpg");
      EXPECT_EQ(outcome.TagSaved, taggable) << TagMessage(outcome);
      EXPECT_EQ(outcome.TagSkipped, taggable ? TagSkip::None : TagSkip::NotTaggable);
      if (taggable) {
        EXPECT_NE(BytesOfFolder(music.Path())[outcome.NewName], before.at(outcome.OldName));
      }
    }
  }
  const UndoResult undone = UndoLastRun(journals.Path(), music.Path());
  EXPECT_EQ(undone.Undone, static_cast<std::int32_t>(before.size()));
  EXPECT_EQ(BytesOfFolder(music.Path()), before);
}

TEST_F(UndoJournalTest, CycleKilledAtAnyRenameIsUndone) {
  for (const bool id3v2 : {false, true}) {
    SCOPED_TRACE(id3v2 ? "with ID3v2" : "ID3v1 only");
    if (id3v2) {
      const std::string head = std::string("ID3\x03\0\0\0\0\0\x0E", 10) + "TIT2" +
                               std::string("\0\0\0\x04\0\0\0Old", 10);
      std::vector<std::uint8_t> file(head.begin(), head.end());
      const auto audio = test::TempDir::Read(music_ / "a.mp3");
      file.insert(file.end(), audio.begin(), audio.end());
      music_.Write("a.mp3", file);
      before_ = Snapshot();
    }
    KillingProgress counting(0);
    ASSERT_EQ(RunWithJournal({"b", "c", "a"}, true, &counting, id3v2).Renamed, 3);
    UndoLastRun(journals_.Path(), music_.Path());
    ASSERT_EQ(Snapshot(), before_);
    for (int killAt = 1; killAt <= counting.Shown(); ++killAt) {
      SCOPED_TRACE("killed before rename " + std::to_string(killAt));
      const pid_t child = ::fork();
      ASSERT_NE(child, -1);
      if (child == 0) {
        KillingProgress progress(killAt);
        const auto summary = RunWithJournal({"b", "c", "a"}, true, &progress, id3v2);
        ::_exit(summary.Renamed == 3 ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status));
      if (HasUndoJournal(journals_.Path(), music_.Path()))
        UndoLastRun(journals_.Path(), music_.Path());
      EXPECT_EQ(Snapshot(), before_);
    }
  }
}

// The ID3v2 heads in the record: a run that wrote them is undone byte for byte, the grown tag
// included; a head that does not parse makes the record damaged.
TEST_F(UndoJournalTest, ID3v2HeadsAreRecordedAndPutBack) {
  const std::string head =
      std::string("ID3\x04\0\0\0\0\0\x0E", 10) + "TIT2" + std::string("\0\0\0\x04\0\0\0Old", 10);
  std::vector<std::uint8_t> tagged(head.begin(), head.end());
  const auto audio = test::TempDir::Read(music_ / "c.mp3");
  tagged.insert(tagged.end(), audio.begin(), audio.end());
  music_.Write("c.mp3", tagged);
  before_ = Snapshot();
  ASSERT_EQ(RunWithJournal({"One", "Two", "Three"}, true, nullptr, true).Renamed, 3);
  EXPECT_GT(test::TempDir::Read(music_ / "Three.mp3").size(), tagged.size() + 128);
  const std::string path = NewestJournal();
  const auto good = test::TempDir::Read(path);
  const auto afterRun = Snapshot();
  const std::string text(good.begin(), good.end());
  ASSERT_NE(text.find(" v2:\n"), std::string::npos);  // a.mp3 had no ID3v2 tag
  const std::string recordedHead = " v2:4944330400000000000e";
  ASSERT_NE(text.find(recordedHead), std::string::npos) << text;

  const std::vector<std::pair<std::string, std::string>> damages = {
      {"odd digits", Replace(good, recordedHead, recordedHead + "0")},
      {"not hex", Replace(good, recordedHead, " v2:49zz")},
      {"another field", Replace(good, recordedHead, " v3:4944")},
      {"a field after the head", Replace(good, " v2:\n", " v2: -\n")},
  };
  for (const auto& [name, damaged] : damages) {
    SCOPED_TRACE(name);
    ASSERT_NE(damaged, text);
    journals_.Write(fs::path(path).filename().string(), damaged);
    EXPECT_THAT([&] { UndoLastRun(journals_.Path(), music_.Path()); },
                testing::Throws<UndoError>(
                    testing::Field(&UndoError::Problem, UndoProblem::JournalDamaged)));
    EXPECT_EQ(Snapshot(), afterRun);
  }
  journals_.Write(fs::path(path).filename().string(), text);
  const UndoResult result = UndoLastRun(journals_.Path(), music_.Path());
  EXPECT_EQ(result.Undone, 3);
  EXPECT_EQ(Snapshot(), before_);
}

TEST_F(UndoJournalTest, SkipsWhatChangedAndNeverOverwrites) {
  RunWithJournal({"One", "Two", "Three"}, false);
  // One.mp3 was edited since the run, and a new b.mp3 took Two.mp3's old name.
  {
    std::ofstream out(music_ / "One.mp3", std::ios::app | std::ios::binary);
    out << "edited";
  }
  music_.Write("b.mp3", std::string("new file"));
  const UndoResult result = UndoLastRun(journals_.Path(), music_.Path());
  EXPECT_EQ(result.Processed, 3);
  EXPECT_EQ(result.Undone, 1);
  std::map<std::string, std::string> problems;
  for (const auto& outcome : result.Outcomes)
    problems[outcome.NewName] = std::string(OutcomeText(outcome.Result));
  EXPECT_EQ(problems["One.mp3"], "file changed since the rename");
  EXPECT_EQ(problems["Two.mp3"], "name taken");
  EXPECT_EQ(problems["Three.mp3"], "");
  EXPECT_EQ(test::TempDir::Read(music_ / "b.mp3"),
            std::vector<std::uint8_t>({'n', 'e', 'w', ' ', 'f', 'i', 'l', 'e'}));
  EXPECT_EQ(test::TempDir::Read(music_ / "c.mp3"), before_["c.mp3"]);
}

TEST_F(UndoJournalTest, RefusesDamagedOrOrphanedJournals) {
  RunWithJournal({"One", "Two", "Three"}, false);
  const std::string path = NewestJournal();
  const auto good = test::TempDir::Read(path);
  const auto afterRun = Snapshot();

  const std::vector<std::pair<std::string, std::string>> damages = {
      {"unknown record", std::string(good.begin(), good.end()) + "X 0\n"},
      {"bad escape", std::string(good.begin(), good.end()) + "R 9 a%G b 1 2 3\n"},
      {"record for no rename", std::string(good.begin(), good.end()) + "D 7\n"},
      {"other header", "something else\n"},
      {"a name with a slash", Replace(good, " One.mp3 ", " ..%2FOne.mp3 ")},
      {"a name of two dots", Replace(good, " One.mp3 ", " .. ")},
      {"another folder", Replace(good, "directory /", "directory /tmp/")},
      {"a growth without a recorded head",
       std::string(good.begin(), good.end()) + "G 0 0 2000 5000 5000\n"},
      {"a head step without a growth", std::string(good.begin(), good.end()) + "H 0\n"},
  };
  for (const auto& [name, text] : damages) {
    SCOPED_TRACE(name);
    journals_.Write(fs::path(path).filename().string(), text);
    EXPECT_THAT([&] { UndoLastRun(journals_.Path(), music_.Path()); },
                testing::Throws<UndoError>(
                    testing::Field(&UndoError::Problem, UndoProblem::JournalDamaged)));
    EXPECT_EQ(Snapshot(), afterRun);
  }

  journals_.Write(fs::path(path).filename().string(), std::string(good.begin(), good.end()));
  for (const char* name : {"One.mp3", "Two.mp3", "Three.mp3"}) fs::remove(music_ / name);
  EXPECT_THAT(
      [&] { UndoLastRun(journals_.Path(), music_.Path()); },
      testing::Throws<UndoError>(testing::Field(&UndoError::Problem, UndoProblem::FilesGone)));
}

// Every file replaced under its new name by another (as a program swapping files leaves them):
// no entry is found, but each is reported, and the record stays for when they come back.
TEST_F(UndoJournalTest, EveryFileReplacedIsReportedAndTheRecordStays) {
  ASSERT_EQ(RunWithJournal({"One", "Two", "Three"}, false).Renamed, 3);
  for (const char* name : {"One.mp3", "Two.mp3", "Three.mp3"}) {
    const auto bytes = test::TempDir::Read(music_ / name);
    fs::remove(music_ / name);
    music_.Write(name, bytes);
  }
  const auto replaced = Snapshot();
  const UndoResult result = UndoLastRun(journals_.Path(), music_.Path());
  EXPECT_EQ(result.Processed, 3);
  EXPECT_EQ(result.Undone, 0);
  for (const UndoOutcome& outcome : result.Outcomes)
    EXPECT_EQ(outcome.Result, Outcome::FileChanged);
  EXPECT_EQ(Snapshot(), replaced);
  EXPECT_TRUE(HasUndoJournal(journals_.Path(), music_.Path()));
}

TEST_F(UndoJournalTest, RenameRecordedButNotConfirmed) {
  RunWithJournal({"One", "Two", "Three"}, false);
  // Drop the completion records, as after a crash right after the renames.
  const std::string path = NewestJournal();
  const auto bytes = test::TempDir::Read(path);
  std::string text(bytes.begin(), bytes.end()), kept;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("D ", 0) != 0) kept += line + "\n";
  journals_.Write(fs::path(path).filename().string(), kept);
  const UndoResult result = UndoLastRun(journals_.Path(), music_.Path());
  EXPECT_EQ(result.Undone, 3);
  EXPECT_EQ(Snapshot(), before_);
}

TEST_F(UndoJournalTest, TornLastMarkStillUndoes) {
  RunWithJournal({"One", "Two", "Three"}, true);
  const std::string path = NewestJournal();
  const auto bytes = test::TempDir::Read(path);
  journals_.Write(fs::path(path).filename().string(),
                  std::string(bytes.begin(), bytes.end() - 3));  // cut inside the last record
  EXPECT_EQ(UndoLastRun(journals_.Path(), music_.Path()).Undone, 3);
  EXPECT_EQ(Snapshot(), before_);
}

// Runs stack up; each undo takes the newest and the next one steps further back. A run that
// changes nothing leaves no entry, so it cannot hide the one before it.
TEST_F(UndoJournalTest, HistoryOfRuns) {
  RunWithJournal({"One", "Two", "Three"}, true);
  const auto afterFirst = Snapshot();
  RunWithJournal({"One", "Three", "Two"}, false);  // the same names: nothing changes
  EXPECT_EQ(JournalCount(), 1u);
  RunWithJournal({"X", "Y", "Z"}, true);
  EXPECT_EQ(JournalCount(), 2u);
  const auto history = UndoHistory(journals_.Path(), music_.Path());
  EXPECT_EQ(history[0].FirstOld, "One.mp3");
  EXPECT_EQ(history[0].FirstNew, "X.mp3");
  EXPECT_EQ(history[1].Renames, 3);

  EXPECT_EQ(UndoLastRun(journals_.Path(), music_.Path()).Undone, 3);
  EXPECT_EQ(Snapshot(), afterFirst);
  EXPECT_EQ(UndoLastRun(journals_.Path(), music_.Path()).Undone, 3);
  EXPECT_EQ(Snapshot(), before_);
  EXPECT_EQ(JournalCount(), 0u);
}

TEST_F(UndoJournalTest, KeepsTheNewestRuns) {
  for (std::size_t i = 0; i < kKeptRuns + 3; ++i)
    RunWithJournal(i % 2 == 0 ? std::vector<std::string>{"X", "Y", "Z"}
                              : std::vector<std::string>{"a", "b", "c"},
                   false);
  EXPECT_EQ(JournalCount(), kKeptRuns);
}

// Titles equal to the names: nothing is renamed, but the tags written are undone too.
TEST_F(UndoJournalTest, TagsWrittenUnderTheSameNamesAreUndone) {
  RunWithJournal({"a", "b", "c"}, true);
  EXPECT_NE(Snapshot(), before_);
  EXPECT_EQ(UndoLastRun(journals_.Path(), music_.Path()).Undone, 3);
  EXPECT_EQ(Snapshot(), before_);
}

// A link in the folder is renamed as the entry it is, and put back as such.
TEST_F(UndoJournalTest, LinkInTheFolder) {
  fs::create_symlink("a.mp3", music_ / "d.mp3");
  before_ = Snapshot();
  RunWithJournal({"One", "Two", "Three", "Four"}, false);
  EXPECT_TRUE(fs::is_symlink(music_ / "Four.mp3"));
  EXPECT_EQ(UndoLastRun(journals_.Path(), music_.Path()).Undone, 4);
  EXPECT_EQ(Snapshot(), before_);
  EXPECT_EQ(fs::read_symlink(music_ / "d.mp3"), "a.mp3");
}

// A tag append that the disk refuses is cut back; undo still restores every name and byte.
TEST_F(UndoJournalTest, FullDiskDuringTagWrites) {
  const FolderListing listing = ReadFolder(music_.Path(), "*.mp3");
  const auto plan = BuildRenamePlan(listing.Names(), {"One", "Two", "Three"}, 0, 0, false);
  auto journal = UndoJournal::Begin(journals_.Path(), music_.Path(), plan, TagFields{});
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 1100;  // the untagged files cannot grow by a tag
  ::setrlimit(RLIMIT_FSIZE, &limited);
  RunOptions options;
  options.Tags = TagFields{};
  options.Observer = &journal;
  SilentEvents events;
  const auto summary = RunRenamePlan(plan, music_.Path(), options, events);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(summary.Outcomes[0].TagSaveFailed);
  EXPECT_EQ(UndoLastRun(journals_.Path(), music_.Path()).Undone, 3);
  EXPECT_EQ(Snapshot(), before_);
}

// A link planted where the next journal goes is never followed.
TEST_F(UndoJournalTest, PlantedLinkAtTheJournalName) {
  RunWithJournal({"One", "Two", "Three"}, false);
  const std::string first = NewestJournal();
  UndoLastRun(journals_.Path(), music_.Path());
  test::TempDir elsewhere;
  const std::string victim = elsewhere.Write("victim", std::string("keep me"));
  fs::create_symlink(victim, first);
  RunWithJournal({"One", "Two", "Three"}, false);
  EXPECT_EQ(test::TempDir::Read(victim),
            std::vector<std::uint8_t>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
  EXPECT_EQ(UndoLastRun(journals_.Path(), music_.Path()).Undone, 3);
  EXPECT_EQ(Snapshot(), before_);
}

// One run or undo of a folder at a time: a second journal is refused while one is open.
TEST_F(UndoJournalTest, OneRunOfAFolderAtATime) {
  const RenamePlan plan;
  auto first = UndoJournal::Begin(journals_.Path(), music_.Path(), plan, std::nullopt);
  EXPECT_THAT([&] { UndoJournal::Begin(journals_.Path(), music_.Path(), plan, std::nullopt); },
              testing::Throws<UndoError>(testing::Field(&UndoError::Problem, UndoProblem::Busy)));
}

// A record cut anywhere before its intent's end (empty, inside its first lines, inside an
// intent line) belongs to a run that renamed nothing: undo drops it with a note and undoes the
// run before; the history leaves it out.
TEST_F(UndoJournalTest, RecordCutAnywhereInItsIntentIsDropped) {
  RunWithJournal({"One", "Two", "Three"}, false);
  const auto afterFirst = Snapshot();
  RunWithJournal({"X", "Y", "Z"}, true);
  const std::string second = NewestJournal();
  const auto bytes = test::TempDir::Read(second);
  const std::string record(bytes.begin(), bytes.end());
  const std::size_t intentEnd = record.find("\nintent end\n");
  ASSERT_NE(intentEnd, std::string::npos);
  UndoLastRun(journals_.Path(), music_.Path());
  ASSERT_EQ(Snapshot(), afterFirst);
  for (std::size_t cut = 0; cut <= intentEnd + 10; ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
    journals_.Write(fs::path(second).filename().string(), record.substr(0, cut));
    EXPECT_EQ(JournalCount(), 1u);
    const UndoResult result = UndoLastRun(journals_.Path(), music_.Path());
    EXPECT_EQ(result.Dropped, std::vector<std::string>{second});
    EXPECT_EQ(result.Undone, 3);
    ASSERT_EQ(Snapshot(), before_);
    ASSERT_EQ(RunWithJournal({"One", "Two", "Three"}, false).Renamed, 3);
  }
  // With no run before it, undo says there is none, and still names the record it dropped.
  UndoLastRun(journals_.Path(), music_.Path());
  journals_.Write(fs::path(second).filename().string(), record.substr(0, 40));
  try {
    UndoLastRun(journals_.Path(), music_.Path());
    ADD_FAILURE() << "no run was left to undo";
  } catch (const UndoError& e) {
    EXPECT_EQ(e.Problem, UndoProblem::NothingToUndo);
    EXPECT_THAT(UndoErrorText(e), testing::HasSubstr("There is no rename to undo"));
    EXPECT_EQ(e.Dropped, std::vector<std::string>{second});
  }
}

// Swaps two names of a folder in one step.
bool Exchange(const std::string& folder, const std::string& a, const std::string& b) {
  return ::syscall(SYS_renameat2, AT_FDCWD, (folder + "/" + a).c_str(), AT_FDCWD,
                   (folder + "/" + b).c_str(), 2 /* RENAME_EXCHANGE */) == 0;
}

// Every entry of the record ends restored, in place, or reported with its reason; what was not
// restored stays the newest record, and the next undo tries only that once its cause is gone.
TEST_F(UndoJournalTest, EveryEntryIsRestoredOrReportedAndTheRestStays) {
  struct Case {
    const char* Name;
    std::function<void(const test::TempDir&)> Change;
    std::map<std::string, std::string> Reported;  // new name -> reason
    std::function<void(const test::TempDir&)> Mend;
  };
  const Case cases[] = {
      {"moved away and back",
       [](const test::TempDir& d) { fs::rename(d / "Two.mp3", d / "elsewhere"); },
       {{"Two.mp3", "file vanished"}},
       [](const test::TempDir& d) { fs::rename(d / "elsewhere", d / "Two.mp3"); }},
      {"swapped by another program",
       [](const test::TempDir& d) { ASSERT_TRUE(Exchange(d.Path(), "One.mp3", "Three.mp3")); },
       {{"One.mp3", "file changed since the rename"},
        {"Three.mp3", "file changed since the rename"}},
       [](const test::TempDir& d) { ASSERT_TRUE(Exchange(d.Path(), "One.mp3", "Three.mp3")); }},
      {"old name taken",
       [](const test::TempDir& d) { d.Write("b.mp3", std::string("new file")); },
       {{"Two.mp3", "name taken"}},
       [](const test::TempDir& d) { fs::remove(d / "b.mp3"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    RunWithJournal({"One", "Two", "Three"}, false);
    c.Change(music_);
    const UndoResult result = UndoLastRun(journals_.Path(), music_.Path());
    EXPECT_EQ(result.Processed, 3);
    EXPECT_EQ(result.Undone, 3 - static_cast<std::int32_t>(c.Reported.size()));
    std::map<std::string, std::string> reported;
    for (const auto& outcome : result.Outcomes)
      if (!outcome.Undone) reported[outcome.NewName] = std::string(OutcomeText(outcome.Result));
    EXPECT_EQ(reported, c.Reported);
    const auto history = UndoHistory(journals_.Path(), music_.Path());
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].NotRestored, static_cast<std::int32_t>(c.Reported.size()));
    EXPECT_EQ(history[0].Renames, history[0].NotRestored);
    c.Mend(music_);
    const UndoResult rest = UndoLastRun(journals_.Path(), music_.Path());
    EXPECT_EQ(rest.Processed, static_cast<std::int32_t>(c.Reported.size()));
    EXPECT_EQ(rest.Undone, rest.Processed);
    EXPECT_EQ(Snapshot(), before_);
    EXPECT_EQ(JournalCount(), 0u);
  }
  EXPECT_EQ(NotRestoredText(2, "2026-12-13 14:05:09"),
            "2 files of the run of 2026-12-13 14:05:09 not restored");
  EXPECT_EQ(NotRestoredText(1, "x"), "1 file of the run of x not restored");
}

// A file under the new name that has the run's file's device, inode and length but is not what
// the run left there is refused, and keeps its bytes.
TEST_F(UndoJournalTest, AFileOfTheSameInodeAndLengthIsNotTakenForTheRunsFile) {
  const struct {
    const char* Name;
    bool Replace;  // a new file (ext4 hands out the freed inode again), or rewritten in place
  } cases[] = {{"rewritten in place", false}, {"replaced by a new file", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    RunWithJournal({"One", "Two", "Three"}, true);
    const std::string path = music_ / "Two.mp3";
    const std::vector<std::uint8_t> other(fs::file_size(path), 'x');
    if (c.Replace) {
      fs::remove(path);
    }
    {
      std::ofstream out(path, std::ios::binary | (c.Replace ? std::ios::trunc : std::ios::in));
      out.write(reinterpret_cast<const char*>(other.data()),
                static_cast<std::streamsize>(other.size()));
    }
    const UndoResult result = UndoLastRun(journals_.Path(), music_.Path());
    EXPECT_EQ(result.Undone, 2);
    EXPECT_EQ(test::TempDir::Read(path), other);
    fs::remove(path);
    for (const auto& journal : fs::directory_iterator(journals_.Path()))
      if (journal.path().extension() == ".journal") fs::remove(journal.path());
    music_.Write("b.mp3", before_["b.mp3"]);
    ASSERT_EQ(Snapshot(), before_);
  }
}

// An entry whose tag was not written (no file could be opened for it, or the file holds no
// audio) goes back by name only, its bytes untouched.
TEST_F(UndoJournalTest, AnEntryWhoseTagWasLeftAloneOnlyGoesBackByName) {
  fs::create_symlink("a.mp3", music_ / "d.mp3");
  before_ = Snapshot();
  const struct {
    const char* Name;
    bool Audio;
  } cases[] = {{"a link whose target another entry renamed", true},
               {"no audio in the files", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!c.Audio) {
      for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        auto bytes = test::TempDir::Read(music_ / name);
        std::copy_n("fLaC", 4, bytes.begin());
        music_.Write(name, bytes);
      }
      before_ = Snapshot();
    }
    const FolderListing listing = ReadFolder(music_.Path(), "*.mp3");
    const auto plan =
        BuildRenamePlan(listing.Names(), {"One", "Two", "Three", "Four"}, 0, 0, false);
    RunOptions options;
    options.Tags = TagFields{"Artist", "Album", "1999", "Note"};
    auto journal = UndoJournal::Begin(journals_.Path(), music_.Path(), plan, options.Tags);
    options.Observer = &journal;
    SilentEvents silent;
    const auto summary = RunRenamePlan(plan, music_.Path(), options, silent);
    EXPECT_EQ(summary.Renamed, 4);
    EXPECT_FALSE(summary.Outcomes[3].TagSaved);
    const UndoResult result = UndoLastRun(journals_.Path(), music_.Path());
    EXPECT_EQ(result.Undone, 4);
    EXPECT_EQ(Snapshot(), before_);
    EXPECT_EQ(JournalCount(), 0u);
  }
}

// A forged record naming a link to a file outside the folder never reaches that file.
TEST_F(UndoJournalTest, AForgedRecordNeverWritesOutsideTheFolder) {
  test::TempDir elsewhere;
  auto victimBytes = test::TempDir::Read(music_ / "b.mp3");
  const std::string victim = elsewhere.Write("victim.mp3", victimBytes);
  const struct {
    const char* Name;
    std::string Target;
  } cases[] = {{"a link to a path outside", victim},
               {"a link up and out",
                "../" + fs::path(elsewhere.Path()).filename().string() + "/victim.mp3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::create_symlink(c.Target, music_ / "New.mp3");
    struct stat link {
    }, target{};
    ASSERT_EQ(::lstat((music_ / "New.mp3").c_str(), &link), 0);
    ASSERT_EQ(::stat(victim.c_str(), &target), 0);
    const auto identity = [](const struct stat& st) {
      return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " +
             std::to_string(st.st_size) + " 0 0";
    };
    const std::string record = "tallowmere undo journal 2\ndirectory " + music_.Path() +
                               "\ntime 1\nR 0 x.mp3 New.mp3 " + identity(link) + " " +
                               std::string(256, '0') + " " + identity(target) +
                               "\nintent end\nD 0\nT 0\nend\n";
    // The journal name of the folder is found from a real run's record.
    RunWithJournal({"X", "Y", "Z"}, false);
    const std::string name = fs::path(NewestJournal()).filename().string();
    ASSERT_FALSE(name.empty());
    UndoLastRun(journals_.Path(), music_.Path());
    journals_.Write(name.substr(0, name.find('-') + 1) + "000009.journal", record);
    const UndoResult result = UndoLastRun(journals_.Path(), music_.Path());
    EXPECT_EQ(result.Undone, 0);
    EXPECT_EQ(test::TempDir::Read(victim), victimBytes);
    fs::remove(music_ / "New.mp3");
    for (const auto& journal : fs::directory_iterator(journals_.Path()))
      if (journal.path().extension() == ".journal") fs::remove(journal.path());
  }
}

// A hostile record is refused by a process whose memory holds little more than the record:
// its bytes are read once and never copied.
TEST_F(UndoJournalTest, AHostileRecordIsRefusedWithinTwiceItsSize) {
  RunWithJournal({"One", "Two", "Three"}, false);
  const std::string name = fs::path(NewestJournal()).filename().string();
  const std::string head = "tallowmere undo journal 2\ndirectory " + music_.Path() + "\ntime 1\n";
  constexpr std::size_t kSize = 48u << 20;
  {
    std::ofstream out(journals_ / name, std::ios::binary | std::ios::trunc);
    out << head;
    const std::string junk(1 << 20, 'R');
    for (std::size_t i = 0; i < kSize >> 20; ++i) out << junk;
    out << "\n";
  }
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // What the process maps now, and room for the record once more and a half.
    std::ifstream status("/proc/self/status");
    std::size_t mappedKiB = 0;
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("VmSize:")) mappedKiB = std::stoul(line.substr(7));
    const rlimit limit{mappedKiB * 1024 + kSize * 3 / 2, mappedKiB * 1024 + kSize * 3 / 2};
    ::setrlimit(RLIMIT_AS, &limit);
    try {
      UndoLastRun(journals_.Path(), music_.Path());
    } catch (const UndoError& e) {
      ::_exit(e.Problem == UndoProblem::JournalDamaged ? 0 : 2);
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Bytes no shifted copy of themselves matches, between the headers of MPEG audio frames.
std::vector<std::uint8_t> Noise(std::size_t count, std::uint32_t seed) {
  std::string bytes = test::MpegAudio(count);
  for (std::size_t i = 0; i < count; ++i) {
    seed = seed * 1664525u + 1013904223u;
    if (i % 72 >= 4) bytes[i] = static_cast<char>(seed >> 24);
  }
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Passes each step of a tag's move to the journal, and kills the process at the n-th step,
// before or just after its record.
class KillingMoveLog : public HeadMoveLog {
 public:
  KillingMoveLog(std::unique_ptr<HeadMoveLog> journal, int& steps, int killAt, bool afterRecord)
      : journal_(std::move(journal)), steps_(steps), killAt_(killAt), after_(afterRecord) {}
  bool Growing(std::uint64_t oldLength, std::uint64_t newLength, std::uint64_t size) override {
    return Step([&] { return journal_->Growing(oldLength, newLength, size); });
  }
  bool Moving(std::uint64_t from) override {
    return Step([&] { return journal_->Moving(from); });
  }
  bool HeadNext() override {
    return Step([&] { return journal_->HeadNext(); });
  }
  bool ShrinkStarted(std::uint64_t growth, std::uint64_t size, std::uint64_t done) override {
    return Step([&] { return journal_->ShrinkStarted(growth, size, done); });
  }
  bool Shrunk(std::uint64_t done) override {
    return Step([&] { return journal_->Shrunk(done); });
  }

 private:
  template <class Record>
  bool Step(const Record& record) {
    const bool here = ++steps_ == killAt_;
    if (here && !after_) std::raise(SIGKILL);
    const bool recorded = record();
    if (here) std::raise(SIGKILL);
    return recorded;
  }

  std::unique_ptr<HeadMoveLog> journal_;
  int& steps_;
  const int killAt_;
  const bool after_;
};

// The journal, with each tag's move going through a KillingMoveLog.
class KillingObserver : public RenameObserver {
 public:
  KillingObserver(UndoJournal& journal, int killAt, bool afterRecord)
      : journal_(journal), killAt_(killAt), after_(afterRecord) {}
  bool BeforeRename(const PlannedRename& entry) override { return journal_.BeforeRename(entry); }
  bool BeforeTemporaryName(const PlannedRename& entry, const std::string& name) override {
    return journal_.BeforeTemporaryName(entry, name);
  }
  std::optional<FileOpenedForTag> FileForTag(const PlannedRename& entry) override {
    return journal_.FileForTag(entry);
  }
  std::unique_ptr<HeadMoveLog> MoveLogFor(const PlannedRename& entry) override {
    return std::make_unique<KillingMoveLog>(journal_.MoveLogFor(entry), steps_, killAt_, after_);
  }
  void AfterRename(const PlannedRename& entry, bool renamed) override {
    journal_.AfterRename(entry, renamed);
  }
  void AfterTagSave(const PlannedRename& entry, bool saved) override {
    journal_.AfterTagSave(entry, saved);
  }
  void RunFinished(const RenameSummary& summary) override { journal_.RunFinished(summary); }
  int Steps() const { return steps_; }

 private:
  UndoJournal& journal_;
  int steps_ = 0;
  const int killAt_;
  const bool after_;
};

// Files whose ID3v2 tags grow, in a swap (so that temporary names are used) and a plain rename:
// one without any tag, one with a small ID3v2 tag and an ID3v1 tag, one short.
class GrowthKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    music_.Write("a.mp3", Noise(40000, 1));
    const std::string head =
        std::string("ID3\x03\0\0\0\0\0\x0E", 10) + "TIT2" + std::string("\0\0\0\x04\0\0\0Old", 10);
    std::vector<std::uint8_t> b(head.begin(), head.end());
    const auto audio = Noise(30000, 2), tag = TagBlock("Old title");
    b.insert(b.end(), audio.begin(), audio.end());
    b.insert(b.end(), tag.begin(), tag.end());
    music_.Write("b.mp3", b);
    music_.Write("c.mp3", Noise(3000, 3));
    before_ = Snapshot();
  }

  FolderBytes Snapshot() const { return BytesOfFolder(music_.Path()); }

  // The run, killed at its killAt-th move step (none for 0); the number of steps it took.
  int Run(int killAt = 0, bool afterRecord = false) {
    const FolderListing listing = ReadFolder(music_.Path(), "*.mp3");
    const auto plan = BuildRenamePlan(listing.Names(), {"b", "a", "Gone"}, 0, 0, false);
    RunOptions options;
    options.Tags = TagFields{"Artist", "Album", "1999", "Note", true, false};
    auto journal = UndoJournal::Begin(journals_.Path(), music_.Path(), plan, options.Tags);
    KillingObserver observer(journal, killAt, afterRecord);
    options.Observer = &observer;
    SilentEvents silent;
    RunRenamePlan(plan, music_.Path(), options, silent);
    return observer.Steps();
  }

  // An undo killed at the killAt-th call of its move watch (none for 0); how many calls it made.
  int Undo(int killAt = 0) {
    int calls = 0;
    if (!HasUndoJournal(journals_.Path(), music_.Path())) return 0;
    UndoLastRun(journals_.Path(), music_.Path(), [&] {
      if (++calls == killAt) std::raise(SIGKILL);
    });
    return calls;
  }

  // Runs the action in a child process; whether it was killed.
  template <class Action>
  static bool Killed(const Action& action) {
    const pid_t child = ::fork();
    if (child == 0) {
      action();
      ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status);
  }

  test::TempDir music_, journals_;
  FolderBytes before_;
};

// A run killed before or after each step of its tags' moves (the room taken, each piece of
// audio, the head write, the ID3v1 write after it) is undone byte for byte, also when that
// undo is killed inside its own taking back and a third one finishes it.
TEST_F(GrowthKillTest, RunKilledAtEveryMoveStepIsUndone) {
  const int steps = Run();
  EXPECT_GT(steps, 20);
  EXPECT_GT(test::TempDir::Read(music_ / "b.mp3").size(), before_["a.mp3"].size() + 2048);
  Undo();
  ASSERT_EQ(Snapshot(), before_);
  for (int killAt = 1; killAt <= steps; ++killAt) {
    for (const bool afterRecord : {false, true}) {
      SCOPED_TRACE("killed " + std::string(afterRecord ? "after" : "before") + " move step " +
                   std::to_string(killAt));
      ASSERT_TRUE(Killed([&] { Run(killAt, afterRecord); }));
      if (killAt % 3 == 0) Killed([&] { Undo(3); });  // when it has as many steps
      Undo();
      ASSERT_EQ(Snapshot(), before_);
      EXPECT_FALSE(HasUndoJournal(journals_.Path(), music_.Path()));
    }
  }
}

// An undo killed before or after each step of taking the grown tags back, then killed again at
// the same step of the next undo, is finished by the third: byte for byte, nothing moved twice.
TEST_F(GrowthKillTest, UndoKilledTwiceAtEveryMoveStepIsFinished) {
  Run();
  const int calls = Undo();
  EXPECT_GT(calls, 20);
  ASSERT_EQ(Snapshot(), before_);
  for (int killAt = 1; killAt <= calls; ++killAt) {
    SCOPED_TRACE("undo killed at move step " + std::to_string(killAt / 2));
    Run();
    ASSERT_TRUE(Killed([&] { Undo(killAt); }));
    Killed([&] { Undo(killAt); });  // when the rest has as many steps
    Undo();
    ASSERT_EQ(Snapshot(), before_);
  }
}

// A record made before the moves were recorded (no growth steps in it) still undoes a grown tag.
TEST_F(GrowthKillTest, RecordWithoutMoveStepsStillUndoes) {
  Run();
  std::string kept;
  for (const auto& entry : fs::directory_iterator(journals_.Path())) {
    if (entry.path().extension() != ".journal") continue;
    const auto bytes = test::TempDir::Read(entry.path().string());
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    for (std::string line; std::getline(lines, line);)
      if (!line.starts_with("G ") && !line.starts_with("H ")) kept += line + "\n";
    ASSERT_NE(kept.size(), bytes.size());
    journals_.Write(entry.path().filename().string(), kept);
  }
  EXPECT_EQ(UndoLastRun(journals_.Path(), music_.Path()).Undone, 3);
  EXPECT_EQ(Snapshot(), before_);
}

}  // namespace
}  // namespace tlm
