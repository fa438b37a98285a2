// The check of a track list's durations against the files': a shifted list shows at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/RenamePlan.h"

namespace tlm {

// Seconds by which a listed duration and the file's may differ.
inline constexpr double kDurationTolerance = 3;

// "M:SS", or "H:MM:SS" from one hour on.
std::string DurationText(std::int64_t seconds);

// A listed duration and the file's, in seconds, that differ by more than kDurationTolerance
// ("duration differs: 3:21 in the list, 4:12 in the file").
struct DurationMismatch {
  double Listed = 0;
  double File = 0;
  bool operator==(const DurationMismatch&) const = default;
};

// The mismatch when the file's duration lies more than kDurationTolerance from the listed one,
// unrounded; nothing otherwise.
std::optional<DurationMismatch> DurationWarning(double listedSeconds, double fileSeconds);

// The two durations of a mismatch as shown: whole seconds ("3:21"), or tenths ("3:24.1") where
// whole seconds would hide the difference.
struct MismatchTexts {
  std::string Listed;
  std::string File;
};
MismatchTexts DurationMismatchTexts(const DurationMismatch& mismatch);

// The listed duration of each title line, or nothing.
using ListedDurations = std::vector<std::optional<double>>;

// A file's duration in seconds, or nothing when it is not known (no audio, unreadable).
using FileDuration = std::function<std::optional<double>(const PlannedRename& entry)>;

// The warning of each plan entry, in plan order: entry i against the duration that title line i
// carried. The file's duration is asked only for entries whose line carried one.
std::vector<std::optional<DurationMismatch>> DurationWarnings(const RenamePlan& plan,
                                                              const ListedDurations& listedSeconds,
                                                              const FileDuration& fileDuration);

// How many entries have a warning.
std::int32_t CountWarnings(const std::vector<std::optional<DurationMismatch>>& warnings);

}  // namespace tlm
