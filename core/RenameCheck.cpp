// Dry-run prediction of a rename run.
#include "core/RenameCheck.h"

#include <sys/stat.h>
#include <unistd.h>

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

std::vector<RenameFailure> PredictRenameRun(const RenamePlan& plan, const DirectoryState& state) {
  std::vector<RenameFailure> failures;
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
    if (!IsAcceptableNewName(newName)) return RenameFailure::IllegalName;
    bool madeByRun = false;
    const std::size_t oldHash = NameTable::Hash(entry.OldName);
    if (!state.TextMatchesListing || !present(entry.OldName, oldHash, madeByRun))
      return RenameFailure::FileVanished;
    if (newName.size() > state.MaxNameLength) return RenameFailure::IllegalName;
    if (newName == entry.OldName) return RenameFailure::None;
    const std::size_t newHash = NameTable::Hash(newName);
    if (present(newName, newHash, madeByRun))
      return madeByRun ? RenameFailure::NameTaken : RenameFailure::TargetExists;
    if (!state.Writable) return RenameFailure::PermissionDenied;
    changed.Set(entry.OldName, oldHash, kAbsent);
    changed.Set(newName, newHash, kMadeByRun);
    return RenameFailure::None;
  };
  for (const PlannedRename& entry : plan.Entries) failures.push_back(predict(entry));
  return failures;
}

PreviewCheck CheckPreview(const RenamePlan& plan, const DirectoryState& state, bool tagsOn) {
  PreviewCheck check;
  check.Statuses.reserve(plan.Entries.size() + plan.UnpairedNames.size());
  const auto failures = PredictRenameRun(plan, state);
  for (std::size_t i = 0; i < failures.size(); ++i) {
    const PlannedRename& entry = plan.Entries[i];
    PreviewStatus status = PreviewStatus::WillRename;
    switch (failures[i]) {
      case RenameFailure::None:
        if (entry.NewName == entry.OldName)
          status = PreviewStatus::Unchanged;
        else if (tagsOn && CharCount(entry.NewBase) > TID3v1::kTextCapacity)
          status = PreviewStatus::TitleTooLong;
        break;
      case RenameFailure::TargetExists:
        status = PreviewStatus::TargetExists;
        break;
      case RenameFailure::NameTaken:
        status = PreviewStatus::NameTaken;
        break;
      case RenameFailure::IllegalName:
        status = PreviewStatus::IllegalName;
        break;
      case RenameFailure::PermissionDenied:
        status = PreviewStatus::PermissionDenied;
        break;
      case RenameFailure::FileVanished:
      case RenameFailure::OtherError:
        status = PreviewStatus::FileVanished;
        break;
    }
    if (IsFailure(status)) ++check.WillFail;
    check.Statuses.push_back(status);
  }
  check.Statuses.insert(check.Statuses.end(), plan.UnpairedNames.size(), PreviewStatus::NoTitle);
  return check;
}

bool IsFailure(PreviewStatus status) {
  switch (status) {
    case PreviewStatus::TargetExists:
    case PreviewStatus::NameTaken:
    case PreviewStatus::IllegalName:
    case PreviewStatus::FileVanished:
    case PreviewStatus::PermissionDenied:
      return true;
    default:
      return false;
  }
}

std::string PreviewStatusText(PreviewStatus status) {
  switch (status) {
    case PreviewStatus::WillRename:
      return "Will be renamed";
    case PreviewStatus::Unchanged:
      return "Unchanged: the new name is the old name";
    case PreviewStatus::TargetExists:
      return "Will fail: a file of this name exists already";
    case PreviewStatus::NameTaken:
      return "Will fail: an earlier line of this list takes this name";
    case PreviewStatus::IllegalName:
      return "Will fail: the name is empty, holds \"/\" or is too long for the file system";
    case PreviewStatus::FileVanished:
      return "Will fail: the file is not in the folder named in the Directory box";
    case PreviewStatus::PermissionDenied:
      return "Will fail: the folder cannot be written";
    case PreviewStatus::TitleTooLong:
      return "The ID3v1 title keeps only the first 30 characters of this title";
    case PreviewStatus::NoTitle:
      return "No title: the file keeps its name";
  }
  return "";
}

}  // namespace tlm
