// Opening folders and titles files: the browse button, Load Titles, the program's argument and
// drops.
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
#include "core/TitleSources.h"
#include "core/TitlesText.h"
#include "core/TrackList.h"
#include "core/UndoJournal.h"
#include "platform/FileSystem.h"
#include "session/InfoPanel.h"
#include "session/TagTitles.h"
#include "ui/AboutBox.h"
#include "ui/Docs.h"
#include "ui/FileFactsReader.h"
#include "ui/FileListModel.h"
#include "ui/LineListModel.h"
#include "ui/MainWindowParts.h"
#include "ui/Messages.h"
#include "ui/MessagesTr.h"
#include "ui/ProgressDialog.h"
#include "ui/TagTitlesDialog.h"
#include "ui/Translation.h"

namespace tlm {

namespace {

// The local file or folder of a drop: the first URL, when it names a local path.
QString DroppedPath(const QMimeData* mime) {
  // Only the first URL of a drop counts. The result is empty when there is no mime data, no URL,
  // or the first URL is not a local file.
  if (!mime || !mime->hasUrls() || mime->urls().isEmpty()) return {};
  const QUrl url = mime->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

void MainWindow::onBrowse() {
  // The dialog opens at the directory box's text. A cancel returns an empty string, which leaves
  // the directory as it was.
  const QString chosen =
      QFileDialog::getExistingDirectory(this, tr("Select directory"), directoryEdit_->text());
  if (!chosen.isEmpty()) SetDirectoryText(chosen);
}

void MainWindow::onLoadTitles() {
  const QString path = QFileDialog::getOpenFileName(
      this, tr("Load Titles"), directoryEdit_->text(),
      tr("Titles files (*.txt *.lst *.cue *.m3u *.m3u8);;All files (*)"));
  // A cancelled dialog gives an empty path, and nothing is loaded.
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
  // The size is checked before anything is read, and the limit is shown in MiB by shifting right
  // 20 bits. For example, 8388608 >> 20 = 8.
  if (file.size() > static_cast<qint64>(kMaxTitlesBytes)) {
    ShowErrorBox(this, tr("Can not read the file %1: larger than %2 MiB")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(kMaxTitlesBytes >> 20));
    return;
  }
  // The read is capped at the limit, even if the file grew after the size check.
  const QByteArray bytes = file.read(static_cast<qint64>(kMaxTitlesBytes));
  file.close();
  const TitleSource source =
      ReadTitleSource(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  // A playlist that holds only paths shows an error and leaves the titles unchanged.
  if (source.Kind == TitleSourceKind::PathsOnly) {
    ShowErrorBox(this, PlaylistWithoutTitlesTr(QDir::toNativeSeparators(path)));
    return;
  }
  // A CUE sheet's performers go into the names where the fields from names take an artist.
  ReplaceTitles(tagsCheck_->isChecked()
                    ? TitlesWithPerformers(fieldsFromNamesEdit_->text().toStdString(), source)
                    : source.Text);
  // The preview takes the new lines first, then the durations that go with them.
  ApplyTitleEdits();
  PreviewChange change;
  change.SourceDurations = source.Durations;
  ApplyToPreview(change);
  ReadFileFactsWhenNeeded();
}

void MainWindow::ReplaceTitles(const std::string& text) {
  // Replacing the whole document through a cursor keeps the box's undo history. setPlainText would
  // clear it.
  QTextCursor cursor(titlesEdit_->document());
  cursor.select(QTextCursor::Document);
  cursor.insertText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void MainWindow::onTitlesFromTags() {
  // The shown names are joined to the listing's directory to form full paths. The first file's
  // tags fill the dialog's sample. An empty list stops here with an error.
  const std::vector<std::string>& names = fileListModel_->ShownNames();
  if (names.empty()) {
    ShowErrorBox(this, tr("No file is listed: open a folder with music files first."));
    return;
  }
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::string& name : names) paths.push_back(JoinPath(listing_.Directory(), name));
  // The format is kept in tagTitleFormat_ from one call to the next; only when it is empty does it
  // fall back to kDefaultTagTitleFormat.
  if (tagTitleFormat_.isEmpty())
    tagTitleFormat_ = QString::fromUtf8(kDefaultTagTitleFormat.data(),
                                        static_cast<qsizetype>(kDefaultTagTitleFormat.size()));
  TagTitlesDialog dialog(tagTitleFormat_, ReadTagValues(paths.front()), paths.size(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  tagTitleFormat_ = dialog.Format();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::vector<std::string> titles = TitlesFromTags(tagTitleFormat_.toStdString(), paths);
  QApplication::restoreOverrideCursor();
  // The titles are joined with newlines between them and none at the end.
  std::string text;
  for (const std::string& title : titles) {
    if (!text.empty()) text += '\n';
    text += title;
  }
  ReplaceTitles(text);
}

void MainWindow::OpenOn(const QString& path) {
  const QFileInfo info(path);
  const QString absolute = QDir::cleanPath(info.absoluteFilePath());
  // After the first show the path opens at once. Before that it is only stored: for /a/b/x.mp3,
  // startDirectory_ becomes /a/b and startFile_ x.mp3; for a folder, startFile_ stays empty.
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
  // Any path that is not a file, such as a folder, becomes the directory text.
  if (!info.isFile()) {
    SetDirectoryText(path);
    return;
  }
  SetDirectoryText(QDir::cleanPath(info.absolutePath()));
  // The name is selected while a ListingUpdate on this window is alive.
  ListingUpdate update(*this);
  listing_.SelectName(ToBytes(info.fileName()));
}

void MainWindow::onTerminate() {
  // The flag is set before close(), so it is already set while the close is handled.
  terminating_ = true;
  close();
}

// A folder dropped anywhere becomes the directory; a file dropped on the titles box becomes
// its titles, elsewhere it opens its folder and is selected there.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QFileInfo info(DroppedPath(event->mimeData()));
  // A drag is accepted only when the first URL is an existing local folder or file.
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
  // Only drag-enter, drag-move and drop events on the titles viewport or the directory box are
  // taken here; all others go to QMainWindow.
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
    return QMainWindow::eventFilter(watched, event);
  const bool titles = watched == titlesEdit_->viewport();
  if (!titles && watched != directoryEdit_) return QMainWindow::eventFilter(watched, event);
  // The cast holds because QDragEnterEvent and QDragMoveEvent both derive from QDropEvent.
  auto* drop = static_cast<QDropEvent*>(event);
  const QString path = DroppedPath(drop->mimeData());
  // Returning false lets the box handle a drag with no local path itself.
  if (path.isEmpty()) return false;  // text: the box inserts it
  const QFileInfo info(path);
  if (!info.isDir() && !info.isFile()) return false;
  drop->acceptProposedAction();
  // Only the drop acts. A file dropped on the titles box loads as titles, and any other accepted
  // path opens as the folder or selected file. Returning true keeps the box from taking the drop
  // itself.
  if (type == QEvent::Drop)
    Guarded(this, [this, &info, &path, titles] {
      if (titles && info.isFile())
        LoadTitlesFile(path);
      else
        OpenFile(path);
    });
  return true;
}

}  // namespace tlm
