// Comparing listed durations with the files'.
#include "core/DurationCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tlm {

namespace {

std::string TwoDigits(std::int64_t value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

std::string DurationText(std::int64_t seconds) {
  seconds = std::max<std::int64_t>(seconds, 0);
  const std::int64_t hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
  if (hours > 0) return std::to_string(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(rest);
  return std::to_string(minutes) + ":" + TwoDigits(rest);
}

std::optional<DurationMismatch> DurationWarning(std::int32_t listedSeconds, double fileSeconds) {
  // A duration no file can have (a broken header) says nothing.
  if (!std::isfinite(fileSeconds) || fileSeconds < 0 || fileSeconds > 1e9) return std::nullopt;
  const std::int64_t file = std::llround(fileSeconds);
  if (std::llabs(file - std::int64_t{listedSeconds}) <= kDurationTolerance) return std::nullopt;
  return DurationMismatch{listedSeconds, file};
}

std::vector<std::optional<DurationMismatch>> DurationWarnings(
    const RenamePlan& plan, const std::vector<std::optional<std::int32_t>>& listedSeconds,
    const FileDuration& fileDuration) {
  std::vector<std::optional<DurationMismatch>> warnings(plan.Entries.size());
  for (std::size_t i = 0; i < plan.Entries.size(); ++i) {
    const PlannedRename& entry = plan.Entries[i];
    const auto line = static_cast<std::size_t>(entry.Index);
    if (line >= listedSeconds.size() || !listedSeconds[line]) continue;
    if (const std::optional<double> file = fileDuration(entry))
      warnings[i] = DurationWarning(*listedSeconds[line], *file);
  }
  return warnings;
}

std::int32_t CountWarnings(const std::vector<std::optional<DurationMismatch>>& warnings) {
  std::int32_t count = 0;
  for (const auto& warning : warnings)
    if (warning) ++count;
  return count;
}

}  // namespace tlm
