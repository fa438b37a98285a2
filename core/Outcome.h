// What happens to one entry of a rename run or an undo, and the texts that report it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tlm {

enum class Outcome : std::uint8_t {
  Renamed,       // renamed, or will be; for an undo, put back
  Unchanged,     // the new name is the old one
  TitleTooLong,  // renamed, but the ID3v1 title keeps only its first 30 characters
  HiddenName,    // renamed, but the new name starts with "." and hides the file
  NoTitle,       // a listed file without a title keeps its name
  TargetExists,  // a file of the new name exists on disk
  NameTaken,     // an earlier entry of the same run takes the name first
  IllegalName,   // ".", "..", holds "/", or too long for the file system
  NulInName,     // the title holds a NUL byte, which would cut the name
  EmptyName,     // nothing but blanks before the extension
  PermissionDenied,
  FileVanished,    // the file is gone, or the directory text is not the listed folder
  FileChanged,     // undo: the file changed since the run
  OldNameTaken,    // undo: a file bears the old name again
  TagNotRestored,  // undo: the old tag bytes could not be written back
  NotRecorded,     // the undo record of the rename could not be written
  OtherError,
  Stopped,  // the run was interrupted before this entry
};

bool IsFailure(Outcome outcome);

// The short reason of a report line ("target exists"); empty for a success.
std::string_view OutcomeText(Outcome outcome);

// The sentence the preview shows beside a line ("Will fail: a file of this name exists already").
std::string_view OutcomeHint(Outcome outcome);

// The failure that a rename's errno stands for.
Outcome OutcomeForRenameErrno(int err);

// Why a new name is refused before any rename is tried (Renamed when it is acceptable): a NUL
// byte, an empty or blank base, "/" in it, or "." and "..".
Outcome CheckNewName(std::string_view name);

// "FROM -> TO: REASON".
std::string ReportLine(std::string_view from, std::string_view to, Outcome outcome);

// "OLD -> NEW", then " (will fail: REASON)" for a failure.
std::string PredictionLine(std::string_view oldName, std::string_view newName, Outcome outcome);

// "Files processed: N" and "Files renamed: M".
std::vector<std::string> SummaryLines(std::int32_t processed, std::int32_t renamed);

}  // namespace tlm
