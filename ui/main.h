// The main window: the three panes, the commands, the preview and the MPEG information panel.
#pragma once

#include <QMainWindow>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/SettingsStore.h"
#include "core/DirectoryListing.h"
#include "core/RenamePlan.h"
#include "core/RenameRun.h"
#include "mpeg/MPEGaudio.h"
#include "tags/ID3v1.h"

class QAction;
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
class QToolButton;
class QWidget;

namespace tlm {

class LineListModel;
class TfrmProgress;

class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  // Reads the settings file before the controls are made; a file that cannot be read or
  // parsed throws SettingsError and the window is not created (the file stays untouched).
  explicit TfrmMain(QWidget* parent = nullptr);
  // Stores the settings if closing has not, then writes the settings file; an error while
  // writing it is shown in the error box.
  ~TfrmMain() override;

  // Event handlers.
  void FormCreate();
  void FormResize();
  void FormDestroy();
  void Memo1Change();
  void Edit1Change();
  void JvDirectoryEdit1Change();
  void JvFileListBox1Click();
  void JvFileListBox1DblClick();
  void Rename1Click();
  void JvExpressButton2Click();
  void Numbering1Click();
  void BitBtn1Click();
  void Button1Click();
  void CheckBox1Click();
  void Contents1Click();
  void About1Click();
  void Exit2Click();
  void UndoLastRename1Click();
  void LoadTitles1Click();

  // Opens the window on a directory (the program's argument): the directory box gets the text
  // once the window shows, after the stored settings.
  void OpenOn(const QString& directory);
  // Sets the titles box to the decoded text of a titles file.
  void LoadTitlesFile(const QString& path);
  // The status bar's second panel: "N files, M titles" and how many lines will fail.
  QString CountsText() const;

  // What the rename run reads and calls.
  RenamePlan BuildPlan() const;
  std::string DirectoryText() const;  // the directory box's own text
  // The directory box's text taken from the listed folder when relative: where the run renames.
  std::string RunDirectory() const;
  bool TagRequested() const;
  TagFields Tags() const;
  TID3v1& ID3v1() { return *id3v1_; }
  void RefreshListing();
  void SetStatusText(const std::string& text);

  QString StatusText() const;
  std::vector<std::string> TitleLines() const;
  DirectoryListing& Listing() { return listing_; }
  TfrmProgress& Progress() { return *frmProgress_; }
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

  void CreateControls();
  QWidget* CreateFilesPane();
  QWidget* CreateTitlesPane();
  QWidget* CreatePreviewPane();
  void CreateMenuAndToolbar();
  void ConnectHandlers();
  // Wraps a handler so that its errors end in the error box.
  std::function<void()> Handler(void (TfrmMain::*handler)());

  void RestoreSettings();
  void StoreSettings();
  void FlushSettings() noexcept;

  void FileListSelectionChanged();
  void SyncFileListSelection();
  void CopyPreviewSelection();
  void UpdateUndoAction();

  std::unique_ptr<SettingsStore> settings_;
  DirectoryListing listing_;
  std::unique_ptr<TMPEGaudio> mpeg_;
  std::unique_ptr<TID3v1> id3v1_;
  TfrmProgress* frmProgress_ = nullptr;
  bool firstShown_ = false;
  bool settingsStored_ = false;
  bool inListingUpdate_ = false;
  bool listingNotified_ = false;

  // Controls, named as the form names them.
  QAction* Rename1 = nullptr;
  QAction* Exit2 = nullptr;
  QAction* Numbering1 = nullptr;
  QAction* Contents1 = nullptr;
  QAction* About1 = nullptr;
  QAction* UndoLastRename1 = nullptr;
  QAction* LoadTitles1 = nullptr;
  QMenu* OptionsMenu = nullptr;
  QWidget* Panel1 = nullptr;
  QToolButton* JvExpressButton1 = nullptr;
  QToolButton* JvExpressButton2 = nullptr;
  QToolButton* JvExpressButton3 = nullptr;
  QToolButton* JvExpressButton4 = nullptr;
  QToolButton* JvExpressButton5 = nullptr;
  QSplitter* Splitter = nullptr;
  QWidget* MPan1 = nullptr;
  QWidget* MPan2 = nullptr;
  QWidget* MPan3 = nullptr;
  QLineEdit* JvDirectoryEdit1 = nullptr;
  QToolButton* JvDirectoryEdit1Browse = nullptr;
  QLineEdit* Edit1 = nullptr;
  QListView* FileListBox1 = nullptr;
  LineListModel* fileListModel_ = nullptr;
  QFrame* Panel2 = nullptr;
  QLineEdit* ValidMPEGText = nullptr;
  QLineEdit* FileSizeText = nullptr;
  QLineEdit* MPEGTypeText = nullptr;
  QLineEdit* BitRateText = nullptr;
  QLineEdit* SampleRateText = nullptr;
  QLineEdit* EncoderText = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* Button1 = nullptr;
  QSpinBox* JvSpinEdit1 = nullptr;
  QSpinBox* JvSpinEdit2 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QFrame* Panel5 = nullptr;
  QLineEdit* ArtistEdit = nullptr;
  QLineEdit* AlbumEdit = nullptr;
  QLineEdit* YearEdit = nullptr;
  QLineEdit* CommentEdit = nullptr;
  QListView* Memo2 = nullptr;
  LineListModel* previewModel_ = nullptr;
  QLabel* StatusBar1Text = nullptr;
  QLabel* StatusBar1Counts = nullptr;
  QString startDirectory_;
  std::string journalFolder_;
};

// Creates the main window. When that fails (the settings file cannot be read or parsed), shows
// the error box and gives none: the program then ends without its window.
std::unique_ptr<TfrmMain> CreateMainWindow();

}  // namespace tlm
