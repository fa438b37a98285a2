// The window's languages: the translators chosen from the locale, and the library's English
// texts shown in the window's language.
#pragma once

#include <QLocale>
#include <QString>
#include <span>
#include <string_view>

class QTranslator;

namespace tlm {

// The translation context of the library's texts.
inline constexpr char kLibraryTextContext[] = "tlm";

// Loads the window's translation for a locale into a translator; false when there is none
// (English, the source language, needs none).
bool LoadWindowTranslation(QTranslator& translator, const QLocale& locale);

// Installs the window's translation and Qt's own for the locale, where they exist. The
// translators are children of the application.
void InstallTranslations(const QLocale& locale);

// The library's English texts that the window shows, as lupdate sees them; "%1" and "%2" stand
// for the parts (numbers, names, reasons) that vary.
std::span<const char* const> LibraryTexts();

// A text of the library (UTF-8, or raw file-name bytes) for display: each line that is, or fits
// the pattern of, one of the library's texts is translated; any other line stays as it is.
QString TranslatedLibraryText(std::string_view text);

}  // namespace tlm
