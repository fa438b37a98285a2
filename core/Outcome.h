// What happens to one entry of a rename run or an undo. The faces' catalogs word it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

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

// What the preview says beside a line; outcomes that read alike share one.
enum class PreviewHint : std::uint8_t {
  None,  // never predicted (Stopped)
  Renamed,
  Unchanged,
  TargetExists,
  NameTaken,
  IllegalName,
  NulInName,
  EmptyName,
  HiddenName,
  NotInFolder,  // the file is not in the folder named in the Directory box
  FolderReadOnly,
  TitleTooLong,
  NoTitle,
};

PreviewHint HintOf(Outcome outcome);

// What the preview warns of beside a line that will be renamed. The window shows a hidden file
// and a cut title as the line's status instead.
enum class RenameWarning : std::uint8_t {
  Hidden,            // the new name starts with ".": the file will be hidden
  TitleCut,          // the ID3v1 tag holds the title's first 30 characters
  Latin1,            // characters an ID3v1 tag cannot hold
  ID3v2Title,        // players will show the file's ID3v2 title
  NotTaggable,       // no tag will be written: not an audio format that takes one
  ID3v2YearKept,     // the ID3v2.3 tag keeps its year
  NameDoesNotMatch,  // the new name does not match the pattern of fields from names
};

// The failure that a rename's errno stands for.
Outcome OutcomeForRenameErrno(int err);

// Why a new name is refused before any rename is tried, or nothing when it is acceptable: a NUL
// byte, an empty or blank base, "/" in it, or "." and "..".
std::optional<Outcome> RefusalOfNewName(std::string_view name);

}  // namespace tlm
