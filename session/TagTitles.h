// Titles made from each file's tags by a format such as "%track% - %title%".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tlm {

// The tag fields a format can name (UTF-8; empty when the file has none).
struct TagValues {
  std::string Title, Artist, Album, Year, Track, Disc;
};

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

// The default format of the window's dialog and the first one users reach for.
inline constexpr std::string_view kDefaultTagTitleFormat = "%track% - %title%";

}  // namespace tlm
