// The rename progress dialog: runs the rename once per showing and shows how far it got.
#include "ui/ProgressDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "core/UndoJournal.h"
#include "formats/id3v2/ID3v2Head.h"
#include "formats/mpeg/MPEGaudio.h"
#include "ui/Messages.h"
#include "ui/MessagesTr.h"

namespace tlm {

namespace {

// Passes every call on to the run's journal, when there is one, and tells the end of the run.
class RunEnd : public RenameObserver {
 public:
  RunEnd(RenameObserver* journal, std::function<void(const RenameSummary&)> finished)
      : journal_(journal), finished_(std::move(finished)) {}
  bool BeforeRename(const PlannedRename& entry) override {
    return !journal_ || journal_->BeforeRename(entry);
  }
  bool BeforeTemporaryName(const PlannedRename& entry, const std::string& name) override {
    return !journal_ || journal_->BeforeTemporaryName(entry, name);
  }
  std::optional<FileOpenedForTag> FileForTag(const PlannedRename& entry) override {
    return journal_ ? journal_->FileForTag(entry) : std::nullopt;
  }
  std::unique_ptr<HeadMoveLog> MoveLogFor(const PlannedRename& entry) override {
    return journal_ ? journal_->MoveLogFor(entry) : nullptr;
  }
  void AfterRename(const PlannedRename& entry, bool renamed) override {
    if (journal_) journal_->AfterRename(entry, renamed);
  }
  void AfterTagSave(const PlannedRename& entry, bool saved) override {
    if (journal_) journal_->AfterTagSave(entry, saved);
  }
  void RunFinished(const RenameSummary& summary) override {
    if (journal_) journal_->RunFinished(summary);
    finished_(summary);
  }

 private:
  RenameObserver* journal_;
  std::function<void(const RenameSummary&)> finished_;
};

}  // namespace

ProgressDialog::ProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("frmProgress"));
  setWindowTitle(tr("Renaming"));
  setModal(true);
  setFixedSize(308, 104);

  headingLabel_ = new QLabel(tr("Renaming in progress.."), this);
  headingLabel_->setObjectName(QStringLiteral("headingLabel"));
  QFont bold = headingLabel_->font();
  bold.setBold(true);
  headingLabel_->setFont(bold);
  headingLabel_->setGeometry(10, 6, 220, 20);

  percentLabel_ = new QLabel(this);
  percentLabel_->setObjectName(QStringLiteral("percentLabel"));
  percentLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  percentLabel_->setGeometry(240, 6, 59, 20);

  progressBar_ = new QProgressBar(this);
  progressBar_->setObjectName(QStringLiteral("progressBar"));
  progressBar_->setGeometry(10, 30, 289, 25);
  progressBar_->setTextVisible(false);
  progressBar_->setRange(0, 100);
  progressBar_->setValue(0);

  currentFileCaption_ = new QLabel(tr("Current file:"), this);
  currentFileCaption_->setObjectName(QStringLiteral("currentFileCaption"));
  // As designed, or as wide as the caption of the language.
  const int captionWidth = std::max(72, currentFileCaption_->sizeHint().width());
  currentFileCaption_->setGeometry(10, 68, captionWidth, 19);

  currentFileLabel_ = new QLabel(this);
  currentFileLabel_->setObjectName(QStringLiteral("currentFileLabel"));
  currentFileLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  currentFileLabel_->setGeometry(10 + captionWidth, 68, 289 - captionWidth, 19);
}

int ProgressDialog::Execute(RenameRequest request, TID3v1& tag, RenameRunCallbacks callbacks) {
  request_ = std::move(request);
  tag_ = &tag;
  callbacks_ = std::move(callbacks);
  const int result = exec();
  request_.reset();
  tag_ = nullptr;
  callbacks_ = {};
  return result;
}

void ProgressDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A shown window that the window system merely shows again starts no run.
  if (event->spontaneous() || running_ || runPending_ || !request_) return;
  runPending_ = true;
  QTimer::singleShot(0, this, [this] { onActivated(); });
}

void ProgressDialog::onActivated() {
  if (!runPending_ || !isVisible() || !request_) return;
  runPending_ = false;
  running_ = true;
  callbackError_.reset();
  const bool ran = Guarded(this, [this] { Run(); });
  running_ = false;
  request_.reset();
  // A failed callback (the listing's refresh at the end) is shown once the run is over; the
  // dialog closes all the same.
  if (callbackError_) ShowErrorBoxNoThrow(this, QString::fromStdString(*callbackError_));
  if (ran || callbackError_) accept();
}

template <typename Call>
void ProgressDialog::AtCallbackEdge(Call&& call) {
  if (callbackError_) return;
  try {
    std::forward<Call>(call)();
  } catch (const std::exception& e) {
    callbackError_ = ErrorTr(e).toStdString();
  } catch (...) {
    callbackError_ = UnknownErrorText().toStdString();
  }
}

void ProgressDialog::Run() {
  const RenameRequest& request = *request_;
  RenameRunHooks hooks;
  hooks.TagRequested = [tagRequested = request.TagRequested] { return tagRequested; };
  hooks.Tags = request.Tags;
  hooks.ShowTagMessage = [this](const EntryOutcome& outcome) {
    AtCallbackEdge(
        [this, &outcome] { callbacks_.ShowTagMessage(TagMessageTr(outcome).toStdString()); });
  };
  hooks.HoldsMPEGAudio = [](const File& file) { return HoldsMPEGAudio(file); };
  hooks.RefreshListing = [this] {
    AtCallbackEdge([this] { callbacks_.RefreshListing(); });
    return !callbackError_;
  };
  hooks.RebuildPreview = [this] { AtCallbackEdge([this] { callbacks_.RebuildPreview(); }); };
  hooks.SetDoneStatus = [this] {
    AtCallbackEdge([this] { callbacks_.SetStatusText(DoneStatusTr().toStdString()); });
  };
  // Every run is recorded for undo before its first rename; without the record the user
  // decides whether to rename anyway.
  std::string journalError;
  std::optional<UndoJournal> journal;
  try {
    journal.emplace(UndoJournal::Begin(request.JournalFolder, request.DirectoryText, request.Plan,
                                       request.TagRequested,
                                       request.TagRequested && request.Tags.ID3v2));
  } catch (const UndoError& e) {
    journalError = UndoErrorTr(e).toStdString();
    // No is the answer that changes nothing, and the default.
    const auto answer = QMessageBox::question(this, QString::fromUtf8(kApplicationTitle),
                                              tr("This run cannot be undone: %1. Rename anyway?")
                                                  .arg(QString::fromStdString(journalError)),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
      AtCallbackEdge([this] { callbacks_.SetStatusText(tr("Nothing was renamed").toStdString()); });
      return;
    }
  }
  RunEnd runEnd(journal ? &*journal : nullptr, [this, &request](const RenameSummary& summary) {
    AtCallbackEdge([this, &request, &summary] {
      if (callbacks_.RunFinished) callbacks_.RunFinished(request.Plan, summary);
    });
  });
  hooks.Observer = &runEnd;
  hooks.ShowSummary = [this, &journalError](const RenameSummary& summary) {
    AtCallbackEdge(
        [this, &summary, &journalError] { callbacks_.ShowSummary(summary, journalError); });
  };
  RunRenamePlan(request.Plan, request.DirectoryText, *tag_, *this, hooks);
}

void ProgressDialog::reject() {
  if (running_) return;
  QDialog::reject();
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void ProgressDialog::SetRange(std::int32_t max) {
  // A range of 0..0 would make the bar a busy indicator; an empty run shows an empty bar.
  progressBar_->setRange(0, max > 0 ? max : 1);
}

void ProgressDialog::SetPosition(std::int32_t position) { progressBar_->setValue(position); }

void ProgressDialog::SetPercentText(const std::string& text) {
  percentLabel_->setText(QString::fromStdString(text));
}

void ProgressDialog::ShowCurrentFile(const std::string& name) {
  // A long name is shortened in the middle, with an ellipsis; the tooltip holds it whole.
  const QString whole = ToDisplay(name);
  const int room = currentFileLabel_->contentsRect().width() - 2 * currentFileLabel_->margin();
  currentFileLabel_->setText(
      currentFileLabel_->fontMetrics().elidedText(whole, Qt::ElideMiddle, room));
  currentFileLabel_->setToolTip(whole);
}

void ProgressDialog::PumpEvents() { QCoreApplication::processEvents(); }

}  // namespace tlm
