// Titles from the files people keep them in: plain text, CUE sheets and M3U playlists, told
// apart by their content.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/DurationCheck.h"

namespace tlm {

enum class TitleSourceKind {
  Text,       // one title per line, as it is
  CueSheet,   // each track's TITLE
  Playlist,   // an extended M3U: each #EXTINF's title
  PathsOnly,  // a playlist without #EXTINF lines: it names files, no titles
};

struct TitleSource {
  TitleSourceKind Kind = TitleSourceKind::Text;
  // The titles, one per line; a text file's text as it is.
  std::string Text;
  // One per title line of a CUE sheet or playlist: the duration the source gives, if any.
  ListedDurations Durations;
  // A CUE sheet's PERFORMER of each track ("" where it has none; the sheet's own otherwise).
  std::vector<std::string> Performers;
};

// Reads the bytes of a titles file: decoded as DecodeTitlesText does (a byte-order mark, UTF-16,
// ISO-8859-1), then recognised. A CUE sheet's durations are the differences between the tracks'
// INDEX 01 times within one FILE (75 frames a second); the last track of each FILE has none. A
// playlist entry without #EXTINF keeps its place with the name of its file.
TitleSource ReadTitleSource(std::string_view bytes);

}  // namespace tlm
