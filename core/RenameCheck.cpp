// Dry-run prediction of a rename run.
#include "core/RenameCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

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
bool HidesFile(std::string_view newName) { return !newName.empty() && newName.front() == '.'; }
bool TitleCutInTag(std::string_view newBase) {
  return newBase.size() > TID3v1::kTextCapacity && CharCount(newBase) > TID3v1::kTextCapacity;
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

std::vector<Outcome> PredictRenameRun(const RenamePlan& plan, const DirectoryState& state) {
  std::vector<RunNames> entries;
  entries.reserve(plan.Entries.size());
  for (const PlannedRename& entry : plan.Entries) entries.push_back({entry.OldName, entry.NewName});
  return PredictRenameRun(entries, state);
}

std::vector<Outcome> PredictRenameRun(std::span<const RunNames> entries,
                                      const DirectoryState& state) {
  std::vector<Outcome> failures;
  failures.reserve(entries.size());

  // Names whose presence the simulated run has changed.
  constexpr std::uint8_t kAbsent = 0, kMadeByRun = 1;
  NameTable changed(entries.size() * 2);
  const auto present = [&](std::string_view name, std::size_t hash, bool& madeByRun) {
    madeByRun = false;
    if (const std::uint8_t* value = changed.Find(name, hash)) {
      madeByRun = *value == kMadeByRun;
      return madeByRun;
    }
    return state.EntryNames && state.EntryNames->Find(name, hash) != nullptr;
  };

  const auto predict = [&](const RunNames& entry) {
    const std::string_view newName = entry.NewName;
    if (const Outcome refused = CheckNewName(newName); refused != Outcome::Renamed) return refused;
    bool madeByRun = false;
    const std::size_t oldHash = NameTable::Hash(entry.OldName);
    if (!state.TextMatchesListing || !present(entry.OldName, oldHash, madeByRun))
      return Outcome::FileVanished;
    if (newName.size() > state.MaxNameLength) return Outcome::IllegalName;
    if (newName == entry.OldName) return Outcome::Renamed;
    const std::size_t newHash = NameTable::Hash(newName);
    if (present(newName, newHash, madeByRun))
      return madeByRun ? Outcome::NameTaken : Outcome::TargetExists;
    if (!state.Writable) return Outcome::PermissionDenied;
    changed.Set(entry.OldName, oldHash, kAbsent);
    changed.Set(newName, newHash, kMadeByRun);
    return Outcome::Renamed;
  };
  for (const RunNames& entry : entries) failures.push_back(predict(entry));
  return failures;
}

Outcome PreviewStatus(const RunNames& entry, std::string_view newBase, Outcome predicted,
                      bool tagsOn) {
  if (predicted != Outcome::Renamed) return predicted;
  if (entry.NewName == entry.OldName) return Outcome::Unchanged;
  if (HidesFile(entry.NewName)) return Outcome::HiddenName;
  if (tagsOn && TitleCutInTag(newBase)) return Outcome::TitleTooLong;
  return predicted;
}

PreviewCheck CheckPreview(const RenamePlan& plan, const DirectoryState& state, bool tagsOn) {
  PreviewCheck check;
  check.Statuses = PredictRenameRun(plan, state);
  for (std::size_t i = 0; i < check.Statuses.size(); ++i) {
    const PlannedRename& entry = plan.Entries[i];
    Outcome& status = check.Statuses[i];
    status = PreviewStatus({entry.OldName, entry.NewName}, entry.NewBase, status, tagsOn);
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
  if (HidesFile(entry.NewName)) warnings.push_back(kHiddenWarning);
  if (!tags) return warnings;
  if (TitleCutInTag(entry.NewBase)) warnings.push_back(kTitleCutWarning);
  if (!TagKeepsEveryCharacter(entry.NewBase, TID3v1::kTextCapacity) || !TagFieldsFitLatin1(*tags))
    warnings.push_back(kLatin1Warning);
  return warnings;
}

}  // namespace tlm
