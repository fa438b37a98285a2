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

// What the preview warns of beside an entry that renames: the new name hides the file; with
// tags, the title is cut to 30 characters, or a text holds characters an ID3v1 tag cannot hold.
inline constexpr std::string_view kHiddenWarning = "will be hidden";
inline constexpr std::string_view kTitleCutWarning = "ID3 title cut to 30 characters";
inline constexpr std::string_view kLatin1Warning =
    "characters an ID3v1 tag cannot hold will be written as ?";
// With tags but without the ID3v2 write, a file whose ID3v2 title (id3v2Title, when known)
// differs from its new title is warned of: players read that tag first.
inline constexpr std::string_view kID3v2TitleWarning = "players will show the ID3v2 title";
// With tags, a file that holds neither MPEG audio nor a format with a tag of its own is renamed but
// gets no tag.
inline constexpr std::string_view kNotMPEGWarning =
    "no tag: not an audio format Tallowmere can tag";
// With the ID3v2 write, a year that the file's tag version cannot hold leaves its year as it is.
inline constexpr std::string_view kID3v2YearKeptWarning = "year kept: ID3v2.3 holds four digits";
std::vector<std::string_view> EntryWarnings(const PlannedRename& entry, const TagFields* tags,
                                            const std::string* id3v2Title = nullptr);

// What is known of an entry's file for its tag warnings (the views stay the caller's).
struct TagFileFacts {
  std::string_view ID3v2Title;  // "" without an ID3v2 title, or unknown
  bool NotMPEGAudio = false;    // the file was read and takes no tag
  // With the ID3v2 write: why the write keeps the file's tag untouched ("ID3v2 tag kept: ..."),
  // and the tag's version (0 without a tag).
  std::string_view ID3v2Kept;
  std::uint8_t ID3v2Version = 0;
  bool NativeTag = false;  // the file takes a tag of its own format, where ID3 limits do not hold
};
// The warnings of an entry with what is known of its file. A file that takes no tag, or whose
// ID3v2 tag is kept, gets no tag at all: that is its only tag warning then. A file with a tag of
// its own format gets no ID3 warning.
std::vector<std::string_view> EntryWarnings(const PlannedRename& entry, const TagFields* tags,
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
