// Lines of a pasted track list: the title without the track number and duration around it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlm {

struct CleanTrackLine {
  std::string Title;
  std::optional<std::int32_t> DurationSeconds;  // the duration the line carried, if any
};

// Removes a leading track number ("1.", "01 -", "1)", "01 ", "A1 ", "CD1-01 ", "1-01 ", a number
// and a tab) and a trailing duration ("3:21", "(3:21)", "[1:02:03]", "- 3:21", "....3:21"), with
// the blanks around them. A number followed by a plain space counts only with a leading zero, so
// "7 Seconds" and "99 Luftballons" stay; "1979", "2 + 2 = 5" and "Track 5" stay too. A removal
// that would leave no title is not made.
CleanTrackLine CleanTrackListLine(std::string_view line);

// Cleans every line in place and gives the duration each one carried, one per line.
std::vector<std::optional<std::int32_t>> CleanTrackListLines(std::vector<std::string>& lines);

}  // namespace tlm
