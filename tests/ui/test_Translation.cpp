// The window in German: every text it shows translated, the library's texts too; English stays
// the default and unchanged.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <ostream>
#include <string>
#include <vector>

#include "UiHelpers.h"
#include "core/Outcome.h"
#include "core/RenameCheck.h"
#include "core/RenameRun.h"
#include "platform/FileSystem.h"
#include "session/InfoPanel.h"
#include "support/TempDir.h"
#include "ui/AboutBox.h"
#include "ui/MainWindow.h"
#include "ui/Messages.h"
#include "ui/Translation.h"

// Failures show texts, not code units.
void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace tlm {
namespace {

using test::German;

struct ShownText {
  QString Where;
  QString Text;
};

// Every text a person sees or hears of a window and its children: titles, captions, button
// and action texts, tooltips and accessible names.
std::vector<ShownText> ShownTexts(QWidget& top) {
  std::vector<ShownText> texts;
  const auto add = [&texts](const QObject* object, const char* what, const QString& text) {
    if (text.isEmpty()) return;
    texts.push_back({QString::fromLatin1(object->metaObject()->className()) + QLatin1Char('/') +
                         object->objectName() + QLatin1Char('/') + QLatin1String(what),
                     text});
  };
  QList<QWidget*> widgets = top.findChildren<QWidget*>();
  widgets.prepend(&top);
  for (QWidget* widget : widgets) {
    if (widget->isWindow()) add(widget, "windowTitle", widget->windowTitle());
    add(widget, "toolTip", widget->toolTip());
    add(widget, "accessibleName", widget->accessibleName());
    if (auto* label = qobject_cast<QLabel*>(widget)) add(widget, "text", label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) add(widget, "text", button->text());
    if (auto* group = qobject_cast<QGroupBox*>(widget)) add(widget, "title", group->title());
    if (auto* menu = qobject_cast<QMenu*>(widget)) add(widget, "title", menu->title());
    for (const QAction* action : widget->actions()) {
      add(action, "text", action->text());
      add(action, "iconText", action->iconText());
      add(action, "toolTip", action->toolTip());
    }
  }
  return texts;
}

// Texts that read the same in German: proper names, words German shares, numbers, addresses.
bool SameInGerman(const QString& text) {
  static const QSet<QString> words = {QStringLiteral("OK"), QStringLiteral("Album"),
                                      QStringLiteral("Version:")};
  static const QRegularExpression nameNumberOrAddress(
      QStringLiteral(R"(^Tallowmere( [\d.]+)?$|^[\d\s.,:%/+-]*$|^(https?://|mailto:)|^/)"));
  return words.contains(text) || nameNumberOrAddress.match(text).hasMatch();
}

// The same window built in English and in German shows each text translated, and no German
// text is one of the English texts.
void ExpectTranslated(const std::vector<ShownText>& english, const std::vector<ShownText>& german) {
  ASSERT_EQ(english.size(), german.size());
  QSet<QString> englishTexts;
  for (const ShownText& shown : english) englishTexts.insert(shown.Text);
  for (std::size_t i = 0; i < english.size(); ++i) {
    SCOPED_TRACE(english[i].Where.toStdString() + ": " + english[i].Text.toStdString());
    ASSERT_EQ(english[i].Where, german[i].Where);
    if (SameInGerman(german[i].Text)) continue;
    EXPECT_NE(german[i].Text, english[i].Text);
    EXPECT_FALSE(englishTexts.contains(german[i].Text)) << german[i].Text.toStdString();
  }
}

class TranslationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) dir_.Write(name, std::string(300, 'x'));
    oldHome_ = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(dir_.Path()));
  }
  void TearDown() override { qputenv("HOME", oldHome_); }

  // The window on the folder, with titles typed, as a person would see it.
  std::vector<ShownText> WindowTexts() {
    MainWindow window;
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* titles = window.findChild<QPlainTextEdit*>(QStringLiteral("titlesEdit"));
    titles->setPlainText(QStringLiteral("One\nTwo"));
    test::LetPreviewCatchUp();
    std::vector<ShownText> texts = ShownTexts(window);
    // The preview's marks and their tooltips.
    auto* preview = window.findChild<QListView*>(QStringLiteral("previewView"));
    for (int row = 0; row < preview->model()->rowCount(); ++row)
      texts.push_back({QStringLiteral("preview row %1").arg(row),
                       preview->model()->index(row, 0).data(Qt::ToolTipRole).toString()});
    return texts;
  }

  test::TempDir dir_;
  QByteArray oldHome_;
};

TEST(WindowTranslation, ChosenFromTheLocale) {
  const struct {
    const char* locale;
    bool german;
  } cases[] = {{"de_DE", true}, {"de_AT", true},  {"de", true},
               {"C", false},    {"en_US", false}, {"fr_FR", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    QTranslator translator;
    EXPECT_EQ(LoadWindowTranslation(translator, QLocale(QString::fromLatin1(c.locale))), c.german);
  }
}

TEST_F(TranslationTest, TheMainWindowShowsNoUntranslatedText) {
  const std::vector<ShownText> english = WindowTexts();
  German german;
  ASSERT_TRUE(german.Loaded());
  const std::vector<ShownText> translated = WindowTexts();
  ExpectTranslated(english, translated);
  // A few that a person reads first.
  const auto text = [&translated](const QString& where) {
    for (const ShownText& shown : translated)
      if (shown.Where == where) return shown.Text;
    return QString();
  };
  EXPECT_EQ(text(QStringLiteral("QMenu/fileMenu/title")), QStringLiteral("&Datei"));
  EXPECT_EQ(text(QStringLiteral("QLabel/countsLabel/text")), QStringLiteral("3 Dateien, 2 Titel"));
  EXPECT_EQ(text(QStringLiteral("preview row 0")), QStringLiteral("Wird umbenannt"));
  EXPECT_EQ(text(QStringLiteral("preview row 2")),
            QStringLiteral("Kein Titel: Die Datei behält ihren Namen"));
}

TEST(WindowTranslationDialogs, TheAboutBoxShowsNoUntranslatedText) {
  std::vector<ShownText> english;
  {
    AboutBox box;
    english = ShownTexts(box);
  }
  German german;
  ASSERT_TRUE(german.Loaded());
  AboutBox box;
  ExpectTranslated(english, ShownTexts(box));
}

// What the library says, as its own functions say it, and what the German window shows.
struct LibraryCase {
  std::string english;
  QString german;
};

std::vector<LibraryCase> LibraryCases() {
  RenameSummary summary;
  summary.Processed = 3;
  summary.Renamed = 2;
  const auto skipped = [](TagSkip why, std::string reason) {
    EntryOutcome outcome;
    outcome.OldName = "04.mp3";
    outcome.NewName = "Dup.mp3";
    outcome.TagSkipped = why;
    outcome.TagReason = std::move(reason);
    return TagMessage(outcome);
  };
  return {
      {skipped(TagSkip::NotMPEGAudio, std::string(kNotMPEGWarning)),
       QStringLiteral("Dup.mp3: kein MPEG-Audio: Es wird kein Tag geschrieben")},
      {skipped(TagSkip::ID3v2Kept, "ID3v2 tag kept: frame TXXX could not be kept"),
       QStringLiteral("Dup.mp3: ID3v2-Tag unverändert: Der Frame TXXX ließe sich nicht erhalten")},
      {skipped(TagSkip::ID3v2Kept, "ID3v2 tag kept: the tag is damaged"),
       QStringLiteral("Dup.mp3: ID3v2-Tag unverändert: Das Tag ist beschädigt")},
      {skipped(TagSkip::NotRenamed, "not tagged: 04.mp3 -> Dup.mp3 was not renamed"),
       QStringLiteral("kein Tag: 04.mp3 -> Dup.mp3 wurde nicht umbenannt")},
      {"ID3v2 tag kept: frame APIC could not be kept",
       QStringLiteral("ID3v2-Tag unverändert: Der Frame APIC ließe sich nicht erhalten")},
      {std::string(kID3v2YearKeptWarning),
       QStringLiteral("Jahr unverändert: ID3v2.3 fasst vier Ziffern")},
      {SummaryText(summary), QStringLiteral("Bearbeitete Dateien: 3\nUmbenannte Dateien: 2")},
      {std::string(OutcomeHint(Outcome::TargetExists)),
       QStringLiteral("Wird scheitern: Eine Datei dieses Namens gibt es schon")},
      {FileSystemError::MessageForCode(FileSystemError::kAccessDenied),
       QStringLiteral("Dateizugriff verweigert")},
      {FileSystemError::MessageForCode(77), QStringLiteral("E/A-Fehler 77")},
      {ErrorBoxText(FileSystemError::MessageForCode(FileSystemError::kFileNotFound)),
       QStringLiteral("Datei nicht gefunden.")},
      {std::string(kFileMissingMessage) + "/music/x.mp3",
       QStringLiteral("Die Datei existiert nicht: /music/x.mp3")},
      {"Can not read the settings file \"/home/u/tlm.xml\": " +
           FileSystemError::MessageForCode(FileSystemError::kAccessDenied),
       QStringLiteral("Die Einstellungsdatei „/home/u/tlm.xml“ kann nicht gelesen werden: "
                      "Dateizugriff verweigert")},
      // The reason after the name is the file system's, translated in its turn.
      {"cannot write /s/undo: " + FileSystemError::MessageForCode(FileSystemError::kDiskFull),
       QStringLiteral("/s/undo kann nicht geschrieben werden: Datenträger voll")},
      {"Unknown error", QStringLiteral("Unbekannter Fehler")},
      // A name is no text of the library and stays as it is, in either language.
      {"Done.mp3", QStringLiteral("Done.mp3")},
      {"", QString()},
  };
}

TEST(LibraryTexts, EnglishIsShownAsTheLibrarySaysIt) {
  for (const LibraryCase& c : LibraryCases()) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(TranslatedLibraryText(c.english), ToDisplay(c.english));
  }
}

TEST(LibraryTexts, GermanTranslatesEachLineAndKeepsItsParts) {
  German german;
  ASSERT_TRUE(german.Loaded());
  for (const LibraryCase& c : LibraryCases()) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(TranslatedLibraryText(c.english), c.german);
  }
}

// Each text the library gives for an outcome is one the window knows, so none appears in
// English in the German window when the library's wording changes.
TEST(LibraryTexts, EveryOutcomeTextIsTranslated) {
  German german;
  ASSERT_TRUE(german.Loaded());
  for (int value = 0; value <= static_cast<int>(Outcome::OtherError); ++value) {
    const auto outcome = static_cast<Outcome>(value);
    SCOPED_TRACE(value);
    for (const std::string_view text : {OutcomeHint(outcome), OutcomeText(outcome)}) {
      if (text.empty()) continue;
      EXPECT_NE(TranslatedLibraryText(text), ToDisplay(text)) << text;
    }
  }
  for (const int code : {FileSystemError::kFileNotFound, FileSystemError::kInvalidFilename,
                         FileSystemError::kTooManyOpenFiles, FileSystemError::kAccessDenied,
                         FileSystemError::kReadBeyondEnd, FileSystemError::kDiskFull,
                         FileSystemError::kInvalidNumericInput}) {
    const std::string text = FileSystemError::MessageForCode(code);
    EXPECT_NE(TranslatedLibraryText(text), ToDisplay(text)) << text;
  }
}

}  // namespace
}  // namespace tlm
