// The program's English texts for the library's outcomes, errors and panel fields: what `tlm`
// prints and the tests read. The window words the same ids in its own catalog.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "core/DurationCheck.h"
#include "core/Outcome.h"
#include "core/RenameRun.h"
#include "core/UndoJournal.h"
#include "session/InfoPanel.h"

namespace tlm {

// The short reason of a report line ("target exists"); empty for a success.
std::string_view OutcomeText(Outcome outcome);

// The sentence the preview shows beside a line ("Will fail: a file of this name exists already").
std::string_view OutcomeHint(Outcome outcome);

// "FROM -> TO: REASON".
std::string ReportLine(std::string_view from, std::string_view to, Outcome outcome);

// "OLD -> NEW", then " (will fail: REASON)" for a failure.
std::string PredictionLine(std::string_view oldName, std::string_view newName, Outcome outcome);

// "Files processed: N" and "Files renamed: M".
std::vector<std::string> SummaryLines(std::int32_t processed, std::int32_t renamed);

// "Files processed: N\r\nFiles renamed: M".
std::string SummaryText(const RenameSummary& summary);

// Why an ID3v2 write keeps the file's tag ("ID3v2 tag kept: the tag is damaged"); empty for None.
std::string KeptTagText(ID3v2Kept kept, const std::string& frame);

// Why an entry's tag was skipped: "not tagged: OLD -> NEW was not renamed", "not MPEG audio: no
// tag will be written", "ID3v2 tag kept: ..."; empty when it was not.
std::string TagReasonText(const EntryOutcome& outcome);

// What is said of an entry's tag that was not saved: the reason of a tag not renamed, "NEW: "
// and the reason of a skipped tag, or "Can not save tag to the file: NEW"; empty for a tag
// saved or not asked for.
std::string TagMessage(const EntryOutcome& outcome);

// The preview's warning ("players will show the ID3v2 title"); of a name that does not match the
// pattern of fields from names, "name does not match PATTERN".
std::string WarningText(RenameWarning warning, std::string_view namePattern = {});

// "duration differs: 3:21 in the list, 4:12 in the file".
std::string DurationWarningText(const DurationMismatch& mismatch);

// A titles file that is a playlist of file names alone: "the playlist PATH gives no titles: it
// has no #EXTINF lines".
std::string PlaylistWithoutTitlesText(std::string_view path);

// Why a run cannot be recorded or undone ("There is no rename to undo in DIR").
std::string UndoErrorText(const UndoError& error);

// "2 files of the run of DATE TIME not restored" ("1 file ..."), `when` being the run's time.
std::string NotRestoredText(std::int32_t files, const std::string& when);

// The information panel's fields: "Yes" / "No", "N bytes", "VBR N kbit/s" / "CBR N kbit/s",
// "N hz".
std::string_view ValidMPEGText(bool valid);
std::string FileSizeText(std::int64_t bytes);
std::string BitRateText(bool vbr, std::int32_t kbits);
std::string SampleRateText(std::int32_t hertz);

// The native panel's captions ("Format:", "Duration:", "Bit rate:", "Sample rate:", "Channels:",
// "Bits per sample:") and values ("MP4 (AAC)", "3:45", "256 kbit/s", "44100 hz", "2", "16"); a
// value not known, or a lossy codec's bits per sample, is empty.
std::string_view NativeCaptionText(NativeInfoRow row);
std::string NativeValueText(NativeInfoRow row, const NativeProperties& properties);

// Why a file shows no fields ("The file does not exist: PATH"); empty for NoFile and Analysed.
std::string InfoMessage(InfoReport::Status status, const std::string& path);

// The text of any error the library throws: its own wording for the library's errors, what()
// for the rest.
std::string ErrorText(const std::exception& error);

}  // namespace tlm
