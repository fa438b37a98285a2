// tlm undo: reverses the last rename run of a directory.
#include <ctime>
#include <iostream>

#include "app/JournalFolder.h"
#include "cli/Commands.h"
#include "core/UndoJournal.h"
#include "platform/FileSystem.h"
#include "session/MessagesEnglish.h"

namespace tlm::cli {

namespace {

// "2026-12-13 14:05:09  3 renames  a.mp3 -> One.mp3", newest first.
int ListRuns(const std::string& journalFolder, const std::string& directory) {
  for (const RunRecord& run : UndoHistory(journalFolder, directory)) {
    const std::time_t time = static_cast<std::time_t>(run.Time);
    std::tm local{};
    char when[32] = "";
    if (::localtime_r(&time, &local))
      (void)std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    std::string line = std::string(when) + "  " + std::to_string(run.Renames) +
                       (run.Renames == 1 ? " rename" : " renames");
    if (run.Renames > 0) line += "  " + run.FirstOld + " -> " + run.FirstNew;
    if (run.NotRestored > 0) line += "  " + NotRestoredText(run.NotRestored, when);
    PrintLine(line);
  }
  return 0;
}

// Records of runs that renamed nothing go without a word of their own: this is it.
void TellDropped(const std::vector<std::string>& dropped) {
  for (const std::string& path : dropped)
    std::cerr << "tlm undo: " << path
              << ": a record cut short before its run renamed anything; removed\n";
}

int RunUndo(const std::vector<std::string>& words) {
  const Args args(words, {{"--list", false}});
  if (args.Positional().size() != 1) throw UsageError("expected one directory");
  // Both paths are taken from the folder tlm was started in, read once.
  const std::string start = CurrentDirectory();
  const std::string journalFolder = UndoJournalFolderOfProcess(start);
  const std::string directory = AbsolutePath(start, args.Positional()[0]);
  if (args.Has("--list")) return ListRuns(journalFolder, directory);
  UndoResult result;
  try {
    result = UndoLastRun(journalFolder, directory);
  } catch (const UndoError& e) {
    TellDropped(e.Dropped);
    throw;
  }
  TellDropped(result.Dropped);
  for (const auto& outcome : result.Outcomes)
    if (!outcome.Undone)
      std::cerr << "not undone: " << ReportLine(outcome.NewName, outcome.OldName, outcome.Result)
                << "\n";
  PrintSummary(result.Processed, result.Undone);
  return result.Undone < result.Processed ? 1 : 0;
}

}  // namespace

const Command kUndoCommand{"undo", "undo [--list] DIR", RunUndo};

}  // namespace tlm::cli
