// The rename progress dialog: runs a rename session on a worker thread once per showing and
// shows how far it got; Escape asks the run to stop.
#pragma once

#include <QDialog>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/RenameRun.h"

class QLabel;
class QProgressBar;

namespace tlm {

class RunSession;

// What a run reported once it ended.
struct RunReport {
  RenameSummary Summary;
  std::vector<EntryOutcome> TagsNotSaved;  // in the order the run told them
};

class ProgressDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ProgressDialog(QWidget* parent = nullptr);
  ~ProgressDialog() override;

  // Shows the dialog modally and runs the session in it once, on a worker thread. Once the run
  // ended, atEnd gets its report on this thread while the dialog still shows; the dialog closes
  // when atEnd returns. An error thrown by atEnd is shown in the error box first.
  int Execute(RunSession& session, std::function<void(const RunReport&)> atEnd);

  // From the start of the run until atEnd returned.
  bool Running() const { return running_; }
  // Whether a stop was asked for during the run.
  bool StopRequested() const { return stop_.load(); }

  void ShowCurrentFile(const std::string& name);

 public slots:
  // While the run goes on: asks it to stop; afterwards the dialog closes only by itself.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class WorkerEvents;

  void Start();
  // Shows the progress the worker left, on the dialog's thread.
  void ShowProgress();
  void RunEnded();

  RunSession* session_ = nullptr;
  std::function<void(const RunReport&)> atEnd_;
  std::unique_ptr<WorkerEvents> events_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  RunReport report_;                        // the worker's until it ended
  std::optional<std::string> workerError_;  // the same
  bool runPending_ = false;
  bool running_ = false;
  QLabel* headingLabel_ = nullptr;
  QLabel* percentLabel_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QLabel* currentFileCaption_ = nullptr;
  QLabel* currentFileLabel_ = nullptr;
};

}  // namespace tlm
