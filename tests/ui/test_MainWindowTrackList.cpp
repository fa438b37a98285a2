// The window's track list work: the cleaned titles with their duration check, and the file
// order the user sets before pairing.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UiHelpers.h"
#include "support/SilentMp3.h"
#include "support/TempDir.h"
#include "ui/LineListModel.h"
#include "ui/MainWindow.h"
#include "unit/MpegFixtures.h"

namespace tlm {
namespace {

namespace fs = std::filesystem;

class TrackListWindowTest : public test::WindowTest {
 protected:
  QStringList Files() { return test::Rows(Child<QListView>("fileList")); }
  QStringList Preview() {
    test::LetPreviewCatchUp();
    return test::Rows(Child<QListView>("previewView"));
  }
  QStringList PreviewTips() {
    test::LetPreviewCatchUp();
    return test::Rows(Child<QListView>("previewView"), Qt::ToolTipRole);
  }
  // Which file the preview pairs with each title, in order: without titles every file keeps
  // its name on the line it pairs with. The titles come back afterwards.
  std::vector<std::string> PairedFiles() {
    auto* memo = Child<QPlainTextEdit>("titlesEdit");
    const QString titles = memo->toPlainText();
    const qsizetype count = titles.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
    memo->clear();
    const QStringList lines = Preview();
    memo->setPlainText(titles);
    test::LetPreviewCatchUp();
    std::vector<std::string> names;
    for (qsizetype i = 0; i < count && i < lines.size(); ++i)
      names.push_back(lines[i].toStdString());
    return names;
  }
  // The file the information panel shows, told by its size: the files differ in length.
  QString PanelSize() { return Child<QLineEdit>("fileSizeField")->text(); }
  QString SizeOf(const char* name) {
    return QStringLiteral("%1 bytes").arg(std::filesystem::file_size(folder_ + "/" + name));
  }
  void ClickCleanTitles() { ClickCheckBox("cleanTitlesCheck"); }
  void SelectFiles(const std::vector<int>& rows) {
    auto* list = Child<QListView>("fileList");
    list->setFocus();
    list->selectionModel()->clear();
    for (const int row : rows)
      list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                              QItemSelectionModel::Select);
  }
  void PressAlt(Qt::Key key) {
    QTest::keyClick(Child<QListView>("fileList"), key, Qt::AltModifier);
  }
  bool ManualOrderShown() { return Child<QLabel>("orderLabel")->isVisible(); }
};

// The list lacks its second line: from there on every file meets the next title, and the
// durations say so on exactly those lines, once the background read has them.
TEST_F(TrackListWindowTest, CleanTrackListFlagsAShiftedList) {
  const struct {
    const char* name;
    int seconds;
  } files[] = {{"a.mp3", 5}, {"b.mp3", 12}, {"c.mp3", 20}, {"d.mp3", 30}};
  for (const auto& file : files)
    if (!test::WriteSilentMp3(folder_ + "/" + file.name, file.seconds))
      GTEST_SKIP() << "lame is not installed";
  Open();
  SetTitles("1. One (0:05)\n3. Three (0:20)\n4. Four 0:30\n");
  EXPECT_EQ(Preview(),
            QStringList({"1. One (0:05).mp3", "3. Three (0:20).mp3", "4. Four 0:30.mp3", "d.mp3"}));
  EXPECT_FALSE(Child<QCheckBox>("cleanTitlesCheck")->isChecked());

  ClickCleanTitles();
  EXPECT_EQ(Preview(), QStringList({"One.mp3", "Three.mp3", "Four.mp3", "d.mp3"}));
  const QStringList flagged = {
      "Will be renamed", "Duration differs: 0:20 in the list, 0:12 in the file",
      "Duration differs: 0:30 in the list, 0:20 in the file", "No title: the file keeps its name"};
  ASSERT_TRUE(QTest::qWaitFor([&] { return PreviewTips() == flagged; }, 5000))
      << PreviewTips().join(" | ").toStdString();
  EXPECT_EQ(test::CountsText(*window_), "4 files, 3 titles, 2 durations differ");
  // Rename runs this very plan; the cleaned titles are those tlm --clean-titles pairs.
  EXPECT_EQ(PreviewTips().filter("No title").size(), 1);
  EXPECT_EQ(Preview()[1], "Three.mp3");

  // A file changed since it was read is read again: b now lasts as long as its line says.
  ASSERT_TRUE(test::WriteSilentMp3(folder_ + "/b.mp3", 20));
  Child<QLineEdit>("maskEdit")->setText("*.MP3");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return test::CountsText(*window_) == "4 files, 3 titles, 1 duration differs"; }, 5000))
      << test::CountsText(*window_).toStdString();
  EXPECT_EQ(PreviewTips()[1], "Will be renamed");

  // Off: the lines pair as they stand and nothing is compared; the choice is kept for the
  // next start.
  ClickCleanTitles();
  EXPECT_EQ(test::CountsText(*window_), "4 files, 3 titles");
  EXPECT_EQ(PreviewTips()[2], "Will be renamed");
  ClickCleanTitles();
  window_.reset();
  Open();
  EXPECT_TRUE(Child<QCheckBox>("cleanTitlesCheck")->isChecked());
  SetTitles("01 - One 0:05\n");
  EXPECT_EQ(Preview().front(), "One.mp3");
}

// Alt+Up and Alt+Down move the selected files, a drag moves them too, the preview pairs in the
// shown order and the run renames what it shows; a new read brings the listing's order back.
TEST_F(TrackListWindowTest, FilesMovedBeforePairing) {
  int frames = 20;
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"})
    dir_.Write("Music/" + std::string(name), test::FrameRun(test::Header{}, 417, frames++));
  Open();
  SetTitles("A\nB\nC\nD\n");
  EXPECT_FALSE(ManualOrderShown());

  SelectFiles({3});
  PressAlt(Qt::Key_Up);
  PressAlt(Qt::Key_Up);
  EXPECT_EQ(Files(), QStringList({"a.mp3", "d.mp3", "b.mp3", "c.mp3"}));
  EXPECT_EQ(PairedFiles(), (std::vector<std::string>{"a.mp3", "d.mp3", "b.mp3", "c.mp3"}));
  EXPECT_TRUE(ManualOrderShown());
  // The moved file stays selected, and a row names the file it shows.
  EXPECT_EQ(Child<QListView>("fileList")->currentIndex().row(), 1);
  EXPECT_EQ(PanelSize(), SizeOf("d.mp3"));
  SelectFiles({2});
  EXPECT_EQ(PanelSize(), SizeOf("b.mp3"));

  // Two files at once; the one at the top stays and the other closes up to it.
  SelectFiles({0, 2});
  PressAlt(Qt::Key_Up);
  EXPECT_EQ(Files(), QStringList({"a.mp3", "b.mp3", "d.mp3", "c.mp3"}));
  PressAlt(Qt::Key_Down);
  PressAlt(Qt::Key_Down);
  EXPECT_EQ(Files(), QStringList({"d.mp3", "c.mp3", "a.mp3", "b.mp3"}));

  // Back in the listing's order: no longer manual.
  SelectFiles({0});
  for (int i = 0; i < 3; ++i) PressAlt(Qt::Key_Down);
  SelectFiles({0});
  for (int i = 0; i < 2; ++i) PressAlt(Qt::Key_Down);
  EXPECT_EQ(Files(), QStringList({"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
  EXPECT_FALSE(ManualOrderShown());

  // A drag, as the view hands it to the model: c and d before b.
  QAbstractItemModel* model = Child<QListView>("fileList")->model();
  std::unique_ptr<QMimeData> dragged(model->mimeData({model->index(2, 0), model->index(3, 0)}));
  ASSERT_TRUE(model->canDropMimeData(dragged.get(), Qt::MoveAction, 1, 0, QModelIndex()));
  EXPECT_TRUE(model->dropMimeData(dragged.get(), Qt::MoveAction, 1, 0, QModelIndex()));
  EXPECT_EQ(Files(), QStringList({"a.mp3", "c.mp3", "d.mp3", "b.mp3"}));
  EXPECT_EQ(PairedFiles(), (std::vector<std::string>{"a.mp3", "c.mp3", "d.mp3", "b.mp3"}));
  EXPECT_TRUE(ManualOrderShown());
  // Rows of another list's drag are not taken.
  QMimeData foreign;
  foreign.setData(model->mimeTypes().front(), "12345,0");
  EXPECT_FALSE(model->dropMimeData(&foreign, Qt::MoveAction, 3, 0, QModelIndex()));
  EXPECT_EQ(Files(), QStringList({"a.mp3", "c.mp3", "d.mp3", "b.mp3"}));
  // Dropped below the last row: to the end.
  dragged.reset(model->mimeData({model->index(0, 0)}));
  EXPECT_TRUE(model->dropMimeData(dragged.get(), Qt::MoveAction, -1, 0, QModelIndex()));
  EXPECT_EQ(Files(), QStringList({"c.mp3", "d.mp3", "b.mp3", "a.mp3"}));

  // A mask that lists the same names keeps the order; one that lists others shows the
  // listing's order again.
  Child<QLineEdit>("maskEdit")->setText("*.MP3");
  EXPECT_EQ(Files(), QStringList({"c.mp3", "d.mp3", "b.mp3", "a.mp3"}));
  EXPECT_TRUE(ManualOrderShown());
  Child<QLineEdit>("maskEdit")->setText("a*;b*;c*");
  EXPECT_EQ(Files(), QStringList({"a.mp3", "b.mp3", "c.mp3"}));
  EXPECT_FALSE(ManualOrderShown());
  Child<QLineEdit>("maskEdit")->setText("*.MP3");
  EXPECT_EQ(Files(), QStringList({"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
  EXPECT_FALSE(ManualOrderShown());
  EXPECT_EQ(PairedFiles(), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));

  // The run renames the files as the preview paired them.
  SelectFiles({1});
  PressAlt(Qt::Key_Down);
  ASSERT_EQ(PairedFiles(), (std::vector<std::string>{"a.mp3", "c.mp3", "b.mp3", "d.mp3"}));
  const std::vector<std::uint8_t> cBytes = test::TempDir::Read(folder_ + "/c.mp3");
  dir_.Write("Music/c.mp3", std::vector<std::uint8_t>(cBytes.begin(), cBytes.end() - 1));
  test::BoxCloser closer;
  QTest::keyClick(window_.get(), Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return test::StatusText(*window_) == "Done"; }, 5000));
  EXPECT_EQ(test::TempDir::Read(folder_ + "/B.mp3").size(), cBytes.size() - 1);
  EXPECT_EQ(Files(), QStringList({"A.mp3", "B.mp3", "C.mp3", "D.mp3"}));
  EXPECT_FALSE(ManualOrderShown());
}

// A CUE sheet (Latin-1, as Windows rippers write them) gives the titles and, from its INDEX
// times, the durations: a sheet one track short is flagged without "Clean track list", with both
// durations on the marked line itself. A playlist of file names alone says it has no titles.
TEST_F(TrackListWindowTest, CueSheetFlagsAShiftedList) {
  const std::pair<const char*, int> files[] = {{"a.mp3", 5}, {"b.mp3", 12}, {"c.mp3", 20}};
  for (const auto& [name, seconds] : files)
    if (!test::WriteSilentMp3(folder_ + "/" + name, seconds))
      GTEST_SKIP() << "lame is not installed";
  const std::string cue = dir_.Write(
      "album.cue",
      std::string("FILE \"album.wav\" WAVE\r\n"
                  "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
                  "  TRACK 02 AUDIO\r\n    TITLE \"Caf\xE9\"\r\n    INDEX 01 00:05:00\r\n"
                  "  TRACK 03 AUDIO\r\n    TITLE \"Four\"\r\n    INDEX 01 00:25:00\r\n"));
  Open();
  window_->LoadTitlesFile(QString::fromStdString(cue));
  EXPECT_EQ(Child<QPlainTextEdit>("titlesEdit")->toPlainText(),
            QString::fromUtf8("One\nCaf\u00e9\nFour\n"));
  EXPECT_EQ(Preview(), QStringList({"One.mp3", QString::fromUtf8("Caf\u00e9.mp3"), "Four.mp3"}));
  const QStringList flagged = {
      "Will be renamed", "Duration differs: 0:20 in the list, 0:12 in the file", "Will be renamed"};
  ASSERT_TRUE(QTest::qWaitFor([&] { return PreviewTips() == flagged; }, 5000))
      << PreviewTips().join(" | ").toStdString();
  EXPECT_EQ(test::CountsText(*window_), "3 files, 3 titles, 1 duration differs");
  EXPECT_EQ(test::Rows(Child<QListView>("previewView"), LineListModel::kSideRole),
            QStringList({"", "list 0:20, file 0:12", ""}));

  // A typo mended in the marked line keeps its duration; new titles typed over all drop them.
  auto* memo = Child<QPlainTextEdit>("titlesEdit");
  QTextCursor cursor = memo->textCursor();
  cursor.setPosition(7);
  memo->setTextCursor(cursor);
  QTest::keyClicks(memo, "s");
  EXPECT_EQ(Preview()[1], QString::fromUtf8("Cafs\u00e9.mp3"));
  EXPECT_EQ(test::CountsText(*window_), "3 files, 3 titles, 1 duration differs");
  SetTitles("X\nY\nZ\n");
  EXPECT_EQ(Preview(), QStringList({"X.mp3", "Y.mp3", "Z.mp3"}));
  EXPECT_EQ(test::CountsText(*window_), "3 files, 3 titles");

  const std::string paths = dir_.Write("paths.m3u", std::string("/music/a.mp3\n/music/b.mp3\n"));
  test::BoxCloser closer;
  window_->LoadTitlesFile(QString::fromStdString(paths));
  ASSERT_EQ(closer.Seen().size(), 1u);
  EXPECT_TRUE(closer.Seen()[0].Text.contains("gives no titles"))
      << closer.Seen()[0].Text.toStdString();
  EXPECT_EQ(memo->toPlainText(), "X\nY\nZ\n");
}

// The number's width, next to the numbering in the Options menu: two digits by default, then
// fixed or by the number of files; the choice is kept for the next start.
TEST_F(TrackListWindowTest, NumberWidth) {
  for (const char* name : {"a.mp3", "b.mp3"})
    dir_.Write(std::string("Music/") + name, std::string("x"));
  Open();
  SetTitles("One\nTwo\n");
  Child<QAction>("numberingAction")->trigger();
  EXPECT_EQ(Preview(), QStringList({"01 - One.mp3", "02 - Two.mp3"}));
  EXPECT_TRUE(Child<QAction>("numberWidth2Action")->isChecked());
  const struct {
    const char* action;
    QStringList preview;
  } rows[] = {{"numberWidth4Action", {"0001 - One.mp3", "0002 - Two.mp3"}},
              {"numberWidth3Action", {"001 - One.mp3", "002 - Two.mp3"}},
              {"numberWidthAutoAction", {"01 - One.mp3", "02 - Two.mp3"}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.action);
    Child<QAction>(row.action)->trigger();
    EXPECT_EQ(Preview(), row.preview);
    EXPECT_TRUE(Child<QAction>(row.action)->isChecked());
  }
  Child<QAction>("numberWidth3Action")->trigger();
  window_.reset();
  Open();
  EXPECT_TRUE(Child<QAction>("numberWidth3Action")->isChecked());
  EXPECT_FALSE(Child<QAction>("numberWidth2Action")->isChecked());
}

}  // namespace
}  // namespace tlm
