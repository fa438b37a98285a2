// tlm undo: reverses the last rename run of a directory.
#include <iostream>

#include "app/JournalFolder.h"
#include "cli/Commands.h"
#include "core/UndoJournal.h"
#include "platform/FileSystem.h"

namespace tlm::cli {

namespace {

int RunUndo(const std::vector<std::string>& words) {
  const Args args(words, {});
  if (args.Positional().size() != 1) throw UsageError("expected one directory");
  const UndoResult result = UndoLastRun(UndoJournalFolderOfProcess(),
                                        AbsolutePath(CurrentDirectory(), args.Positional()[0]));
  for (const auto& outcome : result.Outcomes)
    if (!outcome.Undone)
      std::cerr << "not undone: " << ReportLine(outcome.NewName, outcome.OldName, outcome.Result)
                << "\n";
  PrintSummary(result.Processed, result.Undone);
  return result.Undone < result.Processed ? 1 : 0;
}

}  // namespace

const Command kUndoCommand{"undo", "undo DIR", RunUndo};

}  // namespace tlm::cli
