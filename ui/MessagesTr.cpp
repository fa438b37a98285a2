// The window's catalog: each id worded with tr(), its arguments put in with arg().
#include "ui/MessagesTr.h"

#include <QCoreApplication>

#include "session/MessagesEnglish.h"
#include "ui/Messages.h"

namespace tlm {

namespace {

// Every text of this catalog is looked up under kLibraryTextContext. QT_TRANSLATE_NOOP only marks
// a source text for extraction under "tlm" and yields it unchanged, so translations are found only
// while kLibraryTextContext names that same context.
QString Tr(const char* source) { return QCoreApplication::translate(kLibraryTextContext, source); }

}  // namespace

// The reason word of a report line. Successes and the outcomes that only warn in the preview
// (NoTitle, HiddenName, TitleTooLong, Unchanged, Renamed) give an empty text.
QString OutcomeTextTr(Outcome outcome) {
  switch (outcome) {
    case Outcome::TargetExists:
      return Tr(QT_TRANSLATE_NOOP("tlm", "target exists"));
    case Outcome::NameTaken:
      return Tr(QT_TRANSLATE_NOOP("tlm", "name taken by an earlier entry"));
    case Outcome::IllegalName:
      return Tr(QT_TRANSLATE_NOOP("tlm", "illegal name"));
    case Outcome::NulInName:
      return Tr(QT_TRANSLATE_NOOP("tlm", "NUL byte in the name"));
    case Outcome::EmptyName:
      return Tr(QT_TRANSLATE_NOOP("tlm", "empty name"));
    case Outcome::NotRecorded:
      return Tr(QT_TRANSLATE_NOOP("tlm", "undo record not written"));
    case Outcome::PermissionDenied:
      return Tr(QT_TRANSLATE_NOOP("tlm", "permission denied"));
    case Outcome::FileVanished:
      return Tr(QT_TRANSLATE_NOOP("tlm", "file vanished"));
    case Outcome::FileChanged:
      return Tr(QT_TRANSLATE_NOOP("tlm", "file changed since the rename"));
    case Outcome::OldNameTaken:
      return Tr(QT_TRANSLATE_NOOP("tlm", "name taken"));
    case Outcome::TagNotRestored:
      return Tr(QT_TRANSLATE_NOOP("tlm", "tag not restored"));
    case Outcome::OtherError:
      return Tr(QT_TRANSLATE_NOOP("tlm", "rename failed"));
    case Outcome::Stopped:
      return Tr(QT_TRANSLATE_NOOP("tlm", "the run was interrupted"));
    case Outcome::NoTitle:  // a success has no reason
    case Outcome::HiddenName:
    case Outcome::TitleTooLong:
    case Outcome::Unchanged:
    case Outcome::Renamed:
      return {};
  }
  // Reached only by a value outside the enumeration, which also gives an empty text.
  return {};
}

// The preview's tooltip, chosen through HintOf, so several outcomes may share one hint. These are
// whole sentences with a capital, unlike the lower-case report reasons.
QString OutcomeHintTr(Outcome outcome) {
  switch (HintOf(outcome)) {
    case PreviewHint::None:
      return {};
    case PreviewHint::Renamed:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Will be renamed"));
    case PreviewHint::Unchanged:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Unchanged: the new name is the old name"));
    case PreviewHint::TargetExists:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Will fail: a file of this name exists already"));
    case PreviewHint::NameTaken:
      return Tr(
          QT_TRANSLATE_NOOP("tlm", "Will fail: an earlier line of this list takes this name"));
    case PreviewHint::IllegalName:
      return Tr(QT_TRANSLATE_NOOP(
          "tlm", "Will fail: the name is empty, holds \"/\" or is too long for the file system"));
    case PreviewHint::NulInName:
      return Tr(QT_TRANSLATE_NOOP(
          "tlm", "Will fail: the title holds a NUL byte, which would cut the name"));
    case PreviewHint::EmptyName:
      return Tr(QT_TRANSLATE_NOOP(
          "tlm", "Will fail: the title is empty or blank, which would leave only the extension"));
    case PreviewHint::HiddenName:
      return Tr(QT_TRANSLATE_NOOP(
          "tlm", "Will be renamed, but the name starts with \".\": the file will be hidden"));
    case PreviewHint::NotInFolder:
      return Tr(QT_TRANSLATE_NOOP(
          "tlm", "Will fail: the file is not in the folder named in the Directory box"));
    case PreviewHint::FolderReadOnly:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Will fail: the folder cannot be written"));
    case PreviewHint::TitleTooLong:
      return Tr(QT_TRANSLATE_NOOP(
          "tlm", "The ID3v1 title keeps only the first 30 characters of this title"));
    case PreviewHint::NoTitle:
      return Tr(QT_TRANSLATE_NOOP("tlm", "No title: the file keeps its name"));
  }
  return {};
}

// Not translated: the separator is the same in every language.
QString DetailLineTr(const QString& reason, const QString& subject) {
  return reason + QStringLiteral(": ") + subject;
}

// PermissionDenied for "a.mp3" to "01 Intro.mp3" gives "permission denied: a.mp3 -> 01 Intro.mp3".
// An outcome without reason text leaves the line starting with ": ".
QString ReportLineTr(std::string_view from, std::string_view to, Outcome outcome) {
  return DetailLineTr(OutcomeTextTr(outcome),
                      ToDisplay(from) + QStringLiteral(" -> ") + ToDisplay(to));
}

// Two lines: 5 processed and 4 renamed give "Files processed: 5", a line break, and "Files
// renamed: 4".
QString SummaryTr(std::int32_t processed, std::int32_t renamed) {
  return Tr(QT_TRANSLATE_NOOP("tlm", "Files processed: %1")).arg(processed) + QLatin1Char('\n') +
         Tr(QT_TRANSLATE_NOOP("tlm", "Files renamed: %1")).arg(renamed);
}

QString DoneStatusTr() { return Tr(QT_TRANSLATE_NOOP("tlm", "Done")); }

// Why a tag was not written, without the file's name. None and NotRenamed give an empty text.
// ID3v2Kept without a kept kind is worded as a damaged tag, so that case always has words.
QString TagReasonTr(const EntryOutcome& outcome) {
  switch (outcome.TagSkipped) {
    case TagSkip::None:
    case TagSkip::NotRenamed:
      break;
    case TagSkip::NotTaggable:
      return WarningTr(RenameWarning::NotTaggable);
    case TagSkip::NativeFieldLost:
      return Tr(QT_TRANSLATE_NOOP("tlm", "tag kept: field %1 could not be kept"))
          .arg(ToDisplay(outcome.TagKeptFrame));
    case TagSkip::NativeUnreadable:
      return Tr(QT_TRANSLATE_NOOP("tlm", "tag kept: the tag cannot be read"));
    case TagSkip::ID3v2Kept:
      return ID3v2KeptTr(outcome.TagKept == ID3v2Kept::None ? ID3v2Kept::Damaged : outcome.TagKept,
                         outcome.TagKeptFrame);
  }
  return {};
}

// The tag's line of a result, naming the file by its new name. NotRenamed names the old and the
// new name; the other skips put the name before TagReasonTr's reason, as in "02 Song.mp3: ID3v2
// tag kept: the tag is damaged". With no skip, a line appears only when saving the tag failed.
QString TagMessageTr(const EntryOutcome& outcome) {
  const QString newName = ToDisplay(outcome.NewName);
  switch (outcome.TagSkipped) {
    case TagSkip::None:
      break;
    case TagSkip::NotRenamed:
      return Tr(QT_TRANSLATE_NOOP("tlm", "not tagged: %1 -> %2 was not renamed"))
          .arg(ToDisplay(outcome.OldName), newName);
    case TagSkip::NotTaggable:
    case TagSkip::NativeFieldLost:
    case TagSkip::NativeUnreadable:
    case TagSkip::ID3v2Kept:
      return QStringLiteral("%1: %2").arg(newName, TagReasonTr(outcome));
  }
  if (!outcome.TagSaveFailed) return {};
  return Tr(QT_TRANSLATE_NOOP("tlm", "Can not save tag to the file: %1")).arg(newName);
}

// Lower-case phrases, put after a name or capitalised by PreviewNoteText. namePattern is used only
// by NameDoesNotMatch.
QString WarningTr(RenameWarning warning, const QString& namePattern) {
  switch (warning) {
    case RenameWarning::Hidden:
      return Tr(QT_TRANSLATE_NOOP("tlm", "will be hidden"));
    case RenameWarning::TitleCut:
      return Tr(QT_TRANSLATE_NOOP("tlm", "ID3 title cut to 30 characters"));
    case RenameWarning::Latin1:
      return Tr(
          QT_TRANSLATE_NOOP("tlm", "characters an ID3v1 tag cannot hold will be written as ?"));
    case RenameWarning::ID3v2Title:
      return Tr(QT_TRANSLATE_NOOP("tlm", "players will show the ID3v2 title"));
    case RenameWarning::NotTaggable:
      return Tr(QT_TRANSLATE_NOOP("tlm", "no tag: not an audio format Tallowmere can tag"));
    case RenameWarning::ID3v2YearKept:
      return Tr(QT_TRANSLATE_NOOP("tlm", "year kept: ID3v2.3 holds four digits"));
    case RenameWarning::NameDoesNotMatch:
      return Tr(QT_TRANSLATE_NOOP("tlm", "name does not match %1")).arg(namePattern);
  }
  return {};
}

// Both times come worded by DurationMismatchTexts, so the list's time and the file's time are
// formatted alike. This is the tooltip's sentence.
QString DurationWarningTr(const DurationMismatch& mismatch) {
  const MismatchTexts texts = DurationMismatchTexts(mismatch);
  return Tr(QT_TRANSLATE_NOOP("tlm", "duration differs: %1 in the list, %2 in the file"))
      .arg(QString::fromStdString(texts.Listed), QString::fromStdString(texts.File));
}

// The same two times in a shorter form, shown beside a line.
QString DurationsSideBySideTr(const DurationMismatch& mismatch) {
  const MismatchTexts texts = DurationMismatchTexts(mismatch);
  return Tr(QT_TRANSLATE_NOOP("tlm", "list %1, file %2"))
      .arg(QString::fromStdString(texts.Listed), QString::fromStdString(texts.File));
}

QString PlaylistWithoutTitlesTr(const QString& path) {
  return Tr(QT_TRANSLATE_NOOP("tlm", "the playlist %1 gives no titles: it has no #EXTINF lines"))
      .arg(path);
}

// None gives an empty text, which callers avoid by checking for None or by turning it into
// Damaged. FrameLost names the frame through ToDisplay.
QString ID3v2KeptTr(ID3v2Kept kept, std::string_view frame) {
  switch (kept) {
    case ID3v2Kept::None:
      return {};
    case ID3v2Kept::Damaged:
      return Tr(QT_TRANSLATE_NOOP("tlm", "ID3v2 tag kept: the tag is damaged"));
    case ID3v2Kept::FrameLost:
      return Tr(QT_TRANSLATE_NOOP("tlm", "ID3v2 tag kept: frame %1 could not be kept"))
          .arg(ToDisplay(frame));
  }
  return {};
}

// The subject is decoded once for all cases. CannotWrite adds the file system's wording of the
// stored errno. TooLarge names the size limit in MiB instead of a subject, and FilesGone names
// nothing.
QString UndoErrorTr(const UndoError& error) {
  const QString subject = ToDisplay(error.Subject);
  switch (error.Problem) {
    case UndoProblem::FolderMissing:
      return Tr(QT_TRANSLATE_NOOP("tlm", "the folder %1 does not exist")).arg(subject);
    case UndoProblem::FolderUnreadable:
      return Tr(QT_TRANSLATE_NOOP("tlm", "the folder %1 cannot be read")).arg(subject);
    case UndoProblem::CannotCreate:
      return Tr(QT_TRANSLATE_NOOP("tlm", "cannot create %1")).arg(subject);
    case UndoProblem::CannotWrite:
      return Tr(QT_TRANSLATE_NOOP("tlm", "cannot write %1: %2"))
          .arg(subject, FileSystemErrorTr(FileSystemError::FromErrno(error.Errno)));
    case UndoProblem::Busy:
      return Tr(QT_TRANSLATE_NOOP("tlm", "another rename or undo of %1 is running")).arg(subject);
    case UndoProblem::TooLarge:
      return Tr(QT_TRANSLATE_NOOP("tlm", "the undo record of this run would exceed %1 MiB"))
          .arg(error.Limit);
    case UndoProblem::NothingToUndo:
      return Tr(QT_TRANSLATE_NOOP("tlm", "There is no rename to undo in %1")).arg(subject);
    case UndoProblem::JournalUnreadable:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Can not read the undo journal %1")).arg(subject);
    case UndoProblem::JournalDamaged:
      return Tr(QT_TRANSLATE_NOOP("tlm", "The undo journal %1 is damaged; nothing was undone"))
          .arg(subject);
    case UndoProblem::FilesGone:
      return Tr(QT_TRANSLATE_NOOP(
          "tlm", "The undo journal belongs to files that no longer exist; nothing was undone"));
    case UndoProblem::JournalUnwritable:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Can not write the undo journal %1")).arg(subject);
  }
  return {};
}

// Fixed wording per problem. InvalidFileNameOf names the file, and any other error shows its
// number, as in "I/O error 5".
QString FileSystemErrorTr(const FileSystemError& error) {
  switch (error.Problem()) {
    case FileProblem::FileNotFound:
      return Tr(QT_TRANSLATE_NOOP("tlm", "File not found"));
    case FileProblem::InvalidFilename:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Invalid filename"));
    case FileProblem::TooManyOpenFiles:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Too many open files"));
    case FileProblem::AccessDenied:
      return Tr(QT_TRANSLATE_NOOP("tlm", "File access denied"));
    case FileProblem::ReadBeyondEnd:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Read beyond end of file"));
    case FileProblem::DiskFull:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Disk full"));
    case FileProblem::InvalidNumericInput:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Invalid numeric input"));
    case FileProblem::InvalidFileNameOf:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Invalid file name - %1"))
          .arg(ToDisplay(error.FileName()));
    case FileProblem::OtherError:
      return Tr(QT_TRANSLATE_NOOP("tlm", "I/O error %1")).arg(error.Code());
  }
  return {};
}

namespace {

// "line N: WHAT"; the parser's own words stay as they are.
QString MalformedTr(const SettingsError& error) {
  return Tr(QT_TRANSLATE_NOOP("tlm", "line %1: %2"))
      .arg(QString::number(error.Line), ToDisplay(error.Detail));
}

// The part after the colon of a read or write error. System words the stored errno as
// FileSystemErrorTr does, TooLarge names the limit in MiB, and Malformed uses the line form.
QString SettingsReasonTr(const SettingsError& error) {
  switch (error.Reason) {
    case SettingsReason::None:
      return {};
    case SettingsReason::System:
      return FileSystemErrorTr(FileSystemError::FromErrno(error.Errno));
    case SettingsReason::NotRegularFile:
      return Tr(QT_TRANSLATE_NOOP("tlm", "not a regular file"));
    case SettingsReason::TooLarge:
      return Tr(QT_TRANSLATE_NOOP("tlm", "larger than %1 MiB")).arg(error.LimitMiB);
    case SettingsReason::Malformed:
      return MalformedTr(error);
  }
  return {};
}

}  // namespace

// Element names and malformed lines stand alone. Read and write failures name the file in quotes
// and add the reason.
QString SettingsErrorTr(const SettingsError& error) {
  const QString file = ToDisplay(error.File);
  switch (error.Problem) {
    case SettingsProblem::InvalidElementName:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Invalid element name \"%1\""))
          .arg(ToDisplay(error.Detail));
    case SettingsProblem::Malformed:
      return MalformedTr(error);
    case SettingsProblem::CannotRead:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Can not read the settings file \"%1\": %2"))
          .arg(file, SettingsReasonTr(error));
    case SettingsProblem::CannotWrite:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Can not write the settings file \"%1\": %2"))
          .arg(file, SettingsReasonTr(error));
  }
  return {};
}

// The catalog's wording for the error types it knows, tried in this order so the first match wins.
// Any other exception shows its what() text decoded as display text.
QString ErrorTr(const std::exception& error) {
  if (const auto* undo = dynamic_cast<const UndoError*>(&error)) return UndoErrorTr(*undo);
  if (const auto* settings = dynamic_cast<const SettingsError*>(&error))
    return SettingsErrorTr(*settings);
  if (const auto* file = dynamic_cast<const FileSystemError*>(&error))
    return FileSystemErrorTr(*file);
  return ToDisplay(error.what());
}

QString UnknownErrorText() { return Tr(QT_TRANSLATE_NOOP("tlm", "Unknown error")); }

QString ValidMPEGTr(bool valid) {
  return valid ? Tr(QT_TRANSLATE_NOOP("tlm", "Yes")) : Tr(QT_TRANSLATE_NOOP("tlm", "No"));
}

// The count as plain digits with no grouping: 1048576 gives "1048576 bytes".
QString FileSizeTr(std::int64_t bytes) {
  return Tr(QT_TRANSLATE_NOOP("tlm", "%1 bytes")).arg(bytes);
}

// VBR or CBR by the flag, then the rate: vbr with 192 gives "VBR 192 kbit/s".
QString BitRateTr(bool vbr, std::int32_t kbits) {
  return (vbr ? Tr(QT_TRANSLATE_NOOP("tlm", "VBR %1 kbit/s"))
              : Tr(QT_TRANSLATE_NOOP("tlm", "CBR %1 kbit/s")))
      .arg(kbits);
}

QString SampleRateTr(std::int32_t hertz) {
  return Tr(QT_TRANSLATE_NOOP("tlm", "%1 hz")).arg(hertz);
}

QString NativeCaptionTr(NativeInfoRow row) {
  switch (row) {
    case NativeInfoRow::Format:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Format:"));
    case NativeInfoRow::Duration:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Duration:"));
    case NativeInfoRow::BitRate:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Bit rate:"));
    case NativeInfoRow::SampleRate:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Sample rate:"));
    case NativeInfoRow::Channels:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Channels:"));
    case NativeInfoRow::BitsPerSample:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Bits per sample:"));
  }
  return {};
}

// Bit rate and sample rate are worded here, and a rate of zero or less gives an empty value rather
// than "0". The other rows come from NativeValueText unchanged.
QString NativeValueTr(NativeInfoRow row, const NativeProperties& properties) {
  switch (row) {
    case NativeInfoRow::BitRate:
      return properties.BitRate > 0
                 ? Tr(QT_TRANSLATE_NOOP("tlm", "%1 kbit/s")).arg(properties.BitRate)
                 : QString();
    case NativeInfoRow::SampleRate:
      return properties.SampleRate > 0 ? SampleRateTr(properties.SampleRate) : QString();
    case NativeInfoRow::Format:
    case NativeInfoRow::Duration:
    case NativeInfoRow::Channels:
    case NativeInfoRow::BitsPerSample:
      // Names and plain numbers: the same in every language.
      return QString::fromStdString(NativeValueText(row, properties));
  }
  return {};
}

// Only a missing or unreadable file has a message, which names its path; NoFile and Analysed give
// an empty text.
QString InfoMessageTr(InfoReport::Status status, std::string_view path) {
  switch (status) {
    case InfoReport::Status::NoFile:
    case InfoReport::Status::Analysed:
      return {};
    case InfoReport::Status::Missing:
      return Tr(QT_TRANSLATE_NOOP("tlm", "The file does not exist: %1")).arg(ToDisplay(path));
    case InfoReport::Status::Unreadable:
      return Tr(QT_TRANSLATE_NOOP("tlm", "Can not read data from the file: %1"))
          .arg(ToDisplay(path));
  }
  return {};
}

}  // namespace tlm
