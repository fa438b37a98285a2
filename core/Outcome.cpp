// The outcome vocabulary.
#include "core/Outcome.h"

#include <cerrno>

#include "platform/Text.h"

namespace tlm {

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

Outcome CheckNewName(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return Outcome::NulInName;
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos)
    return Outcome::IllegalName;
  const std::size_t dot = name.rfind('.');
  const std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
  if (TrimBlanks(base).empty()) return Outcome::EmptyName;
  return Outcome::Renamed;
}

}  // namespace tlm
