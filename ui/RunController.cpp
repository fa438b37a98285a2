// The window's rename run and its undo.
#include "ui/RunController.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

#include "app/JournalFolder.h"
#include "core/RenameCheck.h"
#include "core/UndoJournal.h"
#include "session/RunSession.h"
#include "session/TagTitles.h"
#include "ui/FileListModel.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowParts.h"
#include "ui/Messages.h"
#include "ui/MessagesTr.h"
#include "ui/ProgressDialog.h"

namespace tlm {

namespace {

// The run's summary details: each entry that failed, with the reason, and each tag that was
// not written, with why.
// Why an entry's tag was not written, the reason first; empty when it was.
QString TagDetail(const EntryOutcome& outcome) {
  const QString name = ToDisplay(outcome.NewName);
  switch (outcome.TagSkipped) {
    case TagSkip::NotRenamed:
      return TagMessageTr(outcome);
    case TagSkip::NotTaggable:
    case TagSkip::NativeFieldLost:
    case TagSkip::NativeUnreadable:
    case TagSkip::ID3v2Kept:
      return DetailLineTr(TagReasonTr(outcome), name);
    case TagSkip::None:
      break;
  }
  return outcome.TagSaveFailed ? DetailLineTr(MainWindow::tr("tag not saved"), name) : QString();
}

QString RunDetails(const RenameSummary& summary, const QString& recordError) {
  QStringList lines;
  for (const EntryOutcome& outcome : summary.Outcomes) {
    if (!outcome.Renamed) lines << ReportLineTr(outcome.OldName, outcome.NewName, outcome.Result);
    if (const QString tag = TagDetail(outcome); !tag.isEmpty()) lines << tag;
  }
  if (!recordError.isEmpty())
    lines << MainWindow::tr("This run cannot be undone: %1").arg(recordError);
  return lines.join(QLatin1Char('\n'));
}

// The last journaled run of a folder, as the window tells of it.
struct LastRun {
  std::size_t Renamed = 0;
  std::size_t NotRestored = 0;  // left by an undo that could not restore them
  QDateTime When;
};

LastRun ReadLastRun(const std::string& journalFolder, const std::string& directory) {
  LastRun last;
  if (const auto record = LastRunRecord(journalFolder, directory)) {
    last.Renamed = static_cast<std::size_t>(record->Renames);
    last.NotRestored = static_cast<std::size_t>(record->NotRestored);
    last.When = QDateTime::fromSecsSinceEpoch(record->Time);
  }
  return last;
}

QString WhenText(const LastRun& last) {
  return last.When.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString UndoQuestion(const LastRun& last, const QString& folder) {
  if (last.Renamed == 0)
    return MainWindow::tr("Undo the last rename in %1 made on %2?").arg(folder, WhenText(last));
  if (last.Renamed == 1)
    return MainWindow::tr("Undo the rename of 1 file in %1 made on %2?")
        .arg(folder, WhenText(last));
  return MainWindow::tr("Undo the rename of %1 files in %2 made on %3?")
      .arg(QString::number(last.Renamed), folder, WhenText(last));
}

// The undo's summary details: each entry that was not undone, with the reason.
QString UndoDetails(const UndoResult& result) {
  QStringList lines;
  for (const std::string& path : result.Dropped)
    lines << DetailLineTr(
        MainWindow::tr("a record cut short before its run renamed anything, removed"),
        ToDisplay(path));
  for (const UndoOutcome& outcome : result.Outcomes)
    if (!outcome.Undone) lines << ReportLineTr(outcome.NewName, outcome.OldName, outcome.Result);
  return lines.join(QLatin1Char('\n'));
}

// Without its undo record the user decides whether to rename anyway; No, the answer that
// changes nothing, is the default.
bool RenameWithoutRecord(QWidget* parent, const QString& why) {
  const auto answer = QMessageBox::question(
      parent, QString::fromUtf8(kApplicationTitle),
      ProgressDialog::tr("This run cannot be undone: %1. Rename anyway?").arg(why),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  return answer == QMessageBox::Yes;
}

}  // namespace

RunController::RunController(MainWindow& window)
    : QObject(&window),
      window_(window),
      progress_(new ProgressDialog(&window)),
      recordFolder_(UndoJournalFolderOfProcess(CurrentDirectory())) {}

void RunController::Rename() {
  MainWindow& w = window_;
  if (w.TitleLines().empty()) return;
  // A folder deleted or moved since it was listed: nothing starts.
  const std::string folder = w.RunDirectory();
  if (!QFileInfo(QFile::decodeName(QByteArray::fromStdString(folder))).isDir()) {
    w.statusLabel_->setText(MainWindow::tr("Nothing was renamed"));
    ShowErrorBox(&w, MainWindow::tr("The folder %1 does not exist any more; nothing was renamed")
                         .arg(ToDisplay(folder)));
    w.ApplyDirectoryText(false);
    return;
  }
  w.statusLabel_->setText(MainWindow::tr("Processing..."));
  RunRequest request{w.PreviewPlan(), folder,
                     w.TagRequested() ? std::optional<TagFields>(w.Tags()) : std::nullopt,
                     recordFolder_};
  if (const std::string pattern = w.FieldsFromNamesPattern(); request.Tags && NamesAField(pattern))
    request.Tags->FromNames = FieldsFromNames(pattern, request.Plan);
  // Every run is recorded for undo before its first rename.
  QString recordError;
  std::optional<RunSession> session;
  auto prepared = RunSession::Prepare(request);
  if (auto* ready = std::get_if<RunSession>(&prepared)) {
    session.emplace(std::move(*ready));
  } else {
    recordError = UndoErrorTr(std::get<RunProblem>(prepared).Cause);
    if (!RenameWithoutRecord(&w, recordError)) {
      w.statusLabel_->setText(MainWindow::tr("Nothing was renamed"));
      return;
    }
    session.emplace(RunSession::Unrecorded(std::move(request)));
  }
  progress_->Execute(*session, [&](const RunReport& report) {
    EndOfRun(session->Request().Plan, report, recordError);
  });
  // The end stopped at an error the user has seen.
  if (w.statusLabel_->text() == MainWindow::tr("Processing..."))
    w.statusLabel_->setText(MainWindow::tr("Renamed; the folder could not be read again"));
  // The keyboard works in the window again, in the titles box.
  w.activateWindow();
  w.titlesEdit_->setFocus(Qt::OtherFocusReason);
}

void RunController::EndOfRun(const RenamePlan& plan, const RunReport& report,
                             const QString& recordError) {
  MainWindow& w = window_;
  for (const EntryOutcome& outcome : report.TagsNotSaved)
    ShowMessage(progress_, TagMessageTr(outcome));
  // The names of the files as the run paired them, in the order of the titles: the file list
  // shows them in this order after the run, so the preview shows every line unchanged and a
  // second run changes nothing.
  std::vector<std::string> runOrder;
  runOrder.reserve(report.Summary.Outcomes.size() + plan.UnpairedNames.size());
  for (const EntryOutcome& outcome : report.Summary.Outcomes)
    runOrder.push_back(outcome.Renamed ? outcome.NewName : outcome.OldName);
  runOrder.insert(runOrder.end(), plan.UnpairedNames.begin(), plan.UnpairedNames.end());
  try {
    w.RefreshListing();
  } catch (const std::exception& e) {
    throw std::runtime_error(ToUtf8(MainWindow::tr("Can not read the folder %1 again: %2")
                                        .arg(ToDisplay(w.listing_.Directory()), ErrorTr(e))));
  }
  if (!runOrder.empty()) {
    w.fileListModel_->ShowOrderOf(runOrder);
    w.orderLabel_->setVisible(w.fileListModel_->ManualOrder());
    w.SyncFileListSelection();
  }
  w.RebuildPreview();
  w.statusLabel_->setText(DoneStatusTr());
  progress_->ShowCurrentFile("");
  ShowResultBox(progress_, MainWindow::tr("Done!"),
                SummaryTr(report.Summary.Processed, report.Summary.Renamed),
                RunDetails(report.Summary, recordError));
}

void RunController::UpdateUndoAction() {
  window_.undoAction_->setEnabled(window_.listing_.Shown() &&
                                  HasUndoJournal(recordFolder_, window_.listing_.Directory()));
}

void RunController::UndoLastRename() {
  MainWindow& w = window_;
  UpdateUndoAction();
  if (!w.undoAction_->isEnabled()) return;
  const LastRun last = ReadLastRun(recordFolder_, w.listing_.Directory());
  QMessageBox ask(QMessageBox::Question, QString::fromUtf8(kApplicationTitle),
                  UndoQuestion(last, ToDisplay(w.listing_.Directory())), QMessageBox::NoButton, &w);
  QPushButton* undo = ask.addButton(MainWindow::tr("Undo"), QMessageBox::AcceptRole);
  ask.addButton(QMessageBox::Cancel);
  ask.setDefaultButton(undo);
  FitBox(ask);
  ask.exec();
  if (ask.clickedButton() != undo) return;

  UndoResult result;
  try {
    result = UndoLastRun(recordFolder_, w.listing_.Directory());
  } catch (const UndoError& e) {
    UpdateUndoAction();
    ShowErrorBox(&w, e);
    return;
  }
  w.RefreshListing();
  w.RebuildPreview();
  ShowResultBox(&w, MainWindow::tr("Undone!"),
                MainWindow::tr("Files restored: %1 of %2").arg(result.Undone).arg(result.Processed),
                UndoDetails(result));
}

void RunController::NameUndoAction() {
  QAction* action = window_.undoAction_;
  UpdateUndoAction();
  if (!action->isEnabled()) {
    action->setText(MainWindow::tr("&Undo Last Rename"));
    return;
  }
  const LastRun last = ReadLastRun(recordFolder_, window_.listing_.Directory());
  if (last.NotRestored == 1)
    action->setText(
        MainWindow::tr("&Undo: 1 file of the run of %1 not restored").arg(WhenText(last)));
  else if (last.NotRestored > 1)
    action->setText(MainWindow::tr("&Undo: %1 files of the run of %2 not restored")
                        .arg(QString::number(last.NotRestored), WhenText(last)));
  else if (last.Renamed == 0)
    action->setText(MainWindow::tr("&Undo Last Rename (%1)").arg(WhenText(last)));
  else if (last.Renamed == 1)
    action->setText(MainWindow::tr("&Undo Rename of 1 File (%1)").arg(WhenText(last)));
  else
    action->setText(MainWindow::tr("&Undo Rename of %1 Files (%2)")
                        .arg(QString::number(last.Renamed), WhenText(last)));
}

}  // namespace tlm
