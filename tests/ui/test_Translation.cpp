// The window in German: every text it shows translated, the library's messages too; English
// stays the default and unchanged.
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
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "UiHelpers.h"
#include "app/SettingsStore.h"
#include "core/Outcome.h"
#include "core/RenameRun.h"
#include "platform/FileSystem.h"
#include "session/InfoPanel.h"
#include "session/MessagesEnglish.h"
#include "support/TempDir.h"
#include "ui/AboutBox.h"
#include "ui/MainWindow.h"
#include "ui/Messages.h"
#include "ui/MessagesTr.h"
#include "ui/Translation.h"

// Failures show texts, not code units.
void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace tlm {
namespace {

using test::German;

// Where is built as class name, object name and property joined by slashes, so the English and
// German lists of one window can be matched entry by entry; Text is the string as shown.
struct ShownText {
  QString Where;
  QString Text;
};

// Every text a person sees or hears of a window and its children: titles, captions, button
// and action texts, tooltips and accessible names.
std::vector<ShownText> ShownTexts(QWidget& top) {
  std::vector<ShownText> texts;
  // Empty texts are skipped, so a text that is empty in one language but not the other changes the
  // list's length and fails the size check in ExpectTranslated.
  const auto add = [&texts](const QObject* object, const char* what, const QString& text) {
    if (text.isEmpty()) return;
    texts.push_back({QString::fromLatin1(object->metaObject()->className()) + QLatin1Char('/') +
                         object->objectName() + QLatin1Char('/') + QLatin1String(what),
                     text});
  };
  // findChildren searches all descendants, not only direct children; ExpectTranslated compares by
  // position, so both builds must yield their widgets in the same order.
  QList<QWidget*> widgets = top.findChildren<QWidget*>();
  // The top widget itself comes first, so its window title and tooltips are collected along with
  // its children's.
  widgets.prepend(&top);
  for (QWidget* widget : widgets) {
    // Only widgets that are windows report a title; a child widget's windowTitle is not collected.
    if (widget->isWindow()) add(widget, "windowTitle", widget->windowTitle());
    add(widget, "toolTip", widget->toolTip());
    add(widget, "accessibleName", widget->accessibleName());
    if (auto* label = qobject_cast<QLabel*>(widget)) add(widget, "text", label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) add(widget, "text", button->text());
    if (auto* group = qobject_cast<QGroupBox*>(widget)) add(widget, "title", group->title());
    if (auto* menu = qobject_cast<QMenu*>(widget)) add(widget, "title", menu->title());
    // Actions are read per widget, so an action added to several widgets appears once under each
    // of them.
    for (const QAction* action : widget->actions()) {
      add(action, "text", action->text());
      add(action, "iconText", action->iconText());
      add(action, "toolTip", action->toolTip());
    }
  }
  return texts;
}

// Texts that read the same in German: proper names, words German shares, numbers, addresses,
// file masks.
bool SameInGerman(const QString& text) {
  // Whole texts that stay as they are, compared exactly, so "OK" matches but "OK!" does not.
  static const QSet<QString> words = {QStringLiteral("OK"), QStringLiteral("Album"),
                                      QStringLiteral("Version:")};
  // Matches the program's name alone or with a dotted version, texts made only of digits, spaces
  // and the listed punctuation (such as "3:21" or "100%"), web and mail links, and absolute paths
  // starting with "/".
  static const QRegularExpression nameNumberOrAddress(
      QStringLiteral(R"(^Tallowmere( [\d.]+)?$|^[\d\s.,:%/+-]*$|^(https?://|mailto:)|^/)"));
  // File masks such as "*.mp3" or "*.mp3;*.ogg", with an optional '&' mnemonic right after the
  // first "*.".
  static const QRegularExpression mask(QStringLiteral(R"(^\*\.&?\w+(;\*\.\w+)*$)"));
  return words.contains(text) || nameNumberOrAddress.match(text).hasMatch() ||
         mask.match(text).hasMatch();
}

// The same window built in English and in German shows each text translated, and no German
// text is one of the English texts.
void ExpectTranslated(const std::vector<ShownText>& english, const std::vector<ShownText>& german) {
  // Texts are compared by position, so the two lists must be the same length before any index is
  // used.
  ASSERT_EQ(english.size(), german.size());
  // A set of every English text catches a German text that equals some other English entry, not
  // only its own counterpart.
  QSet<QString> englishTexts;
  for (const ShownText& shown : english) englishTexts.insert(shown.Text);
  for (std::size_t i = 0; i < english.size(); ++i) {
    SCOPED_TRACE(english[i].Where.toStdString() + ": " + english[i].Text.toStdString());
    // ASSERT returns from this function, so a structural mismatch stops at the first shifted entry
    // instead of reporting every later one.
    ASSERT_EQ(english[i].Where, german[i].Where);
    // The exemption is decided on the German text, so a German text that is only a number or a
    // path passes even if it equals the English.
    if (SameInGerman(german[i].Text)) continue;
    EXPECT_NE(german[i].Text, english[i].Text);
    EXPECT_FALSE(englishTexts.contains(german[i].Text)) << german[i].Text.toStdString();
  }
}

class TranslationTest : public ::testing::Test {
 protected:
  // The three 300-byte files are what the counts label reports as "3 Dateien" in the German test.
  void SetUp() override {
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) dir_.Write(name, std::string(300, 'x'));
    oldHome_ = qgetenv("HOME");
    // HOME points at the temporary folder for the length of each test and is put back in TearDown.
    qputenv("HOME", QByteArray::fromStdString(dir_.Path()));
  }
  void TearDown() override { qputenv("HOME", oldHome_); }

  // The window on the folder, with titles typed, as a person would see it.
  std::vector<ShownText> WindowTexts() {
    // A fresh window is built on each call, so calling this once before and once after the German
    // catalog is loaded gives the two lists to compare.
    MainWindow window;
    window.show();
    // The window must be exposed before its texts are read, so that texts set when it is shown are
    // included.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* titles = window.findChild<QPlainTextEdit*>(QStringLiteral("titlesEdit"));
    // Two titles for three files, so the third preview row has no title and shows the "no title"
    // tooltip checked below.
    titles->setPlainText(QStringLiteral("One\nTwo"));
    // The preview's rows are read only after it has caught up with the titles just set.
    test::LetPreviewCatchUp();
    std::vector<ShownText> texts = ShownTexts(window);
    // The preview's marks and their tooltips.
    auto* preview = window.findChild<QListView*>(QStringLiteral("previewView"));
    // Row tooltips are not widget properties, so each row's ToolTipRole is added by hand under
    // "preview row N".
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
  // German is chosen for every German locale with or without a region, and not for "C", English or
  // French.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    QTranslator translator;
    // Each case uses its own translator, so a load from an earlier case cannot carry over.
    EXPECT_EQ(LoadWindowTranslation(translator, QLocale(QString::fromLatin1(c.locale))), c.german);
  }
}

TEST_F(TranslationTest, TheMainWindowShowsNoUntranslatedText) {
  // English is read first, before any German catalog is loaded.
  const std::vector<ShownText> english = WindowTexts();
  German german;
  ASSERT_TRUE(german.Loaded());
  // Same window construction, now with the German catalog loaded.
  const std::vector<ShownText> translated = WindowTexts();
  ExpectTranslated(english, translated);
  // A few that a person reads first.
  const auto text = [&translated](const QString& where) {
    for (const ShownText& shown : translated)
      if (shown.Where == where) return shown.Text;
    return QString();
  };
  EXPECT_EQ(text(QStringLiteral("QMenu/fileMenu/title")), QStringLiteral("&Datei"));
  // Three files from SetUp and the two titles typed in WindowTexts.
  EXPECT_EQ(text(QStringLiteral("QLabel/countsLabel/text")), QStringLiteral("3 Dateien, 2 Titel"));
  EXPECT_EQ(text(QStringLiteral("preview row 0")), QStringLiteral("Wird umbenannt"));
  EXPECT_EQ(text(QStringLiteral("preview row 2")),
            QStringLiteral("Kein Titel: Die Datei behält ihren Namen"));
}

// The English box lives in its own scope, so it is gone before German is loaded and the second box
// is built under the translation.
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

// One message of the library: the words `tlm` prints and the words the window shows, each
// from its catalog, and the German the window shows.
struct MessageCase {
  // Name used only in SCOPED_TRACE and, for settings rows, built from the English text.
  std::string name;
  std::string english;
  // Built lazily, so the window's text is produced under whatever translation is loaded when the
  // function is called.
  std::function<QString()> window;
  // A null QString means the German wording is not checked word for word, only that it differs
  // from the English.
  QString german;
};

EntryOutcome TagOutcome(TagSkip why, ID3v2Kept kept = ID3v2Kept::None, bool saveFailed = false) {
  EntryOutcome outcome;
  outcome.OldName = "04.mp3";
  outcome.NewName = "Dup.mp3";
  outcome.TagSkipped = why;
  outcome.TagKept = kept;
  // "TXXX" goes with FrameLost and "COMPOSER" with NativeFieldLost, so
  // TagOutcome(TagSkip::NativeFieldLost) yields the "Das Feld COMPOSER" message below; any other
  // case leaves the frame name empty.
  outcome.TagKeptFrame = kept == ID3v2Kept::FrameLost      ? "TXXX"
                         : why == TagSkip::NativeFieldLost ? "COMPOSER"
                                                           : "";
  outcome.TagSaveFailed = saveFailed;
  return outcome;
}

SettingsError SettingsFailure(SettingsProblem problem, SettingsReason reason) {
  SettingsError error("");
  error.Problem = problem;
  error.Reason = reason;
  error.File = "/home/u/tlm.xml";
  error.Errno = EACCES;
  error.LimitMiB = 1;
  error.Line = 3;
  error.Detail = "the root element is missing";
  return error;
}

std::vector<MessageCase> MessageCases() {
  std::vector<MessageCase> cases = {
      {"not taggable", TagMessage(TagOutcome(TagSkip::NotTaggable)),
       [] { return TagMessageTr(TagOutcome(TagSkip::NotTaggable)); },
       QStringLiteral(
           "Dup.mp3: kein Tag: kein Audioformat, in das Tallowmere Tags schreiben kann")},
      {"field lost", TagMessage(TagOutcome(TagSkip::NativeFieldLost, ID3v2Kept::None, true)),
       [] { return TagMessageTr(TagOutcome(TagSkip::NativeFieldLost, ID3v2Kept::None, true)); },
       QStringLiteral("Dup.mp3: Tag unverändert: Das Feld COMPOSER ließe sich nicht erhalten")},
      {"native unreadable",
       TagMessage(TagOutcome(TagSkip::NativeUnreadable, ID3v2Kept::None, true)),
       [] { return TagMessageTr(TagOutcome(TagSkip::NativeUnreadable, ID3v2Kept::None, true)); },
       QStringLiteral("Dup.mp3: Tag unverändert: Das Tag kann nicht gelesen werden")},
      {"frame lost", TagMessage(TagOutcome(TagSkip::ID3v2Kept, ID3v2Kept::FrameLost, true)),
       [] { return TagMessageTr(TagOutcome(TagSkip::ID3v2Kept, ID3v2Kept::FrameLost, true)); },
       QStringLiteral("Dup.mp3: ID3v2-Tag unverändert: Der Frame TXXX ließe sich nicht erhalten")},
      {"damaged", TagMessage(TagOutcome(TagSkip::ID3v2Kept, ID3v2Kept::Damaged, true)),
       [] { return TagMessageTr(TagOutcome(TagSkip::ID3v2Kept, ID3v2Kept::Damaged, true)); },
       QStringLiteral("Dup.mp3: ID3v2-Tag unverändert: Das Tag ist beschädigt")},
      {"not renamed", TagMessage(TagOutcome(TagSkip::NotRenamed)),
       [] { return TagMessageTr(TagOutcome(TagSkip::NotRenamed)); },
       QStringLiteral("kein Tag: 04.mp3 -> Dup.mp3 wurde nicht umbenannt")},
      {"tag not saved", TagMessage(TagOutcome(TagSkip::None, ID3v2Kept::None, true)),
       [] { return TagMessageTr(TagOutcome(TagSkip::None, ID3v2Kept::None, true)); }, QString()},
      {"kept frame", KeptTagText(ID3v2Kept::FrameLost, "APIC"),
       [] { return ID3v2KeptTr(ID3v2Kept::FrameLost, "APIC"); },
       QStringLiteral("ID3v2-Tag unverändert: Der Frame APIC ließe sich nicht erhalten")},
      {"kept damaged", KeptTagText(ID3v2Kept::Damaged, ""),
       [] { return ID3v2KeptTr(ID3v2Kept::Damaged, ""); }, QString()},
      {"duration", DurationWarningText({201, 252}),
       [] {
         return DurationWarningTr({201, 252});
       },
       QString()},
      {"duration in tenths", DurationWarningText({201, 204.08}),
       [] {
         // 201 seconds read as 3:21 and 204.08 as 3:24.1, so a fractional file duration is shown
         // to one tenth, while the whole 252 of the case above has no tenths.
         return DurationWarningTr({201, 204.08});
       },
       QStringLiteral("Dauer weicht ab: 3:21 in der Liste, 3:24.1 in der Datei")},
      {"playlist without titles", PlaylistWithoutTitlesText("/m/a.m3u"),
       [] { return PlaylistWithoutTitlesTr(QStringLiteral("/m/a.m3u")); },
       QStringLiteral(
           "Die Wiedergabeliste /m/a.m3u enthält keine Titel: Sie hat keine #EXTINF-Zeilen")},
      {"summary", "Files processed: 3\nFiles renamed: 2", [] { return SummaryTr(3, 2); },
       QStringLiteral("Bearbeitete Dateien: 3\nUmbenannte Dateien: 2")},
      // The window's details put the reason first, where tlm puts the names first.
      {"report line", std::string(OutcomeText(Outcome::TargetExists)) + ": a.mp3 -> B.mp3",
       [] { return ReportLineTr("a.mp3", "B.mp3", Outcome::TargetExists); }, QString()},
      {"done", "Done", [] { return DoneStatusTr(); }, QStringLiteral("Fertig")},
      {"unknown error", "Unknown error", [] { return UnknownErrorText(); },
       QStringLiteral("Unbekannter Fehler")},
      {"file missing", InfoMessage(InfoReport::Status::Missing, "/music/x.mp3"),
       [] { return InfoMessageTr(InfoReport::Status::Missing, "/music/x.mp3"); },
       QStringLiteral("Die Datei existiert nicht: /music/x.mp3")},
      {"file unreadable", InfoMessage(InfoReport::Status::Unreadable, "/music/x.mp3"),
       [] { return InfoMessageTr(InfoReport::Status::Unreadable, "/music/x.mp3"); }, QString()},
      {"yes", std::string(ValidMPEGText(true)), [] { return ValidMPEGTr(true); },
       QStringLiteral("Ja")},
      {"no", std::string(ValidMPEGText(false)), [] { return ValidMPEGTr(false); }, QString()},
      {"size", FileSizeText(4000000), [] { return FileSizeTr(4000000); }, QString()},
      {"vbr", BitRateText(true, 128), [] { return BitRateTr(true, 128); }, QString()},
      {"cbr", BitRateText(false, 128), [] { return BitRateTr(false, 128); }, QString()},
      {"hz", SampleRateText(44100), [] { return SampleRateTr(44100); }, QStringLiteral("44100 Hz")},
      {"access denied", FileSystemError(FileSystemError::kAccessDenied).what(),
       [] { return ErrorTr(FileSystemError(FileSystemError::kAccessDenied)); },
       QStringLiteral("Dateizugriff verweigert")},
      {"I/O error", FileSystemError(77).what(), [] { return ErrorTr(FileSystemError(77)); },
       QStringLiteral("E/A-Fehler 77")},
      // An errno outside the table keeps its own number, even where it equals a table code.
      {"errno", FileSystemError::FromErrno(EIO).what(),
       [] { return ErrorTr(FileSystemError::FromErrno(EIO)); },
       QStringLiteral("E/A-Fehler %1").arg(EIO)},
      {"invalid file name", FileSystemError::InvalidFileName("x.mp3").what(),
       [] { return ErrorTr(FileSystemError::InvalidFileName("x.mp3")); },
       QStringLiteral("Ungültiger Dateiname - x.mp3")},
      {"error box", ErrorBoxText(FileSystemError(FileSystemError::kFileNotFound).what()),
       [] { return ErrorBoxText(ErrorTr(FileSystemError(FileSystemError::kFileNotFound))); },
       QStringLiteral("Datei nicht gefunden.")},
      // The reason after the path is the file system's, translated in its turn.
      {"journal unwritable", UndoErrorText([] {
         // The same error is built twice, once for the English text and once inside the window's
         // function; ENOSPC is the reason that reads "Datenträger voll".
         UndoError e(UndoProblem::CannotWrite, "/s/undo");
         e.Errno = ENOSPC;
         return e;
       }()),
       [] {
         UndoError e(UndoProblem::CannotWrite, "/s/undo");
         e.Errno = ENOSPC;
         return ErrorTr(e);
       },
       QStringLiteral("/s/undo kann nicht geschrieben werden: Datenträger voll")},
      {"another error", "as it is", [] { return ErrorTr(std::runtime_error("as it is")); },
       QStringLiteral("as it is")},
  };
  // Walks every Outcome value from 0 up to Stopped, adding a text case and a hint case for each;
  // only TargetExists has its German hint checked word for word.
  for (int value = 0; value <= static_cast<int>(Outcome::Stopped); ++value) {
    const auto outcome = static_cast<Outcome>(value);
    const std::string n = std::to_string(value);
    cases.push_back({"outcome text " + n, std::string(OutcomeText(outcome)),
                     [outcome] { return OutcomeTextTr(outcome); }, QString()});
    cases.push_back({"outcome hint " + n, std::string(OutcomeHint(outcome)),
                     [outcome] { return OutcomeHintTr(outcome); },
                     outcome == Outcome::TargetExists
                         ? QStringLiteral("Wird scheitern: Eine Datei dieses Namens gibt es schon")
                         : QString()});
  }
  for (int value = 0; value <= static_cast<int>(UndoProblem::JournalUnwritable); ++value) {
    const auto problem = static_cast<UndoProblem>(value);
    // A lambda, not a value, so each of the two texts gets its own freshly built error with the
    // same errno and limit.
    const auto error = [problem] {
      UndoError e(problem, "/m");
      e.Errno = EACCES;
      e.Limit = 64;
      return e;
    };
    cases.push_back({"undo problem " + std::to_string(value), UndoErrorText(error()),
                     [error] { return UndoErrorTr(error()); }, QString()});
  }
  // Both sides get the same name format, so the German NameDoesNotMatch text can be checked with
  // the format placed in it.
  for (int value = 0; value <= static_cast<int>(RenameWarning::NameDoesNotMatch); ++value) {
    const auto warning = static_cast<RenameWarning>(value);
    const QString german = warning == RenameWarning::ID3v2YearKept
                               ? QStringLiteral("Jahr unverändert: ID3v2.3 fasst vier Ziffern")
                           : warning == RenameWarning::NameDoesNotMatch
                               ? QStringLiteral("Name passt nicht zu %artist% - %title%")
                               : QString();
    cases.push_back({"warning " + std::to_string(value), WarningText(warning, "%artist% - %title%"),
                     [warning] { return WarningTr(warning, QStringLiteral("%artist% - %title%")); },
                     german});
  }
  // Only these listed codes are checked through FileSystemErrorTr; the "I/O error" case above
  // covers a number outside them.
  for (const int code : {FileSystemError::kFileNotFound, FileSystemError::kInvalidFilename,
                         FileSystemError::kTooManyOpenFiles, FileSystemError::kAccessDenied,
                         FileSystemError::kReadBeyondEnd, FileSystemError::kDiskFull,
                         FileSystemError::kInvalidNumericInput})
    cases.push_back({"file code " + std::to_string(code), FileSystemError(code).what(),
                     [code] { return FileSystemErrorTr(FileSystemError(code)); }, QString()});
  // Settings errors: the window's English is the settings file's own English.
  const struct {
    SettingsProblem problem;
    SettingsReason reason;
    const char* german;
  } settings[] = {
      {SettingsProblem::CannotRead, SettingsReason::System,
       "Die Einstellungsdatei „/home/u/tlm.xml“ kann nicht gelesen werden: "
       "Dateizugriff verweigert"},
      {SettingsProblem::CannotRead, SettingsReason::NotRegularFile, nullptr},
      {SettingsProblem::CannotRead, SettingsReason::TooLarge, nullptr},
      {SettingsProblem::CannotRead, SettingsReason::Malformed, nullptr},
      {SettingsProblem::CannotWrite, SettingsReason::System, nullptr},
      {SettingsProblem::InvalidElementName, SettingsReason::None, nullptr},
      {SettingsProblem::Malformed, SettingsReason::None, nullptr},
  };
  // Gives the English for each row of settings; at() throws if a row has no entry here, so the two
  // tables must list the same pairs.
  const std::map<std::pair<SettingsProblem, SettingsReason>, std::string> settingsEnglish = {
      {{SettingsProblem::CannotRead, SettingsReason::System},
       "Can not read the settings file \"/home/u/tlm.xml\": File access denied"},
      {{SettingsProblem::CannotRead, SettingsReason::NotRegularFile},
       "Can not read the settings file \"/home/u/tlm.xml\": not a regular file"},
      {{SettingsProblem::CannotRead, SettingsReason::TooLarge},
       "Can not read the settings file \"/home/u/tlm.xml\": larger than 1 MiB"},
      {{SettingsProblem::CannotRead, SettingsReason::Malformed},
       "Can not read the settings file \"/home/u/tlm.xml\": line 3: the root element is missing"},
      {{SettingsProblem::CannotWrite, SettingsReason::System},
       "Can not write the settings file \"/home/u/tlm.xml\": File access denied"},
      {{SettingsProblem::InvalidElementName, SettingsReason::None},
       "Invalid element name \"the root element is missing\""},
      {{SettingsProblem::Malformed, SettingsReason::None}, "line 3: the root element is missing"},
  };
  for (const auto& row : settings) {
    const SettingsError error = SettingsFailure(row.problem, row.reason);
    // The case name is the English text itself, so a failing row can be told apart in the trace.
    cases.push_back({"settings " + settingsEnglish.at({row.problem, row.reason}),
                     settingsEnglish.at({row.problem, row.reason}),
                     [error] { return ErrorTr(error); },
                     row.german ? QString::fromUtf8(row.german) : QString()});
  }
  return cases;
}

// Without a translation the window says what `tlm` says: the tr() catalog's sources are the
// English catalog's texts.
TEST(MessageCatalogs, EnglishWindowSaysWhatTlmSays) {
  // No translator is loaded here, so the window's tr() text must come out the same as the
  // library's English, converted by ToDisplay.
  for (const MessageCase& c : MessageCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.window(), ToDisplay(c.english));
  }
}

// In German every message id is worded in German, its arguments kept; where the German wording
// is known it is checked word for word.
TEST(MessageCatalogs, GermanWordsEveryId) {
  German german;
  ASSERT_TRUE(german.Loaded());
  for (const MessageCase& c : MessageCases()) {
    SCOPED_TRACE(c.name);
    const QString shown = c.window();
    // Only cases with known German wording are compared word for word; the checks below still run
    // for them.
    if (!c.german.isNull()) {
      EXPECT_EQ(shown, c.german);
    }
    // Names, units German writes alike, and texts that are no words of the program stay as
    // they are.
    if (c.english.empty() || c.name == "another error" || c.name == "vbr" || c.name == "cbr") {
      EXPECT_EQ(shown, ToDisplay(c.english));
      continue;
    }
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_NE(shown, ToDisplay(c.english));
  }
}

// A real settings file that cannot be read reaches the window with its parts: the German box
// names the file and the file system's reason.
TEST(MessageCatalogs, SettingsErrorOfTheStoreIsWordedFromItsParts) {
  test::TempDir dir;
  const std::string file = dir / "folder.xml";
  // A folder where the settings file should be, so Load must fail on it with a SettingsError.
  std::filesystem::create_directory(file);
  SettingsStore store(file);
  try {
    store.Load();
    // Reached only if Load returned without throwing.
    FAIL() << "a folder was read as a settings file";
  } catch (const SettingsError& e) {
    // Before German is loaded, the window's wording of the store's own error matches its what()
    // text.
    EXPECT_EQ(ErrorTr(e), ToDisplay(e.what()));
    German german;
    ASSERT_TRUE(german.Loaded());
    // The German text names the file in German quotes and translates the reason "not a regular
    // file" from its parts, not from the English string.
    EXPECT_EQ(ErrorTr(e), QStringLiteral("Die Einstellungsdatei „%1“ kann nicht gelesen werden: "
                                         "keine reguläre Datei")
                              .arg(QString::fromStdString(file)));
  }
}

}  // namespace
}  // namespace tlm
