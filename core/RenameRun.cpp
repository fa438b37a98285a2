// Running a rename plan: renames in plan order, tag fill, progress and the end sequence.
#include "core/RenameRun.h"

#include <cerrno>
#include <cmath>
#include <unordered_set>

#include "core/DirectoryListing.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace tlm {

std::string SummaryText(const RenameSummary& summary) {
  const auto lines = SummaryLines(summary.Processed, summary.Renamed);
  return lines[0] + "\r\n" + lines[1];
}

std::string PercentText(std::int32_t position, std::int32_t total) {
  if (total <= 0) return "0%";
  const double quotient = static_cast<double>(std::int64_t{position} * 100) / total;
  return std::to_string(std::llrint(quotient)) + "%";  // default rounding: half to even
}

bool FillTag(TID3v1& tag, const PlannedRename& entry, File& file, const TagFields& fields) {
  tag.SetTitle(entry.NewBase);
  tag.SetArtist(fields.Artist);
  tag.SetAlbum(fields.Album);
  tag.SetYear(fields.Year);
  tag.SetComment(fields.Comment);
  return tag.SaveFile(file);
}

namespace {

// Paths are the directory text, "/" and the name, joined as they are.
std::string EntryPath(const std::string& directoryText, const std::string& name) {
  return directoryText + "/" + name;
}

// The file a tag will go into, opened before its rename so that the tag reaches this file
// whatever bears its name afterwards. A file too short for a tag is left alone, permissions
// included.
std::optional<File> OpenForTag(const std::optional<Folder>& folder,
                               const std::string& directoryText, const std::string& name) {
  const std::string path = EntryPath(directoryText, name);
  const auto open = [&] {
    return folder ? File::OpenIn(*folder, name, File::Mode::ReadWrite)
                  : File::Open(path, File::Mode::ReadWrite);
  };
  auto file = open();
  if (!file && errno == EACCES) {
    // Granting the owner write permission is for files a tag can go into at all.
    if (const auto readable = File::Open(path, File::Mode::Read);
        !readable || readable->Size().value_or(0) < kID3v1BlockSize)
      return std::nullopt;
    MakeOwnerWritable(path);
    file = open();
  }
  if (!file || file->Size().value_or(0) < kID3v1BlockSize) return std::nullopt;
  return file;
}

}  // namespace

RenameSummary RunRenamePlan(const RenamePlan& plan, const std::string& directoryText, TID3v1& tag,
                            RenameProgress& progress, const RenameRunHooks& hooks) {
  progress.PumpEvents();
  progress.SetPercentText("0%");
  const auto total = static_cast<std::int32_t>(plan.Entries.size());
  progress.SetRange(total);
  progress.SetPosition(0);

  RenameSummary summary;
  summary.Processed = total;
  summary.Outcomes.reserve(plan.Entries.size());
  std::unordered_set<std::string_view> createdNames;  // names this run has given
  // Names are reached through the open folder; a folder that cannot be opened leaves every
  // rename to fail on its own.
  const std::optional<Folder> folder = Folder::Open(directoryText);
  for (const PlannedRename& entry : plan.Entries) {
    progress.ShowCurrentFile(entry.OldName);

    EntryOutcome outcome{entry.Index, entry.OldName, entry.NewName};
    Outcome refused = CheckNewName(entry.NewName);
    if (refused == Outcome::Renamed && hooks.Observer && !hooks.Observer->BeforeRename(entry))
      refused = Outcome::NotRecorded;
    const bool tagRequested = hooks.TagRequested && hooks.TagRequested();
    std::optional<File> tagFile;
    if (tagRequested && refused == Outcome::Renamed)
      tagFile = OpenForTag(folder, directoryText, entry.OldName);
    if (refused != Outcome::Renamed) {
      outcome.Errno = EINVAL;
      outcome.Result = refused;
    } else {
      outcome.Errno = folder ? RenameNoReplace(*folder, entry.OldName, entry.NewName)
                             : RenameNoReplace(EntryPath(directoryText, entry.OldName),
                                               EntryPath(directoryText, entry.NewName));
      if (hooks.Observer) hooks.Observer->AfterRename(entry, outcome.Errno == 0);
    }
    outcome.Renamed = outcome.Errno == 0;
    if (outcome.Renamed) {
      ++summary.Renamed;
      progress.SetPosition(summary.Renamed);
      progress.SetPercentText(PercentText(summary.Renamed, total));
      progress.PumpEvents();
      createdNames.insert(entry.NewName);
    } else if (refused == Outcome::Renamed) {
      outcome.Result = OutcomeForRenameErrno(outcome.Errno);
      if (outcome.Result == Outcome::TargetExists && createdNames.count(entry.NewName))
        outcome.Result = Outcome::NameTaken;
    }

    if (tagRequested) {
      // The tag goes only into the file this entry renamed, never into a file that merely
      // bears the new name already.
      bool saved = false;
      if (outcome.Renamed && tagFile) {
        saved = FillTag(tag, entry, *tagFile, hooks.Tags);
        if (hooks.Observer) hooks.Observer->AfterTagSave(entry, saved);
      }
      outcome.TagSaved = saved;
      if (!saved) {
        outcome.TagSaveFailed = true;
        if (hooks.ShowTagMessage)
          hooks.ShowTagMessage("Can not save tag to the file: " + entry.NewName);
      }
    }
    summary.Outcomes.push_back(std::move(outcome));
  }
  if (hooks.Observer) hooks.Observer->RunFinished(summary);

  if (hooks.RefreshListing && !hooks.RefreshListing()) return summary;
  if (hooks.RebuildPreview) hooks.RebuildPreview();
  if (hooks.SetStatusText) hooks.SetStatusText("Done");
  progress.ShowCurrentFile("");
  if (hooks.ShowSummary) hooks.ShowSummary(summary);
  return summary;
}

}  // namespace tlm
