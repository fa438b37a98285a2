// tlm rename: the rename run, or its prediction with --dry-run.
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "app/JournalFolder.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "core/RenameCheck.h"
#include "core/RenameRun.h"
#include "formats/mpeg/MPEGaudio.h"
#include "session/MessagesEnglish.h"
#include "session/RunSession.h"
#include "session/TagTitles.h"

namespace tlm::cli {

namespace {

// A terminal that takes the "erase to the end of the line" sequence: TERM names one.
bool TerminalErases() {
  const char* term = std::getenv("TERM");
  return term && *term && std::string_view(term) != "dumb";
}

// A one-line progress bar on a terminal; nothing otherwise. A terminal without the erase
// sequence gets blanks over the last line instead. Tags that could not be saved are told as
// they are known.
class TerminalProgress : public RunEvents {
 public:
  TerminalProgress() : enabled_(::isatty(STDERR_FILENO) == 1), erases_(TerminalErases()) {}
  ~TerminalProgress() override {
    if (enabled_ && drawn_) std::cerr << "\r" << Erase("") << "\r" << std::flush;
  }
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  void Started(std::int32_t total) override {
    max_ = total;
    percent_ = PercentText(0, total);
    Draw();
  }
  void FileInHand(const std::string& name) override {
    file_ = name;
    Draw();
  }
  void EntryDone(const EntryOutcome& outcome, std::int32_t renamed) override {
    if (!outcome.Renamed) return;
    position_ = renamed;
    percent_ = PercentText(renamed, max_);
    Draw();
  }
  void TagNotSaved(const EntryOutcome& outcome) override {
    std::cerr << "tlm rename: " << TagMessage(outcome) << "\n";
  }

 private:
  void Draw() {
    if (!enabled_) return;
    constexpr int kWidth = 30;
    const int filled = max_ > 0 ? static_cast<int>(std::int64_t{position_} * kWidth / max_) : 0;
    const std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                             std::string(static_cast<std::size_t>(kWidth - filled), ' ') + "] " +
                             percent_ + " " + ShellQuoted(file_);
    std::cerr << "\r" << Erase(line) << std::flush;
    drawn_ = true;
  }

  // The line, after what erases the last one: the sequence, or blanks past the new line's end.
  std::string Erase(const std::string& line) {
    std::string out = erases_ ? "\033[K" + line : line;
    if (!erases_ && line.size() < shown_) out.append(shown_ - line.size(), ' ');
    shown_ = line.size();
    return out;
  }

  bool enabled_;
  bool erases_;
  std::size_t shown_ = 0;
  bool drawn_ = false;
  std::int32_t max_ = 0, position_ = 0;
  std::string percent_, file_;
};

// Set by SIGINT and SIGTERM while a run goes on: the run stops before its next entry.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void RequestStop(int) { stopRequested.store(true); }

// Catches SIGINT and SIGTERM while it lives; a signal that was ignored stays ignored.
class StopSignals {
 public:
  StopSignals() {
    stopRequested.store(false);
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // the file in hand is finished undisturbed
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      struct sigaction old {};
      if (::sigaction(kSignals[i], nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
      if (::sigaction(kSignals[i], &action, &old_[i]) == 0) installed_[i] = true;
    }
  }
  ~StopSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i)
      if (installed_[i]) ::sigaction(kSignals[i], &old_[i], nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  static constexpr std::array<int, 2> kSignals = {SIGINT, SIGTERM};
  std::array<struct sigaction, 2> old_{};
  std::array<bool, 2> installed_{};
};

// The directory as a shell word: quoted when it holds anything but plain path characters.
std::string ShellWord(const std::string& text) {
  const bool plain = !text.empty() && text.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789/._-+,:@%=") == std::string::npos;
  if (plain) return text;
  std::string word = "'";
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

std::vector<OptionRule> RenameOptionRules() {
  auto rules = PlanOptionRules();
  rules.insert(rules.end(), {{"--dry-run", false},
                             {"--tags", false},
                             {"--artist", true},
                             {"--album", true},
                             {"--year", true},
                             {"--comment", true},
                             {"--id3v2", false},
                             {"--track-numbers", false},
                             {"--no-undo", false},
                             {"--json", false}});
  return rules;
}

// The texts for the tags, when --tags asks for them; the tag options alone are a usage error.
std::optional<TagFields> TagsAsked(const Args& args) {
  if (!args.Has("--tags")) {
    for (const char* option : {"--artist", "--album", "--year", "--comment", "--id3v2",
                               "--track-numbers", "--fields-from-names"})
      if (args.Has(option)) throw UsageError(std::string(option) + " needs --tags");
    return std::nullopt;
  }
  return TagFields{args.ValueOr("--artist", ""), args.ValueOr("--album", ""),
                   args.ValueOr("--year", ""),   args.ValueOr("--comment", ""),
                   args.Has("--id3v2"),          args.Has("--track-numbers")};
}

// What the tag warnings want to know of each entry's file (whether it takes tags, what the
// ID3v2 write does to its tag, its ID3v2 title), read only with tags. Read before the run
// renames the files.
std::vector<FileFacts> FactsOf(const PlanRequest& request, const std::optional<TagFields>& tags) {
  std::vector<FileFacts> facts(request.Plan.Entries.size());
  if (!tags) return facts;
  TMPEGaudio audio;
  for (std::size_t i = 0; i < facts.size(); ++i)
    facts[i] = ReadFileFacts(audio, request.DirectoryText + "/" + request.Plan.Entries[i].OldName);
  return facts;
}

int DryRun(const PlanRequest& request, const std::optional<TagFields>& tags, bool json) {
  const Prediction prediction = Predict(request);
  const std::vector<FileFacts> facts = FactsOf(request, tags);
  const NameStyle shown(STDOUT_FILENO), shownOnStderr(STDERR_FILENO);
  for (std::size_t i = 0; i < prediction.Outcomes.size(); ++i) {
    const PlannedRename& entry = request.Plan.Entries[i];
    const Outcome outcome = prediction.Outcomes[i];
    const auto warnings = WarningsOf(request, i, outcome, tags ? &*tags : nullptr, &facts[i]);
    if (json) {
      Write(EntryJson(entry, PredictedStatus(entry, outcome), outcome, warnings));
      continue;
    }
    PrintLine(PredictionLine(shown(entry.OldName), shown(entry.NewName), outcome));
    for (const auto& warning : warnings)
      std::cerr << "tlm rename: warning: " << shownOnStderr(entry.NewName) << ": " << warning
                << "\n";
  }
  ReportPlanOnStderr(request, nullptr, "rename");
  const auto processed = static_cast<std::int32_t>(prediction.Outcomes.size());
  if (json)
    Write(SummaryJson(processed, prediction.Renamed, request.Listing.Count(), request.TitleCount));
  else
    PrintSummary(processed, prediction.Renamed);
  return prediction.Renamed < processed ? 1 : 0;
}

int RunRename(const std::vector<std::string>& words) {
  const Args args(words, RenameOptionRules());
  std::optional<TagFields> tags = TagsAsked(args);
  const bool json = args.Has("--json");
  PlanRequest request;
  BuildPlanRequest(args, request);
  if (tags && !request.FieldsFromNames.empty())
    tags->FromNames = FieldsFromNames(request.FieldsFromNames, request.Plan);
  if (args.Has("--dry-run")) return DryRun(request, tags, json);
  const std::vector<FileFacts> facts =
      json ? FactsOf(request, tags) : std::vector<FileFacts>(request.Plan.Entries.size());
  ReportPlanOnStderr(request, nullptr, "rename");

  // Nothing is renamed before the run is recorded for undo, unless undo is declined.
  RunRequest run{request.Plan, request.DirectoryText, tags,
                 UndoJournalFolderOfProcess(request.StartDirectory)};
  std::optional<RunSession> session;
  if (args.Has("--no-undo")) {
    session.emplace(RunSession::Unrecorded(std::move(run)));
  } else {
    auto prepared = RunSession::Prepare(std::move(run));
    if (const auto* problem = std::get_if<RunProblem>(&prepared)) {
      std::cerr << "tlm rename: this run cannot be undone: " << UndoErrorText(problem->Cause)
                << "; nothing was renamed (--no-undo renames anyway)\n";
      return 1;
    }
    session.emplace(std::move(std::get<RunSession>(prepared)));
  }
  const bool recorded = session->Recorded();
  RenameSummary summary;
  {
    const StopSignals signals;
    TerminalProgress progress;
    summary = session->Execute(progress, &stopRequested);
  }
  bool tagFailed = false;
  bool stopped = false;
  const NameStyle shownOnStderr(STDERR_FILENO);
  for (std::size_t i = 0; i < summary.Outcomes.size(); ++i) {
    const EntryOutcome& outcome = summary.Outcomes[i];
    const PlannedRename& entry = request.Plan.Entries[i];
    stopped = stopped || outcome.Result == Outcome::Stopped;
    if (!outcome.Renamed && outcome.Result != Outcome::Stopped)
      std::cerr << "tlm rename: not renamed: "
                << ReportLine(shownOnStderr(outcome.OldName), shownOnStderr(outcome.NewName),
                              outcome.Result)
                << "\n";
    // A tag that could not be saved was told during the run; a skipped one is told here.
    if (outcome.TagSkipped != TagSkip::None && !outcome.TagSaveFailed)
      std::cerr << "tlm rename: " << TagMessage(outcome) << "\n";
    tagFailed = tagFailed || outcome.TagSaveFailed;
    // A name the fields did not come from, as the dry run warns of it.
    if (!json && tags && outcome.Renamed && !tags->FromNames.empty() &&
        !NameMatches(request.FieldsFromNames, entry))
      std::cerr << "tlm rename: warning: " << shownOnStderr(entry.NewName) << ": "
                << WarningText(RenameWarning::NameDoesNotMatch, request.FieldsFromNames) << "\n";
    if (json) {
      const std::string_view status = !outcome.Renamed                 ? "failed"
                                      : entry.NewName == entry.OldName ? "unchanged"
                                                                       : "renamed";
      const std::string_view tagState = !tags                                 ? ""
                                        : outcome.TagSaved                    ? "saved"
                                        : outcome.TagSkipped != TagSkip::None ? "skipped"
                                                                              : "failed";
      Write(EntryJson(entry, status, outcome.Result,
                      WarningsOf(request, i, outcome.Result, tags ? &*tags : nullptr, &facts[i]),
                      tagState, TagReasonText(outcome)));
    }
  }
  if (json)
    Write(SummaryJson(summary.Processed, summary.Renamed, request.Listing.Count(),
                      request.TitleCount));
  else
    PrintSummary(summary.Processed, summary.Renamed);
  if (stopped) {
    std::cerr << "tlm rename: interrupted: " << summary.Renamed << " of " << summary.Processed
              << " files renamed";
    if (recorded)
      std::cerr << "; tlm undo " << ShellWord(request.DirectoryText) << " takes the run back";
    std::cerr << "\n";
  }
  return summary.Renamed < summary.Processed || tagFailed ? 1 : 0;
}

}  // namespace

void PrintSummary(std::int32_t processed, std::int32_t renamed) {
  for (const auto& line : SummaryLines(processed, renamed)) PrintLine(line);
}

const Command kRenameCommand{
    "rename",
    "rename [--mask MASK] [--trim-left N] [--trim-right N] [--numbering]\n"
    "           [--numbering-width auto|2|3|4] [--clean-titles] [--dry-run] [--json]\n"
    "           [--no-undo]\n"
    "           [--tags [--artist A] [--album B] [--year Y] [--comment C]\n"
    "                   [--id3v2] [--track-numbers] [--fields-from-names PATTERN]]\n"
    "           (--titles FILE | --titles-from-tags FORMAT) DIR",
    RunRename};

}  // namespace tlm::cli
