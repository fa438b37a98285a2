// The English catalog: the words `tlm` prints for each id and its arguments.
#include "session/MessagesEnglish.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace tlm {
namespace {

// Every outcome: its short reason (failures only) and the preview's sentence.
TEST(MessagesEnglish, EveryOutcome) {
  // Each row pairs an outcome with two texts: the short reason a report prints, empty for outcomes
  // that are no failure, and the preview's sentence, empty only for Stopped.
  const struct Row {
    Outcome outcome;
    const char* text;
    const char* hint;
  } rows[] = {
      {Outcome::Renamed, "", "Will be renamed"},
      {Outcome::Unchanged, "", "Unchanged: the new name is the old name"},
      {Outcome::TitleTooLong, "",
       "The ID3v1 title keeps only the first 30 characters of this title"},
      {Outcome::HiddenName, "",
       "Will be renamed, but the name starts with \".\": the file will be hidden"},
      {Outcome::NoTitle, "", "No title: the file keeps its name"},
      {Outcome::TargetExists, "target exists", "Will fail: a file of this name exists already"},
      {Outcome::NameTaken, "name taken by an earlier entry",
       "Will fail: an earlier line of this list takes this name"},
      {Outcome::IllegalName, "illegal name",
       "Will fail: the name is empty, holds \"/\" or is too long for the file system"},
      {Outcome::NulInName, "NUL byte in the name",
       "Will fail: the title holds a NUL byte, which would cut the name"},
      {Outcome::EmptyName, "empty name",
       "Will fail: the title is empty or blank, which would leave only the extension"},
      {Outcome::PermissionDenied, "permission denied", "Will fail: the folder cannot be written"},
      {Outcome::FileVanished, "file vanished",
       "Will fail: the file is not in the folder named in the Directory box"},
      {Outcome::FileChanged, "file changed since the rename",
       "Will fail: the file is not in the folder named in the Directory box"},
      {Outcome::OldNameTaken, "name taken",
       "Will fail: the file is not in the folder named in the Directory box"},
      {Outcome::TagNotRestored, "tag not restored",
       "Will fail: the file is not in the folder named in the Directory box"},
      {Outcome::NotRecorded, "undo record not written",
       "Will fail: the file is not in the folder named in the Directory box"},
      {Outcome::OtherError, "rename failed",
       "Will fail: the file is not in the folder named in the Directory box"},
      {Outcome::Stopped, "the run was interrupted", ""},
  };
  // The row count must equal the numeric value of Stopped plus one. With outcomes numbered from
  // zero, a table missing one fails here before any text is compared.
  ASSERT_EQ(std::size(rows), static_cast<std::size_t>(Outcome::Stopped) + 1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(OutcomeText(row.outcome), row.text);
    EXPECT_EQ(OutcomeHint(row.outcome), row.hint);
    // A failure, and only a failure, has a short reason.
    EXPECT_EQ(IsFailure(row.outcome), !OutcomeText(row.outcome).empty());
  }
}

TEST(MessagesEnglish, ReportAndSummaryLines) {
  // A report line joins old and new name with " -> " and puts the short reason after a colon.
  EXPECT_EQ(ReportLine("a.mp3", "B.mp3", Outcome::TargetExists), "a.mp3 -> B.mp3: target exists");
  EXPECT_EQ(PredictionLine("a.mp3", "B.mp3", Outcome::NameTaken),
            "a.mp3 -> B.mp3 (will fail: name taken by an earlier entry)");
  // An outcome that is no failure, such as TitleTooLong, adds nothing to a prediction line.
  EXPECT_EQ(PredictionLine("a.mp3", "B.mp3", Outcome::TitleTooLong), "a.mp3 -> B.mp3");
  EXPECT_EQ(SummaryLines(3, 2),
            (std::vector<std::string>{"Files processed: 3", "Files renamed: 2"}));
  RenameSummary summary;
  summary.Processed = 3;
  summary.Renamed = 2;
  // SummaryText joins the same two lines that SummaryLines gives, with a carriage return and line
  // feed between them and none at the end.
  EXPECT_EQ(SummaryText(summary), "Files processed: 3\r\nFiles renamed: 2");
}

// Each way a tag goes unsaved, with the reason JSON carries and the message a person reads.
TEST(MessagesEnglish, TagReasonsAndMessages) {
  // Each row builds an outcome for 04.mp3 renamed to Dup.mp3. It gives the reason text for JSON
  // and the message for a person; an empty string means there is nothing to report.
  const struct Row {
    const char* name;
    TagSkip skipped;
    ID3v2Kept kept;
    bool saveFailed;
    const char* reason;
    const char* message;
  } rows[] = {
      {"saved", TagSkip::None, ID3v2Kept::None, false, "", ""},
      {"write failed", TagSkip::None, ID3v2Kept::None, true, "",
       "Can not save tag to the file: Dup.mp3"},
      {"not renamed", TagSkip::NotRenamed, ID3v2Kept::None, false,
       "not tagged: 04.mp3 -> Dup.mp3 was not renamed",
       "not tagged: 04.mp3 -> Dup.mp3 was not renamed"},
      {"not taggable", TagSkip::NotTaggable, ID3v2Kept::None, false,
       "no tag: not an audio format Tallowmere can tag",
       "Dup.mp3: no tag: not an audio format Tallowmere can tag"},
      {"native field lost", TagSkip::NativeFieldLost, ID3v2Kept::None, true,
       "tag kept: field TXXX could not be kept", "Dup.mp3: tag kept: field TXXX could not be kept"},
      {"native unreadable", TagSkip::NativeUnreadable, ID3v2Kept::None, true,
       "tag kept: the tag cannot be read", "Dup.mp3: tag kept: the tag cannot be read"},
      {"damaged", TagSkip::ID3v2Kept, ID3v2Kept::Damaged, true,
       "ID3v2 tag kept: the tag is damaged", "Dup.mp3: ID3v2 tag kept: the tag is damaged"},
      {"frame lost", TagSkip::ID3v2Kept, ID3v2Kept::FrameLost, true,
       "ID3v2 tag kept: frame TXXX could not be kept",
       "Dup.mp3: ID3v2 tag kept: frame TXXX could not be kept"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EntryOutcome outcome;
    outcome.OldName = "04.mp3";
    outcome.NewName = "Dup.mp3";
    outcome.TagSkipped = row.skipped;
    outcome.TagKept = row.kept;
    // Only the frame-lost and field-lost rows carry a field name, TXXX, which their texts quote.
    outcome.TagKeptFrame =
        row.kept == ID3v2Kept::FrameLost || row.skipped == TagSkip::NativeFieldLost ? "TXXX" : "";
    // In every row where a tag was kept, saveFailed is true, yet the expected message is the kept
    // reason, so that reason outranks the save failure. Only a row with no skip and a failed save
    // yields the "Can not save" message, and it carries no reason.
    outcome.TagSaveFailed = row.saveFailed;
    EXPECT_EQ(TagReasonText(outcome), row.reason);
    // The not-renamed message names both files itself. Every other skip message starts with the
    // new name and a colon.
    EXPECT_EQ(TagMessage(outcome), row.message);
  }
}

TEST(MessagesEnglish, EveryWarning) {
  EXPECT_EQ(WarningText(RenameWarning::Hidden), "will be hidden");
  EXPECT_EQ(WarningText(RenameWarning::TitleCut), "ID3 title cut to 30 characters");
  EXPECT_EQ(WarningText(RenameWarning::Latin1),
            "characters an ID3v1 tag cannot hold will be written as ?");
  EXPECT_EQ(WarningText(RenameWarning::ID3v2Title), "players will show the ID3v2 title");
  EXPECT_EQ(WarningText(RenameWarning::NotTaggable),
            "no tag: not an audio format Tallowmere can tag");
  EXPECT_EQ(WarningText(RenameWarning::ID3v2YearKept), "year kept: ID3v2.3 holds four digits");
  // A warning that takes an argument puts it, as given, after its words.
  EXPECT_EQ(WarningText(RenameWarning::NameDoesNotMatch, "%artist% - %title%"),
            "name does not match %artist% - %title%");
  // With nothing kept, the kept-tag text is empty.
  EXPECT_EQ(KeptTagText(ID3v2Kept::None, ""), "");
  // Durations are whole seconds, the list's value first, then the file's: 201 s prints as 3:21 and
  // 252 s as 4:12.
  EXPECT_EQ(DurationWarningText({201, 252}),
            "duration differs: 3:21 in the list, 4:12 in the file");
  // With hours present, the minutes take two digits: 3723 s is 1:02:03 and 3600 s is 1:00:00.
  EXPECT_EQ(DurationWarningText({3723, 3600}),
            "duration differs: 1:02:03 in the list, 1:00:00 in the file");
}

// Every undo problem with its subject; the error's own what() is no message.
TEST(MessagesEnglish, EveryUndoProblem) {
  const struct Row {
    UndoProblem problem;
    const char* text;
  } rows[] = {
      {UndoProblem::FolderMissing, "the folder /m does not exist"},
      {UndoProblem::FolderUnreadable, "the folder /m cannot be read"},
      {UndoProblem::CannotCreate, "cannot create /m"},
      {UndoProblem::CannotWrite, "cannot write /m: Disk full"},
      {UndoProblem::Busy, "another rename or undo of /m is running"},
      {UndoProblem::TooLarge, "the undo record of this run would exceed 64 MiB"},
      {UndoProblem::NothingToUndo, "There is no rename to undo in /m"},
      {UndoProblem::JournalUnreadable, "Can not read the undo journal /m"},
      {UndoProblem::JournalDamaged, "The undo journal /m is damaged; nothing was undone"},
      {UndoProblem::FilesGone,
       "The undo journal belongs to files that no longer exist; nothing was undone"},
      {UndoProblem::JournalUnwritable, "Can not write the undo journal /m"},
  };
  // As with outcomes, the row count is tied to the last enumerator's value, so a problem without a
  // row fails here.
  ASSERT_EQ(std::size(rows), static_cast<std::size_t>(UndoProblem::JournalUnwritable) + 1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Every row sets the same path, errno and limit, and only the texts that use them show them.
    // ENOSPC becomes "Disk full" and a Limit of 64 becomes "64 MiB".
    UndoError error(row.problem, "/m");
    error.Errno = ENOSPC;
    error.Limit = 64;
    EXPECT_EQ(UndoErrorText(error), row.text);
    // For an UndoError, ErrorText must give the catalog text, the same as UndoErrorText, not the
    // exception's what().
    EXPECT_EQ(ErrorText(error), row.text);
  }
  UndoError unknownErrno(UndoProblem::CannotWrite, "/j");
  unknownErrno.Errno = EIO;
  // EIO comes out as "I/O error" followed by the errno's number.
  EXPECT_EQ(UndoErrorText(unknownErrno), "cannot write /j: I/O error " + std::to_string(EIO));
  // Any other error says what it says.
  EXPECT_EQ(ErrorText(std::runtime_error("as it is")), "as it is");
  // A FileSystemError is worded from its code.
  EXPECT_EQ(ErrorText(FileSystemError(FileSystemError::kAccessDenied)), "File access denied");
}

TEST(MessagesEnglish, InformationPanel) {
  EXPECT_EQ(ValidMPEGText(true), "Yes");
  EXPECT_EQ(ValidMPEGText(false), "No");
  // 3221225472 is 3 × 2^30, beyond a signed 32-bit int. It must print in full, in bytes, without
  // scaling.
  EXPECT_EQ(FileSizeText(3221225472), "3221225472 bytes");
  EXPECT_EQ(BitRateText(true, 128), "VBR 128 kbit/s");
  EXPECT_EQ(BitRateText(false, 320), "CBR 320 kbit/s");
  EXPECT_EQ(SampleRateText(44100), "44100 hz");
  const struct Row {
    InfoReport::Status status;
    const char* text;
  } rows[] = {
      {InfoReport::Status::NoFile, ""},
      {InfoReport::Status::Missing, "The file does not exist: /m/x.mp3"},
      {InfoReport::Status::Unreadable, "Can not read data from the file: /m/x.mp3"},
      {InfoReport::Status::Analysed, ""},
  };
  // Only Missing and Unreadable produce a message, each naming the path. NoFile and Analysed give
  // an empty string.
  for (const Row& row : rows) EXPECT_EQ(InfoMessage(row.status, "/m/x.mp3"), row.text);
}

}  // namespace
}  // namespace tlm
