// The window's warning preview, run details, undo, titles files, drops and start directory.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiHelpers.h"
#include "app/JournalFolder.h"
#include "core/RenameCheck.h"
#include "core/UndoJournal.h"
#include "formats/id3v1/ID3v1.h"
#include "formats/id3v2/ID3v2.h"
#include "session/MessagesEnglish.h"
#include "support/ID3v2Bytes.h"
#include "support/TempDir.h"
#include "ui/LineListModel.h"
#include "ui/MainWindow.h"
#include "unit/MpegFixtures.h"

namespace tlm {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// 20 frames of MPEG 1 Layer III, 128 kbit/s, 44100 Hz.
Bytes Mp3Bytes() { return test::FrameRun(test::Header{}, 417, 20); }

// Appends the ID3v1 block at the end of the bytes, where that tag lives; a run with tags later
// adds 128 bytes to a bare file.
Bytes WithTag(Bytes bytes, std::string_view title) {
  const Bytes tag = test::ID3v1Block(title);
  bytes.insert(bytes.end(), tag.begin(), tag.end());
  return bytes;
}

// An ID3v2.3 tag with a title and no padding before the bytes.
Bytes WithID3v2Title(Bytes bytes, const std::string& title) {
  // The leading zero byte is the ID3v2 text encoding byte for ISO-8859-1, ahead of the title's
  // characters.
  const std::string data = '\0' + title;
  // Frame header: id, a four-byte big-endian size of which only the last byte is set (so the data
  // must stay under 256 bytes), two zero flag bytes, then the data.
  const std::string frame =
      "TIT2" + std::string(3, '\0') + static_cast<char>(data.size()) + std::string(2, '\0') + data;
  // Tag header: "ID3", version 3.0, no flags, and a syncsafe size whose last byte alone is filled,
  // which holds only while the frame is under 128 bytes.
  const std::string tag =
      std::string("ID3\x03\0\0\0\0\0", 9) + static_cast<char>(frame.size()) + frame;
  bytes.insert(bytes.begin(), tag.begin(), tag.end());
  return bytes;
}

// One message box as it was seen just before it was answered.
struct Box {
  QString Title;
  QString Text;
  QString Details;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
};

// While it lives, records every message box that becomes the active modal widget and presses
// its default button (Undo in the undo's question), or the button it is told to where the box
// has one.
class Boxes {
 public:
  explicit Boxes(QMessageBox::StandardButton press = QMessageBox::NoButton) {
    // The timer fires inside the modal box's own event loop, which is why a box opened by a key
    // press can be read and answered while that press is still being handled.
    QObject::connect(&timer_, &QTimer::timeout, [this, press] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      seen_.push_back({box->windowTitle(), box->text(), box->detailedText(), box->icon()});
      // A requested button the box lacks falls back to the default button, and a box with neither
      // is accepted; so Cancel passed to a summary still closes it.
      QAbstractButton* pressed = press == QMessageBox::NoButton ? nullptr : box->button(press);
      if (QAbstractButton* button = pressed ? pressed : box->defaultButton())
        button->click();
      else
        box->accept();
    });
    // Polling every 5 ms; the lambda holds this, so a Boxes must stay where it was made while the
    // timer runs.
    timer_.start(5);
  }
  const std::vector<Box>& Seen() const { return seen_; }

 private:
  QTimer timer_;
  std::vector<Box> seen_;
};

class RunsAndFilesTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Settings go to a file inside the test's temporary directory, so runs leave no trace in the
    // user's settings; the old value is restored in TearDown.
    oldSettings_ = qgetenv("TALLOWMERE_SETTINGS");
    qputenv("TALLOWMERE_SETTINGS", QByteArray::fromStdString(dir_ / "config/tlm.xml"));
  }

  void TearDown() override {
    WindowTest::TearDown();
    qputenv("TALLOWMERE_SETTINGS", oldSettings_);
  }

  void Files(const std::vector<std::string>& names, const Bytes& bytes = Mp3Bytes()) {
    for (const auto& name : names) dir_.Write("Music/" + name, bytes);
  }

  // Canonical form resolves links, so it matches the folder text the window puts in its boxes even
  // when folder_ passes through a symbolic link.
  QString PreviewFolder() const { return QString::fromStdString(fs::canonical(folder_).string()); }
  QAbstractItemModel* Preview() {
    // The preview is made to catch up before each read, so statuses and tooltips reflect the
    // latest titles and check boxes.
    test::LetPreviewCatchUp();
    return Child<QListView>("previewView")->model();
  }
  QStringList PreviewLines() {
    QStringList lines;
    for (int i = 0; i < Preview()->rowCount(); ++i)
      lines << Preview()->index(i, 0).data().toString();
    return lines;
  }
  std::vector<Outcome> Statuses() {
    // The cast assumes the preview view's model is a LineListModel.
    const auto* model = static_cast<const LineListModel*>(Preview());
    return model->Statuses();
  }

  // The window is active again after a modal box, the target has the focus, then the key.
  void PressCtrl(Qt::Key key, QWidget* target) {
    // A closed modal box can leave the window inactive; without activating it first the shortcut
    // may not reach the window.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    target->setFocus();
    QTest::keyClick(target, key, Qt::ControlModifier);
  }
  // Ctrl+R, then waits until the run's summary has been closed; a question is answered `press`.
  std::vector<Box> Run(QMessageBox::StandardButton press = QMessageBox::NoButton) {
    Boxes boxes(press);
    PressCtrl(Qt::Key_R, Child<QListView>("fileList"));
    // The short wait lets a summary that follows the question, or any queued box, appear and be
    // answered while Boxes still lives.
    QTest::qWait(50);
    return boxes.Seen();
  }
  // Ctrl+Z, answering the question with Undo (or Cancel); gives the question and the result.
  std::vector<Box> Undo(bool cancel = false) {
    // Cancel is the only button passed; otherwise the question's default button, Undo, is pressed.
    Boxes boxes(cancel ? QMessageBox::Cancel : QMessageBox::NoButton);
    PressCtrl(Qt::Key_Z, Child<QListView>("fileList"));
    QTest::qWait(50);
    return boxes.Seen();
  }

  std::vector<std::string> OnDisk() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename());
    // std::sort compares bytes, so capitals come first: "Taken.mp3" and "One.mp3" sort before
    // "a.mp3".
    std::sort(names.begin(), names.end());
    return names;
  }

  void Drop(QWidget* target, const QString& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    // The enter event must be accepted first, as in a real drag; a target that refuses it would
    // never get the drop.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
  }

  QByteArray oldSettings_;
};

// a..g listed; "Taken.mp3" is a folder; b and c swap names (which works); d's title holds "/";
// e and f both want "dup"; g has no title.
constexpr char kTroubleTitles[] = "Taken\nc\nb\nx/y\ndup\ndup\n";

TEST_F(RunsAndFilesTest, PreviewMarksEachLineAndCountsTheFailures) {
  Files({"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3", "f.mp3", "g.mp3"});
  // A folder holding the name a's title asks for, so that rename meets an existing target.
  fs::create_directory(folder_ + "/Taken.mp3");
  Open();
  // Six titles for seven files, so g gets none.
  SetTitles(kTroubleTitles);
  EXPECT_EQ(PreviewLines(),
            QStringList({"Taken.mp3", "c.mp3", "b.mp3", "x/y.mp3", "dup.mp3", "dup.mp3", "g.mp3"}));
  const std::vector<Outcome> expected = {
      Outcome::TargetExists, Outcome::Renamed,   Outcome::Renamed, Outcome::IllegalName,
      Outcome::Renamed,      Outcome::NameTaken, Outcome::NoTitle};
  // b and c trading names counts as two renames, while the second "dup" is taken by the earlier e.
  EXPECT_EQ(Statuses(), expected);
  for (int row = 0; row < Preview()->rowCount(); ++row) {
    SCOPED_TRACE(row);
    const Outcome status = expected[static_cast<std::size_t>(row)];
    const QModelIndex index = Preview()->index(row, 0);
    // An illegal name's tooltip names its one reason.
    EXPECT_EQ(index.data(Qt::ToolTipRole).toString().toStdString(),
              status == Outcome::IllegalName ? "Will fail: the name holds \"/\""
                                             : std::string(OutcomeHint(status)));
    EXPECT_FALSE(index.data(Qt::DecorationRole).value<QIcon>().isNull());
    // Only failures are coloured, so a line without a title gets its own hint and icon but no
    // colour.
    EXPECT_EQ(index.data(Qt::ForegroundRole).isValid(), IsFailure(status));
  }
  // Three failures: the existing target, the illegal name and the name taken; the untitled g is
  // not counted as one.
  EXPECT_EQ(test::CountsText(*window_), "7 files, 6 titles, 3 will fail");

  // The run does what the preview said.
  const std::vector<Box> boxes = Run();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Title, "Done!");
  // Six files had titles; three were renamed (b, c and e), the other three failed as the details
  // list.
  EXPECT_EQ(boxes[0].Text, "Files processed: 6\nFiles renamed: 3");
  EXPECT_EQ(boxes[0].Icon, QMessageBox::Information);
  EXPECT_EQ(boxes[0].Details,
            "target exists: a.mp3 -> Taken.mp3\n"
            "illegal name: d.mp3 -> x/y.mp3\n"
            "name taken by an earlier entry: f.mp3 -> dup.mp3");
  // a, d and f keep their names; c and b swapped, e became dup.mp3 and g was left alone.
  EXPECT_EQ(OnDisk(), (std::vector<std::string>{"Taken.mp3", "a.mp3", "b.mp3", "c.mp3", "d.mp3",
                                                "dup.mp3", "f.mp3", "g.mp3"}));
}

// Three files that pass their names round: the preview says each renames, the run does it
// (through a temporary name), and Undo passes them back.
TEST_F(RunsAndFilesTest, CycleOfThreeRenamesAndUndoes) {
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
    dir_.Write(std::string("Music/") + name, Bytes(700, static_cast<std::uint8_t>(name[0])));
  Open();
  SetTitles("b\nc\na\n");
  EXPECT_EQ(Statuses(), std::vector<Outcome>(3, Outcome::Renamed));
  const std::vector<Box> boxes = Run();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "Files processed: 3\nFiles renamed: 3");
  EXPECT_EQ(OnDisk(), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
  // a's title was "b", so b.mp3 now holds a's bytes.
  EXPECT_EQ(test::TempDir::Read(folder_ + "/b.mp3"), Bytes(700, 'a'));
  EXPECT_EQ(test::TempDir::Read(folder_ + "/a.mp3"), Bytes(700, 'c'));
  // Two boxes: the undo's question and its result.
  ASSERT_EQ(Undo().size(), 2u);
  EXPECT_EQ(test::TempDir::Read(folder_ + "/a.mp3"), Bytes(700, 'a'));
  EXPECT_EQ(test::TempDir::Read(folder_ + "/b.mp3"), Bytes(700, 'b'));
}

TEST_F(RunsAndFilesTest, LongTitleWarnsOnlyWhileTagsAreAsked) {
  Files({"a.mp3", "b.mp3"});
  Open();
  // 31 characters, one more than the 30 that the tag's title keeps.
  SetTitles("Short\n" + QString(31, QLatin1Char('L')) + "\n");
  EXPECT_EQ(test::CountsText(*window_), "2 files, 2 titles");
  const struct {
    bool tags;
    Outcome second;
  } rows[] = {{true, Outcome::TitleTooLong}, {false, Outcome::Renamed}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tags);
    auto* box = Child<QCheckBox>("tagsCheck");
    // The click lands near the left edge, on the check box's indicator.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    ASSERT_EQ(box->isChecked(), row.tags);
    EXPECT_EQ(Statuses(), (std::vector<Outcome>{Outcome::Renamed, row.second}));
    // Too long is a warning, not a failure, so the line gets no failure colour.
    EXPECT_FALSE(Preview()->index(1, 0).data(Qt::ForegroundRole).isValid());
  }
}

// With tags on, a title or a tag text that ISO-8859-1 cannot hold warns on the line.
TEST_F(RunsAndFilesTest, TextsATagCannotHoldWarnWhileTagsAreAsked) {
  Files({"a.mp3", "b.mp3", "c.mp3"});
  Open();
  // The third title is 30 'x' followed by one CJK character, its 31st.
  SetTitles(QString::fromUtf8("Café\n日本\n") + QString(30, QLatin1Char('x')) +
            QString::fromUtf8("日\n"));
  auto* box = Child<QCheckBox>("tagsCheck");
  const QString warning = "Characters an ID3v1 tag cannot hold will be written as ?";
  const auto tooltips = [this] {
    QStringList texts;
    for (int row = 0; row < Preview()->rowCount(); ++row)
      texts << Preview()->index(row, 0).data(Qt::ToolTipRole).toString();
    return texts;
  };
  const QString renamed = QString::fromStdString(std::string(OutcomeHint(Outcome::Renamed)));
  const QString tooLong = QString::fromStdString(std::string(OutcomeHint(Outcome::TitleTooLong)));
  // With tags off no text is checked for the tag, so every line has the plain renamed hint.
  EXPECT_EQ(tooltips(), QStringList({renamed, renamed, renamed}));

  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  ASSERT_TRUE(box->isChecked());
  // Latin-1 fits; the third title's CJK character lies past the 30 the tag keeps.
  EXPECT_EQ(tooltips(), QStringList({renamed, warning, tooLong}));

  Child<QLineEdit>("artistEdit")->setText(QString::fromUtf8("Zoë 🎵"));
  // The emoji is outside ISO-8859-1, so the artist warns on every line, and the third line joins
  // its two warnings with a newline.
  EXPECT_EQ(tooltips(), QStringList({warning, warning, tooLong + "\n" + warning}));
  Child<QLineEdit>("artistEdit")->setText(QString::fromUtf8("Zoë"));
  // With the emoji gone the artist fits again, and the lines return to their title warnings.
  EXPECT_EQ(tooltips(), QStringList({renamed, warning, tooLong}));
}

// With tags but without ID3v2, a file whose ID3v2 title differs from its new title warns once
// the titles are read in the background; writing ID3v2 too takes the warning away.
TEST_F(RunsAndFilesTest, ADifferingID3v2TitleWarnsWhileOnlyID3v1IsWritten) {
  // a's ID3v2 title differs from its new title "One"; b's already equals "Two".
  dir_.Write("Music/a.mp3", WithID3v2Title(Mp3Bytes(), "Old"));
  dir_.Write("Music/b.mp3", WithID3v2Title(Mp3Bytes(), "Two"));
  Open();
  SetTitles("One\nTwo\n");
  const QString warning = "Players will show the ID3v2 title";
  const auto tooltip = [this](int row) {
    return Preview()->index(row, 0).data(Qt::ToolTipRole).toString();
  };
  auto* box = Child<QCheckBox>("tagsCheck");
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  // The ID3v2 titles are read in the background, so the wait allows up to 5 s.
  EXPECT_TRUE(QTest::qWaitFor([&] { return tooltip(0).contains(warning); }, 5000))
      << tooltip(0).toStdString();
  EXPECT_FALSE(tooltip(1).contains(warning));
  auto* id3v2 = Child<QCheckBox>("id3v2Check");
  ASSERT_TRUE(id3v2->isEnabled());
  // Writing ID3v2 too replaces the old title, and the warning goes at once without another read.
  id3v2->setChecked(true);
  EXPECT_FALSE(tooltip(0).contains(warning));
  id3v2->setChecked(false);
  EXPECT_TRUE(tooltip(0).contains(warning));
}

// A file that takes no tag, a tag the ID3v2 write keeps and a year kept are warned of in the
// preview once the files are read; the run leaves the first two as they were and says why, in
// a box for the kept tag and in the summary's details for both.
TEST_F(RunsAndFilesTest, TagsThatAreNotWrittenAreToldBeforeAndAfterTheRun) {
  // Builds an ID3v2.3 tag with one frame whose stated size is given apart from its data, so a
  // frame can claim more bytes than it carries.
  const auto withTag = [](const std::string& frame, std::uint32_t size, const std::string& data) {
    const std::string body = frame + test::Be32(size) + std::string(2, '\0') + data;
    const std::string tag = std::string("ID3\x03\0\0", 6) +
                            test::Syncsafe(static_cast<std::uint32_t>(body.size())) + body;
    Bytes bytes(tag.begin(), tag.end());
    test::Append(bytes, Mp3Bytes());
    return bytes;
  };
  // TYER's size matches its data: the encoding byte plus four digits.
  const Bytes dated = withTag("TYER", 5, std::string(1, '\0') + "1990");
  // A JPEG start marker and filler ahead of the MPEG frames, so the file does not start as audio.
  Bytes jpeg{0xFF, 0xD8, 0xFF, 0xE0};
  jpeg.resize(20, 'j');
  test::Append(jpeg, Mp3Bytes());
  // TCOM claims 500 bytes but carries 9, so the frame runs past the tag's end and the tag counts
  // as damaged.
  const Bytes damaged = withTag("TCOM", 500, std::string(1, '\0') + "Composer");
  dir_.Write("Music/a.mp3", dated);
  dir_.Write("Music/b.mp3", jpeg);
  dir_.Write("Music/c.mp3", damaged);
  Open();
  SetTitles("One\nTwo\nThree\n");
  auto* hint = Child<QLabel>("blankFieldsHint");
  // The hint is enabled only once both tags and ID3v2 are on.
  EXPECT_FALSE(hint->isEnabled());
  Child<QCheckBox>("tagsCheck")->click();
  Child<QCheckBox>("id3v2Check")->setChecked(true);
  EXPECT_TRUE(hint->isEnabled());
  // Two digits cannot replace the four-digit year, so the file's 1990 is kept.
  Child<QLineEdit>("yearEdit")->setText("99");
  const auto tooltip = [this](int row) {
    return Preview()->index(row, 0).data(Qt::ToolTipRole).toString();
  };
  const QStringList warnings = {"Year kept: ID3v2.3 holds four digits",
                                "No tag: not an audio format Tallowmere can tag",
                                "ID3v2 tag kept: the tag is damaged"};
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tooltip(row).contains(warnings[row]); }, 5000))
        << tooltip(row).toStdString();
  }
  // A year of four digits fits the tag: its warning goes as it is typed.
  Child<QLineEdit>("yearEdit")->setText("1999");
  EXPECT_FALSE(tooltip(0).contains(warnings[0]));
  Child<QLineEdit>("yearEdit")->setText("99");

  // Two boxes: one raised during the run for the damaged tag, then the summary.
  const std::vector<Box> boxes = Run();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].Text, "Three.mp3: ID3v2 tag kept: the tag is damaged");
  EXPECT_EQ(boxes[1].Details,
            "no tag: not an audio format Tallowmere can tag: Two.mp3\n"
            "ID3v2 tag kept: the tag is damaged: Three.mp3");
  // The non-audio file and the damaged one are renamed but their bytes stay as they were.
  EXPECT_EQ(test::TempDir::Read(folder_ + "/Two.mp3"), jpeg);
  EXPECT_EQ(test::TempDir::Read(folder_ + "/Three.mp3"), damaged);
  TID3v2 one;
  ASSERT_TRUE(one.LoadFile(folder_ + "/One.mp3"));
  EXPECT_EQ(one.Title(), "One");
  // The year typed as "99" was not written, so the file's own year remains.
  EXPECT_EQ(one.Year(), "1990");
}

// The titles are kept per file by size and time: a file whose tag changed on disk is read again
// when the folder is read again.
TEST_F(RunsAndFilesTest, AnID3v2TitleChangedOnDiskIsReadAgain) {
  dir_.Write("Music/a.mp3", WithID3v2Title(Mp3Bytes(), "One"));
  dir_.Write("Music/b.mp3", WithID3v2Title(Mp3Bytes(), "Before"));
  Open();
  SetTitles("One\nTwo\n");
  const QString warning = "Players will show the ID3v2 title";
  const auto warns = [this, &warning](int row) {
    return Preview()->index(row, 0).data(Qt::ToolTipRole).toString().contains(warning);
  };
  Child<QCheckBox>("tagsCheck")->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return warns(1); }, 5000));
  EXPECT_FALSE(warns(0));

  // The new titles make the files differ in size from before, so they are read again: a now
  // differs from "One" and b matches "Two".
  dir_.Write("Music/a.mp3", WithID3v2Title(Mp3Bytes(), "Changed"));
  dir_.Write("Music/b.mp3", WithID3v2Title(Mp3Bytes(), "Two"));
  // Only a new read of the folder picks up the changed tags.
  test::ReadFolderAgain(*window_);
  EXPECT_TRUE(QTest::qWaitFor([&] { return warns(0) && !warns(1); }, 5000)) << warns(0) << warns(1);
}

// Both tags with track numbers from the window, then undo: every byte comes back, the ID3v2 tag
// that had to grow included.
TEST_F(RunsAndFilesTest, UndoAfterARunWithID3v2AndTrackNumbersRestoresEveryByte) {
  // The ID3v2 tag holds "Old" with no padding, so the longer new title makes the tag grow.
  const Bytes tagged = WithID3v2Title(Mp3Bytes(), "Old");
  const Bytes bare = Mp3Bytes();
  dir_.Write("Music/a.mp3", tagged);
  dir_.Write("Music/b.mp3", bare);
  Open();
  // A title outside ISO-8859-1, written into the ID3v2 tag and used as the file name.
  SetTitles(QString::fromUtf8("夜に駆ける\nTwo\n"));
  auto* box = Child<QCheckBox>("tagsCheck");
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  Child<QCheckBox>("id3v2Check")->setChecked(true);
  Child<QCheckBox>("trackNumbersCheck")->setChecked(true);
  ASSERT_EQ(Run().size(), 1u);
  const struct {
    std::string name, title, track;
  } files[] = {{"夜に駆ける.mp3", "夜に駆ける", "1/2"}, {"Two.mp3", "Two", "2/2"}};
  for (std::size_t i = 0; i < std::size(files); ++i) {
    SCOPED_TRACE(files[i].name);
    TID3v2 v2;
    ASSERT_TRUE(v2.LoadFile(folder_ + "/" + files[i].name));
    EXPECT_EQ(v2.Title(), files[i].title);
    EXPECT_EQ(v2.TrackText(), files[i].track);
    TID3v1 v1;
    ASSERT_TRUE(v1.LoadFile(folder_ + "/" + files[i].name));
    // ID3v1 keeps the track as a plain number, counted from 1 in list order.
    EXPECT_EQ(v1.Track(), i + 1);
  }
  ASSERT_EQ(Undo().size(), 2u);
  EXPECT_EQ(test::TempDir::Read(folder_ + "/a.mp3"), tagged);
  EXPECT_EQ(test::TempDir::Read(folder_ + "/b.mp3"), bare);
}

// "Fields from names" marks a name that does not match as the pattern is typed; the run writes
// the fields of the names that match and the typed fields into the rest.
TEST_F(RunsAndFilesTest, FieldsFromNamesMarkNamesThatDoNotMatchAndFillTheTags) {
  Files({"a.mp3", "b.mp3"});
  Open();
  SetTitles("Band - One\nTwo\n");
  Child<QCheckBox>("tagsCheck")->click();
  Child<QLineEdit>("artistEdit")->setText("Typed");
  const auto tooltip = [this](int row) {
    return Preview()->index(row, 0).data(Qt::ToolTipRole).toString();
  };
  const QString renamed = QString::fromStdString(std::string(OutcomeHint(Outcome::Renamed)));
  auto* pattern = Child<QLineEdit>("fieldsFromNamesEdit");
  ASSERT_TRUE(pattern->isEnabled());
  // Typed a key at a time, so the preview is checked against the pattern as it is entered.
  QTest::keyClicks(pattern, "%artist% - %title%");
  EXPECT_EQ(tooltip(0), renamed);
  EXPECT_EQ(tooltip(1), "Name does not match %artist% - %title%");
  // A pattern that expects a year in brackets matches neither name, so the first line is marked
  // too.
  pattern->setText("%title% (%year%)");
  EXPECT_EQ(tooltip(0), "Name does not match %title% (%year%)");
  pattern->setText("%artist% - %title%");

  ASSERT_EQ(Run().size(), 1u);
  const struct {
    std::string name, title, artist;
  } files[] = {{"Band - One.mp3", "One", "Band"}, {"Two.mp3", "Two", "Typed"}};
  for (const auto& file : files) {
    TID3v1 v1;
    ASSERT_TRUE(v1.LoadFile(folder_ + "/" + file.name)) << file.name;
    EXPECT_EQ(v1.Title(), file.title);
    EXPECT_EQ(v1.Artist(), file.artist);
  }
}

TEST_F(RunsAndFilesTest, SuccessfulRunHasNoDetails) {
  Files({"a.mp3"});
  Open();
  SetTitles("One\n");
  const std::vector<Box> boxes = Run();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "Files processed: 1\nFiles renamed: 1");
  EXPECT_TRUE(boxes[0].Details.isEmpty());
}

TEST_F(RunsAndFilesTest, RunWithoutAJournalAsksFirst) {
  Files({"a.mp3"});
  // The settings file lives in config; a plain file named undo is put where the journal's folder
  // would go.
  fs::create_directory(dir_ / "config");
  dir_.Write("config/undo", std::string("in the way"));
  Open();
  SetTitles("One\n");
  // Both the default answer and an explicit No decline; either way nothing is renamed and the
  // status says so.
  for (const QMessageBox::StandardButton press : {QMessageBox::NoButton, QMessageBox::No}) {
    SCOPED_TRACE(press == QMessageBox::No ? "No" : "the default answer");
    Boxes declined(press);
    PressCtrl(Qt::Key_R, Child<QListView>("fileList"));
    QTest::qWait(50);
    ASSERT_EQ(declined.Seen().size(), 1u);
    EXPECT_TRUE(declined.Seen()[0].Text.endsWith(". Rename anyway?"));
    EXPECT_EQ(OnDisk(), (std::vector<std::string>{"a.mp3"}));
    EXPECT_EQ(test::StatusText(*window_), "Nothing was renamed");
  }
  // Answering Yes renames anyway; two boxes follow, the warning and the summary, whose details
  // repeat it.
  const std::vector<Box> boxes = Run(QMessageBox::Yes);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxes[0].Text.startsWith("This run cannot be undone: "))
      << boxes[0].Text.toStdString();
  EXPECT_EQ(boxes[1].Text, "Files processed: 1\nFiles renamed: 1");
  EXPECT_TRUE(boxes[1].Details.startsWith("This run cannot be undone: "))
      << boxes[1].Details.toStdString();
  EXPECT_EQ(OnDisk(), (std::vector<std::string>{"One.mp3"}));
  // With no journal written, Undo stays disabled.
  EXPECT_FALSE(Child<QAction>("undoAction")->isEnabled());
}

TEST_F(RunsAndFilesTest, UndoAfterARunWithTagsRestoresNamesAndBytes) {
  const Bytes tagged = WithTag(Mp3Bytes(), "Old title");
  const Bytes bare = Mp3Bytes();
  dir_.Write("Music/a.mp3", tagged);
  dir_.Write("Music/b.mp3", bare);
  Open();
  auto* undo = Child<QAction>("undoAction");
  EXPECT_FALSE(undo->isEnabled());
  SetTitles("One\nTwo\n");
  auto* box = Child<QCheckBox>("tagsCheck");
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  Child<QLineEdit>("artistEdit")->setText("Someone");
  ASSERT_EQ(Run().size(), 1u);
  ASSERT_EQ(OnDisk(), (std::vector<std::string>{"One.mp3", "Two.mp3"}));
  EXPECT_NE(test::TempDir::Read(folder_ + "/One.mp3"), tagged);
  // The bare file gained a 128-byte ID3v1 tag.
  EXPECT_EQ(test::TempDir::Read(folder_ + "/Two.mp3").size(), bare.size() + 128);
  EXPECT_TRUE(undo->isEnabled());

  // Ctrl+Z in the titles box is the box's own undo.
  auto* memo = Child<QPlainTextEdit>("titlesEdit");
  QTest::keyClicks(memo, "x");
  const QString typed = memo->toPlainText();
  // Ctrl+Z here goes to the titles box, not the window's undo, so the typed letter is undone and
  // the files stay renamed.
  PressCtrl(Qt::Key_Z, memo);
  EXPECT_NE(memo->toPlainText(), typed);
  EXPECT_EQ(OnDisk(), (std::vector<std::string>{"One.mp3", "Two.mp3"}));

  const std::vector<Box> boxes = Undo();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].Title, "Undone!");
  EXPECT_EQ(boxes[1].Text, "Files restored: 2 of 2");
  // Restoring both files leaves the result's details empty.
  EXPECT_TRUE(boxes[1].Details.isEmpty());
  EXPECT_EQ(OnDisk(), (std::vector<std::string>{"a.mp3", "b.mp3"}));
  EXPECT_EQ(test::TempDir::Read(folder_ + "/a.mp3"), tagged);
  EXPECT_EQ(test::TempDir::Read(folder_ + "/b.mp3"), bare);
  // The listing and the preview follow; the journal is spent.
  EXPECT_EQ(Child<QListView>("fileList")->model()->index(0, 0).data().toString(), "a.mp3");
  // The titles are kept, so the preview still offers the renames.
  EXPECT_EQ(PreviewLines().front(), "One.mp3");
  // Once used, the journal cannot be used again, so Undo is disabled.
  EXPECT_FALSE(undo->isEnabled());
}

TEST_F(RunsAndFilesTest, UndoSkipsAFileChangedSinceTheRun) {
  Files({"a.mp3", "b.mp3"});
  Open();
  SetTitles("One\nTwo\n");
  ASSERT_EQ(Run().size(), 1u);
  const Bytes changed(50, 'z');
  // The renamed file's content is replaced, so undo leaves it alone instead of overwriting it.
  dir_.Write("Music/Two.mp3", changed);
  const std::vector<Box> boxes = Undo();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].Text, "Files restored: 1 of 2");
  EXPECT_EQ(boxes[1].Details, "file changed since the rename: Two.mp3 -> b.mp3");
  EXPECT_EQ(OnDisk(), (std::vector<std::string>{"Two.mp3", "a.mp3"}));
  EXPECT_EQ(test::TempDir::Read(folder_ + "/Two.mp3"), changed);
  // What was not restored stays, and the menu item names it.
  auto* undo = Child<QAction>("undoAction");
  // The signal is emitted directly, as when the menu opens, so the action's text is refreshed.
  Child<QMenu>("fileMenu")->aboutToShow();
  EXPECT_TRUE(undo->isEnabled());
  // The text names what is still not restored and the run's date and time; the pattern accepts any
  // time.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^&Undo: 1 file of the run of \\d{4}-\\d\\d-\\d\\d "
                                                "\\d\\d:\\d\\d not restored$"))
                  .match(undo->text())
                  .hasMatch())
      << undo->text().toStdString();
}

TEST_F(RunsAndFilesTest, NextStartCountsTheFilesAndCanUndoTheLastRun) {
  Files({"a.mp3", "b.mp3"});
  Open();
  SetTitles("One\nTwo\n");
  ASSERT_EQ(Run().size(), 1u);
  // Destroying the window and opening a new one stands for the next start of the program.
  window_.reset();
  Open();
  // Titles are not kept across starts, but the journal on disk is, so Undo is still offered.
  EXPECT_TRUE(PreviewLines().isEmpty());
  EXPECT_EQ(test::CountsText(*window_), "2 files, 0 titles");
  EXPECT_TRUE(Child<QAction>("undoAction")->isEnabled());
  ASSERT_EQ(Undo().size(), 2u);
  EXPECT_EQ(OnDisk(), (std::vector<std::string>{"a.mp3", "b.mp3"}));
}

// Undo asks first, naming what it will undo; Cancel leaves everything as it is.
TEST_F(RunsAndFilesTest, UndoAsksFirstAndTheMenuNamesTheRun) {
  Files({"a.mp3", "b.mp3", "c.mp3"});
  Open();
  // c has no title, so two of the three files are renamed.
  SetTitles("One\nTwo\n");
  ASSERT_EQ(Run().size(), 1u);
  auto* undo = Child<QAction>("undoAction");
  Child<QMenu>("fileMenu")->aboutToShow();
  const QRegularExpression when(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d"));
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^&Undo Rename of 2 Files \\(") + when.pattern() + "\\)$")
          .match(undo->text())
          .hasMatch())
      << undo->text().toStdString();

  // Cancel answers the question; the files and the Undo action stay as they were.
  const std::vector<Box> asked = Undo(true);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Title, "Tallowmere 1.01");
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Undo the rename of 2 files in ") +
                                 QRegularExpression::escape(PreviewFolder()) + " made on " +
                                 when.pattern() + "\\?$")
                  .match(asked[0].Text)
                  .hasMatch())
      << asked[0].Text.toStdString();
  EXPECT_EQ(asked[0].Icon, QMessageBox::Question);
  EXPECT_EQ(OnDisk(), (std::vector<std::string>{"One.mp3", "Two.mp3", "c.mp3"}));
  EXPECT_TRUE(undo->isEnabled());

  const std::vector<Box> undone = Undo();
  ASSERT_EQ(undone.size(), 2u);
  EXPECT_EQ(undone[1].Title, "Undone!");
  EXPECT_EQ(undone[1].Text, "Files restored: 2 of 2");
  EXPECT_EQ(OnDisk(), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
  Child<QMenu>("fileMenu")->aboutToShow();
  // After the undo the action falls back to its generic text and is disabled.
  EXPECT_EQ(undo->text(), "&Undo Last Rename");
  EXPECT_FALSE(undo->isEnabled());
}

// In German the run's and the undo's boxes speak German, the library's counts and reasons
// included; names stay as they are.
TEST_F(RunsAndFilesTest, RunAndUndoBoxesInGerman) {
  Files({"a.mp3", "b.mp3", "Taken.mp3"});
  // The German translation stays loaded as long as this object lives, so the whole test runs in
  // German.
  const test::German german;
  ASSERT_TRUE(german.Loaded());
  Open();
  // Here Taken.mp3 is an ordinary file, so a's rename fails and one of the two titled files is
  // renamed.
  SetTitles("Taken\nTwo\n");
  EXPECT_EQ(test::CountsText(*window_), "3 Dateien, 2 Titel, 1 mit Fehler");
  const std::vector<Box> run = Run();
  ASSERT_EQ(run.size(), 1u);
  EXPECT_EQ(run[0].Title, "Fertig!");
  EXPECT_EQ(run[0].Text, "Bearbeitete Dateien: 2\nUmbenannte Dateien: 1");
  EXPECT_EQ(run[0].Details, "Ziel existiert: a.mp3 -> Taken.mp3");
  EXPECT_EQ(test::StatusText(*window_), "Fertig");

  const std::vector<Box> undo = Undo();
  ASSERT_EQ(undo.size(), 2u);
  EXPECT_TRUE(
      undo[0].Text.startsWith("Die Umbenennung von 1 Datei in " + PreviewFolder() + " vom "))
      << undo[0].Text.toStdString();
  EXPECT_EQ(undo[1].Title, "Rückgängig gemacht!");
  EXPECT_EQ(undo[1].Text, "Wiederhergestellte Dateien: 1 von 1");
  EXPECT_EQ(OnDisk(), (std::vector<std::string>{"Taken.mp3", "a.mp3", "b.mp3"}));
}

TEST_F(RunsAndFilesTest, DamagedJournalIsReportedAndNothingIsUndone) {
  Files({"a.mp3"});
  Open();
  SetTitles("One\n");
  ASSERT_EQ(Run().size(), 1u);
  std::string journal;
  // The journal is the file ending in ".journal" in the journal folder for the current directory.
  for (const auto& entry : fs::directory_iterator(UndoJournalFolderOfProcess(CurrentDirectory())))
    if (entry.path().extension() == ".journal") journal = entry.path().string();
  ASSERT_FALSE(journal.empty());
  // Overwritten with text that is not a journal, which undo must refuse.
  std::ofstream(journal, std::ios::trunc) << "not a journal\n";
  const std::vector<Box> boxes = Undo();
  ASSERT_EQ(boxes.size(), 2u);
  // The question is still asked; the error comes after it is answered.
  EXPECT_TRUE(boxes[0].Text.startsWith("Undo the last rename in ")) << boxes[0].Text.toStdString();
  EXPECT_EQ(boxes[1].Icon, QMessageBox::Critical);
  EXPECT_TRUE(boxes[1].Text.contains("damaged")) << boxes[1].Text.toStdString();
  // The rename stays in place.
  EXPECT_EQ(OnDisk(), (std::vector<std::string>{"One.mp3"}));
}

TEST_F(RunsAndFilesTest, LoadTitlesReadsALatin1FileThroughTheDialog) {
  Files({"a.mp3", "b.mp3"});
  // Latin-1 bytes with CRLF endings; the window turns them into the Unicode text and the plain
  // newlines checked below.
  const std::string titles = dir_.Write("titles.txt", std::string("Caf\xe9\r\nNa\xefve\r\n"));
  Open();
  QTimer chooser;
  // The timer answers the file dialog from inside its modal loop, choosing the file and accepting.
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialog->selectFile(QString::fromStdString(titles));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  chooser.start(5);
  // trigger() returns only once the dialog has been closed, so the titles are loaded by the next
  // line.
  Child<QAction>("loadTitlesAction")->trigger();
  EXPECT_EQ(Child<QPlainTextEdit>("titlesEdit")->toPlainText(), QString::fromUtf8("Café\nNaïve\n"));
  EXPECT_EQ(PreviewLines(),
            QStringList({QString::fromUtf8("Café.mp3"), QString::fromUtf8("Naïve.mp3")}));
}

TEST_F(RunsAndFilesTest, DropsSetTheTitlesOrTheDirectory) {
  Files({"a.mp3"});
  const std::string other = dir_ / "Other";
  fs::create_directory(other);
  dir_.Write("Other/x.mp3", Mp3Bytes());
  // A UTF-8 byte order mark and a CRLF ending, neither of which reaches the titles box.
  const std::string titles = dir_.Write("titles.txt", std::string("\xef\xbb\xbf"
                                                                  "First\r\n"));
  Open();
  Drop(Child<QPlainTextEdit>("titlesEdit")->viewport(), QString::fromStdString(titles));
  EXPECT_EQ(Child<QPlainTextEdit>("titlesEdit")->toPlainText(), "First\n");
  EXPECT_EQ(PreviewLines(), QStringList({"First.mp3"}));

  // A folder dropped on the window becomes the directory; the titles and their preview stay, while
  // the list shows the new folder's file.
  Drop(window_.get(), QString::fromStdString(other));
  EXPECT_EQ(Child<QLineEdit>("directoryEdit")->text(), QString::fromStdString(other));
  EXPECT_EQ(PreviewLines(), QStringList({"First.mp3"}));
  EXPECT_EQ(Child<QListView>("fileList")->model()->index(0, 0).data().toString(), "x.mp3");
}

TEST_F(RunsAndFilesTest, StartDirectoryArgumentOpensTheWindowOnIt) {
  Files({"a.mp3"});
  const std::string other = dir_ / "Other";
  fs::create_directory(other);
  dir_.Write("Other/x.mp3", Mp3Bytes());
  // The trailing slash is dropped from the directory box's text.
  Open([&other](MainWindow& window) { window.OpenOn(QString::fromStdString(other + "/")); });
  EXPECT_EQ(Child<QLineEdit>("directoryEdit")->text(), QString::fromStdString(other));
  EXPECT_EQ(test::Rows(Child<QListView>("fileList")), QStringList({"x.mp3"}));
  EXPECT_EQ(test::CountsText(*window_), "1 file, 0 titles");
}

// `tallowmere FILE` opens the file's folder and selects the file, before and after the window
// shows; so does a file dropped on the directory box.
TEST_F(RunsAndFilesTest, AFileOpensItsFolderWithTheFileSelected) {
  Files({"a.mp3"});
  const std::string other = dir_ / "Other";
  fs::create_directory(other);
  for (const char* name : {"x.mp3", "y.mp3", "z.mp3"})
    dir_.Write("Other/" + std::string(name), "x");
  const QString folder = QString::fromStdString(other);
  const auto expectOpened = [&](const char* name) {
    auto* box = Child<QLineEdit>("directoryEdit");
    EXPECT_EQ(box->text(), folder);
    // Opening a file still shows the directory box's usual tooltip.
    EXPECT_EQ(box->toolTip(), "Here you can specify a directory with the files to rename");
    // The list shows the folder's selected file.
    const QModelIndexList selected = Child<QListView>("fileList")->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].data().toString(), name);
  };
  // The file is passed before the window is shown.
  Open([&](MainWindow& window) { window.OpenOn(folder + "/y.mp3"); });
  {
    SCOPED_TRACE("before the window shows");
    expectOpened("y.mp3");
  }
  // Moving back to the first folder before each open makes the next open a real change of folder.
  Child<QLineEdit>("directoryEdit")->setText(QString::fromStdString(folder_));
  window_->OpenOn(folder + "/z.mp3");
  {
    SCOPED_TRACE("after");
    expectOpened("z.mp3");
  }
  Child<QLineEdit>("directoryEdit")->setText(QString::fromStdString(folder_));
  // A file dropped on the directory box opens its folder like a file argument does.
  Drop(Child<QLineEdit>("directoryEdit"), folder + "/x.mp3");
  {
    SCOPED_TRACE("dropped");
    expectOpened("x.mp3");
  }
}

}  // namespace
}  // namespace tlm
