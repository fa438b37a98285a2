// The rename progress dialog: runs the rename once per showing and shows how far it got.
#include "ui/progress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>

#include "app/JournalFolder.h"
#include "core/UndoJournal.h"
#include "ui/Messages.h"
#include "ui/main.h"

namespace tlm {

namespace {

// The summary's details: each entry that failed, with the reason.
QString RunDetails(const RenameSummary& summary, const std::string& journalError) {
  // Collects one line per problem; when every entry renamed with its tag saved and the journal
  // began, the result is empty and the summary box gets no details section.
  QStringList lines;
  for (const EntryOutcome& outcome : summary.Outcomes) {
    if (!outcome.Renamed)
      lines << ToDisplay(ReportLine(outcome.OldName, outcome.NewName, outcome.Result));
    else if (outcome.TagSaveFailed)
      lines << ToDisplay(outcome.NewName + ": tag not saved");
  }
  // A journal error is listed even if all entries succeeded, so the user learns this run has no
  // undo.
  if (!journalError.empty()) lines << ToDisplay("This run cannot be undone: " + journalError);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

TfrmProgress::TfrmProgress(TfrmMain* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      owner_(owner) {
  setObjectName(QStringLiteral("frmProgress"));
  setWindowTitle(QStringLiteral("Renaming"));
  setModal(true);
  setFixedSize(308, 104);

  Label1 = new QLabel(QStringLiteral("Renaming in progress.."), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  Label1->setGeometry(10, 6, 220, 20);

  lbPercent = new QLabel(this);
  lbPercent->setObjectName(QStringLiteral("lbPercent"));
  lbPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbPercent->setGeometry(240, 6, 59, 20);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(10, 30, 289, 25);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);

  Label2 = new QLabel(QStringLiteral("Current file:"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(10, 68, 72, 19);

  StaticText1 = new QLabel(this);
  StaticText1->setObjectName(QStringLiteral("StaticText1"));
  StaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  StaticText1->setGeometry(82, 68, 217, 19);
}

// Only a show the program asks for starts a run, and a run already pending or under way starts no
// second one.
void TfrmProgress::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A shown window that the window system merely shows again starts no run.
  if (event->spontaneous() || running_ || runPending_) return;
  runPending_ = true;
  // The zero-delay timer defers the run to the event loop, so showEvent returns and the dialog can
  // appear before renaming begins.
  QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TfrmProgress::FormActivate() {
  // If the dialog was hidden before the timer fired, the pending run is dropped.
  if (!runPending_ || !isVisible()) return;
  runPending_ = false;
  // While this is set, reject and closeEvent refuse to close the dialog, because PumpEvents can
  // deliver Escape or a close click mid-run.
  running_ = true;
  // A failure (the listing's refresh at the end) leaves the dialog open until the user closes it.
  bool refreshed = false;
  // The dialog closes itself only when Guarded reports success and Run reports that the listing
  // refreshed; otherwise it stays open for the user.
  const bool finished = Guarded(this, [this, &refreshed] { refreshed = Run(); }) && refreshed;
  running_ = false;
  if (finished) accept();
}

bool TfrmProgress::Run() {
  TfrmMain& window = *owner_;
  RenameRunHooks hooks;
  hooks.TagRequested = [&window] { return window.TagRequested(); };
  hooks.Tags = window.Tags();
  hooks.ShowTagMessage = [this](const std::string& message) { ShowMessage(this, message); };
  // Starts true so that a run which never calls RefreshListing still counts as refreshed.
  bool refreshed = true;
  hooks.RefreshListing = [this, &window, &refreshed] {
    refreshed = Guarded(this, [&window] { window.RefreshListing(); });
    return refreshed;
  };
  hooks.RebuildPreview = [&window] { window.Memo1Change(); };
  hooks.SetStatusText = [&window](const std::string& text) { window.SetStatusText(text); };
  // Every run is journaled for undo; without a journal the run still goes on.
  std::string journalError;
  std::optional<UndoJournal> journal;
  try {
    // If Begin throws, Observer stays unassigned and the rename still runs; the error text is kept
    // for the summary's details.
    journal.emplace(UndoJournal::Begin(UndoJournalFolderOfProcess(), window.RunDirectory()));
    hooks.Observer = &*journal;
  } catch (const UndoError& e) {
    journalError = e.what();
  }
  // The captures by reference stay valid because RunRenamePlan runs synchronously, before Run
  // returns.
  hooks.ShowSummary = [this, &journalError](const RenameSummary& summary) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Done!"),
                    ToDisplay(SummaryText(summary)), QMessageBox::Ok, this);
    const QString details = RunDetails(summary, journalError);
    if (!details.isEmpty()) box.setDetailedText(details);
    box.exec();
  };
  // Progress reaches this dialog through its RenameProgress overrides, passed here as *this.
  RunRenamePlan(window.BuildPlan(), window.RunDirectory(), window.ID3v1(), *this, hooks);
  return refreshed;
}

void TfrmProgress::reject() {
  // Escape is ignored during a run; once it ends, the dialog can be dismissed normally.
  if (running_) return;
  QDialog::reject();
}

void TfrmProgress::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// For example, max 0 gives range 0..1, so a position of 0 draws an empty bar.
void TfrmProgress::SetRange(std::int32_t max) {
  // A range of 0..0 would make the bar a busy indicator; an empty run shows an empty bar.
  ProgressBar1->setRange(0, max > 0 ? max : 1);
}

void TfrmProgress::SetPosition(std::int32_t position) { ProgressBar1->setValue(position); }

void TfrmProgress::SetPercentText(const std::string& text) {
  lbPercent->setText(QString::fromStdString(text));
}

void TfrmProgress::ShowCurrentFile(const std::string& name) {
  StaticText1->setText(ToDisplay(name));
}

// Repaints the bar and labels between entries and delivers user input, which running_ keeps from
// closing the dialog.
void TfrmProgress::PumpEvents() { QCoreApplication::processEvents(); }

}  // namespace tlm
