// The main window's handlers: the commands, the preview, the listing and the MPEG information
// panel.
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "app/JournalFolder.h"
#include "app/ManualPath.h"
#include "app/WindowSettings.h"
#include "core/RenameCheck.h"
#include "core/TitlesText.h"
#include "core/UndoJournal.h"
#include "platform/FileSystem.h"
#include "session/InfoPanel.h"
#include "session/MessagesEnglish.h"
#include "ui/AboutBox.h"
#include "ui/Docs.h"
#include "ui/FileFactsReader.h"
#include "ui/FileListModel.h"
#include "ui/LineListModel.h"
#include "ui/Messages.h"
#include "ui/MessagesTr.h"
#include "ui/ProgressDialog.h"
#include "ui/TrackListCheck.h"
#include "ui/Translation.h"

namespace tlm {

namespace {

constexpr int kHintPauseMs = 10000;
constexpr int kFrameBorder = 4;
constexpr char kMarkedProperty[] = "marked";
constexpr int kFrameSettleMs = 200;

std::string ToBytes(const QString& text) {
  const QByteArray bytes = QFile::encodeName(text);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string ToUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

ScreenRect ToScreenRect(const QRect& r) {
  return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// A stored rectangle as the window's geometry, brought onto the desktop as the system does with
// a placement record: no larger than the desktop and moved inside it. The file may hold any
// numbers; none overflows here, and none asks for a window the size of a huge image.
QRect ToGeometry(const ScreenRect& r, const QRect& desktop) {
  std::int64_t width = std::int64_t{r.Right} - r.Left;
  std::int64_t height = std::int64_t{r.Bottom} - r.Top;
  std::int64_t x = r.Left;
  std::int64_t y = r.Top;
  if (desktop.isValid()) {
    width = std::min<std::int64_t>(width, desktop.width());
    height = std::min<std::int64_t>(height, desktop.height());
    x = std::clamp<std::int64_t>(
        x, desktop.left(),
        std::max<std::int64_t>(desktop.left(), desktop.left() + desktop.width() - width));
    y = std::clamp<std::int64_t>(
        y, desktop.top(),
        std::max<std::int64_t>(desktop.top(), desktop.top() + desktop.height() - height));
  }
  const auto fit = [](std::int64_t v, std::int64_t low) {
    return static_cast<int>(std::clamp<std::int64_t>(v, low, QWIDGETSIZE_MAX));
  };
  return QRect(fit(x, -QWIDGETSIZE_MAX), fit(y, -QWIDGETSIZE_MAX), fit(width, 0), fit(height, 0));
}

}  // namespace

QRect FirstStartGeometry(const QSize& design, const QSize& minimum, const QMargins& frame,
                         const QRect& available) {
  const int frameWidth = frame.left() + frame.right();
  const int frameHeight = frame.top() + frame.bottom();
  const int width =
      std::max(std::min(design.width(), available.width() - frameWidth), minimum.width());
  const int height =
      std::max(std::min(design.height(), available.height() - frameHeight), minimum.height());
  // Centred; a window larger than the area keeps its title bar and left edge on it.
  const int x =
      available.left() + std::max(0, (available.width() - width - frameWidth) / 2) + frame.left();
  const int y =
      available.top() + std::max(0, (available.height() - height - frameHeight) / 2) + frame.top();
  return QRect(x, y, width, height);
}

namespace {

// Where the window may lie: the desktop of all screens without panels and docks.
QRect DesktopGeometry() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableVirtualGeometry() : QRect();
}

// The primary screen: its size in (device-independent) pixels and its logical DPI, rounded.
ScreenInfo PrimaryScreenInfo() {
  ScreenInfo info;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    info.Width = screen->size().width();
    info.Height = screen->size().height();
    const qreal dpi = screen->logicalDotsPerInch();
    if (std::isfinite(dpi) && dpi > 0 && dpi < 100000)
      info.PixelsPerInch = static_cast<int>(std::lround(dpi));
  }
  return info;
}

// The local file or folder of a drop: the first URL, when it names a local path.
QString DroppedPath(const QMimeData* mime) {
  if (!mime || !mime->hasUrls() || mime->urls().isEmpty()) return {};
  const QUrl url = mime->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

QString FilesText(std::size_t count) {
  return count == 1 ? MainWindow::tr("1 file") : MainWindow::tr("%1 files").arg(count);
}

QString TitlesText(std::size_t count) {
  return count == 1 ? MainWindow::tr("1 title") : MainWindow::tr("%1 titles").arg(count);
}

// The status bar's counts: "N files, M titles".
QString CountsOf(std::size_t files, std::size_t titles) {
  return QStringLiteral("%1, %2").arg(FilesText(files), TitlesText(titles));
}

QString DurationsDifferText(std::int32_t count) {
  return count == 1 ? MainWindow::tr("1 duration differs")
                    : MainWindow::tr("%1 durations differ").arg(count);
}

// A details line "old -> new: reason", its reason in the window's language.
QString DetailsLine(const std::string& from, const std::string& to, Outcome outcome) {
  return ReportLineTr(from, to, outcome);
}

// The run's summary details: each entry that failed, with the reason, and each tag that was
// not written, with why.
QString RunDetails(const RenameSummary& summary, const std::string& journalError) {
  QStringList lines;
  for (const EntryOutcome& outcome : summary.Outcomes) {
    if (!outcome.Renamed) lines << DetailsLine(outcome.OldName, outcome.NewName, outcome.Result);
    if (outcome.TagSkipped != TagSkip::None)
      lines << TagMessageTr(outcome);
    else if (outcome.TagSaveFailed)
      lines << MainWindow::tr("%1: tag not saved").arg(ToDisplay(outcome.NewName));
  }
  if (!journalError.empty())
    lines << MainWindow::tr("This run cannot be undone: %1")
                 .arg(QString::fromStdString(journalError));
  return lines.join(QLatin1Char('\n'));
}

// The one reason why the run refuses a new name, or nothing when it is none of these.
QString IllegalNameReason(std::string_view newName, std::size_t maxNameLength) {
  if (newName.find('/') != std::string_view::npos)
    return MainWindow::tr("Will fail: the name holds \"/\"");
  if (newName.size() > maxNameLength)
    return MainWindow::tr("Will fail: the name is too long for the file system");
  return {};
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
    lines << MainWindow::tr("%1: a record cut short before its run renamed anything; removed")
                 .arg(ToDisplay(path));
  for (const UndoOutcome& outcome : result.Outcomes)
    if (!outcome.Undone) lines << DetailsLine(outcome.NewName, outcome.OldName, outcome.Result);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

// Holds the file list's repainting while the listing may change, and shows the listing's
// names and selection afresh afterwards, also when the change failed.
class MainWindow::ListingUpdate {
 public:
  // keepSameNames: a new read that lists the same names keeps the order and the selection.
  explicit ListingUpdate(MainWindow& window, bool keepSameNames = false)
      : window_(window), readsBefore_(window.listing_.ReadCount()) {
    if (keepSameNames && window.fileListModel_->ManualOrder()) {
      namesBefore_ = window.listing_.Names();
      selectedBefore_ = window.listing_.SelectedName();
    }
    window_.fileList_->setUpdatesEnabled(false);
    window_.inListingUpdate_ = true;
    window_.listingNotified_ = false;
  }
  ~ListingUpdate() {
    window_.inListingUpdate_ = false;
    // Every read and every selection by the listing reports itself; nothing else changes it.
    if (window_.listingNotified_) {
      window_.previewListingStale_ = true;
      // A new read shows the listing's order again, unless it lists the names kept.
      if (window_.listing_.ReadCount() == readsBefore_) {
        window_.fileListModel_->Reset();
      } else if (namesBefore_ && *namesBefore_ == window_.listing_.Names()) {
        if (!selectedBefore_.empty()) window_.listing_.SelectName(selectedBefore_);
        window_.fileListModel_->Reset();
      } else {
        window_.fileListModel_->ShowListingOrder();
      }
      window_.orderLabel_->setVisible(window_.fileListModel_->ManualOrder());
      window_.SyncFileListSelection();
      window_.ReadFileFactsWhenNeeded();
    }
    window_.fileList_->setUpdatesEnabled(true);
  }
  ListingUpdate(const ListingUpdate&) = delete;
  ListingUpdate& operator=(const ListingUpdate&) = delete;

 private:
  MainWindow& window_;
  std::uint64_t readsBefore_;
  std::optional<std::vector<std::string>> namesBefore_;
  std::string selectedBefore_;
};

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
  OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  listing_.OnBusyChanged = [](bool busy) {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  listing_.OnSelectionChanged = [this] {
    if (inListingUpdate_) listingNotified_ = true;
  };

  settings_ = std::make_unique<SettingsStore>(
      SettingsFilePath(ProgramFolder(), SettingsEnvironment::FromProcess()));
  settings_->Load();

  journalFolder_ = UndoJournalFolderOfProcess();
  factsReader_ = new FileFactsReader(this);
  trackListCheck_ = new TrackListCheck(*factsReader_, this);
  CreateControls();
  onCreated();
  ConnectHandlers();
  frmProgress_ = new ProgressDialog(this);
}

MainWindow::~MainWindow() {
  // The preview's notes read this window's members, which go before the view does.
  previewModel_->NoteFor = nullptr;
  factsReader_->Stop();
  if (!settingsStored_) Guarded(nullptr, [this] { StoreSettings(); });
  onDestroyed();
  FlushSettings();
}

std::function<void()> MainWindow::Handler(void (MainWindow::*handler)()) {
  return [this, handler] { Guarded(this, [this, handler] { (this->*handler)(); }); };
}

void MainWindow::ConnectHandlers() {
  connect(directoryEdit_, &QLineEdit::textChanged, this, Handler(&MainWindow::onDirectoryChanged));
  connect(browseButton_, &QToolButton::clicked, this, Handler(&MainWindow::onBrowse));
  connect(openFolderAction_, &QAction::triggered, this, Handler(&MainWindow::onBrowse));
  connect(maskEdit_, &QLineEdit::textChanged, this, Handler(&MainWindow::onMaskChanged));
  connect(fileList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          Handler(&MainWindow::onFileSelectionChanged));
  connect(fileList_, &QListView::doubleClicked, this, Handler(&MainWindow::onFileDoubleClicked));
  titleEdits_ = std::make_unique<TitleEdits>(titlesEdit_->document());
  titleEditsTimer_ = new QTimer(this);
  titleEditsTimer_->setSingleShot(true);
  titleEditsTimer_->setInterval(0);
  connect(titlesEdit_->document(), &QTextDocument::contentsChange, this,
          [this](int position, int removed, int added) {
            titleEdits_->Note(position, removed, added);
            titleEditsTimer_->start();
          });
  connect(titleEditsTimer_, &QTimer::timeout, this, Handler(&MainWindow::ApplyTitleEdits));
  connect(trimLeftSpin_, &QSpinBox::valueChanged, this, Handler(&MainWindow::onTitlesChanged));
  connect(trimRightSpin_, &QSpinBox::valueChanged, this, Handler(&MainWindow::onTitlesChanged));
  connect(renameAction_, &QAction::triggered, this, Handler(&MainWindow::onRename));
  connect(numberingButton_, &QToolButton::clicked, this,
          Handler(&MainWindow::onNumberingButtonClicked));
  // Only the menu's own use of the item; the toolbar button has its handler above.
  connect(optionsMenu_, &QMenu::triggered, this, [this](QAction* a) {
    if (a == numberingAction_) Guarded(this, [this] { onNumberingMenuClicked(); });
  });
  connect(pasteButton_, &QPushButton::clicked, this, Handler(&MainWindow::onPaste));
  connect(clearButton_, &QPushButton::clicked, this, Handler(&MainWindow::onClear));
  connect(tagsCheck_, &QCheckBox::clicked, this, Handler(&MainWindow::onTagsClicked));
  connect(cleanTitlesCheck_, &QCheckBox::clicked, this, Handler(&MainWindow::onCleanTitlesClicked));
  connect(factsReader_, &FileFactsReader::FactsArrived, this,
          Handler(&MainWindow::UpdateFileFactMarks));
  connect(moveUpAction_, &QAction::triggered, this, Handler(&MainWindow::onMoveFilesUp));
  connect(moveDownAction_, &QAction::triggered, this, Handler(&MainWindow::onMoveFilesDown));
  fileListModel_->OnOrderChanged = [this] { Guarded(this, [this] { onFileOrderChanged(); }); };
  for (QCheckBox* option : {id3v2Check_, trackNumbersCheck_})
    connect(option, &QCheckBox::toggled, this, Handler(&MainWindow::onTagOptionToggled));
  for (QLineEdit* field : {artistEdit_, albumEdit_, yearEdit_, commentEdit_})
    connect(field, &QLineEdit::textChanged, this, Handler(&MainWindow::onTagFieldChanged));
  previewModel_->NoteFor = [this](std::size_t row, Outcome status) {
    return PreviewNote(row, status);
  };
  connect(docsAction_, &QAction::triggered, this, Handler(&MainWindow::onDocs));
  connect(aboutAction_, &QAction::triggered, this, Handler(&MainWindow::onAbout));
  connect(exitAction_, &QAction::triggered, this, Handler(&MainWindow::onExit));
  connect(undoAction_, &QAction::triggered, this, Handler(&MainWindow::onUndoLastRename));
  connect(loadTitlesAction_, &QAction::triggered, this, Handler(&MainWindow::onLoadTitles));
  connect(fileMenu_, &QMenu::aboutToShow, this, Handler(&MainWindow::NameUndoAction));
  connect(copyPreviewAction_, &QAction::triggered, this,
          Handler(&MainWindow::CopyPreviewSelection));
  // The current line's reason reaches the keyboard's user too, not only the mouse's.
  connect(previewView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          Handler(&MainWindow::ShowCurrentPreviewReason));
  connect(previewModel_, &QAbstractItemModel::modelReset, this,
          Handler(&MainWindow::ShowCurrentPreviewReason));
  connect(previewModel_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& first, const QModelIndex& last) {
            const int row = previewView_->currentIndex().row();
            if (row >= first.row() && row <= last.row())
              Guarded(this, [this] { ShowCurrentPreviewReason(); });
          });
}

void MainWindow::ShowCurrentPreviewReason() {
  const QModelIndex current = previewView_->currentIndex();
  QString reason = current.isValid() ? current.data(Qt::ToolTipRole).toString() : QString();
  reason.replace(QLatin1Char('\n'), QStringLiteral("; "));
  if (reason.isEmpty()) {
    if (!previewReason_.isEmpty() && statusBar()->currentMessage() == previewReason_)
      statusBar()->clearMessage();
  } else if (reason != statusBar()->currentMessage()) {
    statusBar()->showMessage(reason);
  }
  previewReason_ = reason;
}

void MainWindow::onCreated() {
  listing_.SetMask(ToBytes(maskEdit_->text()));
  Guarded(this, [this] {
    ListingUpdate update(*this);
    listing_.ApplyPath(LongNameForm(DirectoryText(), listing_.Directory()));
  });
  mpeg_ = std::make_unique<TMPEGaudio>();
  id3v1_ = std::make_unique<TID3v1>();
  previewView_->setToolTip(
      tr("Here is a list of files after renaming. \nIf it satisfies you, you can press 'Rename' "
         "button.\nUndo Last Rename in the File menu (Ctrl+Z) puts the old names back."));
  for (QWidget* w : findChildren<QWidget*>())
    if (!w->toolTip().isEmpty()) w->setToolTipDuration(kHintPauseMs);
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
}

void MainWindow::onDestroyed() {
  mpeg_.reset();
  id3v1_.reset();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (firstShown_) return;
  firstShown_ = true;
  Guarded(this, [this] {
    ListingUpdate update(*this);
    listing_.CreateView();
  });
  Guarded(this, [this] { RestoreSettings(); });
  // The window system frames the window only now; a first start that guessed the frame too
  // small is fitted again.
  if (!placementRestored_) QTimer::singleShot(kFrameSettleMs, this, [this] { FitOnScreen(); });
  if (!startDirectory_.isEmpty())
    Guarded(this, [this] {
      SetDirectoryText(startDirectory_);
      if (startFile_.isEmpty()) return;
      ListingUpdate update(*this);
      listing_.SelectName(ToBytes(startFile_));
    });
  // The preview stays empty until the first change; the counts and the undo command are due now.
  if (countsLabel_->text().isEmpty())
    countsLabel_->setText(CountsOf(listing_.Count(), TitleLines().size()));
  Guarded(this, [this] { UpdateUndoAction(); });
}

QMargins MainWindow::FrameMargins() const {
  const QRect frame = frameGeometry();
  const QRect inside = geometry();
  if (frame != inside)
    return QMargins(inside.left() - frame.left(), inside.top() - frame.top(),
                    frame.right() - inside.right(), frame.bottom() - inside.bottom());
  // Not framed yet: a title bar and thin borders.
  const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  return QMargins(kFrameBorder, title + kFrameBorder, kFrameBorder, kFrameBorder);
}

void MainWindow::FitOnScreen() {
  const QScreen* screen = QGuiApplication::screenAt(frameGeometry().center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen || windowState() != Qt::WindowNoState) return;
  const QRect available = screen->availableGeometry();
  if (available.contains(frameGeometry())) return;
  PlaceInside(FirstStartGeometry(size(), minimumSize(), FrameMargins(), available));
}

void MainWindow::PlaceInside(const QRect& inside) {
  // Moving places the frame, which window managers honour before they have framed the window;
  // a position for the inside would be taken for the frame's by some.
  const QMargins frame = FrameMargins();
  resize(inside.size());
  move(inside.topLeft() - QPoint(frame.left(), frame.top()));
}

void MainWindow::RestoreSettings() {
  const WindowRestore restore = RestoreWindowSettings(
      *settings_, MakePlacement(WindowState::Normal, ToScreenRect(geometry())),
      PrimaryScreenInfo());
  placementRestored_ = restore.Placement.has_value();
  if (restore.Placement) {
    // The stored rectangle is the inside of the window; its frame must fit on the desktop too.
    const QRect desktop = DesktopGeometry() - FrameMargins();
    setGeometry(ToGeometry(restore.Placement->NormalRect, desktop));
  }
  if (restore.State == WindowState::Maximized) setWindowState(windowState() | Qt::WindowMaximized);
  if (restore.MinimizeApplication) QTimer::singleShot(0, this, [this] { showMinimized(); });
  cleanTitlesCheck_->setChecked(restore.CleanTrackList);
  trackListCheck_->SetEnabled(restore.CleanTrackList);

  // A restored text runs its box's change handler as an edit would; a failure there shows no
  // box, only a line in the log.
  const auto apply = [this](QLineEdit* box, const std::string& text, void (MainWindow::*change)()) {
    const QString restored = QFile::decodeName(QByteArray::fromStdString(text));
    if (restored == box->text()) return;
    {
      const QSignalBlocker blocker(box);
      box->setText(restored);
    }
    try {
      (this->*change)();
    } catch (const std::exception& e) {
      qWarning("Restoring a text of the settings failed: %s", e.what());
    }
  };
  if (restore.DirectoryText)
    apply(directoryEdit_, *restore.DirectoryText, &MainWindow::onDirectoryChanged);
  if (restore.MaskText) apply(maskEdit_, *restore.MaskText, &MainWindow::onMaskChanged);
  id3v2Check_->setChecked(restore.WriteID3v2);
  trackNumbersCheck_->setChecked(restore.TrackNumbers);
}

void MainWindow::StoreSettings() {
  settingsStored_ = true;
  const Qt::WindowStates state = windowState();
  const QRect normal = normalGeometry().isEmpty() ? geometry() : normalGeometry();
  WindowSettings stored;
  stored.Placement =
      MakePlacement(state & Qt::WindowMaximized ? WindowState::Maximized : WindowState::Normal,
                    ToScreenRect(normal));
  stored.ApplicationMinimized = (state & Qt::WindowMinimized) != 0;
  stored.Screen = PrimaryScreenInfo();
  stored.DirectoryText = DirectoryText();
  stored.MaskText = ToBytes(maskEdit_->text());
  stored.CleanTrackList = cleanTitlesCheck_->isChecked();
  stored.WriteID3v2 = id3v2Check_->isChecked();
  stored.TrackNumbers = trackNumbersCheck_->isChecked();
  SaveWindowSettings(*settings_, stored);
}

void MainWindow::FlushSettings() noexcept {
  if (!settings_) return;
  if (!terminating_) {
    Guarded(nullptr, [this] { settings_->Flush(); });
    return;
  }
  // Nobody is there to close a box: the program must end.
  try {
    settings_->Flush();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", kApplicationTitle, ErrorBoxText(ErrorText(e)).c_str());
  } catch (...) {
    std::fprintf(stderr, "%s: the settings were not written\n", kApplicationTitle);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (terminating_) {
    try {
      StoreSettings();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", kApplicationTitle, ErrorBoxText(ErrorText(e)).c_str());
    }
  } else {
    Guarded(this, [this] { StoreSettings(); });
  }
  event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Guarded(this, [this] { onResized(); });
}

void MainWindow::onResized() {
  const int side = frameGeometry().width() / 3 - 3;
  const int handles = 2 * paneSplitter_->handleWidth();
  const int rest = std::max(0, paneSplitter_->width() - 2 * side - handles);
  paneSplitter_->setSizes({side, side, rest});
}

std::vector<std::string> MainWindow::TitleLines() const {
  // The document separates its blocks by paragraph separators, which end title lines as tlm
  // reads them.
  const QByteArray utf8 = titlesEdit_->document()->toRawText().toUtf8();
  return SplitTitleLines(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

RenamePlan MainWindow::BuildPlan() const {
  std::vector<std::string> titles = TitleLines();
  trackListCheck_->Clean(titles);
  return BuildRenamePlan(fileListModel_->ShownNames(), titles, trimLeftSpin_->value(),
                         trimRightSpin_->value(), numberingButton_->isChecked());
}

void MainWindow::onTitlesChanged() { UpdatePreview(); }

DirectoryState MainWindow::PreviewDirectory() const {
  // The listing's last read stands for the directory; nothing is read again.
  return InspectDirectoryText(RunDirectory(), listing_.Directory(), listing_.EntryNames());
}

LivePreview::Options MainWindow::PreviewOptions() const {
  return {trimLeftSpin_->value(), trimRightSpin_->value(), numberingButton_->isChecked(),
          TagRequested()};
}

void MainWindow::RebuildPreview() {
  const DirectoryState state = PreviewDirectory();
  const std::vector<std::string_view>& read = titleEdits_->ReadAll();
  std::span<const std::string_view> lines = read;
  std::vector<std::string> cleaned;
  std::vector<std::string_view> cleanedLines;
  std::vector<std::optional<std::int32_t>> durations;
  if (trackListCheck_->Enabled()) {
    cleaned.assign(read.begin(), read.end());
    durations = trackListCheck_->Clean(cleaned);
    cleanedLines.assign(cleaned.begin(), cleaned.end());
    lines = cleanedLines;
  }
  preview_.Rebuild(fileListModel_->ShownNames(), lines, PreviewOptions(), state);
  // The duration check reads the plan; it is made only while the check is on.
  previewPlan_ = trackListCheck_->Enabled() ? preview_.Plan() : RenamePlan();
  trackListCheck_->Check(previewPlan_, std::move(durations), listing_);
  ReadFileFactsWhenNeeded();
  ShowRebuiltPreview(state);
}

void MainWindow::UpdatePreview() {
  // Cleaned titles pair otherwise than the box's lines: those are rebuilt whole.
  const TitleEdits::Replacement* edit =
      previewBuilt_ && !trackListCheck_->Enabled() ? titleEdits_->Take() : nullptr;
  if (!edit) return RebuildPreview();
  const DirectoryState state = PreviewDirectory();
  if (edit->Removed > 0 || !edit->Added.empty())
    preview_.ReplaceTitleLines(edit->First, edit->Removed, edit->Added);
  preview_.Reconfigure(previewListingStale_ ? &fileListModel_->ShownNames() : nullptr,
                       PreviewOptions(), state);
  ShowRebuiltPreview(state);
}

void MainWindow::ShowRebuiltPreview(const DirectoryState& state) {
  previewListingStale_ = false;
  MarkDirectoryBox(state.TextMatchesListing);
  tagFieldsFitLatin1_ = tlm::TagFieldsFitLatin1(Tags());
  UpdateYearKept();
  if (previewBuilt_)
    previewModel_->Reset();
  else
    previewModel_->AttachPreview(&preview_);
  previewBuilt_ = true;
  UpdateCounts();
  UpdateUndoAction();
}

void MainWindow::ApplyTitleEdits() {
  if (!titleEdits_->Pending()) return;
  if (!previewBuilt_ || previewListingStale_ || trackListCheck_->Enabled()) return UpdatePreview();
  const DirectoryState state = PreviewDirectory();
  const DirectoryState& shown = preview_.Directory();
  if (state.TextMatchesListing != shown.TextMatchesListing || state.Writable != shown.Writable ||
      state.MaxNameLength != shown.MaxNameLength)
    return UpdatePreview();
  const TitleEdits::Replacement* edit = titleEdits_->Take();
  if (!edit) return RebuildPreview();
  previewModel_->RowsChanged(preview_.ReplaceTitleLines(edit->First, edit->Removed, edit->Added));
  UpdateCounts();
  UpdateUndoAction();
}

RenamePlan MainWindow::PreviewPlan() {
  ApplyTitleEdits();
  return preview_.Plan();
}

void MainWindow::UpdateCounts() {
  QString counts = CountsOf(listing_.Count(), preview_.TitleCount());
  if (preview_.WillFail() > 0) counts = tr("%1, %2 will fail").arg(counts).arg(preview_.WillFail());
  if (const std::int32_t differ = trackListCheck_->WarningCount(); differ > 0)
    counts = QStringLiteral("%1, %2").arg(counts, DurationsDifferText(differ));
  countsLabel_->setText(counts);
}

void MainWindow::UpdateFileFactMarks() {
  const bool durationMarksChanged = trackListCheck_->Recheck(previewPlan_);
  if (durationMarksChanged || TagRequested()) previewModel_->NotesChanged();
  if (durationMarksChanged) UpdateCounts();
}

void MainWindow::onCleanTitlesClicked() {
  trackListCheck_->SetEnabled(cleanTitlesCheck_->isChecked());
  RebuildPreview();
}

void MainWindow::onTagFieldChanged() {
  const bool fit = tlm::TagFieldsFitLatin1(Tags());
  const bool yearKeptChanged = UpdateYearKept();
  if (fit == tagFieldsFitLatin1_ && !yearKeptChanged) return;
  tagFieldsFitLatin1_ = fit;
  previewModel_->NotesChanged();
}

bool MainWindow::UpdateYearKept() {
  const std::string year = ToUtf8(yearEdit_->text());
  std::array<bool, 5> kept{};
  for (std::uint8_t version = 0; version < kept.size(); ++version)
    kept[version] = ID3v2YearKept(version, year);
  const bool changed = kept != yearKept_;
  yearKept_ = kept;
  return changed;
}

std::optional<LineListModel::Note> MainWindow::PreviewNote(std::size_t row, Outcome status) const {
  if (row >= preview_.EntryCount()) return std::nullopt;
  if (status == Outcome::IllegalName) {
    QString reason = IllegalNameReason(preview_.NewName(row), preview_.Directory().MaxNameLength);
    if (reason.isEmpty()) return std::nullopt;
    return LineListModel::Note{std::move(reason), false};
  }
  if (IsFailure(status)) return std::nullopt;
  QStringList warnings;
  const std::string oldName(preview_.OldName(row));
  const std::optional<FileFacts> facts =
      TagRequested() ? factsReader_->Find(JoinPath(listing_.Directory(), oldName)) : std::nullopt;
  const bool id3v2 = id3v2Check_->isChecked();
  // A file that gets no tag at all, as it takes none or its ID3v2 tag is kept, is warned of that
  // alone, as in the dry run.
  if (facts && facts->MPEGAudio == std::optional(false)) {
    warnings << WarningTr(RenameWarning::NotMPEGAudio);
  } else if (facts && id3v2 && facts->KeptID3v2 != ID3v2Kept::None) {
    warnings << ID3v2KeptTr(facts->KeptID3v2, facts->KeptFrame);
  } else {
    if (TagRequested() && !(tagFieldsFitLatin1_ &&
                            TagKeepsEveryCharacter(preview_.NewBase(row), TID3v1::kTextCapacity)))
      warnings << WarningTr(RenameWarning::Latin1);
    if (facts && WarnsOfID3v2Titles() && !facts->ID3v2Title.empty() &&
        ID3v2TitleDiffers({static_cast<std::int32_t>(row), oldName,
                           std::string(preview_.NewBase(row)), std::string(preview_.NewName(row))},
                          facts->ID3v2Title))
      warnings << WarningTr(RenameWarning::ID3v2Title);
    if (facts && id3v2 && facts->ID3v2Version < yearKept_.size() && yearKept_[facts->ID3v2Version])
      warnings << WarningTr(RenameWarning::ID3v2YearKept);
  }
  if (const std::optional<DurationMismatch>& duration = trackListCheck_->Warning(row))
    warnings << DurationWarningTr(*duration);
  if (warnings.isEmpty()) return std::nullopt;
  return LineListModel::Note{warnings.join(QLatin1Char('\n')), true};
}

bool MainWindow::WarnsOfID3v2Titles() const { return TagRequested() && !id3v2Check_->isChecked(); }

void MainWindow::ReadFileFactsWhenNeeded() {
  if (TagRequested() || trackListCheck_->WantsFacts())
    factsReader_->ReadListing(listing_);
  else
    factsReader_->Stop();
}

void MainWindow::onMaskChanged() {
  {
    ListingUpdate update(*this, true);
    listing_.SetMask(ToBytes(maskEdit_->text()));
  }
  // A mask that lists the same names leaves the preview as it is.
  if (previewListingStale_) UpdatePreview();
}

// Typing: a failure marks the box instead of showing a box at every keystroke.
void MainWindow::onDirectoryChanged() { ApplyDirectoryText(false); }

void MainWindow::SetDirectoryText(const QString& text) {
  {
    const QSignalBlocker blocker(directoryEdit_);
    directoryEdit_->setText(text);
  }
  ApplyDirectoryText(true);
}

void MainWindow::ApplyDirectoryText(bool explicitAction) {
  try {
    ListingUpdate update(*this);
    listing_.ApplyPath(LongNameForm(DirectoryText(), listing_.Directory()));
  } catch (const std::exception& e) {
    directoryError_ = ToUtf8(ErrorBoxText(ErrorTr(e)));
    MarkDirectoryBox(false);
    if (explicitAction) throw;
    return;
  }
  directoryError_.clear();
  UpdatePreview();
}

void MainWindow::MarkDirectoryBox(bool textMatchesListing) {
  QString problem;
  if (!directoryError_.empty())
    problem = ToDisplay(directoryError_);
  else if (!textMatchesListing)
    problem = tr("No such folder; the list shows %1").arg(ToDisplay(listing_.Directory()));
  const bool marked = !problem.isEmpty();
  if (marked == directoryEdit_->property(kMarkedProperty).toBool() &&
      (!marked || problem == directoryEdit_->toolTip()))
    return;
  directoryEdit_->setProperty(kMarkedProperty, marked);
  directoryEdit_->setStyleSheet(marked ? QStringLiteral("QLineEdit { border: 2px solid #d00000; }")
                                       : QString());
  directoryEdit_->setToolTip(marked ? problem : DirectoryHint());
  if (marked)
    statusBar()->showMessage(problem);
  else
    statusBar()->clearMessage();
}

void MainWindow::RefreshListing() {
  ListingUpdate update(*this);
  listing_.Refresh();
}

void MainWindow::onFileSelectionChanged() {
  if (inListingUpdate_) return;
  // The panel shows the file the user went to last, or else the first selected one.
  const QItemSelectionModel* selection = fileList_->selectionModel();
  const QModelIndex current = selection->currentIndex();
  const std::vector<int> rows = SelectedFileRows();
  std::optional<int> row;
  if (current.isValid() && selection->isSelected(current))
    row = current.row();
  else if (!rows.empty())
    row = rows.front();
  std::optional<std::size_t> index;
  if (row) index = fileListModel_->ListingIndex(*row);
  listing_.Select(index);
  onFileClicked();
}

std::vector<int> MainWindow::SelectedFileRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : fileList_->selectionModel()->selectedRows())
    rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void MainWindow::onMoveFilesUp() { fileListModel_->MoveUp(SelectedFileRows()); }

void MainWindow::onMoveFilesDown() { fileListModel_->MoveDown(SelectedFileRows()); }

void MainWindow::onFileOrderChanged() {
  orderLabel_->setVisible(fileListModel_->ManualOrder());
  fileList_->scrollTo(fileList_->currentIndex());
  RebuildPreview();
}

void MainWindow::SyncFileListSelection() {
  QItemSelectionModel* selection = fileList_->selectionModel();
  const QSignalBlocker blocker(selection);
  const auto selected = listing_.Selected();
  const int row = selected ? fileListModel_->RowOf(*selected) : -1;
  if (row >= 0 && row < fileListModel_->rowCount()) {
    const QModelIndex index = fileListModel_->index(row);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    fileList_->scrollTo(index);
  } else {
    selection->clear();
  }
  fileList_->viewport()->update();
}

void MainWindow::onFileClicked() {
  for (QLineEdit* field : {validMpegField_, fileSizeField_, mpegTypeField_, bitRateField_,
                           sampleRateField_, encoderField_})
    field->clear();
  const InfoReport report = InspectFile(*mpeg_, listing_.SelectedPath());
  switch (report.Outcome) {
    case InfoReport::Status::NoFile:
      return;
    case InfoReport::Status::Missing:
    case InfoReport::Status::Unreadable:
      ShowMessage(this, InfoMessageTr(report.Outcome, listing_.SelectedPath()));
      return;
    case InfoReport::Status::Analysed:
      break;
  }
  const InfoFields& f = report.Fields;
  validMpegField_->setText(ValidMPEGTr(f.ValidMPEG));
  fileSizeField_->setText(f.ValidMPEG ? FileSizeTr(f.FileSize) : QString());
  mpegTypeField_->setText(QString::fromStdString(f.MPEGType));
  bitRateField_->setText(f.ValidMPEG ? BitRateTr(f.VBR, f.BitRate) : QString());
  sampleRateField_->setText(f.ValidMPEG ? SampleRateTr(f.SampleRate) : QString());
  encoderField_->setText(QString::fromStdString(f.Encoder));
}

void MainWindow::onFileDoubleClicked() {
  const std::string path = listing_.SelectedPath();
  if (path.empty()) return;
  OpenUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
}

void MainWindow::onRename() {
  if (TitleLines().empty()) return;
  // A folder deleted or moved since it was listed: nothing starts.
  const std::string folder = RunDirectory();
  if (!QFileInfo(QFile::decodeName(QByteArray::fromStdString(folder))).isDir()) {
    statusLabel_->setText(tr("Nothing was renamed"));
    ShowErrorBox(
        this,
        tr("The folder %1 does not exist any more; nothing was renamed").arg(ToDisplay(folder)));
    ApplyDirectoryText(false);
    return;
  }
  statusLabel_->setText(tr("Processing..."));
  RenameRequest request{PreviewPlan(), folder, TagRequested(), Tags(), journalFolder_};
  runOrder_.clear();
  frmProgress_->Execute(std::move(request), *id3v1_, RunCallbacks());
  runOrder_.clear();
  // The end sequence stopped at an error the user has seen.
  if (statusLabel_->text() == tr("Processing..."))
    statusLabel_->setText(tr("Renamed; the folder could not be read again"));
  // The keyboard works in the window again, in the titles box.
  activateWindow();
  titlesEdit_->setFocus(Qt::OtherFocusReason);
}

RenameRunCallbacks MainWindow::RunCallbacks() {
  RenameRunCallbacks callbacks;
  callbacks.ShowTagMessage = [this](const std::string& message) {
    ShowMessage(frmProgress_, QString::fromStdString(message));
  };
  callbacks.RunFinished = [this](const RenamePlan& plan, const RenameSummary& summary) {
    runOrder_.clear();
    runOrder_.reserve(summary.Outcomes.size() + plan.UnpairedNames.size());
    for (const EntryOutcome& outcome : summary.Outcomes)
      runOrder_.push_back(outcome.Renamed ? outcome.NewName : outcome.OldName);
    runOrder_.insert(runOrder_.end(), plan.UnpairedNames.begin(), plan.UnpairedNames.end());
  };
  callbacks.RefreshListing = [this] {
    try {
      RefreshListing();
    } catch (const std::exception& e) {
      throw std::runtime_error(ToUtf8(tr("Can not read the folder %1 again: %2")
                                          .arg(ToDisplay(listing_.Directory()), ErrorTr(e))));
    }
    // The files stay paired with the titles as the run paired them, so the preview shows every
    // line unchanged and a second run changes nothing.
    if (runOrder_.empty()) return;
    fileListModel_->ShowOrderOf(runOrder_);
    orderLabel_->setVisible(fileListModel_->ManualOrder());
    SyncFileListSelection();
  };
  callbacks.RebuildPreview = [this] { RebuildPreview(); };
  callbacks.SetStatusText = [this](const std::string& text) { SetStatusText(text); };
  callbacks.ShowSummary = [this](const RenameSummary& summary, const std::string& journalError) {
    ShowResultBox(frmProgress_, tr("Done!"), SummaryTr(summary.Processed, summary.Renamed),
                  RunDetails(summary, journalError));
  };
  return callbacks;
}

void MainWindow::onNumberingButtonClicked() {
  numberingAction_->setChecked(numberingButton_->isChecked());
  UpdatePreview();
}

void MainWindow::onNumberingMenuClicked() {
  numberingButton_->setChecked(numberingAction_->isChecked());
  UpdatePreview();
}

void MainWindow::onPaste() { titlesEdit_->paste(); }

void MainWindow::onClear() {
  {
    const QSignalBlocker blocker(titlesEdit_);
    titlesEdit_->clear();
  }
  RebuildPreview();
}

void MainWindow::onTagsClicked() {
  const bool on = tagsCheck_->isChecked();
  tagsPanel_->setEnabled(on);
  id3v2Check_->setEnabled(on);
  trackNumbersCheck_->setEnabled(on);
  UpdateBlankFieldsHint();
  if (on) artistEdit_->setFocus();
  ReadFileFactsWhenNeeded();
  UpdatePreview();
}

void MainWindow::onTagOptionToggled() {
  UpdateBlankFieldsHint();
  ReadFileFactsWhenNeeded();
  previewModel_->NotesChanged();
}

void MainWindow::UpdateBlankFieldsHint() {
  blankFieldsHint_->setEnabled(TagRequested() && id3v2Check_->isChecked());
}

void MainWindow::onDocs() { OpenUrl(ManualUrl(ProgramFolder())); }

void MainWindow::onAbout() { ShowAboutBox(this); }

void MainWindow::onExit() { close(); }

std::string MainWindow::DirectoryText() const { return ToBytes(directoryEdit_->text()); }

std::string MainWindow::RunDirectory() const {
  return AbsolutePath(listing_.Directory(), DirectoryText());
}

bool MainWindow::TagRequested() const { return tagsCheck_->isChecked(); }

TagFields MainWindow::Tags() const {
  return {ToUtf8(artistEdit_->text()), ToUtf8(albumEdit_->text()),
          ToUtf8(yearEdit_->text()),   ToUtf8(commentEdit_->text()),
          id3v2Check_->isChecked(),    trackNumbersCheck_->isChecked()};
}

void MainWindow::SetStatusText(const std::string& text) {
  statusLabel_->setText(QString::fromStdString(text));
}

QString MainWindow::StatusText() const { return statusLabel_->text(); }

void MainWindow::CopyPreviewSelection() {
  QModelIndexList rows = previewView_->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QStringList lines;
  for (const QModelIndex& index : rows) lines << index.data().toString();
  if (!lines.isEmpty()) QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

QString MainWindow::CountsText() {
  ApplyTitleEdits();
  return countsLabel_->text();
}

void MainWindow::UpdateUndoAction() {
  undoAction_->setEnabled(listing_.ViewCreated() &&
                          HasUndoJournal(journalFolder_, listing_.Directory()));
}

void MainWindow::onUndoLastRename() {
  UpdateUndoAction();
  if (!undoAction_->isEnabled()) return;
  const LastRun last = ReadLastRun(journalFolder_, listing_.Directory());
  QMessageBox ask(QMessageBox::Question, QString::fromUtf8(kApplicationTitle),
                  UndoQuestion(last, ToDisplay(listing_.Directory())), QMessageBox::NoButton, this);
  QPushButton* undo = ask.addButton(tr("Undo"), QMessageBox::AcceptRole);
  ask.addButton(QMessageBox::Cancel);
  ask.setDefaultButton(undo);
  FitBox(ask);
  ask.exec();
  if (ask.clickedButton() != undo) return;

  UndoResult result;
  try {
    result = UndoLastRun(journalFolder_, listing_.Directory());
  } catch (const UndoError& e) {
    UpdateUndoAction();
    ShowErrorBox(this, e);
    return;
  }
  RefreshListing();
  RebuildPreview();
  ShowResultBox(this, tr("Undone"),
                tr("Files restored: %1 of %2").arg(result.Undone).arg(result.Processed),
                UndoDetails(result));
}

void MainWindow::NameUndoAction() {
  UpdateUndoAction();
  if (!undoAction_->isEnabled()) {
    undoAction_->setText(tr("Undo Last Rename"));
    return;
  }
  const LastRun last = ReadLastRun(journalFolder_, listing_.Directory());
  if (last.NotRestored == 1)
    undoAction_->setText(tr("Undo: 1 file of the run of %1 not restored").arg(WhenText(last)));
  else if (last.NotRestored > 1)
    undoAction_->setText(tr("Undo: %1 files of the run of %2 not restored")
                             .arg(QString::number(last.NotRestored), WhenText(last)));
  else if (last.Renamed == 0)
    undoAction_->setText(tr("Undo Last Rename (%1)").arg(WhenText(last)));
  else if (last.Renamed == 1)
    undoAction_->setText(tr("Undo Rename of 1 File (%1)").arg(WhenText(last)));
  else
    undoAction_->setText(
        tr("Undo Rename of %1 Files (%2)").arg(QString::number(last.Renamed), WhenText(last)));
}

void MainWindow::onBrowse() {
  const QString chosen =
      QFileDialog::getExistingDirectory(this, tr("Select directory"), directoryEdit_->text());
  if (!chosen.isEmpty()) SetDirectoryText(chosen);
}

void MainWindow::onLoadTitles() {
  const QString path =
      QFileDialog::getOpenFileName(this, tr("Load Titles"), directoryEdit_->text(),
                                   tr("Text files (*.txt *.lst *.m3u);;All files (*)"));
  if (!path.isEmpty()) LoadTitlesFile(path);
}

void MainWindow::LoadTitlesFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowErrorBox(
        this,
        tr("Can not read the file %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return;
  }
  if (file.size() > static_cast<qint64>(kMaxTitlesBytes)) {
    ShowErrorBox(this, tr("Can not read the file %1: larger than %2 MiB")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(kMaxTitlesBytes >> 20));
    return;
  }
  const QByteArray bytes = file.read(static_cast<qint64>(kMaxTitlesBytes));
  file.close();
  const std::string text =
      DecodeTitlesText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  // One edit of the box, so its own undo brings the earlier titles back.
  QTextCursor cursor(titlesEdit_->document());
  cursor.select(QTextCursor::Document);
  cursor.insertText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void MainWindow::OpenOn(const QString& path) {
  const QFileInfo info(path);
  const QString absolute = QDir::cleanPath(info.absoluteFilePath());
  if (firstShown_) {
    Guarded(this, [this, &absolute] { OpenFile(absolute); });
    return;
  }
  startDirectory_ = absolute;
  startFile_.clear();
  if (info.isFile()) {
    startDirectory_ = QDir::cleanPath(info.absolutePath());
    startFile_ = info.fileName();
  }
}

void MainWindow::OpenFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) {
    SetDirectoryText(path);
    return;
  }
  SetDirectoryText(QDir::cleanPath(info.absolutePath()));
  ListingUpdate update(*this);
  listing_.SelectName(ToBytes(info.fileName()));
}

void MainWindow::onTerminate() {
  terminating_ = true;
  close();
}

// A folder dropped anywhere becomes the directory; a file dropped on the titles box becomes
// its titles, elsewhere it opens its folder and is selected there.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QFileInfo info(DroppedPath(event->mimeData()));
  if (info.isDir() || info.isFile()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString path = DroppedPath(event->mimeData());
  const QFileInfo info(path);
  if (!info.isDir() && !info.isFile()) return;
  event->acceptProposedAction();
  Guarded(this, [this, &path] { OpenFile(path); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
    return QMainWindow::eventFilter(watched, event);
  const bool titles = watched == titlesEdit_->viewport();
  if (!titles && watched != directoryEdit_) return QMainWindow::eventFilter(watched, event);
  auto* drop = static_cast<QDropEvent*>(event);
  const QString path = DroppedPath(drop->mimeData());
  if (path.isEmpty()) return false;  // text: the box inserts it
  const QFileInfo info(path);
  if (!info.isDir() && !info.isFile()) return false;
  drop->acceptProposedAction();
  if (type == QEvent::Drop)
    Guarded(this, [this, &info, &path, titles] {
      if (titles && info.isFile())
        LoadTitlesFile(path);
      else
        OpenFile(path);
    });
  return true;
}

std::unique_ptr<MainWindow> CreateMainWindow() {
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  try {
    return std::make_unique<MainWindow>();
  } catch (const std::exception& e) {
    ShowErrorBox(nullptr, e);
  }
  return nullptr;
}

}  // namespace tlm
