// The main window: the three panes, the commands, the preview and the MPEG information panel.
#pragma once

#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QUrl>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/SettingsStore.h"
#include "core/RenamePlan.h"
#include "core/RenameRun.h"
#include "formats/mpeg/MPEGaudio.h"
#include "session/PreviewSession.h"
#include "ui/FolderView.h"
#include "ui/LineListModel.h"
#include "ui/TitleEdits.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTimer;
class QToolButton;
class QWidget;

namespace tlm {

class FileFactsReader;
class FileListModel;
class ProgressDialog;
class RunController;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Reads the settings file before the controls are made; a file that cannot be read or
  // parsed throws SettingsError and the window is not created (the file stays untouched).
  explicit MainWindow(QWidget* parent = nullptr);
  // Stores the settings if closing has not, then writes the settings file; an error while
  // writing it is shown in the error box.
  ~MainWindow() override;

  // Event handlers.
  void onCreated();
  void onResized();
  void onDestroyed();
  void onTitlesChanged();  // also serves both trim boxes
  void onMaskChanged();
  void onDirectoryChanged();
  void onFileClicked();
  void onFileDoubleClicked();
  void onRename();
  void onNumberingButtonClicked();
  void onNumberingMenuClicked();
  void onPaste();
  void onClear();
  void onTagsClicked();
  void onDocs();
  void onAbout();
  void onExit();
  void onUndoLastRename();
  void onLoadTitles();
  void onTitlesFromTags();
  void onBrowse();  // the folder chooser: the browse button and Ctrl+O
  void onTagFieldChanged();
  void onCleanTitlesClicked();
  void onNumberWidthChosen();
  void onMoveFilesUp();    // Alt+Up in the file list
  void onMoveFilesDown();  // Alt+Down in the file list
  void onTagOptionToggled();

  // Opens the window on a directory (the program's argument): the directory box gets the text
  // once the window shows, after the stored settings. A file opens its folder and is selected.
  void OpenOn(const QString& path);
  // Ends the program on a termination signal: stores and writes the settings now, a failure
  // reported on standard error instead of in a box, and closes the window.
  void onTerminate();
  // Sets the titles box to the titles of a titles file (text, a CUE sheet, a playlist), whose
  // durations, if any, go to the duration check.
  void LoadTitlesFile(const QString& path);
  // Sets the titles box's text in one edit, so that the box's own undo brings the earlier back.
  void ReplaceTitles(const std::string& text);

  // Shows the plan, marked, with the counts, after the options, the listing or the folder
  // changed: the title lines the preview holds stay, with the edits not shown yet.
  void UpdatePreview();
  std::string DirectoryText() const;  // the directory box's own text
  // The directory box's text taken from the listed folder when relative: where the run renames.
  std::string RunDirectory() const;
  bool TagRequested() const;
  TagFields Tags() const;
  // The pattern of "Fields from names" (UTF-8).
  std::string FieldsFromNamesPattern() const;
  void SetStatusText(const std::string& text);

  SettingsStore& Settings() { return *settings_; }

  // Hands a file to the desktop's "open" verb.
  std::function<void(const QUrl&)> OpenUrl;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class ListingUpdate;
  // The directory box's tooltip while its text names the listed folder.
  static QString DirectoryHint();
  // Builds the plan afresh and shows it, marked, with the counts; Rename runs this plan.
  void RebuildPreview();
  // The plan the preview shows, with the edits of the titles not shown yet.
  RenamePlan PreviewPlan();
  void RefreshListing();
  std::vector<std::string> TitleLines() const;
  ProgressDialog& Progress();
  // Puts the folder into the directory box and selects the file in the list.
  void OpenFile(const QString& path);
  // The preview's current line: its reason in the status bar.
  void ShowCurrentPreviewReason();

  void CreateControls();
  QWidget* CreateFilesPane();
  QWidget* CreateTitlesPane();
  QWidget* CreatePreviewPane();
  void CreateMenuAndToolbar();
  void CreateFocusChain();
  void ConnectHandlers();
  // Wraps a handler so that its errors end in the error box.
  std::function<void()> Handler(void (MainWindow::*handler)());

  // The frame that the window system puts around the window, or a guess before it has.
  QMargins FrameMargins() const;
  // Brings a window whose frame reaches past its screen's free area back onto it.
  void FitOnScreen();
  // Gives the window this inside rectangle, its frame around it.
  void PlaceInside(const QRect& inside);
  void RestoreSettings();
  // Puts a folder into the directory box as an explicit action: a failure throws, so that it
  // ends in the error box.
  void SetDirectoryText(const QString& text);
  void ApplyDirectoryText(bool explicitAction);
  // A red frame, a tooltip and a status bar message while the listing failed or shows another
  // folder than the box names.
  void MarkDirectoryBox(bool textMatchesListing);
  // The empty file list says that the mask matches no file, and how many other files there are.
  void UpdateFileListHint();
  void StoreSettings();
  void FlushSettings() noexcept;

  void onFileSelectionChanged();
  void onFileOrderChanged();
  void SyncFileListSelection();
  // The rows of the file list that are selected.
  std::vector<int> SelectedFileRows() const;
  void UpdateCounts();
  // New file facts are known: the preview's marks and the counts follow.
  void UpdateFileFactMarks();
  // Hands a change to the preview and shows what it changed.
  void ApplyToPreview(PreviewChange& change);
  void CopyPreviewSelection();
  void UpdateUndoAction();
  // The preview's note on a line in the window's words.
  std::optional<LineListModel::Note> PreviewNoteText(std::size_t row) const;
  // Shows the edits of the titles made since the preview was last shown: only the lines they
  // touched, unless something else changed that the preview rests on.
  void ApplyTitleEdits();
  PreviewFolder FolderForPreview() const;
  PreviewOptions OptionsForPreview() const;
  PreviewTags TagsForPreview() const;
  // Enables the undo command and names the run it would undo.
  void NameUndoAction();

  std::unique_ptr<SettingsStore> settings_;
  FolderView listing_;  // the folder the file list shows, and the selected file
  std::unique_ptr<TMPEGaudio> mpeg_;
  RunController* run_ = nullptr;  // the rename run and its undo
  friend class RunController;
  bool firstShown_ = false;
  bool settingsStored_ = false;
  bool placementRestored_ = false;
  std::string directoryError_;  // the last failure to apply the directory text
  bool inListingUpdate_ = false;

  PreviewSession preview_;  // the plan the preview shows, with its statuses and notes
  std::unique_ptr<TitleEdits> titleEdits_;
  QTimer* titleEditsTimer_ = nullptr;  // merges the edits made before the preview catches up
  bool previewListingStale_ = false;   // the listing was read again since the preview was built

  // The listed files' durations, ID3v2 titles and tag facts, read in the background, off the
  // typing path.
  FileFactsReader* factsReader_ = nullptr;
  // Reads the listing's files while the tags, the duration check or the ID3v2 title warning
  // need them.
  void ReadFileFactsWhenNeeded();
  // The checked width of the number (kNumberWidthByFiles, 2, 3 or 4) and checking one.
  int NumberWidth() const;
  void SetNumberWidth(int width);
  // The hint on blank fields, readable while the ID3v2 write is on.
  void UpdateBlankFieldsHint();

  // Controls.
  QAction* renameAction_ = nullptr;
  QAction* exitAction_ = nullptr;
  QAction* openFolderAction_ = nullptr;
  QAction* numberingAction_ = nullptr;
  QAction* docsAction_ = nullptr;
  QAction* aboutAction_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* loadTitlesAction_ = nullptr;
  QAction* titlesFromTagsAction_ = nullptr;
  QString tagTitleFormat_;  // the last format "Titles from Tags" used
  QMenu* fileMenu_ = nullptr;
  QMenu* optionsMenu_ = nullptr;
  QMenu* numberWidthMenu_ = nullptr;
  QActionGroup* numberWidthGroup_ = nullptr;  // one checked; each action's data is its width
  QWidget* toolBar_ = nullptr;
  QToolButton* renameButton_ = nullptr;
  QToolButton* numberingButton_ = nullptr;
  QToolButton* titlesFromTagsButton_ = nullptr;
  QToolButton* docsButton_ = nullptr;
  QToolButton* aboutButton_ = nullptr;
  QToolButton* exitButton_ = nullptr;
  QSplitter* paneSplitter_ = nullptr;
  QWidget* filesPane_ = nullptr;
  QWidget* titlesPane_ = nullptr;
  QWidget* previewPane_ = nullptr;
  QLineEdit* directoryEdit_ = nullptr;
  QToolButton* browseButton_ = nullptr;
  QLineEdit* maskEdit_ = nullptr;
  QToolButton* maskPresetsButton_ = nullptr;  // drops down the masks offered
  QListView* fileList_ = nullptr;
  FileListModel* fileListModel_ = nullptr;
  QAction* moveUpAction_ = nullptr;
  QAction* moveDownAction_ = nullptr;
  QFrame* infoPanel_ = nullptr;
  QLineEdit* validMpegField_ = nullptr;
  QLineEdit* fileSizeField_ = nullptr;
  QLineEdit* mpegTypeField_ = nullptr;
  QLineEdit* bitRateField_ = nullptr;
  QLineEdit* sampleRateField_ = nullptr;
  QLineEdit* encoderField_ = nullptr;
  // The panel's captions, and their texts for MPEG files; a native format's panel words them anew.
  std::array<QLabel*, 6> infoCaptions_{};
  std::array<QString, 6> mpegCaptions_;
  QPushButton* pasteButton_ = nullptr;
  QPushButton* clearButton_ = nullptr;
  QSpinBox* trimLeftSpin_ = nullptr;
  QSpinBox* trimRightSpin_ = nullptr;
  QCheckBox* cleanTitlesCheck_ = nullptr;
  QPlainTextEdit* titlesEdit_ = nullptr;
  QCheckBox* tagsCheck_ = nullptr;
  QCheckBox* id3v2Check_ = nullptr;
  QCheckBox* trackNumbersCheck_ = nullptr;
  QFrame* tagsPanel_ = nullptr;
  QLabel* blankFieldsHint_ = nullptr;
  QLineEdit* artistEdit_ = nullptr;
  QLineEdit* albumEdit_ = nullptr;
  QLineEdit* yearEdit_ = nullptr;
  QLineEdit* commentEdit_ = nullptr;
  QLineEdit* fieldsFromNamesEdit_ = nullptr;  // the pattern that splits names into tag fields
  QListView* previewView_ = nullptr;
  LineListModel* previewModel_ = nullptr;
  QAction* copyPreviewAction_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QLabel* countsLabel_ = nullptr;
  QLabel* orderLabel_ = nullptr;    // shown while the file list's order is manual
  QLabel* fileListHint_ = nullptr;  // in the empty file list: why it is empty
  QString startDirectory_;
  QString startFile_;         // the file of the program's argument, selected once its folder shows
  QString previewReason_;     // the status bar's message of the preview's current line
  bool terminating_ = false;  // ended by a signal: errors go to standard error, not to a box
};

// The window's inside at first start: the design size, shrunk until the window and its frame
// fit the available area, never below the minimum unless the area is smaller; centred, and
// kept at the area's top left corner when it does not fit.
QRect FirstStartGeometry(const QSize& design, const QSize& minimum, const QMargins& frame,
                         const QRect& available);

// Creates the main window. When that fails (the settings file cannot be read or parsed), shows
// the error box and gives none: the program then ends without its window.
std::unique_ptr<MainWindow> CreateMainWindow();

}  // namespace tlm
