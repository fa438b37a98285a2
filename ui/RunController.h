// The window's rename run and its undo: the questions asked first, the progress dialog, and
// what the window shows once either is over.
#pragma once

#include <QObject>
#include <string>
#include <vector>

#include "core/RenamePlan.h"

namespace tlm {

class MainWindow;
class ProgressDialog;
struct RunReport;

class RunController : public QObject {
 public:
  explicit RunController(MainWindow& window);

  // Renames as the preview shows, recorded for undo; the summary box at the end.
  void Rename();
  // Asks, then takes the folder's last run back.
  void UndoLastRename();
  // Enables the undo command while the listed folder has a run to undo.
  void UpdateUndoAction();
  // The same, and names the run it would undo.
  void NameUndoAction();

  ProgressDialog& Progress() { return *progress_; }

 private:
  // Once the run ended: the tags not saved, the listing read again with the files in the order
  // the run paired them, the preview, the status and the summary. An error of the listing ends
  // it there.
  void EndOfRun(const RenamePlan& plan, const RunReport& report, const QString& recordError);

  MainWindow& window_;
  ProgressDialog* progress_;
  std::string recordFolder_;  // where the runs' undo records go
};

}  // namespace tlm
