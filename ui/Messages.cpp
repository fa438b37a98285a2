// Message boxes of the window and the progress dialog.
#include "ui/Messages.h"

#include <QFile>
#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <string>

namespace tlm {

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (text.empty() || static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

QString ToDisplay(std::string_view text) {
  QString s = QFile::decodeName(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

void ShowErrorBox(QWidget* parent, std::string_view message) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle),
                  ToDisplay(ErrorBoxText(message)), QMessageBox::Ok, parent);
  box.exec();
}

void ShowErrorBoxNoThrow(QWidget* parent, std::string_view message) noexcept {
  const auto unshown = [message](const char* why) {
    std::fprintf(stderr, "%s: %.*s (no error box: %s)\n", kApplicationTitle,
                 static_cast<int>(message.size()), message.data(), why);
  };
  try {
    ShowErrorBox(parent, message);
  } catch (const std::exception& e) {
    unshown(e.what());
  } catch (...) {
    unshown("unknown error");
  }
}

void ShowResultBox(QWidget* parent, const QString& caption, std::string_view counts,
                   const QString& details) {
  QMessageBox box(QMessageBox::Information, caption, ToDisplay(counts), QMessageBox::Ok, parent);
  if (!details.isEmpty()) box.setDetailedText(details);
  box.exec();
}

void ShowMessage(QWidget* parent, std::string_view text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), ToDisplay(text),
                  QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace tlm
