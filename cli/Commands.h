// The tlm commands; each returns the process's exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "core/DirectoryListing.h"
#include "core/DurationCheck.h"
#include "core/Outcome.h"
#include "core/RenamePlan.h"
#include "core/RenameRun.h"
#include "session/FileFacts.h"

namespace tlm::cli {

struct Command {
  const char* Name;
  const char* Usage;  // what follows "usage: tlm "
  int (*Run)(const std::vector<std::string>& args);
};

extern const Command kLsCommand;
extern const Command kPlanCommand;
extern const Command kInfoCommand;
extern const Command kRenameCommand;
extern const Command kUndoCommand;

// Reads DIR once with the mask; a relative DIR is taken from base (the current directory). A
// resolved DIR (absolute, free of links, "." and "..") is read as it stands.
// Throws FileSystemError.
FolderListing ReadListing(const std::string& base, const std::string& directory,
                          const std::string& mask, const ListingOptions& options = {},
                          bool resolved = false);

// The two summary lines of a run (or an undo) on standard output.
void PrintSummary(std::int32_t processed, std::int32_t renamed);

// The options shared by plan and rename.
const std::vector<OptionRule>& PlanOptionRules();

// One JSON Lines object of an entry: index, old, new, status, reason (null for none), warnings,
// and for a run with tags: tag ("saved", "failed", "skipped" or null) and tag_reason (why a tag
// was skipped, null otherwise).
std::string EntryJson(const PlannedRename& entry, std::string_view status, Outcome outcome,
                      const std::vector<std::string>& warnings,
                      const std::optional<std::string_view>& tag = std::nullopt,
                      std::string_view tagReason = {});
// {"summary": {"processed": N, "renamed": M, "files": F, "titles": T}}: F files listed, T title
// lines given.
std::string SummaryJson(std::int32_t processed, std::int32_t renamed, std::size_t files,
                        std::size_t titles);

// The listing of the single positional DIR and the plan built from the plan options.
struct PlanRequest {
  std::string StartDirectory;  // where tlm was started: relative paths are taken from there
  std::string DirectoryText;
  FolderListing Listing;
  std::vector<std::string> TitleLines;  // the lines that pair with a file
  std::size_t TitleCount = 0;           // every line of the titles text
  RenamePlan Plan;
  // With --clean-titles: per plan entry, the warning that its file's duration is not the one
  // its line carried.
  std::vector<std::optional<DurationMismatch>> DurationWarnings;
  // The pattern that splits each new name into tag fields; empty for none.
  std::string FieldsFromNames;
};
// Throws UsageError for bad options, FileSystemError for an unreadable directory and
// std::runtime_error for an unreadable titles file.
void BuildPlanRequest(const Args& args, PlanRequest& request);

// The number of title lines in a titles text, as SplitTitleLines splits it.
std::size_t CountTitleLines(std::string_view text);
// "7 titles for 5 files: 2 titles unused", "5 titles for 7 files: 2 files without a title", or
// nothing when the numbers agree.
std::optional<std::string> CountMismatch(std::size_t titles, std::size_t files);

// The prediction of every entry, as `tlm plan --json` and the dry run print it.
struct Prediction {
  std::vector<Outcome> Outcomes;
  std::int32_t Renamed = 0;
};
Prediction Predict(const PlanRequest& request);
// The warnings of plan entry i: none when it fails, else the preview's (with the tag ones when
// tags are given, and what is known of the file: its ID3v2 title, whether it takes tags), then
// the duration's.
std::vector<std::string> WarningsOf(const PlanRequest& request, std::size_t i, Outcome outcome,
                                    const TagFields* tags, const FileFacts* facts = nullptr);
// On standard error, as "tlm COMMAND: ...": each entry the prediction (when given) says will
// fail, with its reason, then the mismatch of the title and file counts.
void ReportPlanOnStderr(const PlanRequest& request, const Prediction* prediction,
                        std::string_view command);
// "rename", "unchanged" or "fail".
std::string_view PredictedStatus(const PlannedRename& entry, Outcome outcome);

}  // namespace tlm::cli
