// Dry-run prediction of a rename run.
#include "core/RenameCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileSystem.h"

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

}  // namespace tlm
