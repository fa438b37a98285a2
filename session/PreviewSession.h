// The preview of a rename as both faces show it: the listed names paired with the title lines,
// each line's status, the counts, and the notes on lines (tag and duration warnings, the one
// reason of an illegal name). Every change goes through Apply, which tells what it changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/DurationCheck.h"
#include "core/LivePreview.h"
#include "core/Outcome.h"
#include "core/RenameCheck.h"
#include "core/RenamePlan.h"
#include "formats/id3v2/ID3v2Write.h"
#include "session/FileFacts.h"

namespace tlm {

struct PreviewOptions {
  std::int32_t TrimLeft = 0;
  std::int32_t TrimRight = 0;
  bool Numbering = false;
  // The titles lose the track numbers and durations of a pasted list; a line's duration is
  // compared with its file's.
  bool CleanTitles = false;
  // With numbering: the width of the number (kNumberWidthByFiles or 2, 3, 4 digits).
  std::int32_t NumberWidth = kDefaultNumberWidth;
  bool operator==(const PreviewOptions&) const = default;
};

// What the tags that a run would write mean for the preview.
struct PreviewTags {
  bool On = false;
  bool ID3v2 = false;
  std::string Year;
  // The typed artist, album, year and comment fit ISO-8859-1.
  bool FieldsFitLatin1 = true;
  // The pattern that splits the new names into tag fields; empty, or one without a field, for
  // none. A name that does not match it is warned of.
  std::string FieldsFromNames = {};
  bool operator==(const PreviewTags&) const = default;
};

// The listed folder: its absolute path and what the run would find there.
struct PreviewFolder {
  std::string Path;
  DirectoryState State;
};

// Title lines [First, First + Removed) give way to Added.
struct TitleReplacement {
  std::size_t First = 0;
  std::size_t Removed = 0;
  std::span<const std::string_view> Added;
};

// One change; what is not given stays as it was.
struct PreviewChange {
  // The listed files in the order they pair with the titles; copied.
  const std::vector<std::string>* Names = nullptr;
  // Every title line afresh, or a replacement of some of them (once the preview is built).
  std::optional<std::span<const std::string_view>> Titles;
  std::optional<TitleReplacement> Edit;
  // The durations the titles' source gave (a CUE sheet, a playlist), one per title line; they
  // stay with their lines until given again. An edit drops those of the lines it replaces, but
  // for a single line edited in place.
  std::optional<ListedDurations> SourceDurations;
  std::optional<PreviewOptions> Options;
  std::optional<PreviewTags> Tags;
  std::optional<PreviewFolder> Folder;
  // More facts of the listed files are known: the notes that rest on them are made again.
  bool FactsArrived = false;
  // Every line is predicted again, also when nothing given differs (the folder was read anew).
  bool Repredict = false;
};

struct PreviewCounts {
  std::size_t Files = 0;
  std::size_t Titles = 0;
  std::int32_t WillFail = 0;
  std::int32_t DurationsDiffer = 0;
  bool operator==(const PreviewCounts&) const = default;
};

struct PreviewResult {
  bool Reset = false;             // every row may have changed, and their number
  std::vector<std::size_t> Rows;  // else these rows changed, ascending
  bool NotesChanged = false;      // notes may differ on rows whose text did not change
  PreviewCounts Counts;
};

// The face's word on a line besides its status.
struct PreviewNote {
  enum class Illegal { None, Slash, TooLong };
  // For a line that will fail as an illegal name: which rule it breaks.
  Illegal Reason = Illegal::None;
  // For a line that will not fail: the warnings, in the order they are told.
  std::vector<RenameWarning> Warnings;
  ID3v2Kept KeptID3v2 = ID3v2Kept::None;  // the file's ID3v2 tag stays as it is, and why
  std::string KeptFrame;
  std::optional<DurationMismatch> Duration;  // the listed duration and the file's differ
  bool operator==(const PreviewNote&) const = default;
};

class PreviewSession {
 public:
  // What is known of a listed file, by its full path; nothing while unknown. Asked for the
  // duration check and the tag notes; none set: nothing is known.
  std::function<std::optional<FileFacts>(const std::string& path)> FactsOf;

  PreviewResult Apply(const PreviewChange& change);

  bool Built() const { return built_; }
  std::size_t Rows() const { return engine_.Rows(); }
  std::string_view Line(std::size_t row) const { return engine_.Line(row); }
  Outcome Status(std::size_t row) const { return engine_.Status(row); }
  PreviewCounts Counts() const;
  // The note on a row, or nothing.
  std::optional<PreviewNote> Note(std::size_t row) const;

  // The plan the preview shows, as the run takes it.
  RenamePlan Plan() const { return engine_.Plan(); }
  const PreviewOptions& Options() const { return options_; }
  const PreviewTags& Tags() const { return tags_; }
  const PreviewFolder& Folder() const { return folder_; }
  // The duration warning of each plan entry (durations from the titles' source, or from a list
  // with clean titles, as far as the files' are known).
  const std::vector<std::optional<DurationMismatch>>& DurationWarnings() const {
    return durationWarnings_;
  }
  // The notes or the duration check want facts of the listed files.
  bool WantsFacts() const;

 private:
  LivePreview::Options EngineOptions() const;
  // Builds the engine afresh from the titles as typed.
  void Rebuild(std::span<const std::string_view> titles, const std::vector<std::string>* names);
  // The duration of each line against its file's; true when a warning came or went.
  bool CheckDurations();
  // Without clean titles: the source's durations become the listed ones, checked on the plan;
  // true when a warning came or went.
  bool CheckSourceDurations();
  // A listed duration of the source where the cleaned line carried none.
  void AddSourceDurations();
  void KeepSourceDurations(const TitleReplacement& edit);
  // Whether the ID3v2 write keeps the year typed, per tag version; true when that changed.
  bool UpdateYearKept();

  LivePreview engine_;
  bool built_ = false;
  PreviewOptions options_;
  PreviewTags tags_;
  PreviewFolder folder_;
  // With clean titles: the lines as typed (the engine holds them cleaned) and their durations.
  std::vector<std::string> typedTitles_;
  ListedDurations listedDurations_;
  ListedDurations sourceDurations_;
  std::vector<std::optional<DurationMismatch>> durationWarnings_;
  std::int32_t durationsDiffer_ = 0;
  RenamePlan checkedPlan_;  // the plan the durations were compared on
  // By ID3v2 version (0: no tag).
  std::array<bool, 5> yearKept_{};
};

}  // namespace tlm
