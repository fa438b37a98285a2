// Cleaning the titles and comparing the durations for the window.
#include "ui/TrackListCheck.h"

#include <algorithm>

#include "core/DurationCheck.h"
#include "core/TrackList.h"
#include "platform/FileSystem.h"

namespace tlm {

TrackListCheck::TrackListCheck(const FileFactsReader& reader, QObject* parent)
    : QObject(parent), reader_(reader) {}

void TrackListCheck::SetEnabled(bool on) {
  enabled_ = on;
  // Turning off drops the durations and warnings, so Warning and WarningCount report nothing until
  // Check runs again.
  if (on) return;
  listed_.clear();
  warnings_.clear();
  warningCount_ = 0;
}

std::vector<std::optional<std::int32_t>> TrackListCheck::Clean(
    std::vector<std::string>& lines) const {
  // Off: the lines stay as given and no durations come back, so a later Check compares nothing.
  if (!enabled_) return {};
  return CleanTrackListLines(lines);
}

void TrackListCheck::Check(const RenamePlan& plan, std::vector<std::optional<std::int32_t>> listed,
                           const DirectoryListing& listing) {
  listed_ = std::move(listed);
  directory_ = listing.Directory();
  Recheck(plan);
}

bool TrackListCheck::WantsFacts() const {
  return enabled_ &&
         std::any_of(listed_.begin(), listed_.end(), [](const auto& seconds) { return seconds; });
}

bool TrackListCheck::Recheck(const RenamePlan& plan) {
  // Nothing to compare (the option off, or a list without durations): no per-entry work.
  std::vector<std::optional<DurationMismatch>> warnings;
  if (!listed_.empty())
    warnings = DurationWarnings(plan, listed_, [this](const PlannedRename& entry) {
      const std::optional<FileFacts> facts = reader_.Find(JoinPath(directory_, entry.OldName));
      return facts ? facts->Duration : std::nullopt;
    });
  // Comparing with the last warnings lets the caller repaint only on a real change, such as after
  // more file durations were read.
  if (warnings == warnings_) return false;
  warnings_ = std::move(warnings);
  warningCount_ = CountWarnings(warnings_);
  return true;
}

const std::optional<DurationMismatch>& TrackListCheck::Warning(std::size_t entry) const {
  static const std::optional<DurationMismatch> kNone;
  // An entry past the warnings, as with an empty list, gets one shared empty value, so the
  // returned reference stays valid.
  return entry < warnings_.size() ? warnings_[entry] : kNone;
}

}  // namespace tlm
