// Dry-run prediction of a rename run.
#include "core/RenameCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <unordered_map>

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
                                    const std::unordered_set<std::string_view>& entryNames) {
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

  // Names whose presence the simulated run has changed; true = present, made by this run.
  enum class Overlay { Absent, MadeByRun };
  std::unordered_map<std::string_view, Overlay> changed;
  const auto present = [&](std::string_view name, bool& madeByRun) {
    madeByRun = false;
    if (const auto it = changed.find(name); it != changed.end()) {
      madeByRun = it->second == Overlay::MadeByRun;
      return madeByRun;
    }
    return state.EntryNames && state.EntryNames->count(name) != 0;
  };

  for (const PlannedRename& entry : plan.Entries) {
    const std::string& newName = entry.NewName;
    bool madeByRun = false;
    RenameFailure failure = RenameFailure::None;
    if (!IsAcceptableNewName(newName)) {
      failure = RenameFailure::IllegalName;
    } else if (!state.TextMatchesListing || !present(entry.OldName, madeByRun)) {
      failure = RenameFailure::FileVanished;
    } else if (newName.size() > state.MaxNameLength) {
      failure = RenameFailure::IllegalName;
    } else if (newName == entry.OldName) {
      failure = RenameFailure::None;
    } else if (present(newName, madeByRun)) {
      failure = madeByRun ? RenameFailure::NameTaken : RenameFailure::TargetExists;
    } else if (!state.Writable) {
      failure = RenameFailure::PermissionDenied;
    } else {
      changed[entry.OldName] = Overlay::Absent;
      changed[newName] = Overlay::MadeByRun;
    }
    failures.push_back(failure);
  }
  return failures;
}

}  // namespace tlm
