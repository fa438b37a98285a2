// The main window and the progress dialog driven as a user would, offscreen.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QAbstractSpinBox>
#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "UiHelpers.h"
#include "core/RenamePlan.h"
#include "formats/id3v1/ID3v1.h"
#include "platform/FileSystem.h"
#include "session/InfoPanel.h"
#include "session/RunSession.h"
#include "support/TempDir.h"
#include "ui/LineListModel.h"
#include "ui/MainWindow.h"
#include "ui/Messages.h"
#include "ui/ProgressDialog.h"
#include "unit/MpegFixtures.h"

namespace tlm {
namespace {

namespace fs = std::filesystem;
using test::BoxCloser;
using test::SeenBox;

// 20 frames of MPEG 1 Layer III, 128 kbit/s, 44100 Hz.
std::vector<std::uint8_t> Mp3Bytes() { return test::FrameRun(test::Header{}, 417, 20); }

// Each test gets a "Music" folder with three MPEG files, notes.mp3 holding text, and cover.jpg.
// The window is shown with OpenUrl replaced, so a double-click records the address instead of
// handing it to the desktop.
class MainWindowTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Each of these files is 20 frames of 417 bytes, 8340 bytes, from Mp3Bytes.
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
      dir_.Write("Music/" + std::string(name), Mp3Bytes());
    // notes.mp3 passes the start mask and is listed, but it is not audio. The info panel shows
    // "No" for it, and a tag cannot go into it.
    dir_.Write("Music/notes.mp3", std::string(200, 'x'));
    // cover.jpg is left out of the listing by the start mask, but it counts among the folder's
    // "other files" in EmptyFileListTellsWhy.
    dir_.Write("Music/cover.jpg", std::string(200, 'j'));
    Open([this](MainWindow& window) {
      // The hook is set before the window is shown, so no click can reach the desktop first.
      window.OpenUrl = [this](const QUrl& url) { opened_.push_back(url); };
    });
  }

  void TearDown() override {
    // The window goes first, so whatever its destructor does (writing settings among it) happens
    // before the current directory is checked.
    window_.reset();
    EXPECT_EQ(std::filesystem::current_path(), startDirectory_);  // the window never moves it
    WindowTest::TearDown();
  }
  // Initialised when the fixture is constructed, which is before SetUp creates the window.
  const std::filesystem::path startDirectory_ = std::filesystem::current_path();

  // The preview follows edits only once pending events have run, so it catches up before the rows
  // are read.
  QStringList Preview() {
    test::LetPreviewCatchUp();
    return test::Rows(Child<QListView>("previewView"));
  }
  QStringList Files() { return test::Rows(Child<QListView>("fileList")); }

  // Reads the folder itself, sorted by byte value. Unlike Files(), it includes names the mask
  // hides, such as cover.jpg.
  std::vector<std::string> OnDisk(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Each line ends with Return, so typed titles always end in a newline, and the preview is then
  // let catch up.
  void TypeTitles(const QStringList& lines) {
    auto* memo = Child<QPlainTextEdit>("titlesEdit");
    for (const QString& line : lines) {
      QTest::keyClicks(memo, line);
      QTest::keyClick(memo, Qt::Key_Return);
    }
    test::LetPreviewCatchUp();
  }

  void ClickRow(const char* view, int row) {
    auto* list = Child<QListView>(view);
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    // Mouse events go to the viewport, at the centre of the row's rectangle in viewport
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }

  void ClickCheckBox() { WindowTest::ClickCheckBox("tagsCheck"); }

  void PressCtrlR() { QTest::keyClick(window_.get(), Qt::Key_R, Qt::ControlModifier); }

  std::vector<QUrl> opened_;
};

// WindowTest points HOME at folder_, which makes it the first directory. cover.jpg is missing from
// the list because of the mask, and the tag panel starts disabled.
TEST_F(MainWindowTest, StartsWithTheHomeListingAnEmptyPreviewAndWaiting) {
  EXPECT_EQ(window_->windowTitle(), "Tallowmere 1.01");
  EXPECT_EQ(Child<QLineEdit>("directoryEdit")->text(), QString::fromStdString(folder_));
  EXPECT_EQ(Files(), QStringList({"a.mp3", "b.mp3", "c.mp3", "notes.mp3"}));
  EXPECT_TRUE(Preview().isEmpty());
  EXPECT_EQ(test::StatusText(*window_), "Waiting..");
  EXPECT_FALSE(Child<QWidget>("tagsPanel")->isEnabled());
  // The hint tells the truth about undo.
  const QString hint = Child<QWidget>("previewView")->toolTip();
  EXPECT_TRUE(hint.endsWith("Undo Last Rename in the File menu (Ctrl+Z) puts the old names back."))
      << hint.toStdString();
  EXPECT_FALSE(hint.contains("cannot be undone"));
}

TEST_F(MainWindowTest, EveryKeystrokeAndTrimStepRebuildsThePreview) {
  auto* memo = Child<QPlainTextEdit>("titlesEdit");
  QTest::keyClicks(memo, "X");
  // One typed letter becomes the first title, and only the first file's new name changes.
  EXPECT_EQ(Preview(), QStringList({"X.mp3", "b.mp3", "c.mp3", "notes.mp3"}));
  QTest::keyClicks(memo, "yz");
  QTest::keyClick(memo, Qt::Key_Return);
  EXPECT_EQ(Preview().front(), "Xyz.mp3");
  QTest::keyClicks(memo, "W");
  EXPECT_EQ(Preview(), QStringList({"Xyz.mp3", "W.mp3", "c.mp3", "notes.mp3"}));

  QTest::keyClick(Child<QSpinBox>("trimLeftSpin"), Qt::Key_Up);
  // Trim left 1 takes one character off the start of each title: "Xyz" gives "yz", and "W" gives
  // an empty name, ".mp3". Files without a title keep their names.
  EXPECT_EQ(Preview(), QStringList({"yz.mp3", ".mp3", "c.mp3", "notes.mp3"}));
  QTest::keyClick(Child<QSpinBox>("trimRightSpin"), Qt::Key_Up);
  // Trim right 1 then takes one off the end, so "yz" gives "y".
  EXPECT_EQ(Preview().front(), "y.mp3");
}

// Edits of the titles box show only the lines they touch; what they show is what a rebuild of
// the whole preview shows, after random typing, deleting, new lines, pastes and undo, on a folder
// where titles take each other's names and the names of files.
TEST_F(MainWindowTest, EditedTitlesShowWhatAFullRebuildShows) {
  // Five empty files named t0 to t4. Titles such as "t1" and "t4 " then collide with names already
  // in the folder.
  for (int more = 0; more < 5; ++more) dir_.Write("Music/t" + std::to_string(more) + ".mp3", "");
  // The window does not see the new files until the folder is read again.
  test::ReadFolderAgain(*window_);
  auto* memo = Child<QPlainTextEdit>("titlesEdit");
  // The cast exposes Statuses(), so each line's outcome is compared, not only its text.
  const auto* model = static_cast<const LineListModel*>(Child<QListView>("previewView")->model());
  // What the user sees: the preview rows, each row's status and the counts text.
  const auto shown = [&] {
    return std::make_tuple(Preview(), model->Statuses(), test::CountsText(*window_));
  };
  // The texts include an empty one, a blank, a name with "/", and texts with several line breaks,
  // so that insertions add and remove whole lines.
  static const char* const kTexts[] = {"a", "b",  "t1",  "t2",  "notes",   "cover", "",
                                       " ", ".x", "a/b", "c\n", "\nt3\nb", "t4 ",   "x\n\n"};
  // A fixed seed makes every run take the same 300 steps, so a failing step can be reproduced.
  std::mt19937 random(7);
  const auto pick = [&random](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random);
  };
  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE(step);
    // Halfway through, tags are switched on, so the later steps run with the tag panel active.
    if (step == 150) ClickCheckBox();
    QTextCursor cursor(memo->document());
    // characterCount counts the final paragraph separator, so one less is the length of the text
    // that can be edited.
    const int length = memo->document()->characterCount() - 1;
    // The caret may stand anywhere from the start to just after the last character.
    cursor.setPosition(pick(length + 1));
    switch (pick(6)) {
      case 0:  // typing, paste or a new line at the caret
      case 1:
        cursor.insertText(QString::fromLatin1(kTexts[pick(std::size(kTexts))]));
        break;
      case 2:  // deleting a stretch, across lines too
        // Clamped to the text's length so that the selection never runs past the end.
        cursor.setPosition(std::min(length, cursor.position() + pick(6)), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        break;
      case 3:  // keys in the box itself
        memo->setTextCursor(cursor);
        // Key presses go through the editor's own handling, not the cursor API.
        QTest::keyClick(memo, pick(2) == 0 ? Qt::Key_Backspace : Qt::Key_Return);
        break;
      case 4:
        memo->document()->undo();
        break;
      default:  // edits at two places before the preview catches up
        cursor.insertText(QStringLiteral("t1\n"));
        cursor.setPosition(pick(memo->document()->characterCount()));
        cursor.insertText(QStringLiteral("b\n"));
        // Deleting the newline just typed joins "b" onto the line that followed it. This leaves
        // two pending changes in different places.
        cursor.deletePreviousChar();
        break;
    }
    // A trim step before the preview caught up with the edit.
    if (step == 100) QTest::keyClick(Child<QSpinBox>("trimLeftSpin"), Qt::Key_Up);
    // The state built from the incremental updates after this step's edit.
    const auto edited = shown();
    // The option on and off again: each click builds the whole preview afresh.
    for (int click = 0; click < 2; ++click) Child<QCheckBox>("cleanTitlesCheck")->click();
    // Two clicks of cleanTitlesCheck leave the option as it was but rebuild everything. The
    // assertion stops at the first step where the incremental state differs and prints the titles
    // text.
    ASSERT_EQ(edited, shown()) << memo->toPlainText().toStdString();
  }
}

// A keystroke tells the view of the rows it changed only: no reset, no other row.
TEST_F(MainWindowTest, AKeystrokeRepaintsOnlyTheRowsItChanged) {
  // Three titles, so row 1 lies between two rows that must not be reported as changed.
  TypeTitles({"One", "Two", "Three"});
  auto* memo = Child<QPlainTextEdit>("titlesEdit");
  QAbstractItemModel* model = Child<QListView>("previewView")->model();
  // The spies are made after typing, so they see only the next edit.
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
  // Block 1 is the line "Two", and the "s" goes at its end.
  QTextCursor cursor(memo->document()->findBlockByNumber(1));
  cursor.movePosition(QTextCursor::EndOfBlock);
  cursor.insertText(QStringLiteral("s"));
  EXPECT_EQ(Preview(), QStringList({"One.mp3", "Twos.mp3", "Three.mp3", "notes.mp3"}));
  EXPECT_EQ(resets.count(), 0);
  // Exactly one dataChanged signal, whose first and last index are both row 1.
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes.front().at(0).toModelIndex().row(), 1);
  EXPECT_EQ(changes.front().at(1).toModelIndex().row(), 1);
}

// Pasted titles split into lines as tlm splits a titles file.
TEST_F(MainWindowTest, TitleLineBreaksAsInTlm) {
  const struct Row {
    const char* name;
    QString text;
    QStringList preview;
  } rows[] = {
      {"lf", "W\nX\nY\n", {"W.mp3", "X.mp3", "Y.mp3", "notes.mp3"}},
      {"crlf", "W\r\nX\r\nY\r\n", {"W.mp3", "X.mp3", "Y.mp3", "notes.mp3"}},
      {"lone cr", "W\rX\rY\r", {"W.mp3", "X.mp3", "Y.mp3", "notes.mp3"}},
      {"a mix", "W\rX\r\nY\nZ", {"W.mp3", "X.mp3", "Y.mp3", "Z.mp3"}},
      {"last line without an end", "W\nX", {"W.mp3", "X.mp3", "c.mp3", "notes.mp3"}},
  };
  auto* titles = Child<QPlainTextEdit>("titlesEdit");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // setPlainText replaces the whole text, so each row is independent of the one before.
    titles->setPlainText(row.text);
    EXPECT_EQ(Preview(), row.preview);
  }
}

TEST_F(MainWindowTest, PreviewLinesCanBeSelectedAndCopied) {
  TypeTitles({"One", "Two"});
  auto* preview = Child<QListView>("previewView");
  ClickRow("previewView", 0);
  // A shift-click extends the selection from row 0 to row 1.
  QTest::mouseClick(preview->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    preview->visualRect(preview->model()->index(1, 0)).center());
  QTest::keyClick(preview, Qt::Key_C, Qt::ControlModifier);
  // The copied lines are joined by "\n" with no newline after the last one.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "One.mp3\nTwo.mp3");
}

// The tool button and the menu action toggle each other both ways. Numbering adds two digits and "
// - " only to files that have a title.
TEST_F(MainWindowTest, NumberingButtonAndMenuItemAlwaysAgree) {
  TypeTitles({"One", "Two"});
  auto* button = Child<QToolButton>("numberingButton");
  auto* item = Child<QAction>("numberingAction");
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(button->isChecked());
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(Preview(), QStringList({"01 - One.mp3", "02 - Two.mp3", "c.mp3", "notes.mp3"}));
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_FALSE(button->isChecked());
  EXPECT_FALSE(item->isChecked());
  EXPECT_EQ(Preview().front(), "One.mp3");

  auto* menu = Child<QMenu>("optionsMenu");
  // The menu is popped up and waited for until it is exposed, so that the action's geometry is
  // valid for the click.
  menu->popup(window_->mapToGlobal(QPoint(40, 40)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(button->isChecked());
  EXPECT_EQ(Preview().front(), "01 - One.mp3");
}

TEST_F(MainWindowTest, PasteInsertsAtTheCaretAndClearEmptiesTheTitles) {
  auto* memo = Child<QPlainTextEdit>("titlesEdit");
  auto* paste = Child<QPushButton>("pasteButton");
  QGuiApplication::clipboard()->setText("One\nTwo\n");
  QTest::mouseClick(paste, Qt::LeftButton);
  QTest::mouseClick(paste, Qt::LeftButton);
  // Each paste leaves the caret after the pasted text, so the second paste follows the first.
  EXPECT_EQ(memo->toPlainText(), "One\nTwo\nOne\nTwo\n");
  EXPECT_EQ(Preview(), QStringList({"One.mp3", "Two.mp3", "One.mp3", "Two.mp3"}));

  QGuiApplication::clipboard()->setText("Zero\n");
  memo->moveCursor(QTextCursor::Start);
  // With the caret at the start, "Zero" becomes the first line. There are five titles for four
  // files, which the counts show as "4 files, 5 titles".
  QTest::mouseClick(paste, Qt::LeftButton);
  EXPECT_EQ(Preview().front(), "Zero.mp3");
  EXPECT_TRUE(test::CountsText(*window_).startsWith("4 files, 5 titles"))
      << test::CountsText(*window_).toStdString();

  QTest::mouseClick(Child<QPushButton>("clearButton"), Qt::LeftButton);
  EXPECT_TRUE(memo->toPlainText().isEmpty());
  // Clearing the titles brings the preview back to the files' own names.
  EXPECT_EQ(Preview(), QStringList({"a.mp3", "b.mp3", "c.mp3", "notes.mp3"}));
}

TEST_F(MainWindowTest, TagCheckBoxEnablesTheEditsAndMovesTheCaret) {
  auto* artist = Child<QLineEdit>("artistEdit");
  ClickCheckBox();
  EXPECT_TRUE(Child<QWidget>("tagsPanel")->isEnabled());
  // Turning tags on moves keyboard focus to the artist field, ready for typing.
  EXPECT_EQ(QApplication::focusWidget(), artist);
  QTest::keyClicks(artist, "Band");
  ClickCheckBox();
  EXPECT_FALSE(Child<QWidget>("tagsPanel")->isEnabled());
  // Turning tags off disables the panel but keeps what was typed.
  EXPECT_EQ(artist->text(), "Band");
}

TEST_F(MainWindowTest, RenameWithoutTitlesDoesNothing) {
  BoxCloser closer;
  PressCtrlR();
  // BoxCloser polls every 5 ms, so 20 ms gives any box time to appear before the check that none
  // did.
  QTest::qWait(20);
  EXPECT_TRUE(closer.Seen().empty());
  EXPECT_FALSE(test::ProgressOf(*window_).isVisible());
  EXPECT_EQ(test::StatusText(*window_), "Waiting..");
  EXPECT_EQ(OnDisk(folder_),
            std::vector<std::string>({"a.mp3", "b.mp3", "c.mp3", "cover.jpg", "notes.mp3"}));
}

TEST_F(MainWindowTest, RenamesThroughTheWindowOncePerShowing) {
  TypeTitles({"One", "Two"});
  QTest::mouseClick(Child<QToolButton>("numberingButton"), Qt::LeftButton);
  BoxCloser closer;
  // The run, the summary box and the refresh all finish inside this key press, so the disk can be
  // checked right after it.
  PressCtrlR();
  EXPECT_EQ(OnDisk(folder_), std::vector<std::string>({"01 - One.mp3", "02 - Two.mp3", "c.mp3",
                                                       "cover.jpg", "notes.mp3"}));
  ASSERT_EQ(closer.Seen().size(), 1u);
  EXPECT_EQ(closer.Seen()[0].Title, "Done!");
  EXPECT_EQ(closer.Seen()[0].Text, "Files processed: 2\nFiles renamed: 2");
  EXPECT_EQ(closer.Seen()[0].Icon, QMessageBox::Information);
  EXPECT_EQ(test::StatusText(*window_), "Done");
  EXPECT_FALSE(test::ProgressOf(*window_).isVisible());
  // The progress dialog was shown modally and closed with Accepted once the summary box was gone.
  EXPECT_EQ(test::ProgressOf(*window_).result(), QDialog::Accepted);
  // After a finished run the dialog shows 100% and no current file.
  EXPECT_EQ(test::ProgressOf(*window_).findChild<QLabel*>("percentLabel")->text(), "100%");
  EXPECT_TRUE(test::ProgressOf(*window_).findChild<QLabel*>("currentFileLabel")->text().isEmpty());
  // The refreshed listing, paired again with the unchanged titles.
  EXPECT_EQ(Files(), QStringList({"01 - One.mp3", "02 - Two.mp3", "c.mp3", "notes.mp3"}));
  EXPECT_EQ(Preview(), QStringList({"01 - One.mp3", "02 - Two.mp3", "c.mp3", "notes.mp3"}));
  // Tags were not asked for: the files are as they were.
  EXPECT_EQ(test::TempDir::Read(folder_ + "/01 - One.mp3"), Mp3Bytes());

  QTest::mouseClick(Child<QPushButton>("clearButton"), Qt::LeftButton);
  TypeTitles({"A", "B", "C", "D", "E"});
  // The menu action starts the same run as Ctrl+R. Five titles meet four files: notes.mp3 takes
  // "04 - D" and "E" is left over, so four files are processed.
  Child<QAction>("renameAction")->trigger();
  EXPECT_EQ(OnDisk(folder_), std::vector<std::string>({"01 - A.mp3", "02 - B.mp3", "03 - C.mp3",
                                                       "04 - D.mp3", "cover.jpg"}));
  ASSERT_EQ(closer.Seen().size(), 2u);
  EXPECT_EQ(closer.Seen()[1].Text, "Files processed: 4\nFiles renamed: 4");
}

// After a run the files stay paired with the titles as the run paired them: every line is
// unchanged, and a second run changes nothing. A new read shows the listing's order again.
TEST_F(MainWindowTest, ASecondRenameChangesNothing) {
  // With tags on, the run also writes each title into the file's ID3v1 tag, which the second run
  // must leave as it is.
  ClickCheckBox();
  QTest::keyClicks(Child<QLineEdit>("artistEdit"), "Band");
  TypeTitles({"Zulu", "Alpha", "Mike"});
  BoxCloser closer;
  PressCtrlR();
  // On disk the names sort by byte value; the window's list keeps them in the order of the titles
  // instead.
  const std::vector<std::string> renamed = {"Alpha.mp3", "Mike.mp3", "Zulu.mp3", "cover.jpg",
                                            "notes.mp3"};
  ASSERT_EQ(OnDisk(folder_), renamed);
  // Zulu, Alpha and Mike stay paired with the lines that named them, and orderLabel shows that the
  // list is not in the folder's order.
  const QStringList paired = {"Zulu.mp3", "Alpha.mp3", "Mike.mp3", "notes.mp3"};
  EXPECT_EQ(Files(), paired);
  EXPECT_TRUE(Child<QLabel>("orderLabel")->isVisible());
  EXPECT_EQ(Preview(), paired);
  const auto* preview = static_cast<const LineListModel*>(Child<QListView>("previewView")->model());
  // Every renamed line already has its name, so it shows as Unchanged. notes.mp3 has no title.
  EXPECT_EQ(preview->Statuses(), std::vector<Outcome>({Outcome::Unchanged, Outcome::Unchanged,
                                                       Outcome::Unchanged, Outcome::NoTitle}));
  // The bytes are saved to show that the second run neither renames nor rewrites a tag.
  std::vector<std::vector<std::uint8_t>> bytes;
  for (const char* name : {"Zulu.mp3", "Alpha.mp3", "Mike.mp3"})
    bytes.push_back(test::TempDir::Read(folder_ + "/" + name));
  TID3v1 tag;
  ASSERT_TRUE(tag.LoadFile(folder_ + "/Zulu.mp3"));
  EXPECT_EQ(tag.Title(), "Zulu");

  PressCtrlR();
  // The second run still ends with a summary box, but names and bytes stay the same.
  ASSERT_EQ(closer.Seen().size(), 2u);
  EXPECT_EQ(OnDisk(folder_), renamed);
  int i = 0;
  for (const char* name : {"Zulu.mp3", "Alpha.mp3", "Mike.mp3"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(test::TempDir::Read(folder_ + "/" + name), bytes[static_cast<std::size_t>(i++)]);
  }
  EXPECT_EQ(Files(), paired);

  // A mask that lists the same names keeps the order and the selection.
  ClickRow("fileList", 1);
  // Adding "*.wav" lists the same files, so the run's order and the selected "Alpha.mp3" both
  // stay.
  Child<QLineEdit>("maskEdit")->setText("*.mp3;*.wav");
  EXPECT_EQ(Files(), paired);
  const QModelIndexList selected = Child<QListView>("fileList")->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected[0].data().toString(), "Alpha.mp3");
  EXPECT_TRUE(Child<QLabel>("orderLabel")->isVisible());

  test::ReadFolderAgain(*window_);
  // Reading again sorts without regard to case, "notes" before "Zulu", and the order label goes.
  EXPECT_EQ(Files(), QStringList({"Alpha.mp3", "Mike.mp3", "notes.mp3", "Zulu.mp3"}));
  EXPECT_FALSE(Child<QLabel>("orderLabel")->isVisible());
}

// Closing the summary box puts the keyboard back into the titles box.
TEST_F(MainWindowTest, FocusIsInTheTitlesBoxAfterTheSummary) {
  TypeTitles({"One"});
  // Focus is put elsewhere first, so the check proves it is moved back, not kept.
  Child<QListView>("fileList")->setFocus();
  BoxCloser closer([](const SeenBox&) {
    // Return closes the summary as a user would. Poll then calls accept on a box that is already
    // closing.
    if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Return);
  });
  PressCtrlR();
  ASSERT_EQ(closer.Seen().size(), 1u);
  // The window must be active again before focus can be compared.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window_.get(); }));
  EXPECT_EQ(QApplication::focusWidget(), Child<QPlainTextEdit>("titlesEdit"));
}

// The keyboard's current preview line shows its reason in the status bar, and screen readers
// read it as the line's description.
TEST_F(MainWindowTest, CurrentPreviewLineShowsItsReason) {
  TypeTitles({"One", "x/y"});
  auto* preview = Child<QListView>("previewView");
  auto* status = Child<QStatusBar>("statusBar");
  preview->setFocus();
  // Home then Down makes row 1 the current index by keyboard alone.
  QTest::keyClick(preview, Qt::Key_Home);
  QTest::keyClick(preview, Qt::Key_Down);
  const QModelIndex failing = preview->model()->index(1, 0);
  ASSERT_EQ(preview->currentIndex(), failing);
  const QString reason = failing.data(Qt::ToolTipRole).toString();
  EXPECT_EQ(reason, "Will fail: the name holds \"/\"");
  EXPECT_EQ(status->currentMessage(), reason);
  // The same reason serves as tooltip, status bar message and accessible description.
  EXPECT_EQ(failing.data(Qt::AccessibleDescriptionRole).toString(), reason);
  QTest::keyClick(preview, Qt::Key_Up);
  EXPECT_EQ(status->currentMessage(),
            preview->model()->index(0, 0).data(Qt::ToolTipRole).toString());
  // Moving up replaces the message with row 0's own text.
  EXPECT_NE(status->currentMessage(), reason);
}

TEST_F(MainWindowTest, RenameFillsTheTagsWhenAsked) {
  ClickCheckBox();
  QTest::keyClicks(Child<QLineEdit>("artistEdit"), "Band");
  QTest::keyClicks(Child<QLineEdit>("albumEdit"), "Record");
  // The trailing blank is typed on purpose. The tag gets "2001", so the year is stored without it.
  QTest::keyClicks(Child<QLineEdit>("yearEdit"), "2001 ");
  TypeTitles({"One", "Two"});
  QTest::mouseClick(Child<QToolButton>("numberingButton"), Qt::LeftButton);
  BoxCloser closer;
  PressCtrlR();
  ASSERT_EQ(closer.Seen().size(), 1u);
  EXPECT_EQ(closer.Seen()[0].Text, "Files processed: 2\nFiles renamed: 2");
  const struct {
    const char* file;
    const char* title;
  } rows[] = {{"01 - One.mp3", "One"}, {"02 - Two.mp3", "Two"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    TID3v1 tag;
    ASSERT_TRUE(tag.LoadFile(folder_ + "/" + row.file));
    EXPECT_TRUE(tag.Present());
    EXPECT_EQ(tag.Title(), row.title);
    EXPECT_EQ(tag.Artist(), "Band");
    EXPECT_EQ(tag.Album(), "Record");
    EXPECT_EQ(tag.Year(), "2001");
  }
  // c.mp3 has no title, so it gets no tag either.
  EXPECT_EQ(test::TempDir::Read(folder_ + "/c.mp3"), Mp3Bytes());
}

TEST_F(MainWindowTest, ProgressDialogIgnoresCloseRequestsUntilTheSummaryIsClosed) {
  TypeTitles({"One"});
  ProgressDialog& progress = test::ProgressOf(*window_);
  bool openWhileSummary = false;
  // While the summary box is open, close() and Escape are both tried on the running dialog. It
  // must stay visible and running through both.
  BoxCloser closer([&](const SeenBox&) {
    progress.close();
    QTest::keyClick(&progress, Qt::Key_Escape);
    openWhileSummary = progress.isVisible() && progress.Running();
  });
  PressCtrlR();
  EXPECT_TRUE(openWhileSummary);
  EXPECT_FALSE(progress.isVisible());
  // Once the summary is closed, the dialog hides by itself with Accepted.
  EXPECT_EQ(progress.result(), QDialog::Accepted);
}

TEST_F(MainWindowTest, FailedRefreshAtTheEndNamesTheFolderAndClosesTheDialog) {
  const std::string gone = dir_ / "Gone";
  fs::create_directory(gone);
  // 50 bytes are too few for a tag, so saving the tag fails and shows a box while the run goes on.
  dir_.Write("Gone/s.mp3", std::string(50, 's'));  // too short for a tag
  Child<QLineEdit>("directoryEdit")->setText(QString::fromStdString(gone));
  ClickCheckBox();
  TypeTitles({"New"});
  ProgressDialog& progress = test::ProgressOf(*window_);
  BoxCloser closer([&](const SeenBox& box) {
    // The folder is moved only during the tag error box. The rename itself succeeds, and only the
    // read after the run fails.
    if (box.Text.startsWith("Can not save tag")) fs::rename(gone, dir_ / "Moved");
  });
  PressCtrlR();
  ASSERT_EQ(closer.Seen().size(), 2u);
  EXPECT_EQ(closer.Seen()[0].Text, "Can not save tag to the file: New.mp3");
  EXPECT_EQ(closer.Seen()[0].Title, "Tallowmere 1.01");
  EXPECT_EQ(closer.Seen()[1].Text,
            QString::fromStdString("Can not read the folder " + gone + " again: File not found."));
  EXPECT_EQ(closer.Seen()[1].Title, "Tallowmere 1.01");
  EXPECT_EQ(closer.Seen()[1].Icon, QMessageBox::Critical);
  EXPECT_FALSE(progress.isVisible());
  EXPECT_EQ(test::StatusText(*window_), "Renamed; the folder could not be read again");
  // The file was renamed before the folder moved, so New.mp3 is found at the new place.
  EXPECT_EQ(OnDisk(dir_ / "Moved"), std::vector<std::string>({"New.mp3"}));
}

// A folder deleted after it was listed: the run does not start, the box names the folder, and
// neither a dialog nor "Processing..." is left behind.
TEST_F(MainWindowTest, RenameInADeletedFolderDoesNotStart) {
  const std::string gone = dir_ / "Gone";
  fs::create_directory(gone);
  dir_.Write("Gone/s.mp3", Mp3Bytes());
  Child<QLineEdit>("directoryEdit")->setText(QString::fromStdString(gone));
  TypeTitles({"New"});
  // The folder is deleted after it was listed and the titles typed, so only the rename finds it
  // gone.
  fs::remove_all(gone);
  BoxCloser closer;
  PressCtrlR();
  QTest::qWait(20);
  ASSERT_EQ(closer.Seen().size(), 1u);
  EXPECT_EQ(closer.Seen()[0].Icon, QMessageBox::Critical);
  EXPECT_TRUE(closer.Seen()[0].Text.contains(QString::fromStdString(gone)))
      << closer.Seen()[0].Text.toStdString();
  EXPECT_FALSE(test::ProgressOf(*window_).isVisible());
  // No modal widget is left, so neither the progress dialog nor a box is still open.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(test::StatusText(*window_), "Nothing was renamed");
  // The failed start does not create the folder again.
  EXPECT_FALSE(fs::exists(gone));
}

TEST_F(MainWindowTest, PanelShowsTheAnalysisAndTheMessages) {
  const QStringList names = {"validMpegField", "fileSizeField",   "mpegTypeField",
                             "bitRateField",   "sampleRateField", "encoderField"};
  auto fields = [&] {
    QStringList texts;
    for (const QString& name : names) texts << window_->findChild<QLineEdit*>(name)->text();
    return texts;
  };
  TMPEGaudio reference;
  // The encoder text is whatever InspectFile reports for this file, so it is taken from there and
  // not written into the test.
  const InfoReport expected = InspectFile(reference, folder_ + "/a.mp3");

  ClickRow("fileList", 0);
  // 8340 bytes is 20 frames of 417 bytes, the size Mp3Bytes writes.
  EXPECT_EQ(fields(), QStringList({"Yes", "8340 bytes", "MPEG 1 Layer III", "CBR 128 kbit/s",
                                   "44100 hz", QString::fromStdString(expected.Fields.Encoder)}));
  ClickRow("fileList", 3);  // notes.mp3: text, not audio
  EXPECT_EQ(fields(), QStringList({"No", "", "", "", "", ""}));

  // b.mp3 is removed behind the window's back. Moving to it shows one box naming the path and
  // empties every field.
  fs::remove(folder_ + "/b.mp3");
  BoxCloser closer;
  ClickRow("fileList", 0);
  QTest::keyClick(Child<QListView>("fileList"), Qt::Key_Down);  // to b.mp3
  ASSERT_EQ(closer.Seen().size(), 1u);
  EXPECT_EQ(closer.Seen()[0].Text,
            QString::fromStdString("The file does not exist: " + folder_ + "/b.mp3"));
  EXPECT_EQ(closer.Seen()[0].Title, "Tallowmere 1.01");
  EXPECT_EQ(fields(), QStringList({"", "", "", "", "", ""}));
}

TEST_F(MainWindowTest, ListingErrorsEndInTheErrorBoxAndTheWindowGoesOn) {
  const std::string other = dir_ / "Other";
  fs::create_directory(other);
  dir_.Write("Other/x.mp3", Mp3Bytes());
  // The listed folder is moved away, so the next read fails.
  fs::rename(folder_, dir_ / "Away");
  BoxCloser closer;
  // A ";" in the mask makes the window read the folder again, and the failure ends in one Critical
  // box.
  QTest::keyClicks(Child<QLineEdit>("maskEdit"), ";");
  ASSERT_EQ(closer.Seen().size(), 1u);
  EXPECT_EQ(closer.Seen()[0].Text, "File not found.");
  EXPECT_EQ(closer.Seen()[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(closer.Seen()[0].Title, "Tallowmere 1.01");
  // The busy pointer is put back even when the read fails.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Typing a folder into the box applies every intermediate text.
  auto* box = Child<QLineEdit>("directoryEdit");
  box->selectAll();
  // keyClicks types one character at a time, so every prefix of the path is applied on the way.
  QTest::keyClicks(box, QString::fromStdString(other));
  EXPECT_EQ(Files(), QStringList({"x.mp3"}));
  EXPECT_EQ(Preview(), QStringList({"x.mp3"}));
  // The list shows the folder the box names: the box is not marked.
  EXPECT_EQ(box->text(), QString::fromStdString(other));
  EXPECT_FALSE(box->property("marked").toBool());
}

// Typing shows a failure or a fallback to a parent folder on the box itself, never in a box.
TEST_F(MainWindowTest, DirectoryBoxMarksProblemsWhileTyping) {
  auto* box = Child<QLineEdit>("directoryEdit");
  const QString hint = box->toolTip();
  // "marked" is a dynamic property on the box, set while the text names no usable folder.
  const auto marked = [box] { return box->property("marked").toBool(); };
  const auto statusMessage = [this] { return window_->statusBar()->currentMessage(); };
  BoxCloser closer;

  // A mistyped absolute path: the list falls back to the parent, and the box says so.
  box->selectAll();
  // folder_ + "/Nope" does not exist, so the list falls back to folder_ and the box's tooltip says
  // so.
  QTest::keyClicks(box, QString::fromStdString(folder_ + "/Nope"));
  EXPECT_TRUE(marked());
  EXPECT_EQ(box->toolTip(), QString::fromStdString("No such folder; the list shows " + folder_));
  EXPECT_EQ(statusMessage(), box->toolTip());
  EXPECT_EQ(Files(), QStringList({"a.mp3", "b.mp3", "c.mp3", "notes.mp3"}));

  // Back to the folder itself: the mark goes, the hint and the status text come back.
  QTest::keyClick(box, Qt::Key_Backspace);
  // One more Backspace and then four remove the five characters of "/Nope".
  for (int i = 0; i < 4; ++i) QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(box->text(), QString::fromStdString(folder_));
  EXPECT_FALSE(marked());
  EXPECT_EQ(box->toolTip(), hint);
  EXPECT_TRUE(statusMessage().isEmpty());
  EXPECT_EQ(test::StatusText(*window_), "Waiting..");

  // A listing error while typing a relative name: inline, no error box per keystroke.
  fs::rename(folder_, dir_ / "Away");
  box->selectAll();
  // "Sub" is relative to a folder that has been moved away. The error shows on the box and in the
  // status bar, with no message box per keystroke.
  QTest::keyClicks(box, "Sub");
  QTest::qWait(20);
  EXPECT_TRUE(closer.Seen().empty());
  EXPECT_TRUE(marked());
  EXPECT_EQ(box->toolTip(), "File not found.");
  EXPECT_EQ(statusMessage(), "File not found.");
}

TEST_F(MainWindowTest, BrowseButtonAndCtrlOPutTheChosenFolderIntoTheDirectoryBox) {
  // Both rows pick this folder through the same chooser.
  const std::string other = dir_ / "Other";
  fs::create_directory(other);
  dir_.Write("Other/x.mp3", Mp3Bytes());
  const struct {
    const char* name;
    std::function<void()> open;
  } rows[] = {
      {"browse button",
       [this] { QTest::mouseClick(Child<QToolButton>("browseButton"), Qt::LeftButton); }},
      {"Ctrl+O",
       [this] {
         // The window is active again after the first row's dialog.
         window_->activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
         QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The box is reset to folder_ first, so each row shows a change to "Other".
    Child<QLineEdit>("directoryEdit")->setText(QString::fromStdString(folder_));
    QString title;
    QTimer chooser;
    // The timer waits until the folder dialog is the active modal widget, records its title,
    // chooses "Other" and accepts it through the meta-object. This works whatever kind of dialog
    // the platform gives.
    QObject::connect(&chooser, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      title = dialog->windowTitle();
      dialog->setDirectory(QString::fromStdString(other));
      dialog->selectFile(QString::fromStdString(other));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    chooser.start(5);
    row.open();
    EXPECT_EQ(title, "Select directory");
    EXPECT_EQ(Child<QLineEdit>("directoryEdit")->text(), QString::fromStdString(other));
    EXPECT_EQ(Files(), QStringList({"x.mp3"}));
  }
}

// Tab walks every control in reading order and comes round again; Shift+Tab walks back.
TEST_F(MainWindowTest, TabWalksTheControlsInReadingOrder) {
  // The list starts and ends with directoryEdit, so the walk must wrap round. Reversed, it also
  // starts at directoryEdit for the Shift+Tab walk.
  const QStringList withoutTags = {
      "directoryEdit", "browseButton", "maskEdit",     "maskPresetsButton", "fileList",
      "pasteButton",   "clearButton",  "trimLeftSpin", "trimRightSpin",     "cleanTitlesCheck",
      "titlesEdit",    "tagsCheck",    "previewView",  "directoryEdit"};
  // With tags on, the tag panel's controls come between tagsCheck and the preview.
  const QStringList withTags = {
      "directoryEdit", "browseButton", "maskEdit",     "maskPresetsButton",   "fileList",
      "pasteButton",   "clearButton",  "trimLeftSpin", "trimRightSpin",       "cleanTitlesCheck",
      "titlesEdit",    "tagsCheck",    "id3v2Check",   "trackNumbersCheck",   "artistEdit",
      "albumEdit",     "yearEdit",     "commentEdit",  "fieldsFromNamesEdit", "previewView",
      "directoryEdit"};
  const auto walk = [](Qt::KeyboardModifiers modifiers, qsizetype steps) {
    // The first entry is the control focused before any Tab, so `steps` names give steps - 1 key
    // presses.
    QStringList seen = {QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < steps; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
      // A spin box hands the focus to its line edit; name the control.
      QWidget* focus = QApplication::focusWidget();
      while (focus && focus->objectName().isEmpty()) focus = focus->parentWidget();
      // A null widget is recorded as an empty name, which fails the comparison.
      seen << (focus ? focus->objectName() : QString());
    }
    return seen;
  };
  Child<QLineEdit>("directoryEdit")->setFocus();
  EXPECT_EQ(walk(Qt::NoModifier, withoutTags.size()), withoutTags);
  QStringList backwards = withoutTags;
  std::reverse(backwards.begin(), backwards.end());
  // Shift+Tab must visit the same controls in exactly the reverse order.
  EXPECT_EQ(walk(Qt::ShiftModifier, backwards.size()), backwards);

  ClickCheckBox();
  Child<QLineEdit>("directoryEdit")->setFocus();
  EXPECT_EQ(walk(Qt::NoModifier, withTags.size()), withTags);
}

TEST_F(MainWindowTest, TabLeavesTheTitlesBoxInsteadOfTypingATab) {
  auto* titles = Child<QPlainTextEdit>("titlesEdit");
  titles->setFocus();
  QTest::keyClicks(titles, "A");
  QTest::keyClick(titles, Qt::Key_Tab);
  // "B" goes to whatever now has focus, so the titles box must still hold only "A".
  QTest::keyClicks(QApplication::focusWidget(), "B");
  EXPECT_EQ(titles->toPlainText(), "A");
  EXPECT_EQ(test::CountsText(*window_), "4 files, 1 title");
  // Tab moves on from the titles box to tagsCheck, the next control in order.
  EXPECT_EQ(QApplication::focusWidget(), Child<QCheckBox>("tagsCheck"));
}

TEST_F(MainWindowTest, CtrlQClosesTheWindowAsExitDoes) {
  // The mask is changed so that the restored window proves the settings were written on close.
  Child<QLineEdit>("maskEdit")->setText("*.jpg");
  QTest::keyClick(window_.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(window_->isVisible());
  window_.reset();  // writes the settings file
  // Within one test the settings file set by the test main stays the same, so this new window
  // reads what the last one wrote.
  MainWindow next;
  next.show();
  EXPECT_EQ(next.findChild<QLineEdit*>("maskEdit")->text(), "*.jpg");
}

// Screen readers name every control the keyboard reaches, and each label leads to its field.
TEST_F(MainWindowTest, EveryControlHasAnAccessibleNameAndLabelsAreBuddies) {
  // Tags are switched on so that the tag panel's controls are visible and get checked too.
  ClickCheckBox();
  for (QWidget* widget : window_->findChildren<QWidget*>()) {
    // Hidden controls, controls that take no focus and the line edits inside spin boxes are
    // skipped. A spin box is named on its own.
    if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus ||
        qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
      continue;
    SCOPED_TRACE(widget->objectName().toStdString() + " " + widget->metaObject()->className());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(accessible, nullptr);
    EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty());
  }
  const QStringList captions = {
      "Directory", "Mask",         "Valid MPEG:", "File size:", "MPEG type:",
      "Bit rate:", "Sample rate:", "Encoder:",    "Trim Left",  "Trim Right",
      "Artist",    "Album",        "Year",        "Comment"};
  for (const QString& caption : captions) {
    SCOPED_TRACE(caption.toStdString());
    const auto labels = window_->findChildren<QLabel*>();
    const auto found = std::find_if(labels.begin(), labels.end(), [&](QLabel* label) {
      // Mnemonic ampersands are removed before comparing with the caption.
      return QString(label->text()).remove(QLatin1Char('&')) == caption;
    });
    ASSERT_NE(found, labels.end());
    ASSERT_NE((*found)->buddy(), nullptr);
    // A field's accessible name is its caption without the colon.
    EXPECT_EQ((*found)->buddy()->accessibleName(), QString(caption).remove(QLatin1Char(':')));
  }
}

TEST_F(MainWindowTest, MenusHaveMnemonics) {
  for (const char* name : {"fileMenu", "optionsMenu", "helpMenu"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Child<QMenu>(name)->title().startsWith("&"));
  }
}

// Makes the window in English, then in German, and hands each to the check.
void InEachLanguage(const std::function<void(MainWindow&)>& check) {
  for (const bool german : {false, true}) {
    SCOPED_TRACE(german ? "German" : "English");
    // The translation object is made only for the German pass and is destroyed at the end of that
    // pass, which removes the translator again.
    std::optional<test::German> translation;
    if (german) {
      translation.emplace();
      // This ASSERT returns from InEachLanguage, so the German check is not run without the
      // translation.
      ASSERT_TRUE(translation->Loaded());
    }
    // The window is built after the translator is installed, so its texts come out translated.
    MainWindow window;
    check(window);
  }
}

// Shows the window at its least size.
void ShowAtLeastSize(MainWindow& window) {
  window.show();
  window.resize(window.minimumSize());
  // The window system may apply the size later, so the test waits for it. The extra 20 ms lets
  // layouts settle.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == window.minimumSize(); }));
  QTest::qWait(20);
}

// The letter a "&" marks for the Alt key, lower-cased; none where the text has none.
std::optional<QChar> AltKey(const QString& text) {
  // Stopping one character before the end ignores a lone "&" at the end. "&&" stands for a literal
  // ampersand and is skipped as a pair. For example, "Save && &Quit" passes the "&&" and returns
  // 'q'.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return std::nullopt;
}

// The Directory and Mask captions, Paste, Clear, the check boxes and every menu item have an
// Alt key, and no two texts of one window or one menu share it; in English and in German.
TEST(AltKeys, EveryControlHasOneAndNoneIsShared) {
  InEachLanguage([&](MainWindow& window) {
    // The texts that share one scope: the window's own controls, or one menu's items.
    std::map<const QObject*, std::map<QChar, QString>> scopes;
    const auto take = [&](const QObject* scope, const QString& text) {
      const std::optional<QChar> key = AltKey(text);
      if (!key) return;
      // emplace fails when the key is already taken in this scope, and the report names both
      // texts.
      auto [it, added] = scopes[scope].emplace(*key, text);
      EXPECT_TRUE(added) << text.toStdString() << " and " << it->second.toStdString() << " share "
                         << QString(*key).toStdString();
    };
    for (QAction* menu : window.menuBar()->actions()) take(&window, menu->text());
    for (QWidget* widget : window.findChildren<QWidget*>()) {
      if (widget->window() != &window) continue;  // another window has keys of its own
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) take(&window, button->text());
      // Only labels with a buddy are counted, since only they pass their Alt key on to a control.
      if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy())
        take(&window, label->text());
    }
    for (QMenu* menu : window.findChildren<QMenu*>())
      for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        SCOPED_TRACE(action->text().toStdString());
        // Every menu item must have an Alt key, not only the ones that clash.
        EXPECT_TRUE(AltKey(action->text()));
        take(menu, action->text());
      }
    // An empty result, when no label has that buddy, has no Alt key, so the check below fails for
    // it.
    const auto captionOf = [&](const char* field) -> QString {
      for (QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy() && label->buddy()->objectName() == QLatin1String(field))
          return label->text();
      return {};
    };
    const QString texts[] = {captionOf("directoryEdit"),
                             captionOf("maskEdit"),
                             window.findChild<QPushButton*>("pasteButton")->text(),
                             window.findChild<QPushButton*>("clearButton")->text(),
                             window.findChild<QCheckBox*>("cleanTitlesCheck")->text(),
                             window.findChild<QCheckBox*>("tagsCheck")->text(),
                             window.findChild<QCheckBox*>("id3v2Check")->text(),
                             window.findChild<QCheckBox*>("trackNumbersCheck")->text()};
    for (const QString& text : texts) {
      SCOPED_TRACE(text.toStdString());
      EXPECT_TRUE(AltKey(text));
    }
  });
}

// Every command of the File menu has its key, and no two share one.
TEST_F(MainWindowTest, FileMenuCommandsHaveTheirOwnKeys) {
  QList<QKeySequence> keys;
  for (QAction* action : Child<QMenu>("fileMenu")->actions()) {
    if (action->isSeparator()) continue;
    SCOPED_TRACE(action->text().toStdString());
    EXPECT_FALSE(action->shortcut().isEmpty());
    // A shortcut seen already in this menu fails the check.
    EXPECT_FALSE(keys.contains(action->shortcut()));
    keys << action->shortcut();
  }
  EXPECT_EQ(Child<QAction>("loadTitlesAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
}

// The files list, the titles box and the preview show their lines at one height, so that the
// lines of the three columns stand side by side.
TEST_F(MainWindowTest, TheThreeListsHaveOneLineHeight) {
  SetTitles("One\nTwo\nThree\n");
  ASSERT_GE(Preview().size(), 3);
  auto* files = Child<QListView>("fileList");
  auto* preview = Child<QListView>("previewView");
  auto* titles = Child<QPlainTextEdit>("titlesEdit");
  // Row height is the distance between the tops of rows 0 and 1, which includes any spacing
  // between rows.
  const auto rowHeight = [](QListView* list) {
    return list->visualRect(list->model()->index(1, 0)).top() -
           list->visualRect(list->model()->index(0, 0)).top();
  };
  // The first line's height in the titles box, rounded to whole pixels for comparison with the
  // views.
  const int titleLine = qRound(titles->document()
                                   ->documentLayout()
                                   ->blockBoundingRect(titles->document()->firstBlock())
                                   .height());
  EXPECT_EQ(rowHeight(files), titleLine);
  EXPECT_EQ(rowHeight(preview), titleLine);
  EXPECT_EQ(files->visualRect(files->model()->index(0, 0)).height(), titleLine);
  EXPECT_EQ(preview->visualRect(preview->model()->index(0, 0)).height(), titleLine);
}

// A folder where the mask matches nothing says so in the empty file list, with the number of
// its other files; a list with files shows no hint.
TEST_F(MainWindowTest, EmptyFileListTellsWhy) {
  std::filesystem::create_directory(folder_ + "/one");
  dir_.Write("Music/one/notes.txt", std::string("x"));
  std::filesystem::create_directory(folder_ + "/none");
  const struct {
    const char* folder;
    const char* mask;
    const char* hint;  // none while files are listed
  } rows[] = {{"", "*.ogg", "No file matches *.ogg; 5 other files"},
              {"", "*.jpg", nullptr},
              {"/one", "*.mp3", "No file matches *.mp3; 1 other file"},
              {"/none", "*.mp3", "No file matches *.mp3"}};
  auto* hint = Child<QLabel>("fileListHint");
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.folder) + " " + row.mask);
    Child<QLineEdit>("directoryEdit")->setText(QString::fromStdString(folder_ + row.folder));
    Child<QLineEdit>("maskEdit")->setText(row.mask);
    // The hint shows exactly when a row expects one, and then it doubles as the list's accessible
    // description.
    EXPECT_EQ(hint->isVisible(), row.hint != nullptr);
    if (row.hint) {
      EXPECT_EQ(hint->text(), row.hint);
      EXPECT_EQ(Child<QListView>("fileList")->accessibleDescription(), row.hint);
    }
  }
  const test::German german;
  ASSERT_TRUE(german.Loaded());
  // The folder and mask are set again with German installed, so the hint is built anew in the new
  // language.
  Child<QLineEdit>("directoryEdit")->setText(QString::fromStdString(folder_));
  Child<QLineEdit>("maskEdit")->setText("*.ogg");
  EXPECT_EQ(hint->text(), "Keine Datei passt zu *.ogg; 5 andere Dateien");
}

TEST_F(MainWindowTest, DoubleClickHandsTheSelectedFileToTheDesktop) {
  auto* list = Child<QListView>("fileList");
  const QRect rect = list->visualRect(list->model()->index(2, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  // The first click selects c.mp3. The double click then hands its path to OpenUrl, which the
  // fixture has replaced with a recorder.
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  ASSERT_FALSE(opened_.empty());
  EXPECT_EQ(opened_.back(), QUrl::fromLocalFile(QString::fromStdString(folder_ + "/c.mp3")));
}

TEST_F(MainWindowTest, ResizeGivesTheSidePanesAThirdOfTheWidthLessThree) {
  // Each pane takes a third of the outer width, less 3: 800/3 is 266, giving 263; 700 gives 230;
  // 1000 gives 330.
  const struct { int width, pane; } rows[] = {{800, 263}, {700, 230}, {1000, 330}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.width);
    // The rule takes the outer width, frame included.
    const int frame = window_->frameGeometry().width() - window_->width();
    // The frame width is subtracted, so the outer width matches the row's width.
    window_->resize(row.width - frame, 500);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window_->frameGeometry().width() == row.width; }, 2000));
    EXPECT_EQ(Child<QWidget>("filesPane")->width(), row.pane);
    EXPECT_EQ(Child<QWidget>("titlesPane")->width(), row.pane);
  }
}

TEST_F(MainWindowTest, LabelsAreWholeAtTheLeastWindowSize) {
  ClickCheckBox();
  window_->resize(window_->minimumSize());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->size() == window_->minimumSize(); }, 2000));
  QTest::qWait(20);
  for (QLabel* label : window_->findChildren<QLabel*>()) {
    // Hidden, empty and word-wrapped labels are skipped, since only a single-line label can be
    // cut.
    if (!label->isVisible() || label->text().isEmpty() || label->wordWrap()) continue;
    SCOPED_TRACE(label->text().toStdString());
    // The room for text is the contents width less the indent and a margin on each side.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
              label->contentsRect().width() - label->indent() - 2 * label->margin());
  }
}

// At the least window size every control of the bottom panels lies wholly inside its panel,
// none over another, and no caption is cut; in English and in German, and in the progress
// dialog. (A 2x scale doubles every size alike: 1200x800 then holds what 600x400 holds here.)
TEST(LeastWindowSize, BottomPanelsShowEveryControlWhole) {
  InEachLanguage([&](MainWindow& window) {
    ASSERT_NO_FATAL_FAILURE(ShowAtLeastSize(window));
    // The minimum width must be exactly 600, and the height at least 400.
    EXPECT_EQ(window.minimumWidth(), 600);
    EXPECT_GE(window.minimumHeight(), 400);
    auto* info = window.findChild<QWidget*>("infoPanel");
    auto* tags = window.findChild<QWidget*>("tagsCheck");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(tags, nullptr);
    QWidget* progressDialog = &test::ProgressOf(window);
    // The progress dialog is never shown here. Polishing applies its style, so sizes and hints can
    // be measured without showing it.
    progressDialog->ensurePolished();
    // Three panels: the info panel, the tag panel holding tagsCheck, and the progress dialog.
    for (QWidget* panel : {info, tags->parentWidget(), progressDialog}) {
      SCOPED_TRACE(panel->objectName().toStdString());
      if (panel != progressDialog) {
        EXPECT_TRUE(panel->isVisible());
        // Wholly inside its pane, which lies wholly above the status bar.
        const QWidget* pane = panel->parentWidget();
        EXPECT_TRUE(pane->rect().contains(QRect(panel->mapTo(pane, QPoint(0, 0)), panel->size())));
        const QWidget* central = window.centralWidget();
        EXPECT_TRUE(
            central->rect().contains(QRect(pane->mapTo(central, QPoint(0, 0)), pane->size())));
      }
      std::vector<QRect> placed;
      for (QWidget* control : panel->findChildren<QWidget*>()) {
        // isVisibleTo asks about the panel, not the screen, so controls of the hidden dialog still
        // count. Line edits inside spin boxes are skipped.
        if (!control->isVisibleTo(panel) || control->parentWidget()->inherits("QAbstractSpinBox"))
          continue;
        const bool text = qobject_cast<QLabel*>(control) || qobject_cast<QCheckBox*>(control);
        if (!text && !qobject_cast<QLineEdit*>(control)) continue;
        SCOPED_TRACE(control->objectName().toStdString() + " " +
                     (qobject_cast<QLabel*>(control)
                          ? qobject_cast<QLabel*>(control)->text().toStdString()
                      : qobject_cast<QCheckBox*>(control)
                          ? qobject_cast<QCheckBox*>(control)->text().toStdString()
                          : std::string()));
        const QRect rect(control->mapTo(panel, QPoint(0, 0)), control->size());
        EXPECT_TRUE(panel->rect().contains(rect))
            << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
        EXPECT_GE(control->height(), control->minimumSizeHint().height());
        auto* label = qobject_cast<QLabel*>(control);
        // Text controls need their full size hint, except word-wrapped or empty labels. Line edits
        // need only their minimum height.
        if (text && !(label && (label->wordWrap() || label->text().isEmpty()))) {
          EXPECT_GE(control->width(), control->sizeHint().width());
        }
        // Each control is compared with all the ones placed before it, so no two overlap.
        for (const QRect& other : placed) EXPECT_FALSE(other.intersects(rect));
        placed.push_back(rect);
      }
    }
  });
}

// At the least window size the controls that were once cut show whole: inside the window, at
// least as wide as their text asks, in English and in German; and the progress dialog's caption.
TEST(LeastWindowSize, NamedControlsShowWhole) {
  struct Control {
    const char* name;
    // When set, the caption label whose buddy is the named control is checked instead of the
    // control.
    bool caption;  // the label whose buddy the named control is, not the control itself
  };
  const Control controls[] = {{"encoderField", true}, {"encoderField", false},
                              {"yearEdit", true},     {"yearEdit", false},
                              {"commentEdit", true},  {"commentEdit", false},
                              {"artistEdit", true},   {"tagsCheck", false},
                              {"id3v2Check", false},  {"trackNumbersCheck", false}};
  InEachLanguage([&](MainWindow& window) {
    ASSERT_NO_FATAL_FAILURE(ShowAtLeastSize(window));
    for (const Control& control : controls) {
      SCOPED_TRACE(std::string(control.name) + (control.caption ? " caption" : ""));
      QWidget* widget = window.findChild<QWidget*>(control.name);
      ASSERT_NE(widget, nullptr);
      if (control.caption) {
        const auto labels = window.findChildren<QLabel*>();
        const auto found = std::find_if(labels.begin(), labels.end(),
                                        [&](QLabel* label) { return label->buddy() == widget; });
        ASSERT_NE(found, labels.end());
        widget = *found;
      }
      EXPECT_TRUE(widget->isVisible());
      const QRect rect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
      EXPECT_TRUE(window.rect().contains(rect))
          << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
      EXPECT_FALSE(window.statusBar()->geometry().intersects(rect));
      const bool text = qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget);
      // Labels and check boxes need their full width hint, so no text is cut. Fields need only
      // their minimum hint.
      EXPECT_GE(widget->width(),
                text ? widget->sizeHint().width() : widget->minimumSizeHint().width());
      EXPECT_GE(widget->height(), widget->minimumSizeHint().height());
    }
    // This dialog is a separate one, shown on its own so that its caption is laid out and can be
    // measured.
    ProgressDialog progress;
    progress.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    auto* caption = progress.findChild<QLabel*>("currentFileCaption");
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->isVisible());
    EXPECT_TRUE(
        progress.rect().contains(QRect(caption->mapTo(&progress, QPoint(0, 0)), caption->size())));
    EXPECT_GE(caption->width(), caption->sizeHint().width());
  });
}

TEST_F(MainWindowTest, BusyPointerIsPutBackAfterALongRead) {
  const std::string big = dir_ / "Big";
  fs::create_directory(big);
  // 150 files give a read long enough for the window to show a busy pointer, which must be gone
  // again afterwards.
  for (int i = 0; i < 150; ++i) dir_.Write("Big/" + std::to_string(i) + ".mp3", "x");
  Child<QLineEdit>("directoryEdit")->setText(QString::fromStdString(big));
  EXPECT_EQ(Files().size(), 150);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(MainWindowStart, ReadsTheFolderOnlyWhenFirstShown) {
  test::TempDir dir;
  dir.Write("a.mp3", "x");
  const QByteArray oldHome = qgetenv("HOME");
  qputenv("HOME", QByteArray::fromStdString(dir.Path()));
  {
    MainWindow window;
    auto* files = window.findChild<QListView*>("fileList");
    EXPECT_EQ(window.findChild<QLineEdit*>("directoryEdit")->text(),
              QString::fromStdString(dir.Path()));
    // A constructed window already shows its directory but lists nothing until it is shown.
    EXPECT_EQ(files->model()->rowCount(), 0);
    window.show();
    EXPECT_EQ(files->model()->rowCount(), 1);
    EXPECT_EQ(test::Rows(files), QStringList({"a.mp3"}));
    // There are no titles, so the preview stays empty even after the first read.
    EXPECT_EQ(window.findChild<QListView*>("previewView")->model()->rowCount(), 0);
  }
  qputenv("HOME", oldHome);
}

// The dialog alone: it runs the session it is handed, whatever lies in the folder, and gives
// the report to its end while it still shows; an error of the end is shown and the dialog
// closes all the same.
TEST(ProgressDialog, RunsTheHandedSessionAndEndsWhileShowing) {
  const struct {
    const char* name;
    bool endFails;
    std::vector<std::string> calls;
    std::vector<std::string> boxes;
  } rows[] = {
      {"end works", false, {"finished b.mp3 -> One.mp3 1/1", "end"}, {}},
      {"end fails", true, {"finished b.mp3 -> One.mp3 1/1"}, {"File not found."}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir dir;
    for (const char* name : {"a.mp3", "b.mp3"}) dir.Write(name, "x");
    RunRequest request;
    // The plan covers only b.mp3, so a.mp3 must be left as it is.
    request.Plan = BuildRenamePlan({"b.mp3"}, {"One"}, 0, 0, false);
    request.Directory = dir.Path();
    request.RecordFolder = dir / "journal";
    // Prepare returns a variant, and the session alternative means the run may start.
    auto prepared = RunSession::Prepare(std::move(request));
    ASSERT_TRUE(std::holds_alternative<RunSession>(prepared));
    ProgressDialog progress;
    std::vector<std::string> calls;
    std::vector<std::string> boxes;
    // After the error box the dialog closes by itself.
    BoxCloser closer([&](const SeenBox& box) { boxes.push_back(box.Text.toStdString()); });
    const int result =
        progress.Execute(std::get<RunSession>(prepared), [&](const RunReport& report) {
          EXPECT_TRUE(progress.isVisible());
          EXPECT_TRUE(progress.Running());
          const RenameSummary& summary = report.Summary;
          ASSERT_EQ(summary.Outcomes.size(), 1u);
          calls.push_back("finished " + summary.Outcomes[0].OldName + " -> " +
                          summary.Outcomes[0].NewName + " " + std::to_string(summary.Renamed) +
                          "/" + std::to_string(summary.Processed));
          // The thrown error becomes the box text "File not found.", and the dialog still closes
          // with Accepted.
          if (row.endFails) throw FileSystemError(2);
          calls.push_back("end");
        });
    EXPECT_EQ(calls, row.calls);
    EXPECT_EQ(boxes, row.boxes);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(progress.isVisible());
    EXPECT_FALSE(progress.Running());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
      if (entry.is_regular_file()) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    // The rename is done before the callback runs, so both rows leave One.mp3 beside a.mp3.
    EXPECT_EQ(names, std::vector<std::string>({"One.mp3", "a.mp3"}));
  }
}

// The first start without a stored placement, on screens as the window sees them: a 2x scale
// halves the screen, a panel takes a strip off it.
TEST(FirstStartGeometry, FitsTheWindowAndItsFrameIntoTheAvailableArea) {
  const QSize design(800, 599);
  const QSize minimum(600, 400);
  const QMargins frame(2, 30, 2, 2);
  const struct {
    const char* name;
    QRect available;
    QRect expected;  // the inside of the window
  } rows[] = {
      {"1920x1080 with a panel", {0, 0, 1920, 1040}, {560, 234, 800, 599}},
      {"1920x1080 at 2x", {0, 0, 960, 540}, {80, 30, 800, 508}},
      {"1280x1024 at 2x", {0, 0, 640, 512}, {2, 30, 636, 480}},
      {"smaller than the minimum", {0, 0, 500, 300}, {2, 30, 600, 400}},
      {"second screen below a top panel", {1920, 32, 1280, 992}, {2160, 242, 800, 599}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // When the framed window fits, it is centred in the area. For the first row the frame is 804
    // wide and 631 high: x = (1920-804)/2 + 2 = 560 and y = (1040-631)/2 + 30 = 234. A smaller
    // area shrinks the inside to fit, never below the minimum.
    const QRect inside = FirstStartGeometry(design, minimum, frame, row.available);
    EXPECT_EQ(inside, row.expected);
    // `inside + frame` grows the rectangle by the frame's margins, giving the window's outer
    // rectangle.
    const QRect framed = inside + frame;
    // On the area whenever it can be, and the title bar is on it in every case.
    if (row.available.width() >= minimum.width() + 4 &&
        row.available.height() >= minimum.height() + 32) {
      // When the area holds at least the minimum plus the frame (4 wide, 32 high), the whole
      // framed window must lie on it.
      EXPECT_TRUE(row.available.contains(framed));
    }
    // Even a window too big for the area keeps its frame's top-left on the area, so the title bar
    // can be reached.
    EXPECT_GE(framed.top(), row.available.top());
    EXPECT_GE(framed.left(), row.available.left());
  }
}

TEST(MainWindowStart, FirstStartLiesOnTheScreenWithItsFrame) {
  MainWindow window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QRect available = window.screen()->availableGeometry();
  EXPECT_TRUE(available.contains(window.frameGeometry()));
  // Room is left above for the title bar, even before the window system has framed it.
  EXPECT_GT(window.geometry().top(), available.top());
  EXPECT_GE(window.width(), window.minimumWidth());
  EXPECT_GE(window.height(), window.minimumHeight());
}

// The boxes: wide enough for their caption, no minimize or maximize button, details one line
// each; the progress dialog shortens a long name with an ellipsis.
TEST(Boxes, FitTheirCaptionAndDetails) {
  // 90 n's make a detail line longer than most boxes would show. Its width is measured below,
  // capped at 700.
  const QString longLine = QString(90, QLatin1Char('n')) + ".mp3 -> x.mp3: target exists";
  bool checked = false;
  BoxCloser closer([&](const SeenBox&) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->windowTitle()));
    EXPECT_FALSE(box->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(box->windowFlags() & Qt::WindowMaximizeButtonHint);
    auto* details = box->findChild<QTextEdit*>();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->lineWrapMode(), QTextEdit::NoWrap);
    // The details field must be as wide as the long line, or 700 pixels when the line is wider.
    EXPECT_GE(details->minimumWidth(),
              std::min(details->fontMetrics().horizontalAdvance(longLine), 700));
    checked = true;
  });
  // The text uses CR LF, which the box must show as two lines.
  ShowResultBox(nullptr, "Done!", "Files processed: 1\r\nFiles renamed: 0", longLine);
  EXPECT_TRUE(checked);

  ProgressDialog progress;
  progress.show();
  const std::string name = std::string(200, 'a') + " - the end.mp3";
  progress.ShowCurrentFile(name);
  auto* current = progress.findChild<QLabel*>("currentFileLabel");
  // A name too long for the label is shortened with an ellipsis (U+2026) but keeps its end, "the
  // end.mp3". The tooltip holds the whole name.
  EXPECT_TRUE(current->text().contains(QChar(0x2026))) << current->text().toStdString();
  EXPECT_TRUE(current->text().endsWith("the end.mp3"));
  EXPECT_LE(current->fontMetrics().horizontalAdvance(current->text()),
            current->contentsRect().width());
  EXPECT_EQ(current->toolTip().toStdString(), name);
}

TEST(ErrorBoxText, AppendsAFullStopUnlessTheTextEndsInOneOrBelow) {
  const struct {
    const char* in;
    const char* out;
  } rows[] = {{"File not found", "File not found."},
              {"Invalid file name - /a/b.mp3", "Invalid file name - /a/b.mp3."},
              {"Done.", "Done."},
              {"Why?", "Why?."},
              {"Stop!", "Stop!"},
              {"(x)", "(x)"},
              {"a-", "a-"},
              {"", "."},
              {"Grüße", "Grüße."}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.in);
    EXPECT_EQ(ErrorBoxText(row.in), row.out);
  }
}

}  // namespace
}  // namespace tlm
