// Lines of a pasted track list: the titles without the track numbers and times around them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlm {

struct CleanTrackLine {
  std::string Title;
  std::optional<double> DurationSeconds;  // the duration the line carried, if any
};

// Cleans a whole pasted list in place and gives the duration of each line, one per line. The
// list is judged as a whole:
// - A leading number goes when the list's lines carry numbers in sequence (1, 2, 3 ..., starting
//   again at 1 for a new disc or side); a form no title starts with goes on any line: a leading
//   zero ("01 "), "A1", "CD1-01", "1-01", "Disc 1 - 01", "Track 1 -", a number and a tab. Alone on
//   its list, a line loses a number set apart by ".", ")", ":" or a dash, not by a blank alone.
// - A trailing duration ("3:21", "(3:21)", "[1:02:03]", "3:21 min", "3m21s", "- 3:21",
//   "....3:21") goes when set apart by brackets, a unit, a dash or dots, or when every line of the
//   list carries one. Leading times go when every line carries one.
// - Times that start at 0:00 and grow from line to line are start times: each line's duration is
//   the difference to the next one's, the last line has none.
// - A row of tab-separated columns keeps its first column that is not a number, a vinyl side or a
//   time; quotes around a whole title go.
// Dashes, the pipe and no-break spaces separate like blanks do. A removal that would leave no
// title is not made; lines are never added or removed.
std::vector<std::optional<double>> CleanTrackListLines(std::vector<std::string>& lines);

// The same for a list of one line.
CleanTrackLine CleanTrackListLine(std::string_view line);

}  // namespace tlm
