// The rename progress dialog: runs a rename session on a worker thread and shows how far it got.
#include "ui/ProgressDialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

#include "session/RunSession.h"
#include "ui/Messages.h"
#include "ui/MessagesTr.h"

namespace tlm {

// Told on the worker thread. Keeps the latest progress and posts one update at a time to the
// dialog, so that a fast run never floods its event queue; the tags not saved wait for the end.
class ProgressDialog::WorkerEvents : public RunEvents {
 public:
  struct State {
    std::int32_t Total = 0;
    std::int32_t Renamed = 0;
    std::string File;
  };

  explicit WorkerEvents(ProgressDialog& dialog) : dialog_(dialog) {}

  void Started(std::int32_t total) override {
    Update([total](State& state) { state.Total = total; });
  }
  void FileInHand(const std::string& name) override {
    Update([&name](State& state) { state.File = name; });
  }
  void EntryDone(const EntryOutcome& outcome, std::int32_t renamed) override {
    if (outcome.Renamed) Update([renamed](State& state) { state.Renamed = renamed; });
  }
  void TagNotSaved(const EntryOutcome& outcome) override { tagsNotSaved_.push_back(outcome); }

  // On the dialog's thread: the latest progress; the next change posts anew.
  State Take() {
    const std::lock_guard lock(mutex_);
    posted_ = false;
    return state_;
  }
  // Once the worker ended.
  std::vector<EntryOutcome> TakeTagsNotSaved() { return std::move(tagsNotSaved_); }

 private:
  template <typename Change>
  void Update(Change&& change) {
    bool post = false;
    {
      const std::lock_guard lock(mutex_);
      std::forward<Change>(change)(state_);
      post = !posted_;
      posted_ = true;
    }
    if (post)
      QMetaObject::invokeMethod(
          &dialog_, [dialog = &dialog_] { dialog->ShowProgress(); }, Qt::QueuedConnection);
  }

  ProgressDialog& dialog_;
  std::mutex mutex_;
  State state_;
  bool posted_ = false;
  std::vector<EntryOutcome> tagsNotSaved_;  // the worker's until it ended
};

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

ProgressDialog::~ProgressDialog() {
  if (!worker_.joinable()) return;
  stop_.store(true);
  worker_.join();
}

int ProgressDialog::Execute(RunSession& session, std::function<void(const RunReport&)> atEnd) {
  session_ = &session;
  atEnd_ = std::move(atEnd);
  stop_.store(false);
  report_ = {};
  const int result = exec();
  // Closed from outside while the worker runs: the run stops at its next entry, untold.
  if (worker_.joinable()) {
    stop_.store(true);
    worker_.join();
    running_ = false;
  }
  runPending_ = false;
  session_ = nullptr;
  atEnd_ = nullptr;
  return result;
}

void ProgressDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A shown window that the window system merely shows again starts no run.
  if (event->spontaneous() || running_ || runPending_ || !session_) return;
  runPending_ = true;
  QTimer::singleShot(0, this, [this] { Start(); });
}

void ProgressDialog::Start() {
  if (!runPending_ || !isVisible() || !session_) return;
  runPending_ = false;
  running_ = true;
  events_ = std::make_unique<WorkerEvents>(*this);
  ShowProgress();
  worker_ = std::thread([this] {
    try {
      report_.Summary = session_->Execute(*events_, &stop_);
    } catch (const std::exception& e) {
      workerError_ = ErrorTr(e).toStdString();
    } catch (...) {
      workerError_ = UnknownErrorText().toStdString();
    }
    QMetaObject::invokeMethod(
        this, [this] { RunEnded(); }, Qt::QueuedConnection);
  });
}

void ProgressDialog::ShowProgress() {
  if (!events_) return;
  const WorkerEvents::State state = events_->Take();
  // A range of 0..0 would make the bar a busy indicator; an empty run shows an empty bar.
  progressBar_->setRange(0, state.Total > 0 ? state.Total : 1);
  progressBar_->setValue(state.Renamed);
  percentLabel_->setText(QString::fromStdString(PercentText(state.Renamed, state.Total)));
  ShowCurrentFile(state.File);
}

void ProgressDialog::RunEnded() {
  if (!worker_.joinable()) return;  // the dialog was closed from outside meanwhile
  worker_.join();
  ShowProgress();
  report_.TagsNotSaved = events_->TakeTagsNotSaved();
  // An error of the run or of the end is shown once the end is over; the dialog closes all the
  // same.
  std::optional<std::string> error = std::move(workerError_);
  workerError_.reset();
  if (!error && atEnd_) {
    try {
      atEnd_(report_);
    } catch (const std::exception& e) {
      error = ErrorTr(e).toStdString();
    } catch (...) {
      error = UnknownErrorText().toStdString();
    }
  }
  running_ = false;
  if (error) ShowErrorBoxNoThrow(this, QString::fromStdString(*error));
  accept();
}

void ProgressDialog::reject() {
  if (running_) {
    if (worker_.joinable()) stop_.store(true);
    return;
  }
  QDialog::reject();
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
  if (running_) {
    if (worker_.joinable()) stop_.store(true);
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void ProgressDialog::ShowCurrentFile(const std::string& name) {
  // A long name is shortened in the middle, with an ellipsis; the tooltip holds it whole.
  const QString whole = ToDisplay(name);
  const int room = currentFileLabel_->contentsRect().width() - 2 * currentFileLabel_->margin();
  currentFileLabel_->setText(
      currentFileLabel_->fontMetrics().elidedText(whole, Qt::ElideMiddle, room));
  currentFileLabel_->setToolTip(whole);
}

}  // namespace tlm
