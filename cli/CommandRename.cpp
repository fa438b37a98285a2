// tlm rename: the rename run, or its prediction with --dry-run.
#include <unistd.h>

#include <iostream>

#include "app/JournalFolder.h"
#include "cli/Commands.h"
#include "core/RenameCheck.h"
#include "core/RenameRun.h"
#include "core/UndoJournal.h"

namespace tlm::cli {

namespace {

// A one-line progress bar on a terminal; nothing otherwise.
class TerminalProgress : public RenameProgress {
 public:
  TerminalProgress() : enabled_(::isatty(STDERR_FILENO) == 1) {}
  ~TerminalProgress() override {
    if (enabled_ && drawn_) std::cerr << "\r\033[K" << std::flush;
  }
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  void SetRange(std::int32_t max) override { max_ = max; }
  void SetPosition(std::int32_t position) override { position_ = position; }
  void SetPercentText(const std::string& text) override { percent_ = text; }
  void ShowCurrentFile(const std::string& name) override {
    file_ = name;
    Draw();
  }
  void PumpEvents() override { Draw(); }

 private:
  void Draw() {
    if (!enabled_) return;
    constexpr int kWidth = 30;
    const int filled = max_ > 0 ? static_cast<int>(std::int64_t{position_} * kWidth / max_) : 0;
    std::cerr << "\r\033[K[" << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(kWidth - filled), ' ') << "] " << percent_
              << " " << file_ << std::flush;
    drawn_ = true;
  }

  bool enabled_;
  bool drawn_ = false;
  std::int32_t max_ = 0, position_ = 0;
  std::string percent_, file_;
};

std::vector<OptionSpec> RenameOptionSpecs() {
  auto specs = PlanOptionSpecs();
  specs.insert(specs.end(), {{"--dry-run", false},
                             {"--tags", false},
                             {"--artist", true},
                             {"--album", true},
                             {"--year", true},
                             {"--comment", true},
                             {"--no-undo", false}});
  return specs;
}

int DryRun(const PlanRequest& request) {
  const DirectoryState state = InspectDirectoryText(
      request.DirectoryText, request.Listing.Directory(), request.Listing.EntryNames());
  const auto failures = PredictRenameRun(request.Plan, state);
  std::int32_t renamed = 0;
  for (std::size_t i = 0; i < failures.size(); ++i) {
    const auto& entry = request.Plan.Entries[i];
    if (!IsFailure(failures[i])) ++renamed;
    PrintLine(PredictionLine(entry.OldName, entry.NewName, failures[i]));
  }
  const auto processed = static_cast<std::int32_t>(failures.size());
  PrintSummary(processed, renamed);
  return renamed < processed ? 1 : 0;
}

int RunRename(const std::vector<std::string>& words) {
  const Args args(words, RenameOptionSpecs());
  PlanRequest request;
  BuildPlanRequest(args, request);
  if (args.Has("--dry-run")) return DryRun(request);

  RenameRunHooks hooks;
  const bool tags = args.Has("--tags");
  hooks.TagRequested = [tags] { return tags; };
  hooks.Tags = {args.ValueOr("--artist", ""), args.ValueOr("--album", ""),
                args.ValueOr("--year", ""), args.ValueOr("--comment", "")};
  hooks.ShowTagMessage = [](const std::string& message) { std::cerr << message << "\n"; };
  // Nothing is renamed before the run is recorded for undo, unless undo is declined.
  std::optional<UndoJournal> journal;
  if (!args.Has("--no-undo")) {
    try {
      journal.emplace(UndoJournal::Begin(UndoJournalFolderOfProcess(), request.DirectoryText,
                                         request.Plan, tags));
      hooks.Observer = &*journal;
    } catch (const UndoError& e) {
      std::cerr << "tlm rename: this run cannot be undone: " << e.what()
                << "; nothing was renamed (--no-undo renames anyway)\n";
      return 1;
    }
  }
  TID3v1 tag;
  RenameSummary summary;
  {
    TerminalProgress progress;
    summary = RunRenamePlan(request.Plan, request.DirectoryText, tag, progress, hooks);
  }
  bool tagFailed = false;
  for (const auto& outcome : summary.Outcomes) {
    if (!outcome.Renamed)
      std::cerr << "not renamed: " << ReportLine(outcome.OldName, outcome.NewName, outcome.Result)
                << "\n";
    tagFailed = tagFailed || outcome.TagSaveFailed;
  }
  PrintSummary(summary.Processed, summary.Renamed);
  return summary.Renamed < summary.Processed || tagFailed ? 1 : 0;
}

}  // namespace

void PrintSummary(std::int32_t processed, std::int32_t renamed) {
  for (const auto& line : SummaryLines(processed, renamed)) PrintLine(line);
}

const Command kRenameCommand{
    "rename",
    "rename [--mask MASK] [--trim-left N] [--trim-right N] [--numbering] [--dry-run] [--no-undo]\n"
    "           [--tags [--artist A] [--album B] [--year Y] [--comment C]] --titles FILE DIR",
    RunRename};

}  // namespace tlm::cli
