// The main window's folder pane: the directory box, the mask, the file list and the MPEG
// information panel.
#include "ui/MainWindow.h"
#include "ui/MessagesTr.h"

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
#include "core/TrackList.h"
#include "core/UndoJournal.h"
#include "platform/FileSystem.h"
#include "session/InfoPanel.h"
#include "ui/AboutBox.h"
#include "ui/DirectoryText.h"
#include "ui/Docs.h"
#include "ui/FileFactsReader.h"
#include "ui/FileListModel.h"
#include "ui/LineListModel.h"
#include "ui/MainWindowParts.h"
#include "ui/Messages.h"
#include "ui/ProgressDialog.h"
#include "ui/Translation.h"

namespace tlm {

namespace {

// A dynamic property on the directory box recording whether the red frame is on; MarkDirectoryBox
// compares against it to skip restyling that would change nothing.
constexpr char kMarkedProperty[] = "marked";

}  // namespace

void MainWindow::onMaskChanged() {
  {
    // The block ends the ListingUpdate before previewListingStale_ is read below.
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
    // The blocker keeps setText from running onDirectoryChanged, which would apply the text once
    // more as typing and swallow its error; the explicit apply follows.
    const QSignalBlocker blocker(directoryEdit_);
    directoryEdit_->setText(text);
  }
  ApplyDirectoryText(true);
}

void MainWindow::ApplyDirectoryText(bool explicitAction) {
  try {
    ListingUpdate update(*this);
    // The ListingUpdate lives inside the try, so it has ended before the catch or the success path
    // runs.
    ApplyPath(listing_, LongNameForm(DirectoryText(), listing_.Directory()));
  } catch (const std::exception& e) {
    // The error text is kept so that UpdateFileListHint hides the empty-list hint and
    // MarkDirectoryBox shows the error.
    directoryError_ = ToUtf8(ErrorBoxText(ErrorTr(e)));
    UpdateFileListHint();
    MarkDirectoryBox(false);
    // Only an explicit action rethrows, so typing marks the box while a chosen folder ends in the
    // error box.
    if (explicitAction) throw;
    return;
  }
  directoryError_.clear();
  UpdateFileListHint();
  UpdatePreview();
}

void MainWindow::UpdateFileListHint() {
  // A folder that cannot be read says so in the directory box instead.
  const bool empty = listing_.Shown() && listing_.Count() == 0 && directoryError_.empty();
  if (empty) {
    const QString mask = ToDisplay(listing_.Mask());
    const std::size_t others = listing_.FileCount();
    if (others == 0)
      fileListHint_->setText(tr("No file matches %1").arg(mask));
    else if (others == 1)
      fileListHint_->setText(tr("No file matches %1; 1 other file").arg(mask));
    else
      fileListHint_->setText(
          tr("No file matches %1; %2 other files").arg(mask, QString::number(others)));
  }
  fileListHint_->setVisible(empty);
  // The hint also becomes the list's accessible description, so a screen reader learns why the
  // list is empty.
  fileList_->setAccessibleDescription(empty ? fileListHint_->text() : QString());
}

void MainWindow::MarkDirectoryBox(bool textMatchesListing) {
  QString problem;
  // A failure to read the folder takes precedence over a box text that names another folder than
  // the list shows.
  if (!directoryError_.empty())
    problem = ToDisplay(directoryError_);
  else if (!textMatchesListing)
    problem = tr("No such folder; the list shows %1").arg(ToDisplay(listing_.Directory()));
  const bool marked = !problem.isEmpty();
  // Nothing is redone when the mark and its tooltip already match. This keeps each keystroke from
  // resetting the style sheet and showing the status message again; an unmarked box returns
  // without comparing tooltips.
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
  // Selection changes made while the listing is being rebuilt are ignored; SyncFileListSelection
  // puts the selection back afterwards.
  if (inListingUpdate_) return;
  // The panel shows the file the user went to last, or else the first selected one.
  const QItemSelectionModel* selection = fileList_->selectionModel();
  const QModelIndex current = selection->currentIndex();
  const std::vector<int> rows = SelectedFileRows();
  std::optional<int> row;
  // The current row counts only when it is itself selected. For example, with rows 2 and 5
  // selected and the current row 7 unselected, row 2 is shown, since the rows are sorted.
  if (current.isValid() && selection->isSelected(current))
    row = current.row();
  else if (!rows.empty())
    row = rows.front();
  std::optional<std::size_t> index;
  // A view row is mapped to its listing index, since a manual order can put files in a different
  // order from the listing.
  if (row) index = fileListModel_->ListingIndex(*row);
  listing_.Select(index);
  onFileClicked();
}

std::vector<int> MainWindow::SelectedFileRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : fileList_->selectionModel()->selectedRows())
    rows.push_back(index.row());
  // selectedRows follows the order of selection, so the rows are sorted before MoveUp and MoveDown
  // get them.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void MainWindow::onMoveFilesUp() { fileListModel_->MoveUp(SelectedFileRows()); }

void MainWindow::onMoveFilesDown() { fileListModel_->MoveDown(SelectedFileRows()); }

void MainWindow::onFileOrderChanged() {
  orderLabel_->setVisible(fileListModel_->ManualOrder());
  fileList_->scrollTo(fileList_->currentIndex());
  // A new file order changes the plan, so it is built afresh rather than patched.
  RebuildPreview();
}

void MainWindow::SyncFileListSelection() {
  QItemSelectionModel* selection = fileList_->selectionModel();
  // The blocker keeps the selection made here from running onFileSelectionChanged again.
  const QSignalBlocker blocker(selection);
  const auto selected = listing_.Selected();
  // No selected file, or a row outside the model, clears the selection instead.
  const int row = selected ? fileListModel_->RowOf(*selected) : -1;
  if (row >= 0 && row < fileListModel_->rowCount()) {
    const QModelIndex index = fileListModel_->index(row);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    fileList_->scrollTo(index);
  } else {
    selection->clear();
  }
  // The viewport is repainted because the blocked selection model sends no change signal of its
  // own.
  fileList_->viewport()->update();
}

void MainWindow::onFileClicked() {
  const std::array<QLineEdit*, 6> fields = {validMpegField_, fileSizeField_,   mpegTypeField_,
                                            bitRateField_,   sampleRateField_, encoderField_};
  // The fields are emptied first, so a missing or unreadable file leaves none of the previous
  // file's values.
  for (QLineEdit* field : fields) field->clear();
  const InfoReport report = InspectFile(*mpeg_, listing_.SelectedPath());
  // The rows' captions follow the kind of file the panel describes.
  for (std::size_t row = 0; row < fields.size(); ++row) {
    const QString caption =
        report.Native ? NativeCaptionTr(kNativeInfoRows[row]) : mpegCaptions_[row];
    infoCaptions_[row]->setText(caption);
    fields[row]->setAccessibleName(CaptionName(caption));
  }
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
  if (report.Native) {
    // A natively read file fills every row from its properties and skips the MPEG fields.
    for (std::size_t row = 0; row < fields.size(); ++row)
      fields[row]->setText(NativeValueTr(kNativeInfoRows[row], report.Native->Properties));
    return;
  }
  const InfoFields& f = report.Fields;
  validMpegField_->setText(ValidMPEGTr(f.ValidMPEG));
  // The size, bit rate and sample rate are shown only for a valid MPEG file; the type and encoder
  // are shown in every case.
  fileSizeField_->setText(f.ValidMPEG ? FileSizeTr(f.FileSize) : QString());
  mpegTypeField_->setText(QString::fromStdString(f.MPEGType));
  bitRateField_->setText(f.ValidMPEG ? BitRateTr(f.VBR, f.BitRate) : QString());
  sampleRateField_->setText(f.ValidMPEG ? SampleRateTr(f.SampleRate) : QString());
  encoderField_->setText(QString::fromStdString(f.Encoder));
}

void MainWindow::onFileDoubleClicked() {
  const std::string path = listing_.SelectedPath();
  // With no file selected, a double-click opens nothing.
  if (path.empty()) return;
  OpenUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
}

}  // namespace tlm
