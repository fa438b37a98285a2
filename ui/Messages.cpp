// Message boxes of the window and the progress dialog.
#include "ui/Messages.h"

#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "ui/MessagesTr.h"

namespace tlm {

// The last byte is read as unsigned, so any non-ASCII byte counts as sorting after "." and the
// text gets one. "Disk full" becomes "Disk full.", "Stopped!" stays as it is since "!" sorts
// before ".", and an empty text becomes ".".
std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (text.empty() || static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

// The same rule applied to the last UTF-16 unit, so a text ending in a non-ASCII letter also gets
// its ".".
QString ErrorBoxText(QString message) {
  if (message.isEmpty() || message.back() > QLatin1Char('.')) message += QLatin1Char('.');
  return message;
}

QString ToDisplay(std::string_view text) {
  QString s = QFile::decodeName(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  // Only "\r\n" pairs are replaced; a lone "\r" stays.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

// The window flags are set first, so the title bar keeps only its title and close button.
void FitBox(QMessageBox& box) {
  box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowCloseButtonHint);
  // The title bar's icon and buttons take room beside the caption.
  constexpr int kTitleBarExtras = 120;
  const int captionWidth =
      QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) + kTitleBarExtras;
  // A spacer spanning every column in a new bottom row holds the box at least as wide as the
  // caption plus 120 pixels. A layout that is no grid gets no spacer.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  // One line of the details per line of text, as wide as the longest within reason.
  if (auto* details = box.findChild<QTextEdit*>()) {
    details->setLineWrapMode(QTextEdit::NoWrap);
    int longest = 0;
    const QFontMetrics metrics(details->font());
    for (const QString& line : box.detailedText().split(QLatin1Char('\n')))
      longest = std::max(longest, metrics.horizontalAdvance(line));
    constexpr int kMostDetailsWidth = 720;
    // A longest line of 500 pixels gives a width of 540; one of 900 is held to 720.
    details->setMinimumWidth(std::min(longest + 40, kMostDetailsWidth));
  }
}

void ShowErrorBox(QWidget* parent, const QString& message) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle),
                  ErrorBoxText(message), QMessageBox::Ok, parent);
  FitBox(box);
  box.exec();
}

void ShowErrorBox(QWidget* parent, const std::exception& error) {
  ShowErrorBox(parent, ErrorTr(error));
}

void ShowErrorBoxNoThrow(QWidget* parent, const QString& message) noexcept {
  // Falls back to standard error with the message in the local 8-bit encoding and the reason the
  // box failed.
  const auto unshown = [&message](const char* why) {
    std::fprintf(stderr, "%s: %s (no error box: %s)\n", kApplicationTitle,
                 message.toLocal8Bit().constData(), why);
  };
  try {
    ShowErrorBox(parent, message);
  } catch (const std::exception& e) {
    unshown(e.what());
  } catch (...) {
    unshown("unknown error");
  }
}

void ShowErrorBoxNoThrow(QWidget* parent, const std::exception& error) noexcept {
  try {
    // ErrorTr may itself throw; then only the error's own what() text is written.
    ShowErrorBoxNoThrow(parent, ErrorTr(error));
  } catch (...) {
    std::fprintf(stderr, "%s: %s\n", kApplicationTitle, error.what());
  }
}

void ShowResultBox(QWidget* parent, const QString& caption, const QString& counts,
                   const QString& details) {
  QMessageBox box(QMessageBox::Information, caption, counts, QMessageBox::Ok, parent);
  // An empty details text is not set, so the box shows no details.
  if (!details.isEmpty()) box.setDetailedText(details);
  FitBox(box);
  box.exec();
}

void ShowMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok,
                  parent);
  FitBox(box);
  box.exec();
}

}  // namespace tlm
