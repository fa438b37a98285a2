// The main window's making and wiring, its commands, and the rename and undo runs.
#include "ui/MainWindow.h"

#include <QAction>
#include <QActionGroup>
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
#include "ui/DirectoryText.h"
#include "ui/Docs.h"
#include "ui/FileFactsReader.h"
#include "ui/FileListModel.h"
#include "ui/LineListModel.h"
#include "ui/MainWindowParts.h"
#include "ui/Messages.h"
#include "ui/RunController.h"
#include "ui/Translation.h"

namespace tlm {

namespace {

constexpr int kHintPauseMs = 10000;
constexpr int kFrameSettleMs = 200;

}  // namespace

// The settings are loaded before any control exists, so a settings file that cannot be read throws
// out of the constructor before a widget is made. onCreated runs before ConnectHandlers, so the
// mask and folder it applies reach the listing directly, not through onMaskChanged or
// onDirectoryChanged.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), listing_(CurrentDirectory()) {
  setObjectName(QStringLiteral("frmMain"));
  OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  settings_ = std::make_unique<SettingsStore>(
      SettingsFilePath(ProgramFolder(), SettingsEnvironment::FromProcess(CurrentDirectory())));
  settings_->Load();

  // RunController is a friend and works on this window's members through the reference it is given
  // here.
  run_ = new RunController(*this);
  // Parented to the window, so Qt deletes the reader together with it.
  factsReader_ = new FileFactsReader(this);
  CreateControls();
  onCreated();
  ConnectHandlers();
}

MainWindow::~MainWindow() {
  // The preview's notes read this window's members, which go before the view does.
  previewModel_->NoteFor = nullptr;
  // The background reading stops before the settings are stored and before the members it reports
  // into are destroyed.
  factsReader_->Stop();
  // settingsStored_ tells whether closing has already stored the settings; Guarded gets no parent
  // widget here because the window is being torn down.
  if (!settingsStored_) Guarded(nullptr, [this] { StoreSettings(); });
  onDestroyed();
  // The settings file is written last, after the store above and after mpeg_ is released;
  // FlushSettings is noexcept, so nothing escapes the destructor.
  FlushSettings();
}

// Turns a member function pointer into a slot that runs it under Guarded, so an exception from any
// wired handler ends in the error box instead of unwinding through Qt's event loop.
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
  // TitleEdits is built on the titles document before contentsChange is connected, so every edit
  // from here on is noted.
  titleEdits_ = std::make_unique<TitleEdits>(titlesEdit_->document());
  // A single-shot timer with interval 0 fires on a later turn of the event loop. The several
  // contentsChange signals of one edit each restart it, so three noted changes still lead to one
  // ApplyTitleEdits.
  titleEditsTimer_ = new QTimer(this);
  titleEditsTimer_->setSingleShot(true);
  titleEditsTimer_->setInterval(0);
  connect(titlesEdit_->document(), &QTextDocument::contentsChange, this,
          [this](int position, int removed, int added) {
            // The range is noted before the timer restarts, so ApplyTitleEdits always finds every
            // change made since its last run.
            titleEdits_->Note(position, removed, added);
            titleEditsTimer_->start();
          });
  connect(titleEditsTimer_, &QTimer::timeout, this, Handler(&MainWindow::ApplyTitleEdits));
  // Both trim boxes share onTitlesChanged, as the declaration notes.
  connect(trimLeftSpin_, &QSpinBox::valueChanged, this, Handler(&MainWindow::onTitlesChanged));
  connect(trimRightSpin_, &QSpinBox::valueChanged, this, Handler(&MainWindow::onTitlesChanged));
  connect(renameAction_, &QAction::triggered, this, Handler(&MainWindow::onRename));
  connect(numberingButton_, &QToolButton::clicked, this,
          Handler(&MainWindow::onNumberingButtonClicked));
  // Only the menu's own use of the item; the toolbar button has its handler above.
  connect(optionsMenu_, &QMenu::triggered, this, [this](QAction* a) {
    // QMenu::triggered fires for every action in the menu, so only the numbering item is passed
    // on.
    if (a == numberingAction_) Guarded(this, [this] { onNumberingMenuClicked(); });
  });
  connect(pasteButton_, &QPushButton::clicked, this, Handler(&MainWindow::onPaste));
  connect(clearButton_, &QPushButton::clicked, this, Handler(&MainWindow::onClear));
  connect(tagsCheck_, &QCheckBox::clicked, this, Handler(&MainWindow::onTagsClicked));
  connect(cleanTitlesCheck_, &QCheckBox::clicked, this, Handler(&MainWindow::onCleanTitlesClicked));
  connect(numberWidthGroup_, &QActionGroup::triggered, this,
          Handler(&MainWindow::onNumberWidthChosen));
  connect(factsReader_, &FileFactsReader::FactsArrived, this,
          Handler(&MainWindow::UpdateFileFactMarks));
  connect(moveUpAction_, &QAction::triggered, this, Handler(&MainWindow::onMoveFilesUp));
  connect(moveDownAction_, &QAction::triggered, this, Handler(&MainWindow::onMoveFilesDown));
  // OnOrderChanged is a plain callback, not a Qt signal, so it gets its own Guarded wrapper
  // instead of going through Handler.
  fileListModel_->OnOrderChanged = [this] { Guarded(this, [this] { onFileOrderChanged(); }); };
  for (QCheckBox* option : {id3v2Check_, trackNumbersCheck_})
    connect(option, &QCheckBox::toggled, this, Handler(&MainWindow::onTagOptionToggled));
  for (QLineEdit* field : {artistEdit_, albumEdit_, yearEdit_, commentEdit_, fieldsFromNamesEdit_})
    connect(field, &QLineEdit::textChanged, this, Handler(&MainWindow::onTagFieldChanged));
  // The note captures this, which is why the destructor sets NoteFor to null first. The outcome is
  // ignored, so the note depends on the row alone.
  previewModel_->NoteFor = [this](std::size_t row, Outcome) { return PreviewNoteText(row); };
  preview_.FactsOf = [this](const std::string& path) { return factsReader_->Find(path); };
  connect(docsAction_, &QAction::triggered, this, Handler(&MainWindow::onDocs));
  connect(aboutAction_, &QAction::triggered, this, Handler(&MainWindow::onAbout));
  connect(exitAction_, &QAction::triggered, this, Handler(&MainWindow::onExit));
  connect(undoAction_, &QAction::triggered, this, Handler(&MainWindow::onUndoLastRename));
  connect(loadTitlesAction_, &QAction::triggered, this, Handler(&MainWindow::onLoadTitles));
  connect(titlesFromTagsAction_, &QAction::triggered, this, Handler(&MainWindow::onTitlesFromTags));
  // The undo command is renamed each time the File menu is about to open, so its text names the
  // run it would undo at that moment.
  connect(fileMenu_, &QMenu::aboutToShow, this, Handler(&MainWindow::NameUndoAction));
  connect(copyPreviewAction_, &QAction::triggered, this,
          Handler(&MainWindow::CopyPreviewSelection));
  // The current line's reason reaches the keyboard's user too, not only the mouse's.
  connect(previewView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          Handler(&MainWindow::ShowCurrentPreviewReason));
  // After a reset the current line may be a different one, so its reason is shown again.
  connect(previewModel_, &QAbstractItemModel::modelReset, this,
          Handler(&MainWindow::ShowCurrentPreviewReason));
  // A row change refreshes the status bar only when it covers the current line. For example, with
  // rows 3 to 7 changed, current row 5 refreshes and row 9 does not. No current line gives row -1,
  // which is never inside the range.
  connect(previewModel_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& first, const QModelIndex& last) {
            const int row = previewView_->currentIndex().row();
            if (row >= first.row() && row <= last.row())
              Guarded(this, [this] { ShowCurrentPreviewReason(); });
          });
}

void MainWindow::onCreated() {
  // The mask is set before the first ApplyPath, so the first listing is already filtered.
  listing_.SetMask(ToBytes(maskEdit_->text()));
  // Guarded keeps a bad starting folder from stopping the window's creation; it ends in the error
  // box instead.
  Guarded(this, [this] {
    ListingUpdate update(*this);
    ApplyPath(listing_, LongNameForm(DirectoryText(), listing_.Directory()));
  });
  // onFileClicked dereferences mpeg_, so it must exist before the first selection; onDestroyed
  // releases it.
  mpeg_ = std::make_unique<TMPEGaudio>();
  previewView_->setToolTip(
      tr("Here is a list of files after renaming. \nIf it satisfies you, you can press 'Rename' "
         "button.\nUndo Last Rename in the File menu (Ctrl+Z) puts the old names back."));
  // Only widgets that carry a tooltip at this point get the ten-second pause; a widget without one
  // keeps Qt's default.
  for (QWidget* w : findChildren<QWidget*>())
    if (!w->toolTip().isEmpty()) w->setToolTipDuration(kHintPauseMs);
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
}

void MainWindow::onDestroyed() { mpeg_.reset(); }

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // firstShown_ limits this setup to the first show; later shows, such as restoring from
  // minimised, skip it.
  if (firstShown_) return;
  firstShown_ = true;
  Guarded(this, [this] {
    ListingUpdate update(*this);
    listing_.Show();
  });
  // RestoreSettings runs after listing_.Show(), so the stored values apply to a listing that is
  // already shown.
  Guarded(this, [this] { RestoreSettings(); });
  // The window system frames the window only now; a first start that guessed the frame too
  // small is fitted again.
  if (!placementRestored_) QTimer::singleShot(kFrameSettleMs, this, [this] { FitOnScreen(); });
  // The argument's folder is applied after the stored settings, so it wins over the stored folder.
  // SetDirectoryText throws on failure, which ends this lambda before a file is selected.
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

void MainWindow::onRename() { run_->Rename(); }

void MainWindow::onNumberingButtonClicked() {
  // setChecked emits neither clicked nor triggered, so mirroring the state does not call the other
  // handler back.
  numberingAction_->setChecked(numberingButton_->isChecked());
  UpdatePreview();
}

void MainWindow::onNumberingMenuClicked() {
  numberingButton_->setChecked(numberingAction_->isChecked());
  UpdatePreview();
}

void MainWindow::onNumberWidthChosen() { UpdatePreview(); }

int MainWindow::NumberWidth() const {
  const QAction* checked = numberWidthGroup_->checkedAction();
  // With no action checked, kDefaultNumberWidth is the width.
  return checked ? checked->data().toInt() : kDefaultNumberWidth;
}

void MainWindow::SetNumberWidth(int width) {
  // The group lets one action be checked, so checking the match unchecks the rest; a width with no
  // matching action leaves the choice unchanged.
  for (QAction* choice : numberWidthGroup_->actions())
    if (choice->data().toInt() == width) choice->setChecked(true);
}

void MainWindow::onPaste() { titlesEdit_->paste(); }

void MainWindow::onClear() {
  {
    const QSignalBlocker blocker(titlesEdit_);
    titlesEdit_->clear();
  }
  // The clear is followed by a full rebuild of the plan, not by the narrower path of title edits.
  RebuildPreview();
}

void MainWindow::onTagsClicked() {
  const bool on = tagsCheck_->isChecked();
  tagsPanel_->setEnabled(on);
  id3v2Check_->setEnabled(on);
  trackNumbersCheck_->setEnabled(on);
  UpdateBlankFieldsHint();
  // Focus goes to the first tag field only when the tags are switched on.
  if (on) artistEdit_->setFocus();
  // Switching tags on may be what makes the file facts needed.
  ReadFileFactsWhenNeeded();
  UpdatePreview();
}

void MainWindow::onTagOptionToggled() {
  UpdateBlankFieldsHint();
  ReadFileFactsWhenNeeded();
  onTagFieldChanged();
}

void MainWindow::UpdateBlankFieldsHint() {
  // The hint is usable only while tags are on and ID3v2 is checked.
  blankFieldsHint_->setEnabled(TagRequested() && id3v2Check_->isChecked());
}

void MainWindow::onDocs() { OpenUrl(ManualUrl(ProgramFolder())); }

void MainWindow::onAbout() { ShowAboutBox(this); }

void MainWindow::onExit() { close(); }

std::string MainWindow::DirectoryText() const { return ToBytes(directoryEdit_->text()); }

std::string MainWindow::RunDirectory() const {
  // A relative box text is resolved against the folder the list shows, so the run renames where
  // the list looks.
  return AbsolutePath(listing_.Directory(), DirectoryText());
}

bool MainWindow::TagRequested() const { return tagsCheck_->isChecked(); }

TagFields MainWindow::Tags() const {
  // The brace list follows TagFields' member order: four text fields, then the ID3v2 and
  // track-number flags.
  return {ToUtf8(artistEdit_->text()), ToUtf8(albumEdit_->text()),
          ToUtf8(yearEdit_->text()),   ToUtf8(commentEdit_->text()),
          id3v2Check_->isChecked(),    trackNumbersCheck_->isChecked()};
}

std::string MainWindow::FieldsFromNamesPattern() const {
  return ToUtf8(fieldsFromNamesEdit_->text());
}

void MainWindow::SetStatusText(const std::string& text) {
  statusLabel_->setText(QString::fromStdString(text));
}

void MainWindow::UpdateUndoAction() { run_->UpdateUndoAction(); }

void MainWindow::onUndoLastRename() { run_->UndoLastRename(); }

void MainWindow::NameUndoAction() { run_->NameUndoAction(); }

ProgressDialog& MainWindow::Progress() { return run_->Progress(); }

std::unique_ptr<MainWindow> CreateMainWindow() {
  // The desktop file name is set before the window is made.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  try {
    return std::make_unique<MainWindow>();
  } catch (const std::exception& e) {
    // A failure in the constructor, such as an unreadable settings file, is shown with no parent
    // window and gives a null pointer, which the caller must check.
    ShowErrorBox(nullptr, e);
  }
  return nullptr;
}

}  // namespace tlm
