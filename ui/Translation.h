// The window's languages: the translators chosen from the locale.
#pragma once

#include <QLocale>

class QTranslator;

namespace tlm {

// Loads the window's translation for a locale into a translator; false when there is none
// (English, the source language, needs none).
bool LoadWindowTranslation(QTranslator& translator, const QLocale& locale);

// Installs the window's translation and Qt's own for the locale, where they exist. The
// translators are children of the application.
void InstallTranslations(const QLocale& locale);

}  // namespace tlm
