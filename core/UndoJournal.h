// The undo journal of a rename run, and undoing the last run of a directory.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/RenameRun.h"
#include "platform/File.h"

namespace tlm {

// A journal that cannot be written, or a run that cannot be undone; nothing was applied.
class UndoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The journal file of a directory's last run inside the journal folder.
std::string JournalPathFor(const std::string& journalFolder, const std::string& directory);

// Records a run as it happens: each rename is written and synced before it is tried, and each
// tag write with the 128 bytes it replaces (or the fact that the file had none).
class UndoJournal : public RenameObserver {
 public:
  // Starts a new journal for the run in directoryText, replacing that directory's old one.
  // Throws UndoError when the journal cannot be written.
  static UndoJournal Begin(const std::string& journalFolder, const std::string& directoryText);

  UndoJournal(UndoJournal&& other) noexcept = default;
  UndoJournal& operator=(UndoJournal&&) = delete;
  UndoJournal(const UndoJournal&) = delete;

  bool BeforeRename(const PlannedRename& entry) override;
  void AfterRename(const PlannedRename& entry, bool renamed) override;
  void BeforeTagSave(const PlannedRename& entry, const std::string& newPath) override;
  void AfterTagSave(const PlannedRename& entry, const std::string& newPath, bool saved) override;

  const std::string& Path() const { return path_; }

 private:
  UndoJournal(File file, std::string path, std::string directory);
  bool Append(const std::string& line, bool sync);

  File file_;
  std::string path_;
  std::string directory_;  // absolute
};

// One entry of an undo: the file now at NewName going back to OldName.
struct UndoOutcome {
  std::string OldName;
  std::string NewName;
  bool Undone = false;
  Outcome Result = Outcome::Renamed;  // why it was skipped, Renamed when undone
};

struct UndoResult {
  std::int32_t Processed = 0;
  std::int32_t Undone = 0;
  std::vector<UndoOutcome> Outcomes;  // in the order they were undone (last rename first)
};

// Reverses the last journaled run of the directory, last rename first: restores the tags'
// old bytes, renames back without ever replacing a file, and skips what changed since.
// The journal is removed once it has been applied. Throws UndoError, and applies nothing, when
// there is no journal, it is damaged, or its files are all gone.
UndoResult UndoLastRun(const std::string& journalFolder, const std::string& directory);

// What a journal tells of its run before it is undone: how many renames were done, and when
// the journal was last written (seconds since the epoch).
struct RunRecord {
  std::int32_t Renamed = 0;
  std::int64_t Time = 0;
};
// Empty when the directory has no journal; a damaged one counts what it can.
std::optional<RunRecord> LastRunRecord(const std::string& journalFolder,
                                       const std::string& directory);

// Whether the directory has a journaled run to undo.
bool HasUndoJournal(const std::string& journalFolder, const std::string& directory);

}  // namespace tlm
