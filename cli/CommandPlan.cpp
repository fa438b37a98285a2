// tlm ls and tlm plan: the listing and the preview lines.
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "cli/Json.h"
#include "core/RenameCheck.h"
#include "core/TitleSources.h"
#include "core/TitlesText.h"
#include "platform/FileSystem.h"
#include "session/FileFacts.h"
#include "session/MessagesEnglish.h"
#include "session/PreviewSession.h"
#include "session/TagTitles.h"

namespace tlm::cli {

// Names are read only after a relative DIR is resolved against base; a resolved DIR is read as
// given. Any FileSystemError is thrown again with the folder's text in front of its message,
// keeping its code.
FolderListing ReadListing(const std::string& base, const std::string& directory,
                          const std::string& mask, const ListingOptions& options, bool resolved) {
  try {
    if (!resolved) return ReadFolder(ResolveDirectoryOrThrow(base, directory), mask, options);
    // A folder that cannot be searched is reported with the errno of access() before ReadFolder is
    // tried.
    if (::access(directory.c_str(), X_OK) != 0) throw FileSystemError::FromErrno(errno);
    return ReadFolder(directory, mask, options);
  } catch (const FileSystemError& e) {
    // The message names the folder, in the system's words, and says so when it is a file.
    const int err = ResolveDirectory(base, directory).Error == ENOTDIR ? ENOTDIR : e.SystemError();
    throw FileSystemError(e.Code(), directory + ": " + (err != 0 ? SystemMessage(err) : e.what()));
  }
}

// Built once and shared: RunPlan copies it to add -z, and rename appends its own options. The
// second member marks the options that take a value, as the usage strings show.
const std::vector<OptionRule>& PlanOptionRules() {
  static const std::vector<OptionRule> rules = {{"--mask", true},
                                                {"--trim-left", true},
                                                {"--trim-right", true},
                                                {"--numbering", false},
                                                {"--clean-titles", false},
                                                {"--titles", true},
                                                {"--json", false},
                                                {"--numbering-width", true},
                                                {"--titles-from-tags", true},
                                                {"--fields-from-names", true}};
  return rules;
}

// reason is null unless the outcome is a failure. The tag and tag_reason keys appear only when tag
// is given at all; an empty tag text or reason is written as null. RunRename passes "" for a run
// without --tags, so each of its lines carries "tag": null.
std::string EntryJson(const PlannedRename& entry, std::string_view status, Outcome outcome,
                      const std::vector<std::string>& warnings,
                      const std::optional<std::string_view>& tag, std::string_view tagReason) {
  std::string line;
  JsonWriter json(line);
  json.BeginObject().Field("index", entry.Index);
  json.Name("old", entry.OldName).Name("new", entry.NewName).Field("status", status);
  json.Field("reason", IsFailure(outcome) ? std::optional(OutcomeText(outcome)) : std::nullopt);
  json.Key("warnings").BeginArray();
  for (const auto& warning : warnings) json.Value(warning);
  json.EndArray();
  if (tag) {
    json.Field("tag", tag->empty() ? std::nullopt : tag);
    json.Field("tag_reason", tagReason.empty() ? std::nullopt : std::optional(tagReason));
  }
  // RunPlan overwrites the last character of this line with the -z line end, so the line must end
  // in exactly one end character.
  json.EndObject().EndLine();
  return line;
}

std::string SummaryJson(std::int32_t processed, std::int32_t renamed, std::size_t files,
                        std::size_t titles) {
  std::string line;
  JsonWriter json(line);
  // The four counts sit inside a "summary" object, so a reader of the lines can tell this last
  // line from the entry lines.
  json.BeginObject().Key("summary").BeginObject();
  json.Field("processed", processed).Field("renamed", renamed);
  json.Field("files", files).Field("titles", titles).EndObject().EndObject().EndLine();
  return line;
}

// Every outcome that is not a failure counts as renamed, unchanged names included. For example,
// outcomes ok, fail, ok give Renamed 2.
Prediction Predict(const PlanRequest& request) {
  const DirectoryState state = InspectDirectoryText(
      request.DirectoryText, request.Listing.Directory(), request.Listing.EntryNames());
  Prediction prediction{PredictRenameRun(request.Plan, state), 0};
  for (const Outcome outcome : prediction.Outcomes)
    if (!IsFailure(outcome)) ++prediction.Renamed;
  return prediction;
}

// Each pass asks for one line more than a piece. If it gets no more than kPiece lines, the text is
// done; otherwise kPiece lines are counted and the text restarts at the extra line. Example: 10000
// lines are counted as 4096, then 4096, then a last pass of 1808 lines.
std::size_t CountTitleLines(std::string_view text) {
  // Split a piece at a time, so that a huge file's lines are never all held at once; each piece
  // starts where a line starts.
  constexpr std::size_t kPiece = 4096;
  std::size_t count = 0;
  for (;;) {
    const auto lines = SplitTitleLineViews(text, kPiece + 1);
    if (lines.size() <= kPiece) return count + lines.size();
    count += kPiece;
    // The extra line is left uncounted here because it opens the next piece; counting it would
    // count it twice.
    text = text.substr(static_cast<std::size_t>(lines.back().data() - text.data()));
  }
}

// n == 1 picks the singular. For example, 1 title for 3 files gives "1 title for 3 files: 2 files
// without a title".
std::optional<std::string> CountMismatch(std::size_t titles, std::size_t files) {
  if (titles == files) return std::nullopt;
  const auto counted = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string text =
      counted(titles, "title", "titles") + " for " + counted(files, "file", "files") + ": ";
  if (titles > files) return text + counted(titles - files, "title", "titles") + " unused";
  return text + counted(files - titles, "file", "files") + " without a title";
}

void ReportPlanOnStderr(const PlanRequest& request, const Prediction* prediction,
                        std::string_view command) {
  const NameStyle style(STDERR_FILENO);
  // Outcome i belongs to Plan.Entries[i]. With no prediction, as rename passes, only the count
  // mismatch is reported.
  if (prediction)
    for (std::size_t i = 0; i < prediction->Outcomes.size(); ++i)
      if (IsFailure(prediction->Outcomes[i])) {
        const PlannedRename& entry = request.Plan.Entries[i];
        std::cerr << "tlm " << command << ": will fail: "
                  << ReportLine(style(entry.OldName), style(entry.NewName), prediction->Outcomes[i])
                  << "\n";
      }
  // TitleCount is every line given, not only the kept ones, so unused titles are reported too.
  if (const auto mismatch = CountMismatch(request.TitleCount, request.Listing.Count()))
    std::cerr << "tlm " << command << ": " << *mismatch << "\n";
}

std::string_view PredictedStatus(const PlannedRename& entry, Outcome outcome) {
  if (IsFailure(outcome)) return "fail";
  // A name left as it was counts as unchanged only when the outcome is not a failure.
  return entry.NewName == entry.OldName ? "unchanged" : "rename";
}

namespace {

std::int32_t NumberWidthOption(const Args& args) {
  const std::string width = args.ValueOr("--numbering-width", "2");
  if (width == "auto") return kNumberWidthByFiles;
  // Each allowed value is a single digit, so its width is that digit's character minus '0': "3"
  // gives 3.
  if (width == "2" || width == "3" || width == "4") return width[0] - '0';
  throw UsageError("--numbering-width must be auto, 2, 3 or 4");
}

}  // namespace

// The options are checked before anything is read, then the titles, the listing, the title lines
// and the preview follow in that order.
void BuildPlanRequest(const Args& args, PlanRequest& request) {
  if (args.Positional().size() != 1) throw UsageError("expected one directory");
  const auto titles = args.Value("--titles");
  const auto tagFormat = args.Value("--titles-from-tags");
  if (titles && tagFormat) throw UsageError("--titles and --titles-from-tags exclude each other");
  if (!titles && !tagFormat)
    throw UsageError("--titles FILE or --titles-from-tags FORMAT is required");
  const std::int32_t trimLeft = args.IntegerOr("--trim-left", 0, 0, kMaxTrim);
  const std::int32_t trimRight = args.IntegerOr("--trim-right", 0, 0, kMaxTrim);
  const std::int32_t numberWidth = NumberWidthOption(args);
  request.FieldsFromNames = args.ValueOr("--fields-from-names", "");
  // The pattern is checked only when the option is given; without it FieldsFromNames stays empty,
  // which means no pattern.
  if (args.Has("--fields-from-names") && !NamesAField(request.FieldsFromNames))
    throw UsageError("--fields-from-names needs a field, as in \"%artist% - %title%\"");
  // The current directory is read once. The directory path and, in rename, the undo journal folder
  // are both taken from it.
  request.StartDirectory = CurrentDirectory();
  const std::string& start = request.StartDirectory;
  request.DirectoryText = AbsolutePath(start, args.Positional()[0]);
  TitleSource source;
  if (titles) {
    source = ReadTitleSource(ReadTextSource(*titles, kMaxTitlesBytes));
    // A playlist that holds paths but no titles is refused, naming standard input when the titles
    // came from "-".
    if (source.Kind == TitleSourceKind::PathsOnly)
      throw std::runtime_error(
          PlaylistWithoutTitlesText(*titles == "-" ? "standard input" : *titles));
  }
  // A CUE sheet's performers go into the names where the fields from names take an artist.
  const std::string titlesText = TitlesWithPerformers(request.FieldsFromNames, source);
  request.Listing = ReadListing(start, request.DirectoryText, args.ValueOr("--mask", kDefaultMask));
  // With --titles-from-tags, one line is asked for each listed file, by its full path.
  if (tagFormat) {
    std::vector<std::string> paths;
    paths.reserve(request.Listing.Count());
    for (const std::string& name : request.Listing.Names())
      paths.push_back(JoinPath(request.Listing.Directory(), name));
    request.TitleLines = TitlesFromTags(*tagFormat, paths);
    request.TitleCount = request.TitleLines.size();
  }
  // Lines past the listed files pair with nothing: they are counted, not kept.
  if (titles) {
    request.TitleLines = SplitTitleLines(titlesText, request.Listing.Count());
    // SplitTitleLines keeps at most one line per file. When it returns fewer, that is every line;
    // otherwise the whole text is counted again. Example: 7 lines for 5 files keep 5 and give
    // TitleCount 7; 3 lines for 5 files give 3.
    request.TitleCount = request.TitleLines.size() < request.Listing.Count()
                             ? request.TitleLines.size()
                             : CountTitleLines(titlesText);
  }
  // The preview the window shows: with --clean-titles, the lines cleaned and their durations
  // compared with the files'.
  TMPEGaudio audio;
  // audio is declared before preview, so it outlives the callback that holds it by reference.
  PreviewSession preview;
  preview.FactsOf = [&audio](const std::string& path) {
    return std::optional(ReadFileFacts(audio, path));
  };
  // The views point into request.TitleLines, which must stay unchanged while the preview is
  // applied.
  const std::vector<std::string_view> lines(request.TitleLines.begin(), request.TitleLines.end());
  PreviewChange change;
  change.Names = &request.Listing.Names();
  change.Titles = lines;
  change.Options = PreviewOptions{trimLeft, trimRight, args.Has("--numbering"),
                                  args.Has("--clean-titles"), numberWidth};
  if (!source.Durations.empty()) {
    change.SourceDurations = source.Durations;
    // The source's durations are cut to the kept lines so each pairs with one line: 12 durations
    // and 10 lines leave 10.
    change.SourceDurations->resize(std::min(source.Durations.size(), lines.size()));
  }
  change.Folder = PreviewFolder{request.Listing.Directory(), {}};
  preview.Apply(change);
  // The plan and warnings are taken out of the preview before it goes out of scope.
  request.Plan = preview.Plan();
  request.DurationWarnings = preview.DurationWarnings();
}

std::vector<std::string> WarningsOf(const PlanRequest& request, std::size_t i, Outcome outcome,
                                    const TagFields* tags, const FileFacts* facts) {
  // The warnings come in a fixed order: name pattern, hidden name, tag ones, then duration.
  if (IsFailure(outcome)) return {};
  std::vector<std::string> warnings;
  const PlannedRename& entry = request.Plan.Entries[i];
  if (!request.FieldsFromNames.empty() && !NameMatches(request.FieldsFromNames, entry))
    warnings.push_back(WarningText(RenameWarning::NameDoesNotMatch, request.FieldsFromNames));
  if (HidesFile(entry.NewName)) warnings.push_back(WarningText(RenameWarning::Hidden));
  if (tags) {
    TagFileFacts file;
    if (facts) {
      file = TagFactsOf(*facts);
      // The year's fate is known only from the file's facts; without them, file keeps its
      // defaults.
      file.YearKept = ID3v2YearKept(facts->ID3v2Version, tags->Year);
    }
    const TagWarnings said = TagWarningsOf(entry, tags->ID3v2, TagFieldsFitLatin1(*tags), file);
    if (said.Kept != ID3v2Kept::None)
      warnings.push_back(KeptTagText(said.Kept, facts ? facts->KeptFrame : std::string()));
    for (const RenameWarning warning : said.Warnings) warnings.push_back(WarningText(warning));
  }
  // DurationWarnings can be shorter than the plan, and it is empty without --clean-titles, hence
  // the bounds check.
  if (i < request.DurationWarnings.size() && request.DurationWarnings[i])
    warnings.push_back(DurationWarningText(*request.DurationWarnings[i]));
  return warnings;
}

namespace {

// Each output line ends in "\n", or in a NUL byte with -z.
char LineEnd(const Args& args) { return args.Has("--null") ? '\0' : '\n'; }

int RunLs(const std::vector<std::string>& words) {
  const Args args(words, {{"--mask", true}, {"--null", false, 'z'}});
  if (args.Positional().size() != 1) throw UsageError("expected one directory");
  const FolderListing listing = ReadListing(CurrentDirectory(), args.Positional()[0],
                                            args.ValueOr("--mask", kDefaultMask), {false, false});
  const char end = LineEnd(args);
  // Names are styled only for newline-ended output to standard output, and only when that style
  // quotes. With -z the names go out raw.
  const NameStyle style(end == '\n' && NameStyle(STDOUT_FILENO).Quotes());
  std::string out;
  constexpr std::size_t kFlushAt = 64 * 1024;
  for (std::size_t i = 0; i < listing.Count(); ++i) {
    if (style.Quotes()) {
      out += style(listing.NameView(i));
    } else {
      out += listing.NameView(i);
    }
    out += end;
    // Output is written in pieces of about 64 KiB, so a huge listing is never held as one string.
    if (out.size() >= kFlushAt) {
      Write(out);
      out.clear();
    }
  }
  Write(out);
  return 0;
}

int RunPlan(const std::vector<std::string>& words) {
  // The shared rules are copied so -z can be added for plan alone.
  std::vector<OptionRule> rules = PlanOptionRules();
  rules.push_back({"--null", false, 'z'});
  const Args args(words, rules);
  PlanRequest request;
  BuildPlanRequest(args, request);
  const char end = LineEnd(args);
  const Prediction prediction = Predict(request);
  // The failures and count mismatch go to standard error before any line goes to standard output.
  ReportPlanOnStderr(request, &prediction, "plan");
  if (args.Has("--json")) {
    for (std::size_t i = 0; i < prediction.Outcomes.size(); ++i) {
      const PlannedRename& entry = request.Plan.Entries[i];
      const Outcome outcome = prediction.Outcomes[i];
      std::string line = EntryJson(entry, PredictedStatus(entry, outcome), outcome,
                                   WarningsOf(request, i, outcome, nullptr));
      line.back() = end;
      Write(line);
    }
    return 0;
  }
  const NameStyle style(end == '\n' && NameStyle(STDOUT_FILENO).Quotes());
  std::string out;
  // Without --json, plan prints the preview lines rather than the predicted outcomes.
  for (const auto& line : PreviewLines(request.Plan)) {
    out += style(line);
    out += end;
  }
  Write(out);
  return 0;
}

}  // namespace

const Command kLsCommand{"ls", "ls [-z] [--mask MASK] DIR", RunLs};
const Command kPlanCommand{"plan",
                           "plan [--mask MASK] [--trim-left N] [--trim-right N] [--numbering]\n"
                           "         [--numbering-width auto|2|3|4] [--clean-titles] [--json]\n"
                           "         [--fields-from-names PATTERN] [-z]\n"
                           "         (--titles FILE | --titles-from-tags FORMAT) DIR",
                           RunPlan};

}  // namespace tlm::cli
