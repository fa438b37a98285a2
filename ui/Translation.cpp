// The window's translators, and the library's texts in the window's language.
#include "ui/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>
#include <optional>
#include <vector>

#include "ui/Messages.h"

namespace tlm {

bool LoadWindowTranslation(QTranslator& translator, const QLocale& locale) {
  return translator.load(locale, QStringLiteral("tallowmere"), QStringLiteral("_"),
                         QStringLiteral(":/i18n"));
}

void InstallTranslations(const QLocale& locale) {
  QCoreApplication* application = QCoreApplication::instance();
  // Qt's own texts (the OK and Cancel buttons, the file chooser), when the system has them.
  auto* qtTexts = new QTranslator(application);
  if (qtTexts->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qtTexts);
  else
    delete qtTexts;
  auto* windowTexts = new QTranslator(application);
  if (LoadWindowTranslation(*windowTexts, locale))
    QCoreApplication::installTranslator(windowTexts);
  else
    delete windowTexts;
}

namespace {

// A library text split at its "%1" and "%2": the fixed parts around the varying ones.
struct Pattern {
  const char* Source = nullptr;
  int Parts = 0;
  QString Prefix;
  QString Infix;  // between %1 and %2
  QString Suffix;
};

const std::vector<Pattern>& Patterns() {
  static const std::vector<Pattern> patterns = [] {
    std::vector<Pattern> all;
    for (const char* source : LibraryTexts()) {
      Pattern pattern;
      pattern.Source = source;
      const QString text = QString::fromUtf8(source);
      const qsizetype first = text.indexOf(QStringLiteral("%1"));
      const qsizetype second = text.indexOf(QStringLiteral("%2"));
      if (first < 0) {
        pattern.Prefix = text;
      } else if (second < 0) {
        pattern.Parts = 1;
        pattern.Prefix = text.left(first);
        pattern.Suffix = text.mid(first + 2);
      } else {
        pattern.Parts = 2;
        pattern.Prefix = text.left(first);
        pattern.Infix = text.mid(first + 2, second - first - 2);
        pattern.Suffix = text.mid(second + 2);
      }
      all.push_back(std::move(pattern));
    }
    return all;
  }();
  return patterns;
}

QString Translate(const Pattern& pattern) {
  return QCoreApplication::translate(kLibraryTextContext, pattern.Source);
}

std::optional<QString> TranslatedLine(const QString& line) {
  for (const Pattern& pattern : Patterns())
    if (pattern.Parts == 0 && line == pattern.Prefix) return Translate(pattern);
  for (const Pattern& pattern : Patterns()) {
    if (pattern.Parts == 0 || line.size() < pattern.Prefix.size() + pattern.Suffix.size() ||
        !line.startsWith(pattern.Prefix) || !line.endsWith(pattern.Suffix))
      continue;
    const QString middle = line.mid(pattern.Prefix.size(),
                                    line.size() - pattern.Prefix.size() - pattern.Suffix.size());
    if (pattern.Parts == 1) return Translate(pattern).arg(middle);
    const qsizetype infix = middle.indexOf(pattern.Infix);
    if (infix < 0) continue;
    // The second part is a reason of its own, such as a file system error.
    const QString reason = middle.mid(infix + pattern.Infix.size());
    return Translate(pattern).arg(middle.left(infix), TranslatedLine(reason).value_or(reason));
  }
  // The error box's full stop.
  if (line.endsWith(QLatin1Char('.')))
    if (const auto stem = TranslatedLine(line.chopped(1))) return *stem + QLatin1Char('.');
  return std::nullopt;
}

}  // namespace

QString TranslatedLibraryText(std::string_view text) {
  QStringList lines = ToDisplay(text).split(QLatin1Char('\n'));
  for (QString& line : lines)
    if (const auto translated = TranslatedLine(line)) line = *translated;
  return lines.join(QLatin1Char('\n'));
}

}  // namespace tlm
