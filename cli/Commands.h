// The tlm commands; each returns the process's exit status.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "core/DirectoryListing.h"
#include "core/RenamePlan.h"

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

// Reads DIR's listing with the mask; a relative DIR is taken from the current directory.
// Throws FileSystemError.
void ReadListing(DirectoryListing& listing, const std::string& directory, const std::string& mask);

// The two summary lines of a run (or an undo) on standard output.
void PrintSummary(std::int32_t processed, std::int32_t renamed);

// The options shared by plan and rename.
const std::vector<OptionSpec>& PlanOptionSpecs();

// The listing of the single positional DIR and the plan built from the plan options.
struct PlanRequest {
  std::string DirectoryText;
  DirectoryListing Listing;
  std::vector<std::string> TitleLines;
  RenamePlan Plan;
};
// Throws UsageError for bad options, FileSystemError for an unreadable directory and
// std::runtime_error for an unreadable titles file.
void BuildPlanRequest(const Args& args, PlanRequest& request);

}  // namespace tlm::cli
