// Dry-run prediction of a rename run.
#include "core/RenameCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <optional>

#include "core/RenameSequence.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace tlm {

namespace {

bool SameDirectory(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The warnings' rules, for the preview's marks and for the warning texts.
bool HidesFile(const PlannedRename& entry) {
  return !entry.NewName.empty() && entry.NewName.front() == '.';
}
bool TitleCutInTag(const PlannedRename& entry) {
  return CharCount(entry.NewBase) > TID3v1::kTextCapacity;
}

}  // namespace

DirectoryState InspectDirectoryText(const std::string& directoryText,
                                    const std::string& listedDirectory,
                                    const NameTable& entryNames) {
  DirectoryState state;
  state.EntryNames = &entryNames;
  state.TextMatchesListing = SameDirectory(directoryText, listedDirectory);
  state.Writable = ::access(listedDirectory.c_str(), W_OK | X_OK) == 0;
  state.MaxNameLength = MaxNameLength(listedDirectory);
  return state;
}

namespace {

// The folder as the listing saw it, changed by the simulated renames.
class SimulatedFolder : public RenameSpace {
 public:
  SimulatedFolder(const DirectoryState& state, std::size_t steps,
                  const std::vector<std::size_t>& entryOfStep, std::vector<Outcome>& outcomes)
      : state_(state), changed_(steps * 2), entryOfStep_(entryOfStep), outcomes_(outcomes) {}

  int Rename(std::size_t, std::string_view from, std::string_view to) override {
    const std::size_t fromHash = NameTable::Hash(from), toHash = NameTable::Hash(to);
    if (!Present(from, fromHash)) return ENOENT;
    if (Present(to, toHash)) return EEXIST;
    if (!state_.Writable) return EACCES;
    changed_.Set(from, fromHash, kAbsent);
    changed_.Set(to, toHash, kPresent);
    return 0;
  }

  std::optional<std::string_view> TemporaryName(std::size_t step) override {
    std::string name = "\x01" + std::to_string(step);
    while (Present(name, NameTable::Hash(name))) name += '_';
    return temporaryNames_.emplace_back(std::move(name));
  }

  void Finished(std::size_t step, Outcome outcome, int) override {
    outcomes_[entryOfStep_[step]] = outcome;
  }

 private:
  static constexpr std::uint8_t kAbsent = 0, kPresent = 1;

  bool Present(std::string_view name, std::size_t hash) const {
    if (const std::uint8_t* value = changed_.Find(name, hash)) return *value == kPresent;
    return state_.EntryNames && state_.EntryNames->Find(name, hash) != nullptr;
  }

  const DirectoryState& state_;
  NameTable changed_;  // names whose presence the simulated renames changed
  std::deque<std::string> temporaryNames_;
  const std::vector<std::size_t>& entryOfStep_;
  std::vector<Outcome>& outcomes_;
};

}  // namespace

std::vector<Outcome> PredictRenameRun(const RenamePlan& plan, const DirectoryState& state) {
  std::vector<Outcome> outcomes(plan.Entries.size(), Outcome::Renamed);
  std::vector<RenameStep> steps;
  std::vector<std::size_t> entryOfStep;
  steps.reserve(plan.Entries.size());
  entryOfStep.reserve(plan.Entries.size());
  for (std::size_t i = 0; i < plan.Entries.size(); ++i) {
    const PlannedRename& entry = plan.Entries[i];
    Outcome& outcome = outcomes[i];
    outcome = CheckNewName(entry.NewName);
    if (outcome != Outcome::Renamed) continue;
    if (!state.TextMatchesListing || !state.EntryNames ||
        !state.EntryNames->Contains(entry.OldName))
      outcome = Outcome::FileVanished;
    else if (entry.NewName.size() > state.MaxNameLength)
      outcome = Outcome::IllegalName;
    else if (entry.NewName != entry.OldName) {
      steps.push_back({entry.OldName, entry.NewName});
      entryOfStep.push_back(i);
    }
  }
  SimulatedFolder folder(state, steps.size(), entryOfStep, outcomes);
  RunRenameSequence(steps, folder);
  return outcomes;
}

PreviewCheck CheckPreview(const RenamePlan& plan, const DirectoryState& state, bool tagsOn) {
  PreviewCheck check;
  check.Statuses = PredictRenameRun(plan, state);
  for (std::size_t i = 0; i < check.Statuses.size(); ++i) {
    const PlannedRename& entry = plan.Entries[i];
    Outcome& status = check.Statuses[i];
    if (status == Outcome::Renamed) {
      if (entry.NewName == entry.OldName)
        status = Outcome::Unchanged;
      else if (HidesFile(entry))
        status = Outcome::HiddenName;
      else if (tagsOn && TitleCutInTag(entry))
        status = Outcome::TitleTooLong;
    }
    if (IsFailure(status)) ++check.WillFail;
  }
  check.Statuses.insert(check.Statuses.end(), plan.UnpairedNames.size(), Outcome::NoTitle);
  return check;
}

bool TagKeepsEveryCharacter(std::string_view text, std::size_t kept) {
  const std::string_view part = LeftChars(text, kept);
  const auto marks = [](std::string_view s) { return std::count(s.begin(), s.end(), '?'); };
  return marks(Utf8ToLatin1(part)) == marks(part);
}

bool TagFieldsFitLatin1(const TagFields& tags) {
  const std::size_t text = TID3v1::kTextCapacity, year = TID3v1::kYearCapacity;
  return TagKeepsEveryCharacter(tags.Artist, text) && TagKeepsEveryCharacter(tags.Album, text) &&
         TagKeepsEveryCharacter(tags.Year, year) && TagKeepsEveryCharacter(tags.Comment, text);
}

std::vector<std::string_view> EntryWarnings(const PlannedRename& entry, const TagFields* tags) {
  std::vector<std::string_view> warnings;
  if (HidesFile(entry)) warnings.push_back(kHiddenWarning);
  if (!tags) return warnings;
  if (TitleCutInTag(entry)) warnings.push_back(kTitleCutWarning);
  if (!TagKeepsEveryCharacter(entry.NewBase, TID3v1::kTextCapacity) || !TagFieldsFitLatin1(*tags))
    warnings.push_back(kLatin1Warning);
  return warnings;
}

}  // namespace tlm
