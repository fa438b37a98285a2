// The main window's preview: the changes it hands to the preview session and what it shows of it.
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
#include "core/UndoJournal.h"
#include "platform/FileSystem.h"
#include "session/InfoPanel.h"
#include "ui/AboutBox.h"
#include "ui/Docs.h"
#include "ui/FileFactsReader.h"
#include "ui/FileListModel.h"
#include "ui/LineListModel.h"
#include "ui/MainWindowParts.h"
#include "ui/Messages.h"
#include "ui/ProgressDialog.h"
#include "ui/Translation.h"

namespace tlm {

// Shows the current preview row's tooltip in the status bar. Its line breaks become "; " so that a
// reason of several lines fits the bar's one line. A reason the bar already shows is left as it
// is.
void MainWindow::ShowCurrentPreviewReason() {
  const QModelIndex current = previewView_->currentIndex();
  QString reason = current.isValid() ? current.data(Qt::ToolTipRole).toString() : QString();
  reason.replace(QLatin1Char('\n'), QStringLiteral("; "));
  if (reason.isEmpty()) {
    // An empty reason clears the bar only while the bar still shows the reason this method put
    // there, so a message shown by other code stays.
    if (!previewReason_.isEmpty() && statusBar()->currentMessage() == previewReason_)
      statusBar()->clearMessage();
  } else if (reason != statusBar()->currentMessage()) {
    statusBar()->showMessage(reason);
  }
  // Kept even when empty, so the next empty reason does not clear a message this method did not
  // show.
  previewReason_ = reason;
}

std::vector<std::string> MainWindow::TitleLines() const {
  // The document separates its blocks by paragraph separators, which end title lines as tlm
  // reads them.
  const QByteArray utf8 = titlesEdit_->document()->toRawText().toUtf8();
  // The returned strings hold their own bytes, so the view into the local utf8 array ends with
  // this call.
  return SplitTitleLines(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// Each edit of the titles box goes through UpdatePreview, which patches only the replaced lines
// when it can.
void MainWindow::onTitlesChanged() { UpdatePreview(); }

PreviewFolder MainWindow::FolderForPreview() const {
  // The listing's last read stands for the directory; nothing is read again.
  return {listing_.Directory(),
          InspectDirectoryText(RunDirectory(), listing_.Directory(), listing_.EntryNames())};
}

// Braced in the order of PreviewOptions' members, so a member added or moved there must be placed
// here to match.
PreviewOptions MainWindow::OptionsForPreview() const {
  return {trimLeftSpin_->value(), trimRightSpin_->value(), numberingButton_->isChecked(),
          cleanTitlesCheck_->isChecked(), NumberWidth()};
}

// Positional like OptionsForPreview. Whether the tag fields fit Latin-1 is checked anew each time
// the tags are sent.
PreviewTags MainWindow::TagsForPreview() const {
  return {TagRequested(), id3v2Check_->isChecked(), ToUtf8(yearEdit_->text()),
          tlm::TagFieldsFitLatin1(Tags()), FieldsFromNamesPattern()};
}

// Sends the session every shown name and every title line, so nothing of the preview built before
// is patched. Names points at the model's own list, and the change is applied before this method
// returns.
void MainWindow::RebuildPreview() {
  PreviewChange change;
  change.Names = &fileListModel_->ShownNames();
  change.Titles = titleEdits_->ReadAll();
  change.Repredict = true;
  ApplyToPreview(change);
}

// Patches the preview with the lines the titles box replaced since the last take. Take is called
// only once the preview is built. An unbuilt preview, or a take that gives no replacement, falls
// back to a full rebuild. Names are sent again only while the listing has changed since the
// preview last reset.
void MainWindow::UpdatePreview() {
  const TitleEdits::Replacement* edit = preview_.Built() ? titleEdits_->Take() : nullptr;
  if (!edit) return RebuildPreview();
  PreviewChange change;
  change.Edit = TitleReplacement{edit->First, edit->Removed, edit->Added};
  if (previewListingStale_) change.Names = &fileListModel_->ShownNames();
  change.Repredict = true;
  ApplyToPreview(change);
}

// Brings pending title edits into the preview without predicting again, as PreviewPlan needs
// before it plans, and returns at once with nothing pending. An unbuilt preview or a changed
// listing takes UpdatePreview's path instead, which also sends the names.
void MainWindow::ApplyTitleEdits() {
  if (!titleEdits_->Pending()) return;
  if (!preview_.Built() || previewListingStale_) return UpdatePreview();
  const TitleEdits::Replacement* edit = titleEdits_->Take();
  if (!edit) return RebuildPreview();
  // Only the lines the edits touched, unless the folder changed under the preview.
  PreviewChange change;
  change.Edit = TitleReplacement{edit->First, edit->Removed, edit->Added};
  ApplyToPreview(change);
}

// Every change carries the current options, tags and folder, so the session always works from what
// the boxes show now.
void MainWindow::ApplyToPreview(PreviewChange& change) {
  change.Options = OptionsForPreview();
  change.Tags = TagsForPreview();
  change.Folder = FolderForPreview();
  const PreviewResult result = preview_.Apply(change);
  // A reset means the preview was built afresh. The listing is no longer stale, the directory box
  // is marked by whether its text matches the listing, and the need to read file facts is judged
  // again.
  if (result.Reset) {
    previewListingStale_ = false;
    MarkDirectoryBox(preview_.Folder().State.TextMatchesListing);
    ReadFileFactsWhenNeeded();
    // The first reset hands the model the session; later ones only tell it to reload.
    if (previewModel_->ShowsPreview())
      previewModel_->Reset();
    else
      previewModel_->AttachPreview(&preview_);
  } else {
    // Otherwise only the rows the session reports as changed are redrawn, and notes only when they
    // changed.
    previewModel_->RowsChanged(result.Rows);
    if (result.NotesChanged) previewModel_->NotesChanged();
  }
  UpdateCounts();
  UpdateUndoAction();
}

// Pending title edits go in first, so the plan renames by the text the titles box holds now.
RenamePlan MainWindow::PreviewPlan() {
  ApplyTitleEdits();
  return preview_.Plan();
}

// Files come from the listing and titles from the preview. With 12 files, 10 titles, 2 failing
// lines and 1 differing duration, the label reads "12 files, 10 titles, 2 will fail, 1 duration
// differs". A count of zero leaves its part out.
void MainWindow::UpdateCounts() {
  const PreviewCounts shown = preview_.Counts();
  QString counts = CountsOf(listing_.Count(), shown.Titles);
  if (shown.WillFail > 0) counts = tr("%1, %2 will fail").arg(counts).arg(shown.WillFail);
  if (shown.DurationsDiffer > 0)
    counts = QStringLiteral("%1, %2").arg(counts, DurationsDifferText(shown.DurationsDiffer));
  countsLabel_->setText(counts);
}

// Called when file facts arrive. The change carries only FactsArrived, so options, tags and folder
// are not sent again. Counts are redrawn when notes changed or any duration differs.
void MainWindow::UpdateFileFactMarks() {
  PreviewChange change;
  change.FactsArrived = true;
  const PreviewResult result = preview_.Apply(change);
  if (result.NotesChanged) previewModel_->NotesChanged();
  if (result.Counts.DurationsDiffer > 0 || result.NotesChanged) UpdateCounts();
}

void MainWindow::onCleanTitlesClicked() { RebuildPreview(); }

// A tag box changes only the tags, so only notes may change; rows and counts are left alone.
void MainWindow::onTagFieldChanged() {
  PreviewChange change;
  change.Tags = TagsForPreview();
  if (preview_.Apply(change).NotesChanged) previewModel_->NotesChanged();
}

// A name that will fail gives one note with that reason alone, its second member false and no side
// text. Otherwise the note joins the kept-ID3v2 reason, each rename warning and the duration
// warning, one per line. It also carries the durations side by side as its third member.
std::optional<LineListModel::Note> MainWindow::PreviewNoteText(std::size_t row) const {
  const std::optional<PreviewNote> note = preview_.Note(row);
  if (!note) return std::nullopt;
  switch (note->Reason) {
    case PreviewNote::Illegal::Slash:
      return LineListModel::Note{tr("Will fail: the name holds \"/\""), false, {}};
    case PreviewNote::Illegal::TooLong:
      return LineListModel::Note{
          tr("Will fail: the name is too long for the file system"), false, {}};
    case PreviewNote::Illegal::None:
      break;
  }
  QStringList warnings;
  if (note->KeptID3v2 != ID3v2Kept::None) warnings << ID3v2KeptTr(note->KeptID3v2, note->KeptFrame);
  const QString pattern = fieldsFromNamesEdit_->text();
  // The NameDoesNotMatch warning names the pattern as the box shows it at this moment.
  for (const RenameWarning warning : note->Warnings) warnings << WarningTr(warning, pattern);
  QString side;
  if (note->Duration) {
    warnings << DurationWarningTr(*note->Duration);
    side = DurationsSideBySideTr(*note->Duration);
  }
  // Each warning is a line of the tooltip, begun with a capital as the tooltip's other lines.
  for (QString& warning : warnings)
    if (!warning.isEmpty()) warning[0] = warning[0].toUpper();
  // With no warning and no duration this is still a note, with empty text.
  return LineListModel::Note{warnings.join(QLatin1Char('\n')), true, side};
}

// Facts of the whole listing are read when tags are to be written or the preview asks for them.
// Otherwise any reading under way is stopped.
void MainWindow::ReadFileFactsWhenNeeded() {
  if (TagRequested() || preview_.WantsFacts())
    factsReader_->ReadListing(listing_.Listing());
  else
    factsReader_->Stop();
}

// selectedRows lists rows in the order they were selected, so they are sorted by row and copied in
// the list's order, one display text per line. With nothing selected the clipboard keeps what it
// had.
void MainWindow::CopyPreviewSelection() {
  QModelIndexList rows = previewView_->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QStringList lines;
  for (const QModelIndex& index : rows) lines << index.data().toString();
  if (!lines.isEmpty()) QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

}  // namespace tlm
