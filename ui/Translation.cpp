// The window's translators.
#include "ui/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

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

}  // namespace tlm
