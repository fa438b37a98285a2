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

std::vector<Outcome> PredictRenameRun(const RenamePlan& plan, const DirectoryState& state) {
  std::vector<Outcome> failures;
  failures.reserve(plan.Entries.size());

  // Names whose presence the simulated run has changed.
  constexpr std::uint8_t kAbsent = 0, kMadeByRun = 1;
  NameTable changed(plan.Entries.size() * 2);
  const auto present = [&](std::string_view name, std::size_t hash, bool& madeByRun) {
    madeByRun = false;
    if (const std::uint8_t* value = changed.Find(name, hash)) {
      madeByRun = *value == kMadeByRun;
      return madeByRun;
    }
    return state.EntryNames && state.EntryNames->Find(name, hash) != nullptr;
  };

  const auto predict = [&](const PlannedRename& entry) {
    const std::string& newName = entry.NewName;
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
  for (const PlannedRename& entry : plan.Entries) failures.push_back(predict(entry));
  return failures;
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

bool ID3v2TitleDiffers(const PlannedRename& entry, std::string_view id3v2Title) {
  if (id3v2Title.empty()) return false;
  TID3v1 tag;
  tag.SetTitle(entry.NewBase);
  return id3v2Title != tag.Title() && id3v2Title != TrimTrailingBlanks(entry.NewBase);
}

std::vector<std::string_view> EntryWarnings(const PlannedRename& entry, const TagFields* tags,
                                            const std::string* id3v2Title) {
  std::vector<std::string_view> warnings;
  if (HidesFile(entry)) warnings.push_back(kHiddenWarning);
  if (!tags) return warnings;
  if (TitleCutInTag(entry)) warnings.push_back(kTitleCutWarning);
  if (!TagKeepsEveryCharacter(entry.NewBase, TID3v1::kTextCapacity) || !TagFieldsFitLatin1(*tags))
    warnings.push_back(kLatin1Warning);
  if (!tags->ID3v2 && id3v2Title && ID3v2TitleDiffers(entry, *id3v2Title))
    warnings.push_back(kID3v2TitleWarning);
  return warnings;
}

}  // namespace tlm
