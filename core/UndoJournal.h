// The undo journal of a rename run, written as an intent log, and undoing a folder's runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/RenameRun.h"
#include "platform/File.h"

namespace tlm {

// Why a journal cannot be written, or a run cannot be undone. Each names a Subject: a folder
// (the directory as given, or the journal folder) or a journal's path.
enum class UndoProblem : std::uint8_t {
  FolderMissing,     // the directory does not exist
  FolderUnreadable,  // the directory cannot be read
  CannotCreate,      // the journal folder cannot be made
  CannotWrite,       // a journal or lock file cannot be written; Errno tells why
  Busy,              // another rename or undo of the directory (absolute) is running
  TooLarge,          // the record would exceed Limit MiB
  NothingToUndo,     // no run of the directory is recorded
  JournalUnreadable,
  JournalDamaged,
  FilesGone,          // the run's files are all gone; no subject
  JournalUnwritable,  // undo cannot mark its progress in the journal
};

// A journal that cannot be written, or a run that cannot be undone; nothing was applied. The
// faces word it from Problem and its arguments.
class UndoError : public std::runtime_error {
 public:
  UndoError(UndoProblem problem, std::string subject, std::vector<std::string> dropped = {});
  UndoProblem Problem;
  std::string Subject;
  int Errno = 0;           // with CannotWrite: the system's reason, 0 when none
  std::int64_t Limit = 0;  // with TooLarge: in MiB
  // Records of runs that renamed nothing, dropped on the way (see UndoResult).
  std::vector<std::string> Dropped;
};

// A file as the record knows it: its device and inode, length and modification time.
struct FileIdentity {
  std::uint64_t Device = 0, Inode = 0;
  std::int64_t Size = -1, Seconds = 0, Nanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};

// How many runs a folder keeps in its history at the least.
inline constexpr std::size_t kKeptRuns = 20;

// Records a run before it happens. Begin writes every intended rename with the identity of its
// file (device, inode, size, modification time) and, when tags will be written, the bytes each
// tag write will replace (the 128 of the ID3v1 tag; with ID3v2 the whole ID3v2 tag at the
// file's start, which undo puts back even when the new tag grew and the audio moved; for a file
// with a tag of its own, the region its planned write replaces, to the old end when the length
// changes, so that writing it back and cutting to the old length undoes any part of it), in one
// write synced once; nothing is renamed until that is on
// disk. During the run only cheap progress marks are added; the end is synced once. An ID3v2
// tag that grows records where the move of the audio stands before each step of it, so that
// undo can take back a growth cut short at any point, and its own taking back too. Undo
// decides from the disk which renames really happened, so a run killed at any point can be
// undone. Each run is a file of its own in the journal folder; a folder keeps the newest
// kKeptRuns of them, and a run that changed nothing leaves none.
class UndoJournal : public RenameObserver {
 public:
  // Throws UndoError when the record cannot be written (or would be too large to read back) or
  // another rename or undo of the folder is running. tags: the tags the run writes (none for a
  // run without tags); the writes of the files' own tags are planned from them here.
  static UndoJournal Begin(const std::string& journalFolder, const std::string& directory,
                           const RenamePlan& plan, const std::optional<TagFields>& tags);

  UndoJournal(UndoJournal&& other) noexcept = default;
  UndoJournal& operator=(UndoJournal&&) = delete;
  UndoJournal(const UndoJournal&) = delete;
  ~UndoJournal() override = default;

  bool BeforeRename(const PlannedRename& entry) override;
  bool BeforeTemporaryName(const PlannedRename& entry, const std::string& name) override;
  std::optional<FileOpenedForTag> FileForTag(const PlannedRename& entry) override;
  std::optional<NativeEdit> NativeEditFor(const PlannedRename& entry) override;
  std::unique_ptr<HeadMoveLog> MoveLogFor(const PlannedRename& entry) override;
  void AfterRename(const PlannedRename& entry, bool renamed) override;
  void AfterTagSave(const PlannedRename& entry, bool saved) override;
  void TagLeftAlone(const PlannedRename& entry) override;
  void RunFinished(const RenameSummary& summary) override;

  const std::string& Path() const { return path_; }

 private:
  UndoJournal(File file, File lock, std::string path, std::string directory, bool id3v2,
              std::vector<std::optional<FileIdentity>> recorded,
              std::vector<std::optional<FileOpenedForTag>> heldFiles);
  void Mark(char kind, std::int32_t index, std::string_view argument = {});
  void FlushMarks();

  File file_;
  File lock_;  // held for the run: no second run or undo of the folder meanwhile
  std::string path_;
  std::string directory_;  // absolute
  bool id3v2_;
  // Held for each write to the journal: the tag thread records the moves of growing tags.
  std::unique_ptr<std::mutex> writing_ = std::make_unique<std::mutex>();
  std::vector<std::optional<FileIdentity>> recorded_;  // each entry's file before the run
  // Files opened while the run was recorded, handed to the run for their tags (by entry index).
  std::vector<std::optional<FileOpenedForTag>> heldFiles_;
  // The recorded writes of the files' own tags, handed to the run (by entry index).
  std::vector<std::optional<NativeEdit>> nativeEdits_;
  std::string marks_;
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
  // The records passed over on the way to the run undone: each was cut before its run renamed
  // anything (a kill between its creation and its intent), and is removed.
  std::vector<std::string> Dropped;
};

// Reverses the newest run of the directory that is not yet undone, last rename first: restores
// the tags' old bytes, renames back without ever replacing a file, and skips what changed
// since. Its journal is removed once applied, so the next undo steps further back. Throws
// UndoError, and applies nothing, when there is no run, its journal is damaged, or its files
// are all gone. A path outside the directory is never touched, whatever the journal says. A
// grown ID3v2 tag is taken back, or its taking back finished, from the last step recorded, by
// a run or by an undo that stopped. `atMoveStep` is called before and after each step such a
// restore records (tests stop the undo there).
UndoResult UndoLastRun(const std::string& journalFolder, const std::string& directory,
                       const std::function<void()>& atMoveStep = {});

// A recorded run, for the history and the window's Undo command.
struct RunRecord {
  std::int64_t Time = 0;     // when the run started, seconds since the epoch
  std::int32_t Renames = 0;  // renames the run did (as far as it recorded)
  std::string FirstOld, FirstNew;
  // After an undo that could not restore every file: how many it left (and Renames tells the
  // same); 0 for a run not yet undone.
  std::int32_t NotRestored = 0;
};

// The runs of a directory that can still be undone, newest first. Damaged journals are left out.
std::vector<RunRecord> UndoHistory(const std::string& journalFolder, const std::string& directory);

// The newest run of the directory, when there is one.
std::optional<RunRecord> LastRunRecord(const std::string& journalFolder,
                                       const std::string& directory);

// Whether the directory has a run to undo.
bool HasUndoJournal(const std::string& journalFolder, const std::string& directory);

}  // namespace tlm
