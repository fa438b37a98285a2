// The rename run as both faces start it: the undo record, then the run.
#include "session/RunSession.h"

#include <stdexcept>
#include <utility>

namespace tlm {

RunSession::RunSession(RunRequest request, std::unique_ptr<UndoJournal> record)
    : request_(std::move(request)), record_(std::move(record)) {}

RunSession::RunSession(RunSession&&) noexcept = default;
RunSession& RunSession::operator=(RunSession&&) noexcept = default;
RunSession::~RunSession() = default;

std::variant<RunSession, RunProblem> RunSession::Prepare(RunRequest request) {
  std::unique_ptr<UndoJournal> record;
  try {
    record = std::make_unique<UndoJournal>(
        UndoJournal::Begin(request.RecordFolder, request.Directory, request.Plan, request.Tags));
  } catch (const UndoError& e) {
    return RunProblem{RunProblemKind::RecordNotWritable, e};
  }
  return RunSession(std::move(request), std::move(record));
}

RunSession RunSession::Unrecorded(RunRequest request) {
  return RunSession(std::move(request), nullptr);
}

RenameSummary RunSession::Execute(RunEvents& events, const std::atomic<bool>* stop) {
  RunOptions options;
  options.Tags = request_.Tags;
  options.Observer = record_.get();
  options.StopRequested = stop;
  RenameSummary summary = RunRenamePlan(request_.Plan, request_.Directory, options, events);
  // The record is complete with the run's last entry; a second run would need its own.
  record_.reset();
  return summary;
}

}  // namespace tlm
