// The window's catalog of the library's outcomes, errors and panel fields, in the window's
// language: one switch per id, worded with tr() in the context "tlm".
#pragma once

#include <QString>
#include <cstdint>
#include <exception>
#include <string_view>

#include "app/SettingsXml.h"
#include "core/DurationCheck.h"
#include "core/Outcome.h"
#include "core/RenameRun.h"
#include "core/UndoJournal.h"
#include "platform/FileSystem.h"
#include "session/InfoPanel.h"

namespace tlm {

// The translation context of the catalog's texts.
inline constexpr char kLibraryTextContext[] = "tlm";

// The short reason of a details line ("target exists"); empty for a success.
QString OutcomeTextTr(Outcome outcome);

// The sentence the preview shows beside a line.
QString OutcomeHintTr(Outcome outcome);

// A line of a box's details, "REASON: SUBJECT": the reason first, so that a long name does not
// push it out of sight.
QString DetailLineTr(const QString& reason, const QString& subject);

// "REASON: FROM -> TO", the names as they are.
QString ReportLineTr(std::string_view from, std::string_view to, Outcome outcome);

// "Files processed: N" and "Files renamed: M" on two lines.
QString SummaryTr(std::int32_t processed, std::int32_t renamed);

// The status of a run that is done.
QString DoneStatusTr();

// What is said of an entry's tag that was not saved (see TagMessage); empty for none.
QString TagMessageTr(const EntryOutcome& outcome);
// Why the tag of an entry was skipped (TagSkipped other than NotRenamed); empty otherwise.
QString TagReasonTr(const EntryOutcome& outcome);

// The warnings of the preview beside a line that will be renamed.
// The warnings of the preview beside a line that will be renamed; namePattern is the pattern of
// fields from names a name does not match.
QString WarningTr(RenameWarning warning, const QString& namePattern = {});

// Why an ID3v2 write keeps the file's tag; empty for None.
QString ID3v2KeptTr(ID3v2Kept kept, std::string_view frame);

// "duration differs: 3:21 in the list, 4:12 in the file".
QString DurationWarningTr(const DurationMismatch& mismatch);
// The two durations for the marked line itself: "list 3:21, file 4:12".
QString DurationsSideBySideTr(const DurationMismatch& mismatch);

// "the playlist PATH gives no titles: it has no #EXTINF lines".
QString PlaylistWithoutTitlesTr(const QString& path);

// Why a run cannot be recorded or undone.
QString UndoErrorTr(const UndoError& error);

// A file system error: "File access denied", "I/O error 77".
QString FileSystemErrorTr(const FileSystemError& error);

// A settings file that cannot be read, parsed or written.
QString SettingsErrorTr(const SettingsError& error);

// Any error the library throws, worded from its ids; what() for an error of another kind.
QString ErrorTr(const std::exception& error);

// "Unknown error": an error that is no exception.
QString UnknownErrorText();

// The information panel's fields, and why a file shows none.
QString ValidMPEGTr(bool valid);
QString FileSizeTr(std::int64_t bytes);
QString BitRateTr(bool vbr, std::int32_t kbits);
QString SampleRateTr(std::int32_t hertz);
// The native panel's captions and values, as NativeCaptionText and NativeValueText word them.
QString NativeCaptionTr(NativeInfoRow row);
QString NativeValueTr(NativeInfoRow row, const NativeProperties& properties);
QString InfoMessageTr(InfoReport::Status status, std::string_view path);

}  // namespace tlm
