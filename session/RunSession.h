// The rename run as both faces start it: the undo record begun before the first rename, then
// the run, told through its events, and its report.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/RenamePlan.h"
#include "core/RenameRun.h"
#include "core/UndoJournal.h"

namespace tlm {

// What one run renames: the plan that the preview showed and what goes with it.
struct RunRequest {
  RenamePlan Plan;
  std::string Directory;          // where the plan's files are
  std::optional<TagFields> Tags;  // the tags asked for
  std::string RecordFolder;       // where the run's undo record goes
};

// Why a run is not ready as asked; each face decides what follows.
enum class RunProblemKind : std::uint8_t {
  RecordNotWritable,  // the undo record cannot be written: the run could not be undone
};

struct RunProblem {
  RunProblemKind Kind;
  UndoError Cause;
};

class RunSession {
 public:
  // A run recorded for undo before its first rename, or the problem that keeps it from being
  // recorded (nothing was renamed then).
  static std::variant<RunSession, RunProblem> Prepare(RunRequest request);
  // A run without an undo record: declined, or passed over after a problem.
  static RunSession Unrecorded(RunRequest request);

  RunSession(RunSession&&) noexcept;
  RunSession& operator=(RunSession&&) noexcept;
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;
  ~RunSession();

  const RunRequest& Request() const { return request_; }
  bool Recorded() const { return record_ != nullptr; }

  // Runs the request once, telling `events` on the calling thread; once `stop` is true the run
  // finishes the entry in hand and every entry not yet renamed ends as Stopped.
  RenameSummary Execute(RunEvents& events, const std::atomic<bool>* stop = nullptr);

 private:
  RunSession(RunRequest request, std::unique_ptr<UndoJournal> record);

  RunRequest request_;
  std::unique_ptr<UndoJournal> record_;
};

}  // namespace tlm
