// tlm ls and tlm plan: the listing and the preview lines.
#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "core/TitlesText.h"
#include "platform/FileSystem.h"

namespace tlm::cli {

void ReadListing(DirectoryListing& listing, const std::string& directory, const std::string& mask) {
  listing.SetMask(mask);
  listing.ChangeDirectory(directory);
  if (!listing.ViewCreated()) listing.CreateView();
}

const std::vector<OptionSpec>& PlanOptionSpecs() {
  static const std::vector<OptionSpec> specs = {{"--mask", true},
                                                {"--trim-left", true},
                                                {"--trim-right", true},
                                                {"--numbering", false},
                                                {"--titles", true}};
  return specs;
}

void BuildPlanRequest(const Args& args, PlanRequest& request) {
  if (args.Positional().size() != 1) throw UsageError("expected one directory");
  const auto titles = args.Value("--titles");
  if (!titles) throw UsageError("--titles FILE is required");
  const std::int32_t trimLeft = args.IntegerOr("--trim-left", 0, 0, kMaxTrim);
  const std::int32_t trimRight = args.IntegerOr("--trim-right", 0, 0, kMaxTrim);
  request.DirectoryText = AbsolutePath(CurrentDirectory(), args.Positional()[0]);
  request.TitleLines = SplitTitleLines(DecodeTitlesText(ReadTextSource(*titles)));
  ReadListing(request.Listing, request.DirectoryText, args.ValueOr("--mask", kDefaultMask));
  request.Plan = BuildRenamePlan(request.Listing.Names(), request.TitleLines, trimLeft, trimRight,
                                 args.Has("--numbering"));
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
  for (const auto& line : PreviewLines(request.Plan)) PrintLine(line);
  return 0;
}

}  // namespace

const Command kLsCommand{"ls", "ls [--mask MASK] DIR", RunLs};
const Command kPlanCommand{
    "plan", "plan [--mask MASK] [--trim-left N] [--trim-right N] [--numbering] --titles FILE DIR",
    RunPlan};

}  // namespace tlm::cli
