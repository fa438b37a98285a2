// The outcome vocabulary and its report texts.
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

std::string_view OutcomeText(Outcome outcome) {
  if (!IsFailure(outcome)) return "";
  switch (outcome) {
    case Outcome::TargetExists:
      return "target exists";
    case Outcome::NameTaken:
      return "name taken by an earlier entry";
    case Outcome::IllegalName:
      return "illegal name";
    case Outcome::NulInName:
      return "NUL byte in the name";
    case Outcome::EmptyName:
      return "empty name";
    case Outcome::NotRecorded:
      return "undo record not written";
    case Outcome::PermissionDenied:
      return "permission denied";
    case Outcome::FileVanished:
      return "file vanished";
    case Outcome::FileChanged:
      return "file changed since the rename";
    case Outcome::OldNameTaken:
      return "name taken";
    case Outcome::TagNotRestored:
      return "tag not restored";
    case Outcome::OtherError:
      return "rename failed";
    case Outcome::Stopped:
      return "the run was interrupted";
    default:
      return "";
  }
}

std::string_view OutcomeHint(Outcome outcome) {
  switch (outcome) {
    case Outcome::Renamed:
      return "Will be renamed";
    case Outcome::Unchanged:
      return "Unchanged: the new name is the old name";
    case Outcome::TargetExists:
      return "Will fail: a file of this name exists already";
    case Outcome::NameTaken:
      return "Will fail: an earlier line of this list takes this name";
    case Outcome::IllegalName:
      return "Will fail: the name is empty, holds \"/\" or is too long for the file system";
    case Outcome::NulInName:
      return "Will fail: the title holds a NUL byte, which would cut the name";
    case Outcome::EmptyName:
      return "Will fail: the title is empty or blank, which would leave only the extension";
    case Outcome::HiddenName:
      return "Will be renamed, but the name starts with \".\": the file will be hidden";
    case Outcome::FileVanished:
    case Outcome::FileChanged:
    case Outcome::OldNameTaken:
    case Outcome::TagNotRestored:
    case Outcome::NotRecorded:
    case Outcome::OtherError:
      return "Will fail: the file is not in the folder named in the Directory box";
    case Outcome::PermissionDenied:
      return "Will fail: the folder cannot be written";
    case Outcome::TitleTooLong:
      return "The ID3v1 title keeps only the first 30 characters of this title";
    case Outcome::NoTitle:
      return "No title: the file keeps its name";
    case Outcome::Stopped:  // never predicted
      break;
  }
  return "";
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

std::string ReportLine(std::string_view from, std::string_view to, Outcome outcome) {
  std::string line;
  line.append(from).append(" -> ").append(to).append(": ").append(OutcomeText(outcome));
  return line;
}

std::string PredictionLine(std::string_view oldName, std::string_view newName, Outcome outcome) {
  std::string line;
  line.append(oldName).append(" -> ").append(newName);
  if (IsFailure(outcome)) line.append(" (will fail: ").append(OutcomeText(outcome)).append(")");
  return line;
}

std::vector<std::string> SummaryLines(std::int32_t processed, std::int32_t renamed) {
  return {"Files processed: " + std::to_string(processed),
          "Files renamed: " + std::to_string(renamed)};
}

}  // namespace tlm
