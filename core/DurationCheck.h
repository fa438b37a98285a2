// The check of a track list's durations against the files': a shifted list shows at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/RenamePlan.h"

namespace tlm {

// Whole seconds by which a listed duration and the file's may differ.
inline constexpr std::int64_t kDurationTolerance = 3;

// "M:SS", or "H:MM:SS" from one hour on.
std::string DurationText(std::int64_t seconds);

// A listed duration and the file's, in whole seconds, that differ by more than
// kDurationTolerance ("duration differs: 3:21 in the list, 4:12 in the file").
struct DurationMismatch {
  std::int64_t Listed = 0;
  std::int64_t File = 0;
  bool operator==(const DurationMismatch&) const = default;
};

// The mismatch when the file's duration, rounded to whole seconds, lies more than
// kDurationTolerance from the listed one; nothing otherwise.
std::optional<DurationMismatch> DurationWarning(std::int32_t listedSeconds, double fileSeconds);

// A file's duration in seconds, or nothing when it is not known (no audio, unreadable).
using FileDuration = std::function<std::optional<double>(const PlannedRename& entry)>;

// The warning of each plan entry, in plan order: entry i against the duration that title line i
// carried. The file's duration is asked only for entries whose line carried one.
std::vector<std::optional<DurationMismatch>> DurationWarnings(
    const RenamePlan& plan, const std::vector<std::optional<std::int32_t>>& listedSeconds,
    const FileDuration& fileDuration);

// How many entries have a warning.
std::int32_t CountWarnings(const std::vector<std::optional<DurationMismatch>>& warnings);

}  // namespace tlm
