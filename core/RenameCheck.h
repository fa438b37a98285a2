// Predicts, without touching anything, which entries of a plan a rename run would fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/NameTable.h"
#include "core/Outcome.h"
#include "core/RenamePlan.h"
#include "core/RenameRun.h"

namespace tlm {

// What the run will find in the directory it renames in.
struct DirectoryState {
  // Every entry name of the directory (files of any kind, hidden ones and folders too).
  const NameTable* EntryNames = nullptr;
  // False when the directory text does not lead to the listed directory: every rename fails.
  bool TextMatchesListing = true;
  bool Writable = true;
  std::size_t MaxNameLength = 255;
};

// Reads what the run needs to know of the directory text, given the listed directory.
DirectoryState InspectDirectoryText(const std::string& directoryText,
                                    const std::string& listedDirectory,
                                    const NameTable& entryNames);

// The two names of one entry of a run, as the prediction reads them.
struct RunNames {
  std::string_view OldName;
  std::string_view NewName;
};

// The outcome each entry would meet (Renamed or a failure), in plan order, simulating the run:
// chains, swaps and cycles among the entries succeed, as the run orders them.
std::vector<Outcome> PredictRenameRun(const RenamePlan& plan, const DirectoryState& state);
// The same for entries given by their names. Entries that share no name, directly or through
// other entries, do not change each other's outcome: a part of a run that holds every entry
// linked to its own by a name is predicted alone as within the whole run.
std::vector<Outcome> PredictRenameRun(std::span<const RunNames> entries,
                                      const DirectoryState& state);

// The preview's status of an entry from its predicted outcome: Unchanged for a name that stays,
// HiddenName for one that hides the file, TitleTooLong (with tags) for a title the tag cuts.
Outcome PreviewStatus(const RunNames& entry, std::string_view newBase, Outcome predicted,
                      bool tagsOn);

struct PreviewCheck {
  std::vector<Outcome> Statuses;  // one per preview line
  std::int32_t WillFail = 0;
};

// Statuses of the preview lines: the entries' predicted outcome (Unchanged for a name that
// stays), then NoTitle for the files without a title. TitleTooLong is only reported while tags
// are asked for.
PreviewCheck CheckPreview(const RenamePlan& plan, const DirectoryState& state, bool tagsOn);

// Whether a new name hides its file: it starts with ".".
bool HidesFile(std::string_view newName);

// What is known of an entry's file for its tag warnings (the view stays the caller's); all
// unknown by default.
struct TagFileFacts {
  std::string_view ID3v2Title;  // "" without an ID3v2 title, or unknown
  bool TakesNoTag = false;      // the file was read and takes no tag
  bool NativeTag = false;  // the file takes a tag of its own format, where ID3 limits do not hold
  // Why an ID3v2 write keeps the file's tag untouched.
  ID3v2Kept KeptID3v2 = ID3v2Kept::None;
  bool YearKept = false;  // an ID3v2 write keeps the tag's year (see ID3v2YearKept)
};

// What the tags asked for say of an entry that renames.
struct TagWarnings {
  std::vector<RenameWarning> Warnings;  // in the order they are told
  // The ID3v2 write keeps the file's tag: that alone is said, with why.
  ID3v2Kept Kept = ID3v2Kept::None;
};

// The tag warnings of an entry with what is known of its file; fieldsFitLatin1: the typed artist,
// album, year and comment fit ISO-8859-1 (TagFieldsFitLatin1). A file that takes no tag, or
// whose ID3v2 tag is kept, is told that alone; a file with a tag of its own format is told no
// ID3 limit. The others are told, in this order: the title cut to 30 characters, characters an
// ID3v1 tag cannot hold, the ID3v2 title players will show (without the ID3v2 write), the year an
// ID3v2 tag keeps (with it).
TagWarnings TagWarningsOf(const PlannedRename& entry, bool id3v2, bool fieldsFitLatin1,
                          const TagFileFacts& file);

// Whether an ID3v2 write keeps the year of a tag of this version (0: a file without a tag)
// rather than write the year typed.
bool ID3v2YearKept(std::uint8_t version, std::string_view year);

// Whether a file's ID3v2 title differs from the title the entry gives it, in full and as the
// ID3v1 tag holds it. An empty ID3v2 title differs from nothing.
bool ID3v2TitleDiffers(const PlannedRename& entry, std::string_view id3v2Title);

// Whether the characters of a text that a tag keeps (its first `kept`) fit ISO-8859-1.
bool TagKeepsEveryCharacter(std::string_view text, std::size_t kept);
// The same for the four typed tag texts.
bool TagFieldsFitLatin1(const TagFields& tags);

}  // namespace tlm
