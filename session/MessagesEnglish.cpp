// The English catalog: one switch per id, so that a new id without its text does not build.
#include "session/MessagesEnglish.h"

#include <cmath>

#include "core/RenameCheck.h"
#include "formats/id3v2/ID3v2Write.h"
#include "platform/FileSystem.h"

namespace tlm {

std::string_view OutcomeText(Outcome outcome) {
  // Outcomes that need no reason give empty text, so ReportLine ends such a line in ": ".
  switch (outcome) {
    case Outcome::TargetExists:
      return "target exists";
    case Outcome::NameTaken:
      return "name taken by an earlier entry";
    case Outcome::IllegalName:
      return "illegal name";
    case Outcome::NulInName:
      return "NUL byte in the name";
    case Outcome::EmptyName:
      return "empty name";
    case Outcome::NotRecorded:
      return "undo record not written";
    case Outcome::PermissionDenied:
      return "permission denied";
    case Outcome::FileVanished:
      return "file vanished";
    case Outcome::FileChanged:
      return "file changed since the rename";
    case Outcome::OldNameTaken:
      return "name taken";
    case Outcome::TagNotRestored:
      return "tag not restored";
    case Outcome::OtherError:
      return "rename failed";
    case Outcome::Stopped:
      return "the run was interrupted";
    case Outcome::NoTitle:  // a success has no reason
    case Outcome::HiddenName:
    case Outcome::TitleTooLong:
    case Outcome::Unchanged:
    case Outcome::Renamed:
      return "";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

std::string_view OutcomeHint(Outcome outcome) {
  // Outcomes pass through HintOf first, so several outcomes can share one hint text.
  switch (HintOf(outcome)) {
    case PreviewHint::None:
      return "";
    case PreviewHint::Renamed:
      return "Will be renamed";
    case PreviewHint::Unchanged:
      return "Unchanged: the new name is the old name";
    case PreviewHint::TargetExists:
      return "Will fail: a file of this name exists already";
    case PreviewHint::NameTaken:
      return "Will fail: an earlier line of this list takes this name";
    case PreviewHint::IllegalName:
      return "Will fail: the name is empty, holds \"/\" or is too long for the file system";
    case PreviewHint::NulInName:
      return "Will fail: the title holds a NUL byte, which would cut the name";
    case PreviewHint::EmptyName:
      return "Will fail: the title is empty or blank, which would leave only the extension";
    case PreviewHint::HiddenName:
      return "Will be renamed, but the name starts with \".\": the file will be hidden";
    case PreviewHint::NotInFolder:
      return "Will fail: the file is not in the folder named in the Directory box";
    case PreviewHint::FolderReadOnly:
      return "Will fail: the folder cannot be written";
    case PreviewHint::TitleTooLong:
      return "The ID3v1 title keeps only the first 30 characters of this title";
    case PreviewHint::NoTitle:
      return "No title: the file keeps its name";
  }
  return "";
}

std::string ReportLine(std::string_view from, std::string_view to, Outcome outcome) {
  std::string line;
  // For example "a.mp3 -> b.mp3: target exists".
  line.append(from).append(" -> ").append(to).append(": ").append(OutcomeText(outcome));
  return line;
}

std::string PredictionLine(std::string_view oldName, std::string_view newName, Outcome outcome) {
  std::string line;
  line.append(oldName).append(" -> ").append(newName);
  // Only failures get the reason: "a.mp3 -> b.mp3 (will fail: illegal name)"; any other outcome
  // leaves the bare arrow line.
  if (IsFailure(outcome)) line.append(" (will fail: ").append(OutcomeText(outcome)).append(")");
  return line;
}

std::vector<std::string> SummaryLines(std::int32_t processed, std::int32_t renamed) {
  // Processed 5 and renamed 3 give "Files processed: 5" and "Files renamed: 3".
  return {"Files processed: " + std::to_string(processed),
          "Files renamed: " + std::to_string(renamed)};
}

std::string SummaryText(const RenameSummary& summary) {
  const auto lines = SummaryLines(summary.Processed, summary.Renamed);
  // SummaryLines always returns two lines, so both indexes exist; they are joined with CR LF.
  return lines[0] + "\r\n" + lines[1];
}

std::string KeptTagText(ID3v2Kept kept, const std::string& frame) {
  switch (kept) {
    case ID3v2Kept::None:
      return {};
    case ID3v2Kept::Damaged:
      return "ID3v2 tag kept: the tag is damaged";
    case ID3v2Kept::FrameLost:
      // frame is used only in this case.
      return "ID3v2 tag kept: frame " + frame + " could not be kept";
  }
  return {};
}

std::string TagReasonText(const EntryOutcome& outcome) {
  switch (outcome.TagSkipped) {
    case TagSkip::None:
      return "";
    case TagSkip::NotRenamed:
      return "not tagged: " + outcome.OldName + " -> " + outcome.NewName + " was not renamed";
    case TagSkip::NotTaggable:
      // Reuses the preview's warning wording, so the run and the preview say the same thing.
      return WarningText(RenameWarning::NotTaggable);
    case TagSkip::ID3v2Kept:
      return KeptTagText(outcome.TagKept, outcome.TagKeptFrame);
    case TagSkip::NativeFieldLost:
      // For native tags TagKeptFrame carries the name of the field that was lost.
      return "tag kept: field " + outcome.TagKeptFrame + " could not be kept";
    case TagSkip::NativeUnreadable:
      return "tag kept: the tag cannot be read";
  }
  return "";
}

std::string TagMessage(const EntryOutcome& outcome) {
  switch (outcome.TagSkipped) {
    case TagSkip::None:
      break;
    case TagSkip::NotRenamed:
      // This text already names both files, so it gets no prefix.
      return TagReasonText(outcome);
    case TagSkip::NotTaggable:
    case TagSkip::ID3v2Kept:
    case TagSkip::NativeFieldLost:
    case TagSkip::NativeUnreadable:
      // For example "b.mp3: tag kept: the tag cannot be read".
      return outcome.NewName + ": " + TagReasonText(outcome);
  }
  // Outcomes with no skip fall through to here: a failed save gives its message, and a saved tag
  // gives empty text.
  return outcome.TagSaveFailed ? "Can not save tag to the file: " + outcome.NewName : "";
}

std::string WarningText(RenameWarning warning, std::string_view namePattern) {
  switch (warning) {
    case RenameWarning::Hidden:
      return "will be hidden";
    case RenameWarning::TitleCut:
      return "ID3 title cut to 30 characters";
    case RenameWarning::Latin1:
      return "characters an ID3v1 tag cannot hold will be written as ?";
    case RenameWarning::ID3v2Title:
      return "players will show the ID3v2 title";
    case RenameWarning::NotTaggable:
      return "no tag: not an audio format Tallowmere can tag";
    case RenameWarning::ID3v2YearKept:
      return "year kept: ID3v2.3 holds four digits";
    case RenameWarning::NameDoesNotMatch:
      // namePattern is read only in this case.
      return "name does not match " + std::string(namePattern);
  }
  return "";
}

std::string DurationWarningText(const DurationMismatch& mismatch) {
  // The wording of both durations comes from DurationMismatchTexts; this line only puts them into
  // a sentence.
  const MismatchTexts texts = DurationMismatchTexts(mismatch);
  return "duration differs: " + texts.Listed + " in the list, " + texts.File + " in the file";
}

std::string PlaylistWithoutTitlesText(std::string_view path) {
  return "the playlist " + std::string(path) + " gives no titles: it has no #EXTINF lines";
}

std::string UndoErrorText(const UndoError& error) {
  const std::string& subject = error.Subject;
  switch (error.Problem) {
    case UndoProblem::FolderMissing:
      return "the folder " + subject + " does not exist";
    case UndoProblem::FolderUnreadable:
      return "the folder " + subject + " cannot be read";
    case UndoProblem::CannotCreate:
      return "cannot create " + subject;
    case UndoProblem::CannotWrite:
      // Adds the system's message for the stored errno.
      return "cannot write " + subject + ": " + FileSystemError::MessageForErrno(error.Errno);
    case UndoProblem::Busy:
      return "another rename or undo of " + subject + " is running";
    case UndoProblem::TooLarge:
      // Limit is printed as a plain number of MiB.
      return "the undo record of this run would exceed " + std::to_string(error.Limit) + " MiB";
    case UndoProblem::NothingToUndo:
      return "There is no rename to undo in " + subject;
    case UndoProblem::JournalUnreadable:
      return "Can not read the undo journal " + subject;
    case UndoProblem::JournalDamaged:
      return "The undo journal " + subject + " is damaged; nothing was undone";
    case UndoProblem::FilesGone:
      return "The undo journal belongs to files that no longer exist; nothing was undone";
    case UndoProblem::JournalUnwritable:
      return "Can not write the undo journal " + subject;
  }
  // A Problem outside the enumerators falls back to the exception's own text.
  return error.what();
}

std::string NotRestoredText(std::int32_t files, const std::string& when) {
  // 1 gives "1 file"; 0 and 3 give "0 files" and "3 files".
  return (files == 1 ? std::string("1 file") : std::to_string(files) + " files") +
         " of the run of " + when + " not restored";
}

std::string_view ValidMPEGText(bool valid) { return valid ? "Yes" : "No"; }

std::string FileSizeText(std::int64_t bytes) { return std::to_string(bytes) + " bytes"; }

std::string BitRateText(bool vbr, std::int32_t kbits) {
  // BitRateText(true, 192) gives "VBR 192 kbit/s".
  return (vbr ? "VBR " : "CBR ") + std::to_string(kbits) + " kbit/s";
}

std::string SampleRateText(std::int32_t hertz) { return std::to_string(hertz) + " hz"; }

std::string_view NativeCaptionText(NativeInfoRow row) {
  switch (row) {
    case NativeInfoRow::Format:
      return "Format:";
    case NativeInfoRow::Duration:
      return "Duration:";
    case NativeInfoRow::BitRate:
      return "Bit rate:";
    case NativeInfoRow::SampleRate:
      return "Sample rate:";
    case NativeInfoRow::Channels:
      return "Channels:";
    case NativeInfoRow::BitsPerSample:
      return "Bits per sample:";
  }
  return "";
}

std::string NativeValueText(NativeInfoRow row, const NativeProperties& properties) {
  // A count of zero or less shows as an empty cell, not as "0".
  const auto count = [](std::int32_t n) { return n > 0 ? std::to_string(n) : std::string(); };
  switch (row) {
    case NativeInfoRow::Format:
      return NativeFormatText(properties);
    case NativeInfoRow::Duration:
      // llround gives whole seconds, with halves rounded away from zero: 183.5 becomes 184. No
      // duration gives an empty cell.
      return properties.Duration ? DurationText(std::llround(*properties.Duration)) : "";
    case NativeInfoRow::BitRate:
      // A bit rate of zero or less also gives an empty cell; no VBR or CBR prefix is added here.
      return properties.BitRate > 0 ? std::to_string(properties.BitRate) + " kbit/s" : "";
    case NativeInfoRow::SampleRate:
      return properties.SampleRate > 0 ? SampleRateText(properties.SampleRate) : "";
    case NativeInfoRow::Channels:
      return count(properties.Channels);
    case NativeInfoRow::BitsPerSample:
      return count(properties.BitsPerSample);
  }
  return "";
}

std::string InfoMessage(InfoReport::Status status, const std::string& path) {
  switch (status) {
    case InfoReport::Status::NoFile:
    // Neither status needs a message: there is either nothing to report or there are fields to
    // show.
    case InfoReport::Status::Analysed:
      return "";
    case InfoReport::Status::Missing:
      return "The file does not exist: " + path;
    case InfoReport::Status::Unreadable:
      return "Can not read data from the file: " + path;
  }
  return "";
}

std::string ErrorText(const std::exception& error) {
  // An undo error gets its own wording from its problem and subject; any other exception shows
  // what() as it is.
  if (const auto* undo = dynamic_cast<const UndoError*>(&error)) return UndoErrorText(*undo);
  return error.what();
}

}  // namespace tlm
