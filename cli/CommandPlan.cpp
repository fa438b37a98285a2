// tlm ls and tlm plan: the listing and the preview lines.
#include <cerrno>
#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "cli/Json.h"
#include "core/DurationCheck.h"
#include "core/RenameCheck.h"
#include "core/TitlesText.h"
#include "core/TrackList.h"
#include "mpeg/FileFacts.h"
#include "platform/FileSystem.h"

namespace tlm::cli {

void ReadListing(DirectoryListing& listing, const std::string& directory, const std::string& mask,
                 bool resolved) {
  listing.SetMask(mask);
  try {
    if (resolved) {
      listing.EnterResolvedDirectory(directory);
    } else {
      listing.ChangeDirectory(directory);
    }
    if (!listing.ViewCreated()) listing.CreateView();
  } catch (const FileSystemError& e) {
    // The message names the folder, and says plainly when it is a file.
    const bool file = ResolveDirectory(listing.Directory(), directory).Error == ENOTDIR;
    throw FileSystemError(e.Code(), directory + ": " + (file ? "not a directory" : e.what()));
  }
}

const std::vector<OptionSpec>& PlanOptionSpecs() {
  static const std::vector<OptionSpec> specs = {{"--mask", true},          {"--trim-left", true},
                                                {"--trim-right", true},    {"--numbering", false},
                                                {"--clean-titles", false}, {"--titles", true},
                                                {"--json", false}};
  return specs;
}

std::string EntryJson(const PlannedRename& entry, std::string_view status, Outcome outcome,
                      const std::vector<std::string_view>& warnings,
                      const std::optional<std::string_view>& tag, std::string_view tagReason) {
  std::string line;
  JsonWriter json(line);
  json.BeginObject().Field("index", entry.Index);
  json.Name("old", entry.OldName).Name("new", entry.NewName).Field("status", status);
  json.Field("reason", IsFailure(outcome) ? std::optional(OutcomeText(outcome)) : std::nullopt);
  json.Key("warnings").BeginArray();
  for (const auto warning : warnings) json.Value(warning);
  json.EndArray();
  if (tag) {
    json.Field("tag", tag->empty() ? std::nullopt : tag);
    json.Field("tag_reason", tagReason.empty() ? std::nullopt : std::optional(tagReason));
  }
  json.EndObject().EndLine();
  return line;
}

std::string SummaryJson(std::int32_t processed, std::int32_t renamed) {
  std::string line;
  JsonWriter json(line);
  json.BeginObject().Key("summary").BeginObject();
  json.Field("processed", processed).Field("renamed", renamed).EndObject().EndObject().EndLine();
  return line;
}

Prediction Predict(const PlanRequest& request) {
  const DirectoryState state = InspectDirectoryText(
      request.DirectoryText, request.Listing.Directory(), request.Listing.EntryNames());
  Prediction prediction{PredictRenameRun(request.Plan, state), 0};
  for (const Outcome outcome : prediction.Outcomes)
    if (!IsFailure(outcome)) ++prediction.Renamed;
  return prediction;
}

std::string_view PredictedStatus(const PlannedRename& entry, Outcome outcome) {
  if (IsFailure(outcome)) return "fail";
  return entry.NewName == entry.OldName ? "unchanged" : "rename";
}

void BuildPlanRequest(const Args& args, PlanRequest& request) {
  if (args.Positional().size() != 1) throw UsageError("expected one directory");
  const auto titles = args.Value("--titles");
  if (!titles) throw UsageError("--titles FILE is required");
  const std::int32_t trimLeft = args.IntegerOr("--trim-left", 0, 0, kMaxTrim);
  const std::int32_t trimRight = args.IntegerOr("--trim-right", 0, 0, kMaxTrim);
  request.DirectoryText = AbsolutePath(CurrentDirectory(), args.Positional()[0]);
  const std::string titlesText = DecodeTitlesText(ReadTextSource(*titles, kMaxTitlesBytes));
  ReadListing(request.Listing, request.DirectoryText, args.ValueOr("--mask", kDefaultMask));
  // Lines past the listed files pair with nothing: they are not kept, however many there are.
  request.TitleLines = SplitTitleLines(titlesText, request.Listing.Count());
  std::vector<std::optional<std::int32_t>> listedDurations;
  if (args.Has("--clean-titles")) listedDurations = CleanTrackListLines(request.TitleLines);
  request.Plan = BuildRenamePlan(request.Listing.Names(), request.TitleLines, trimLeft, trimRight,
                                 args.Has("--numbering"));
  if (listedDurations.empty()) return;
  TMPEGaudio audio;
  request.DurationWarnings =
      DurationWarnings(request.Plan, listedDurations, [&](const PlannedRename& entry) {
        return ReadFileFacts(audio, JoinPath(request.Listing.Directory(), entry.OldName)).Duration;
      });
}

std::vector<std::string_view> WarningsOf(const PlanRequest& request, std::size_t i, Outcome outcome,
                                         const TagFields* tags, const FileFacts* facts) {
  if (IsFailure(outcome)) return {};
  TagFileFacts file;
  if (facts) {
    file.ID3v2Title = facts->ID3v2Title;
    file.NotMPEGAudio = facts->MPEGAudio.has_value() && !*facts->MPEGAudio;
    file.ID3v2Kept = facts->ID3v2Kept;
    file.ID3v2Version = facts->ID3v2Version;
  }
  std::vector<std::string_view> warnings = EntryWarnings(request.Plan.Entries[i], tags, file);
  if (i < request.DurationWarnings.size() && request.DurationWarnings[i])
    warnings.push_back(*request.DurationWarnings[i]);
  return warnings;
}

namespace {

int RunLs(const std::vector<std::string>& words) {
  const Args args(words, {{"--mask", true}});
  if (args.Positional().size() != 1) throw UsageError("expected one directory");
  DirectoryListing listing;
  listing.SetLean(true);
  ReadListing(listing, args.Positional()[0], args.ValueOr("--mask", kDefaultMask));
  std::string out;
  constexpr std::size_t kFlushAt = 64 * 1024;
  for (std::size_t i = 0; i < listing.Count(); ++i) {
    out += listing.NameView(i);
    out += '\n';
    if (out.size() >= kFlushAt) {
      std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
  }
  std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
  return 0;
}

int RunPlan(const std::vector<std::string>& words) {
  const Args args(words, PlanOptionSpecs());
  PlanRequest request;
  BuildPlanRequest(args, request);
  if (args.Has("--json")) {
    const Prediction prediction = Predict(request);
    for (std::size_t i = 0; i < prediction.Outcomes.size(); ++i) {
      const PlannedRename& entry = request.Plan.Entries[i];
      const Outcome outcome = prediction.Outcomes[i];
      Write(EntryJson(entry, PredictedStatus(entry, outcome), outcome,
                      WarningsOf(request, i, outcome, nullptr)));
    }
    return 0;
  }
  for (const auto& line : PreviewLines(request.Plan)) PrintLine(line);
  return 0;
}

}  // namespace

const Command kLsCommand{"ls", "ls [--mask MASK] DIR", RunLs};
const Command kPlanCommand{
    "plan",
    "plan [--mask MASK] [--trim-left N] [--trim-right N] [--numbering] [--clean-titles]\n"
    "         [--json] --titles FILE DIR",
    RunPlan};

}  // namespace tlm::cli
