// The rename progress dialog: runs the rename once per showing and shows how far it got.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/RenamePlan.h"
#include "core/RenameRun.h"
#include "formats/id3v1/ID3v1.h"

class QLabel;
class QProgressBar;

namespace tlm {

// What one run renames: the plan that the preview showed and what goes with it.
struct RenameRequest {
  RenamePlan Plan;
  std::string DirectoryText;
  bool TagRequested = false;
  TagFields Tags;
  std::string JournalFolder;  // where the run's undo journal goes
};

// What the run calls back. Any of them may throw: the dialog catches the error at the
// callback, skips the rest of the end sequence and shows the error once the run is over.
struct RenameRunCallbacks {
  std::function<void(const std::string& message)> ShowTagMessage;  // in the window's language
  // The last entry is done, before the end sequence: what the run did to each planned entry.
  std::function<void(const RenamePlan& plan, const RenameSummary& summary)> RunFinished;
  std::function<void()> RefreshListing;
  std::function<void()> RebuildPreview;
  std::function<void(const std::string& text)> SetStatusText;
  // journalError is set when the run could not be journaled for undo.
  std::function<void(const RenameSummary& summary, const std::string& journalError)> ShowSummary;
};

class ProgressDialog : public QDialog, public RenameProgress {
  Q_OBJECT

 public:
  explicit ProgressDialog(QWidget* parent = nullptr);

  // Shows the dialog modally and runs the request in it once, writing tags through `tag`.
  int Execute(RenameRequest request, TID3v1& tag, RenameRunCallbacks callbacks);

  // Starts the pending run, once the dialog shows.
  void onActivated();
  bool Running() const { return running_; }

  void SetRange(std::int32_t max) override;
  void SetPosition(std::int32_t position) override;
  void SetPercentText(const std::string& text) override;
  void ShowCurrentFile(const std::string& name) override;
  void PumpEvents() override;

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Run();
  // Runs one callback unless an earlier one failed; its error ends the end sequence.
  template <typename Call>
  void AtCallbackEdge(Call&& call);

  std::optional<RenameRequest> request_;
  TID3v1* tag_ = nullptr;
  RenameRunCallbacks callbacks_;
  std::optional<std::string> callbackError_;
  bool runPending_ = false;
  bool running_ = false;
  QLabel* headingLabel_ = nullptr;
  QLabel* percentLabel_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QLabel* currentFileCaption_ = nullptr;
  QLabel* currentFileLabel_ = nullptr;
};

}  // namespace tlm
