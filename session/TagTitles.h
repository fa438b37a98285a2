// Titles made from each file's tags by a format such as "%track% - %title%".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/RenameRun.h"
#include "core/TitleSources.h"

namespace tlm {

// A file's tag fields: of an MPEG file, each from the ID3v2 tag, else from the ID3v1 tag; of a
// file in a format with a tag of its own, from that tag. Empty fields when none can be read.
TagValues ReadTagValues(const std::string& path);

// The format with %track%, %title%, %artist%, %album%, %year% and %disc% replaced by the file's
// fields (names in any case); anything else is kept as written. Empty when the file lacks a
// field the format names. Of a track and a disc only the
// number is taken ("3/12" gives 3); a track number gets two digits at the least, three from 100
// files of `fileCount` on.
std::string FormatTagTitle(std::string_view format, const TagValues& values, std::size_t fileCount);

// One title per file, in the order of `paths`, each on one line.
std::vector<std::string> TitlesFromTags(std::string_view format,
                                        const std::vector<std::string>& paths);

// Whether a pattern for fields from names names a field: one without any splits no name.
bool NamesAField(std::string_view pattern);

// The fields a name gives by a pattern such as "%artist% - %title%", the fields named as in a
// format: each field takes the fewest characters up to the text that follows it in the pattern,
// which the name must hold there; the last one takes the rest. Fields lose their surrounding
// blanks. Nothing when the name does not match or a field would be empty.
std::optional<TagValues> FieldsFromName(std::string_view pattern, std::string_view name);

// The fields each entry's new name (without its extension) gives, in plan order; an entry whose
// name does not match gets no field.
std::vector<TagValues> FieldsFromNames(std::string_view pattern, const RenamePlan& plan);

// Whether the entry's new name (without its extension) matches the pattern.
bool NameMatches(std::string_view pattern, const PlannedRename& entry);

// A CUE sheet's titles with each track's performer, for a pattern of fields from names that
// asks for the artist: each line is the pattern filled with the title and the performer, where
// the pattern splits that line back into the two; the title alone elsewhere. Any other source's
// text as it is.
std::string TitlesWithPerformers(std::string_view pattern, const TitleSource& source);

// The default format of the window's dialog and the first one users reach for.
inline constexpr std::string_view kDefaultTagTitleFormat = "%track% - %title%";

}  // namespace tlm
