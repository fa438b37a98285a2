// The outcome vocabulary.
#include "core/Outcome.h"

#include <cerrno>

#include "platform/Text.h"

namespace tlm {

// Outcome::Renamed, Unchanged, TitleTooLong, HiddenName and NoTitle are not failures, since each
// leaves the file with the wanted name or keeps its name on purpose; every other outcome, Stopped
// included, falls to the default and counts as a failure.
bool IsFailure(Outcome outcome) {
  switch (outcome) {
    case Outcome::Renamed:
    case Outcome::Unchanged:
    case Outcome::TitleTooLong:
    case Outcome::HiddenName:
    case Outcome::NoTitle:
      return false;
    default:
      return true;
  }
}

// Outcomes the preview cannot tell apart read alike: the undo and bookkeeping failures all say
// NotInFolder. Stopped breaks out to PreviewHint::None, which the preview never predicts.
PreviewHint HintOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::Renamed:
      return PreviewHint::Renamed;
    case Outcome::Unchanged:
      return PreviewHint::Unchanged;
    case Outcome::TargetExists:
      return PreviewHint::TargetExists;
    case Outcome::NameTaken:
      return PreviewHint::NameTaken;
    case Outcome::IllegalName:
      return PreviewHint::IllegalName;
    case Outcome::NulInName:
      return PreviewHint::NulInName;
    case Outcome::EmptyName:
      return PreviewHint::EmptyName;
    case Outcome::HiddenName:
      return PreviewHint::HiddenName;
    case Outcome::FileVanished:
    case Outcome::FileChanged:
    case Outcome::OldNameTaken:
    case Outcome::TagNotRestored:
    case Outcome::NotRecorded:
    case Outcome::OtherError:
      return PreviewHint::NotInFolder;
    case Outcome::PermissionDenied:
      return PreviewHint::FolderReadOnly;
    case Outcome::TitleTooLong:
      return PreviewHint::TitleTooLong;
    case Outcome::NoTitle:
      return PreviewHint::NoTitle;
    case Outcome::Stopped:
      break;
  }
  return PreviewHint::None;
}

// 0 means the rename succeeded. EEXIST, ENOTEMPTY and EISDIR all mean something already occupies
// the target. Any errno not listed here becomes OtherError.
Outcome OutcomeForRenameErrno(int err) {
  switch (err) {
    case 0:
      return Outcome::Renamed;
    case EEXIST:
    case ENOTEMPTY:
    case EISDIR:
      return Outcome::TargetExists;
    case ENOENT:
      return Outcome::FileVanished;
    case EACCES:
    case EPERM:
    case EROFS:
      return Outcome::PermissionDenied;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return Outcome::IllegalName;
    default:
      return Outcome::OtherError;
  }
}

std::optional<Outcome> RefusalOfNewName(std::string_view name) {
  // The NUL check comes first, so "a\0/b" reports NulInName rather than IllegalName.
  if (name.find('\0') != std::string_view::npos) return Outcome::NulInName;
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos)
    return Outcome::IllegalName;
  // The base is the text before the last dot. "  .mp3" gives the base "  ", which trims to empty;
  // ".mp3" gives "". Both are EmptyName. "song" has no dot, so the whole name is the base.
  const std::size_t dot = name.rfind('.');
  const std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
  if (TrimBlanks(base).empty()) return Outcome::EmptyName;
  return std::nullopt;
}

}  // namespace tlm
