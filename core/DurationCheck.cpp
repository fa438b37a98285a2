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

// Negative seconds show as 0:00. Example: 3725 gives hours 1, minutes 3725 / 60 = 62, 62 % 60 = 2,
// rest 5, so "1:02:05"; 201 gives "3:21".
std::string DurationText(std::int64_t seconds) {
  seconds = std::max<std::int64_t>(seconds, 0);
  const std::int64_t hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
  if (hours > 0) return std::to_string(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(rest);
  return std::to_string(minutes) + ":" + TwoDigits(rest);
}

namespace {

// A duration no file or list can have (a broken header) says nothing.
bool Plausible(double seconds) { return std::isfinite(seconds) && seconds >= 0 && seconds <= 1e9; }

// Rounds to the nearest tenth before splitting, so 204.06 becomes 2041 tenths, shown as "3:24"
// plus ".1".
std::string TenthsText(double seconds) {
  const std::int64_t tenths = std::llround(seconds * 10);
  return DurationText(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

// An implausible value on either side gives no warning; a difference of exactly kDurationTolerance
// is still accepted.
std::optional<DurationMismatch> DurationWarning(double listedSeconds, double fileSeconds) {
  if (!Plausible(listedSeconds) || !Plausible(fileSeconds)) return std::nullopt;
  if (std::fabs(fileSeconds - listedSeconds) <= kDurationTolerance) return std::nullopt;
  return DurationMismatch{listedSeconds, fileSeconds};
}

MismatchTexts DurationMismatchTexts(const DurationMismatch& mismatch) {
  const std::int64_t listed = std::llround(mismatch.Listed), file = std::llround(mismatch.File);
  // When the rounded seconds already differ by more than the tolerance, whole seconds show the
  // gap: 201.4 against 204.6 rounds to 201 and 205, so "3:21" and "3:25". Listed 201.0 against
  // file 204.1 rounds to 201 and 204, only 3 apart, so tenths are used: "3:21" and "3:24.1".
  if (static_cast<double>(std::llabs(file - listed)) > kDurationTolerance)
    return {DurationText(listed), DurationText(file)};
  const auto text = [](double seconds) {
    return seconds == std::floor(seconds) ? DurationText(std::llround(seconds))
                                          : TenthsText(seconds);
  };
  return {text(mismatch.Listed), text(mismatch.File)};
}

std::vector<std::optional<DurationMismatch>> DurationWarnings(const RenamePlan& plan,
                                                              const ListedDurations& listedSeconds,
                                                              const FileDuration& fileDuration) {
  // One slot per entry, empty by default; it stays empty for a line without a listed duration or a
  // file whose duration is unknown.
  std::vector<std::optional<DurationMismatch>> warnings(plan.Entries.size());
  for (std::size_t i = 0; i < plan.Entries.size(); ++i) {
    const PlannedRename& entry = plan.Entries[i];
    // A negative Index converts to a large size_t and fails the bound check below.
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
