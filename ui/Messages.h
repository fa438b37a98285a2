// The program's message boxes, its title, and the guard that keeps errors out of the event loop.
#pragma once

#include <QString>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "app/Version.h"
#include "ui/MessagesTr.h"

class QMessageBox;
class QWidget;

namespace tlm {

// Text of the standard error box: "." appended unless the text ends in a character that sorts
// at or before ".".
std::string ErrorBoxText(std::string_view message);
inline std::string ErrorBoxText(const char* message) {
  return ErrorBoxText(std::string_view(message));
}
QString ErrorBoxText(QString message);

// UTF-8 (or raw file-name bytes) to display text; "\r\n" line breaks become "\n".
QString ToDisplay(std::string_view text);

// Makes a message box the program's own: no minimize or maximize button, wide enough for its
// caption, and a details pane wide enough for its lines, which do not wrap. Call it once the
// box has its texts.
void FitBox(QMessageBox& box);

// The standard error box: the text (in the window's language), application title, critical
// icon, OK.
void ShowErrorBox(QWidget* parent, const QString& message);
// The same for an error, worded by the window's catalog.
void ShowErrorBox(QWidget* parent, const std::exception& error);

// The simple message box: application title, the text, OK, no icon.
void ShowMessage(QWidget* parent, const QString& text);

// Shows the standard error box; when even that fails, writes both errors to standard error.
void ShowErrorBoxNoThrow(QWidget* parent, const QString& message) noexcept;
void ShowErrorBoxNoThrow(QWidget* parent, const std::exception& error) noexcept;

// The result box of a run ("Done!") or an undo ("Undone"): its counts, and the lines that went
// wrong as details.
void ShowResultBox(QWidget* parent, const QString& caption, const QString& counts,
                   const QString& details);

// Runs a handler and shows any error it raises in the standard error box, so that no
// exception reaches the event loop. Returns false when the handler failed.
template <typename Handler>
bool Guarded(QWidget* parent, Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
    return true;
  } catch (const std::exception& e) {
    ShowErrorBoxNoThrow(parent, e);
  } catch (...) {
    ShowErrorBoxNoThrow(parent, UnknownErrorText());
  }
  return false;
}

}  // namespace tlm
