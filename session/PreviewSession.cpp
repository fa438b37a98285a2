// The preview's state and the one way it changes.
#include "session/PreviewSession.h"

#include <algorithm>
#include <utility>

#include "core/DurationCheck.h"
#include "core/TrackList.h"
#include "formats/id3v1/ID3v1.h"
#include "platform/FileSystem.h"
#include "session/TagTitles.h"

namespace tlm {

namespace {

// Folders that agree in path, entry names, listing match, writability and longest name allowed
// leave the predictions as they were; any difference makes Apply predict every line again.
bool SameForTheRun(const PreviewFolder& a, const PreviewFolder& b) {
  return a.Path == b.Path && a.State.EntryNames == b.State.EntryNames &&
         a.State.TextMatchesListing == b.State.TextMatchesListing &&
         a.State.Writable == b.State.Writable && a.State.MaxNameLength == b.State.MaxNameLength;
}

// Items [first, first + removed) give way to `added`, as far as there are items.
template <typename Item, typename Added>
void ReplaceItems(std::vector<Item>& items, std::size_t first, std::size_t removed,
                  const Added& added) {
  // Both bounds are clamped so an edit past the end never throws: with 5 items, first 7 becomes 5,
  // removed becomes 0, and `added` is appended; first 3 with removed 4 removes only 2.
  first = std::min(first, items.size());
  removed = std::min(removed, items.size() - first);
  const auto at = items.begin() + static_cast<std::ptrdiff_t>(first);
  items.erase(at, at + static_cast<std::ptrdiff_t>(removed));
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(first), added.begin(), added.end());
}

void Replace(std::vector<std::string>& lines, const TitleReplacement& edit) {
  ReplaceItems(lines, edit.First, edit.Removed, edit.Added);
}

}  // namespace

// tags_.On goes to the engine with the options, since turning tags on or off changes the lines'
// statuses.
LivePreview::Options PreviewSession::EngineOptions() const {
  return {options_.TrimLeft, options_.TrimRight, options_.Numbering, tags_.On,
          options_.NumberWidth};
}

PreviewResult PreviewSession::Apply(const PreviewChange& change) {
  PreviewResult result;
  // Taken before the options change, so the branches below know whether the engine held cleaned
  // lines before this change.
  const bool wasClean = built_ && options_.CleanTitles;
  // New names always make every line be predicted again.
  bool repredict = change.Repredict || change.Names != nullptr;
  if (change.Options && *change.Options != options_) {
    options_ = *change.Options;
    repredict = true;
  }
  if (change.Tags && *change.Tags != tags_) {
    // The old tags are kept to tell which parts of them changed.
    const PreviewTags before = std::exchange(tags_, *change.Tags);
    // Tags on or off change the statuses; the rest only the notes.
    if (before.On != tags_.On) repredict = true;
    // UpdateYearKept runs only when the year differs, and it stores the new flags itself; a new
    // year that keeps the same per-version flags does not count as a change of notes.
    const bool yearKeptChanged = before.Year != tags_.Year && UpdateYearKept();
    if (yearKeptChanged || before.ID3v2 != tags_.ID3v2 ||
        before.FieldsFitLatin1 != tags_.FieldsFitLatin1 ||
        before.FieldsFromNames != tags_.FieldsFromNames)
      result.NotesChanged = true;
  }
  if (change.Folder) {
    if (!SameForTheRun(*change.Folder, folder_)) repredict = true;
    folder_ = *change.Folder;
  }
  // Durations given replace the old ones; otherwise an edit moves the old ones with their lines.
  if (change.SourceDurations)
    sourceDurations_ = *change.SourceDurations;
  else if (change.Edit)
    KeepSourceDurations(*change.Edit);

  if (!built_ && !change.Names && !change.Titles) {
    // Nothing to show yet: the state is kept for the first build.
  } else if (options_.CleanTitles) {
    // Cleaned titles pair otherwise than the lines as typed: every change builds afresh from
    // those.
    if (change.Titles) {
      // The lines are copied as strings, because the span's views belong to the caller.
      typedTitles_.assign(change.Titles->begin(), change.Titles->end());
    } else if (built_ && !wasClean) {
      // Clean titles were just turned on: the engine still holds the lines as typed, so they are
      // read back from it.
      typedTitles_.clear();
      for (std::size_t line = 0; line < engine_.TitleCount(); ++line)
        typedTitles_.emplace_back(engine_.TitleLine(line));
    }
    if (change.Edit) Replace(typedTitles_, *change.Edit);
    // A build is skipped only when clean titles were on already and nothing came that alters the
    // titles, their durations or the predictions.
    if (!built_ || !wasClean || repredict || change.Titles || change.Edit ||
        change.SourceDurations) {
      std::vector<std::string> cleaned = typedTitles_;
      // The durations are taken from the lines as they are cleaned; AddSourceDurations then fills
      // only the lines that had none.
      listedDurations_ = CleanTrackListLines(cleaned);
      AddSourceDurations();
      // These views point into `cleaned`, which lives until the end of this block.
      const std::vector<std::string_view> lines(cleaned.begin(), cleaned.end());
      engine_.Rebuild(change.Names, lines, EngineOptions(), folder_.State);
      built_ = true;
      // The duration check reads the plan; it is made only while the check is on.
      checkedPlan_ = engine_.Plan();
      CheckDurations();
      result.Reset = true;
    }
  } else if (wasClean) {
    // Back to the lines as typed.
    if (change.Edit) Replace(typedTitles_, *change.Edit);
    // These views point into typedTitles_, so it is cleared only after Rebuild; titles given with
    // the change take the place of the typed ones.
    const std::vector<std::string_view> typed(typedTitles_.begin(), typedTitles_.end());
    engine_.Rebuild(change.Names, change.Titles ? *change.Titles : typed, EngineOptions(),
                    folder_.State);
    typedTitles_.clear();
    listedDurations_.clear();
    durationWarnings_.clear();
    durationsDiffer_ = 0;
    // Without clean titles the listed durations, their warnings and their plan go;
    // CheckSourceDurations below may set them again from the source.
    checkedPlan_ = RenamePlan();
    result.Reset = true;
  } else if (!built_ || change.Titles) {
    // First build, or every title given afresh; with no titles yet the engine gets an empty list.
    engine_.Rebuild(change.Names, change.Titles.value_or(std::span<const std::string_view>()),
                    EngineOptions(), folder_.State);
    built_ = true;
    result.Reset = true;
  } else {
    // An edit that removes nothing and adds nothing is skipped; otherwise the engine reports which
    // rows changed.
    if (change.Edit && (change.Edit->Removed > 0 || !change.Edit->Added.empty()))
      result.Rows =
          engine_.ReplaceTitleLines(change.Edit->First, change.Edit->Removed, change.Edit->Added);
    if (repredict) {
      engine_.Reconfigure(change.Names, EngineOptions(), folder_.State);
      // A full repredict covers every row, so the edit's row list is dropped in favour of Reset.
      result.Rows.clear();
      result.Reset = true;
    }
  }

  // Without clean titles the source durations are compared again whenever rows or the plan may
  // have changed, or new durations came.
  if (!options_.CleanTitles && built_ &&
      (result.Reset || !result.Rows.empty() || change.SourceDurations) && CheckSourceDurations())
    result.NotesChanged = true;
  if (change.FactsArrived) {
    // With tags on the notes read the file facts, so new facts always change notes; durations are
    // compared only when there are listed durations.
    const bool durationsChanged = !listedDurations_.empty() && CheckDurations();
    if (durationsChanged || tags_.On) result.NotesChanged = true;
  }
  if (result.Reset) result.NotesChanged = true;
  result.Counts = Counts();
  return result;
}

PreviewCounts PreviewSession::Counts() const {
  return {engine_.Rows(), engine_.TitleCount(), engine_.WillFail(), durationsDiffer_};
}

bool PreviewSession::WantsFacts() const {
  // Listed durations that are all empty need no facts.
  return tags_.On || std::any_of(listedDurations_.begin(), listedDurations_.end(),
                                 [](const auto& seconds) { return seconds.has_value(); });
}

void PreviewSession::KeepSourceDurations(const TitleReplacement& edit) {
  // A single line edited in place keeps every duration. Otherwise the replaced lines' durations
  // give way to empty ones: 5 durations with First 1, Removed 2 and 3 lines added become 6, of
  // which indices 1 to 3 are empty.
  if (sourceDurations_.empty() || (edit.Removed == 1 && edit.Added.size() == 1)) return;
  ReplaceItems(sourceDurations_, edit.First, edit.Removed, ListedDurations(edit.Added.size()));
  // Once no duration is left the list is emptied, so that empty means there are no source
  // durations.
  if (std::none_of(sourceDurations_.begin(), sourceDurations_.end(),
                   [](const auto& seconds) { return seconds.has_value(); }))
    sourceDurations_.clear();
}

void PreviewSession::AddSourceDurations() {
  // Only lines present in both lists are filled, and a duration the cleaned line carried itself is
  // kept.
  const std::size_t count = std::min(listedDurations_.size(), sourceDurations_.size());
  for (std::size_t line = 0; line < count; ++line)
    if (!listedDurations_[line]) listedDurations_[line] = sourceDurations_[line];
}

bool PreviewSession::CheckSourceDurations() {
  // Nothing is known and nothing shown: no work, and the notes stay.
  if (sourceDurations_.empty() && listedDurations_.empty() && durationWarnings_.empty())
    return false;
  listedDurations_ = sourceDurations_;
  // Without source durations an empty plan is stored, and CheckDurations then clears any warnings
  // left over.
  checkedPlan_ = sourceDurations_.empty() ? RenamePlan() : engine_.Plan();
  return CheckDurations();
}

bool PreviewSession::CheckDurations() {
  // Nothing to compare (a list without durations): no per-entry work.
  std::vector<std::optional<DurationMismatch>> warnings;
  // With no listed durations `warnings` stays empty, so warnings shown before are cleared and the
  // change is reported.
  if (!listedDurations_.empty())
    warnings =
        ::tlm::DurationWarnings(checkedPlan_, listedDurations_, [this](const PlannedRename& entry) {
          // Without FactsOf, or while a file is unknown, its duration is unknown.
          const std::optional<FileFacts> facts =
              FactsOf ? FactsOf(JoinPath(folder_.Path, entry.OldName)) : std::nullopt;
          return facts ? facts->Duration : std::nullopt;
        });
  // Unchanged warnings return false, so the caller does not mark the notes as changed.
  if (warnings == durationWarnings_) return false;
  durationWarnings_ = std::move(warnings);
  durationsDiffer_ = CountWarnings(durationWarnings_);
  return true;
}

bool PreviewSession::UpdateYearKept() {
  // One flag for each tag version 0 to 4, 0 standing for no tag.
  std::array<bool, 5> kept{};
  for (std::size_t version = 0; version < kept.size(); ++version)
    kept[version] = ID3v2YearKept(static_cast<std::uint8_t>(version), tags_.Year);
  const bool changed = kept != yearKept_;
  yearKept_ = kept;
  return changed;
}

std::optional<PreviewNote> PreviewSession::Note(std::size_t row) const {
  // A row without an entry has no note.
  if (row >= engine_.EntryCount()) return std::nullopt;
  const Outcome status = engine_.Status(row);
  PreviewNote note;
  if (status == Outcome::IllegalName) {
    const std::string_view newName = engine_.NewName(row);
    // A slash is checked before length; an illegal name that breaks neither rule gets no note.
    if (newName.find('/') != std::string_view::npos)
      note.Reason = PreviewNote::Illegal::Slash;
    else if (newName.size() > folder_.State.MaxNameLength)
      note.Reason = PreviewNote::Illegal::TooLong;
    else
      return std::nullopt;
    return note;
  }
  // Other failures get no note; their status tells them.
  if (IsFailure(status)) return std::nullopt;
  const std::string oldName(engine_.OldName(row));
  // Facts are asked for only with tags on, since only the tag notes below use them here.
  const std::optional<FileFacts> facts =
      tags_.On && FactsOf ? FactsOf(JoinPath(folder_.Path, oldName)) : std::nullopt;
  // The row is put in the shape of a plan entry, so the tag checks read it as the run will.
  const PlannedRename entry{static_cast<std::int32_t>(row), oldName,
                            std::string(engine_.NewBase(row)), std::string(engine_.NewName(row))};
  std::vector<RenameWarning>& warnings = note.Warnings;
  // The name mismatch is told first, before the tag warnings.
  if (tags_.On && NamesAField(tags_.FieldsFromNames) && !NameMatches(tags_.FieldsFromNames, entry))
    warnings.push_back(RenameWarning::NameDoesNotMatch);
  if (tags_.On) {
    TagFileFacts file;
    if (facts) {
      file = TagFactsOf(*facts);
      // A version beyond the table counts as a year not kept.
      file.YearKept = facts->ID3v2Version < yearKept_.size() && yearKept_[facts->ID3v2Version];
    }
    TagWarnings said = TagWarningsOf(entry, tags_.ID3v2, tags_.FieldsFitLatin1, file);
    // The line's status tells of a cut title.
    std::erase(said.Warnings, RenameWarning::TitleCut);
    warnings.insert(warnings.end(), said.Warnings.begin(), said.Warnings.end());
    if (said.Kept != ID3v2Kept::None) {
      note.KeptID3v2 = said.Kept;
      note.KeptFrame = facts->KeptFrame;
    }
  }
  // durationWarnings_ is indexed by plan entry; a row past its end has no duration warning.
  if (row < durationWarnings_.size()) note.Duration = durationWarnings_[row];
  // A line with nothing to say gets no note at all.
  if (warnings.empty() && note.KeptID3v2 == ID3v2Kept::None && !note.Duration) return std::nullopt;
  return note;
}

}  // namespace tlm
