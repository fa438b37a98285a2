// Message boxes of the window and the progress dialog.
#include "ui/Messages.h"

#include <QFile>
#include <QMessageBox>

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

void ShowMessage(QWidget* parent, std::string_view text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), ToDisplay(text),
                  QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace tlm
