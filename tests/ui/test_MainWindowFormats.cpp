// The window with the formats that carry a tag of their own: the information panel's rows for a
// FLAC file, and the masks the mask box offers.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QToolButton>
#include <string>

#include "UiHelpers.h"
#include "formats/native/NativeRead.h"
#include "support/AudioFixtures.h"
#include "support/SilentMp3.h"
#include "ui/MainWindow.h"

namespace tlm {
namespace {

class FormatsWindowTest : public test::WindowTest {
 protected:
  // Row texts of the file list, top to bottom, as the view's model holds them.
  QStringList Files() { return test::Rows(Child<QListView>("fileList")); }
  void ClickFile(int row) {
    auto* list = Child<QListView>("fileList");
    // Clicks the middle of the row's rectangle inside the viewport, so the click lands the way a
    // user's would and the list's own selection handling picks the row.
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }
  // Each row of the panel: its caption, a blank, its field.
  QStringList PanelRows() {
    // The field names are walked in panel order, so row 0 is always the first row and row 5 the
    // last; the same six fields serve every format, each with its own caption.
    QStringList rows;
    for (const char* name : {"validMpegField", "fileSizeField", "mpegTypeField", "bitRateField",
                             "sampleRateField", "encoderField"}) {
      auto* field = Child<QLineEdit>(name);
      QLabel* caption = nullptr;
      // The caption is found as the label whose buddy is the field; the last such label wins, and
      // a field without one shows as "?".
      for (auto* label : window_->findChildren<QLabel*>())
        if (label->buddy() == field) caption = label;
      rows << (caption ? caption->text() : QString("?")) + " " + field->text();
    }
    return rows;
  }
};

TEST_F(FormatsWindowTest, PanelDescribesAFlacFileAndAnMp3AfterIt) {
  // Making the FLAC needs ffmpeg, so without it the test is skipped rather than failed.
  if (!test::HasFfmpeg()) GTEST_SKIP() << "no ffmpeg";
  const std::string flac = folder_ + "/a.flac";
  ASSERT_TRUE(test::MakeAudio(flac, test::kFlac, 2.5, 48000));
  ASSERT_TRUE(test::WriteSilentMp3(folder_ + "/b.mp3", 1));
  // The bit rate is read back from the file itself, because it depends on the encoder; the other
  // rows are fixed by the fixture, e.g. 2.5 s shown rounded as "0:03".
  const auto read = ReadNativeFile(flac);
  ASSERT_TRUE(read);
  Open();
  // Both patterns are given, separated by ';', so the FLAC and the MP3 are listed together.
  Child<QLineEdit>("maskEdit")->setText("*.flac;*.mp3");
  ASSERT_EQ(Files(), QStringList({"a.flac", "b.mp3"}));

  ClickFile(0);
  EXPECT_EQ(PanelRows(),
            QStringList({"Format: FLAC", "Duration: 0:03",
                         QString("Bit rate: %1 kbit/s").arg(read->Properties.BitRate),
                         "Sample rate: 48000 hz", "Channels: 2", "Bits per sample: 16"}));
  // The last field is reused for FLAC, and its accessible name follows the caption it shows.
  EXPECT_EQ(Child<QLineEdit>("encoderField")->accessibleName(), "Bits per sample");

  ClickFile(1);
  const QStringList mp3 = PanelRows();
  EXPECT_EQ(mp3[0], "Valid MPEG: Yes");
  EXPECT_TRUE(mp3[5].startsWith("Encoder: ")) << mp3[5].toStdString();
  EXPECT_EQ(Child<QLineEdit>("encoderField")->accessibleName(), "Encoder");

  test::German german;
  // The German check comes last, so a missing translation skips only this part after the English
  // rows have been checked.
  if (!german.Loaded()) GTEST_SKIP() << "no German translation";
  ClickFile(0);
  EXPECT_EQ(PanelRows()[5], "Bits pro Sample: 16");
}

TEST_F(FormatsWindowTest, MaskBoxOffersTheDefaultAndEveryAudioFormat) {
  for (const char* name :
       {"a.mp3", "b.flac", "c.ogg", "d.opus", "e.m4a", "f.wav", "g.aiff", "h.jpg", "i.MP3"})
    dir_.Write(std::string("Music/") + name, std::string("x"));
  Open();
  auto* mask = Child<QLineEdit>("maskEdit");
  // A fresh window starts on the default mask.
  EXPECT_EQ(mask->text(), "*.mp3");
  auto* presets = Child<QToolButton>("maskPresetsButton");
  ASSERT_TRUE(presets->menu());
  QAction* all = window_->findChild<QAction*>("allAudioMaskAction");
  QAction* mp3 = window_->findChild<QAction*>("defaultMaskAction");
  ASSERT_TRUE(all && mp3);
  // The '&' marks each action's keyboard mnemonic.
  EXPECT_EQ(all->text(), "&All audio files");
  EXPECT_EQ(mp3->text(), "*.&mp3");

  all->trigger();
  // h.jpg is left out of the all-audio mask, while i.MP3 is still listed, so the match ignores
  // letter case.
  EXPECT_EQ(mask->text(), "*.mp3;*.flac;*.ogg;*.opus;*.m4a;*.wav;*.aiff");
  EXPECT_EQ(Files(), QStringList({"a.mp3", "b.flac", "c.ogg", "d.opus", "e.m4a", "f.wav", "g.aiff",
                                  "i.MP3"}));
  mp3->trigger();
  EXPECT_EQ(Files(), QStringList({"a.mp3", "i.MP3"}));
  // A typed mask stays as typed.
  mask->setText("*.jpg");
  EXPECT_EQ(Files(), QStringList({"h.jpg"}));
}

}  // namespace
}  // namespace tlm
